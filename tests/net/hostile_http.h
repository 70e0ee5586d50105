// The hostile clients every HTTP listener of the project is put through, as
// one table: floods of chunks, bodies too large or withheld, framing that can
// be read two ways with a request hidden behind it, request lines and headers
// past their limits, and crowds of slow and idle connections. Meanwhile an
// ordinary client keeps asking, and must keep being answered.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace quorl::testing {

struct HttpTarget {
    int port = 0;
    std::string post_path;      // where bodies are sent
    std::string ordinary_path;  // what the ordinary client asks for, and its answer
    int ordinary_status = 200;
    // A whole request hidden behind a badly framed one, and whether it ran.
    std::string smuggled;
    std::function<bool()> smuggled_ran;
    std::function<long()> rss_kib;  // the serving process's resident memory
    std::chrono::milliseconds cut_by{6000};  // a withheld body is closed by then
    int slow_clients = 0;  // sending their headers a byte a second
    int idle_clients = 0;  // keep-alive, after one answered request
    std::size_t memory_growth_kib = 16 * 1024;  // what the table may leave behind
};

// Runs every case with gtest's checks, and prints the memory figures.
void run_hostile_table(const HttpTarget& target);

// Lets this process open the connections the crowds need.
void raise_open_files();

// The resident memory of process `pid` (0: this one), in KiB.
long rss_kib(int pid = 0);

// Whether resident memory says what the server keeps. Under AddressSanitizer
// it does not: freed memory waits in the sanitizer's quarantine and every
// allocation carries its red zones, so the figures are printed, not judged.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMemoryIsMeasured = false;
#else
inline constexpr bool kMemoryIsMeasured = true;
#endif

// The status of GET `path` on a fresh connection, -1 when none came.
int get_status(int port, const std::string& path, std::string* body = nullptr);

// What the server answers `request` (its first whole answer), sent whole on a
// fresh connection from the loopback address `from`.
std::string send_and_hear(int port, const std::string& request, const std::string& from = "127.0.0.1",
                          std::chrono::milliseconds limit = std::chrono::milliseconds(3000));

}  // namespace quorl::testing
