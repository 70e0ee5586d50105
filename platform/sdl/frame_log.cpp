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
    // Each line goes out with its frame: a reader timing the lines as they
    // come (the frame benchmark, through a FIFO) sees the frames' pace.
    std::fflush(file_);
}

}  // namespace quorl
