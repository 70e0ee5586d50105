#include "platform/sdl/frame_log.h"

#include <cstdlib>

namespace quorl {

std::unique_ptr<FrameLog> FrameLog::from_env() {
    const char* path = std::getenv("QUORL_FRAME_LOG");
    if (!path || !*path) return nullptr;
    std::FILE* f = std::fopen(path, "a");
    if (!f) {
        std::fprintf(stderr, "Cannot write the frame log %s\n", path);
        return nullptr;
    }
    return std::make_unique<FrameLog>(f);
}

FrameLog::~FrameLog() { std::fclose(file_); }

void FrameLog::frame(std::uint64_t n, std::string_view screen, double work_ms, bool drawn) {
    std::fprintf(file_, "frame %llu screen %.*s work_ms %.3f drawn %d\n", static_cast<unsigned long long>(n),
                 int(screen.size()), screen.data(), work_ms, drawn ? 1 : 0);
    // A reader following the file sees it a second at a time.
    if (++unflushed_ >= 60) std::fflush(file_), unflushed_ = 0;
}

}  // namespace quorl
