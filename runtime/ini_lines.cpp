#include "runtime/ini_lines.h"

#include <cstring>

namespace quorl {

namespace {

struct LineReader {
    std::string_view data;
    std::size_t pos = 0;
    int line = 0;
    std::vector<int>* skipped = nullptr;
};

char* read_line(char* buf, int size, void* stream) {
    auto& r = *static_cast<LineReader*>(stream);
    while (r.pos < r.data.size()) {
        std::size_t end = r.data.find('\n', r.pos);
        std::size_t next = end == std::string_view::npos ? r.data.size() : end + 1;
        std::string_view line = r.data.substr(r.pos, next - r.pos);
        r.pos = next;
        ++r.line;
        if (line.size() > kMaxIniLine || line.size() + 1 > std::size_t(size) ||
            line.find('\0') != std::string_view::npos) {
            if (r.skipped) r.skipped->push_back(r.line);
            continue;
        }
        std::memcpy(buf, line.data(), line.size());
        buf[line.size()] = '\0';
        return buf;
    }
    return nullptr;
}

}  // namespace

void parse_ini_text(std::string_view text, ini_handler handler, void* user,
                    std::vector<int>* skipped) {
    ini_allow_inline_comments = false;
    ini_allow_multiline = false;
    LineReader reader{text, 0, 0, skipped};
    ini_parse_stream(read_line, &reader, handler, user);
}

}  // namespace quorl
