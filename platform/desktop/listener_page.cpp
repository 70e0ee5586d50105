#include "platform/desktop/loopback_server.h"

#include "server/html_escape.h"

namespace quorl {

std::string listener_page(const std::string& heading, const std::string& line) {
    return "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Quorl Quiz</title>"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><style>"
           "body{margin:0;font-family:Roboto,Arial,sans-serif;background:#F3FAFD;color:#23414F}"
           "header{background:#0099CC;color:#fff;font-weight:700;font-size:24px;padding:18px;text-align:center}"
           "main{max-width:480px;margin:40px auto;background:#fff;border-radius:24px;padding:28px;"
           "box-shadow:0 4px 16px rgba(35,65,79,.12);text-align:center}"
           "h1{color:#0099CC;font-size:26px;margin:0 0 12px}p{color:#5A7C89;font-size:18px;margin:0}"
           "</style></head><body><header>Quorl Quiz</header><main><h1 id=\"heading\">" +
           service::html_escape(heading) + "</h1><p id=\"line\">" + service::html_escape(line) + "</p></main></body></html>";
}

}  // namespace quorl
