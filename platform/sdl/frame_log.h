// A line a frame about the desktop's frame loop, for measuring it from
// outside: with QUORL_FRAME_LOG=PATH set, each frame appends
//   frame <n> screen <name> work_ms <ms> drawn <0|1>
// to PATH, where work_ms is the frame's logic, drawing and present (the
// pacer's sleep left out) and drawn says whether the frame was presented.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace quorl {

class FrameLog {
public:
    // Null when QUORL_FRAME_LOG is not set or its file cannot be opened.
    static std::unique_ptr<FrameLog> from_env();
    explicit FrameLog(std::FILE* file) : file_(file) {}
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    void frame(std::uint64_t n, std::string_view screen, double work_ms, bool drawn);

private:
    std::FILE* file_;
};

}  // namespace quorl
