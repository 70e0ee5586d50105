#include "platform/desktop/loopback_server.h"

namespace quorl {

namespace {

std::string escaped_html(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string listener_page(const std::string& heading, const std::string& line) {
    return "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Quorl Quiz</title>"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><style>"
           "body{margin:0;font-family:Roboto,Arial,sans-serif;background:#F3FAFD;color:#23414F}"
           "header{background:#0099CC;color:#fff;font-weight:700;font-size:24px;padding:18px;text-align:center}"
           "main{max-width:480px;margin:40px auto;background:#fff;border-radius:24px;padding:28px;"
           "box-shadow:0 4px 16px rgba(35,65,79,.12);text-align:center}"
           "h1{color:#0099CC;font-size:26px;margin:0 0 12px}p{color:#5A7C89;font-size:18px;margin:0}"
           "</style></head><body><header>Quorl Quiz</header><main><h1 id=\"heading\">" +
           escaped_html(heading) + "</h1><p id=\"line\">" + escaped_html(line) + "</p></main></body></html>";
}

}  // namespace quorl
