// quorl-service --data DIR [--port N] [--listen ADDR] [--database URL]
//               [--ads DIR] [--play-dir DIR] [--allow-origin ORIGIN] [--threads N]
//               [--studio-key-sha256 HEX]
// The studio's credential may come from QUORL_STUDIO_KEY_SHA256 instead.
//               [--connections N] [--connections-per-address N] [--trusted-proxy ADDR]
//               [--sign-ins-per-minute N]
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "server/embedded.h"

namespace {

int usage(const std::string& why) {
    std::fprintf(stderr,
                 "quorl-service: %s\n"
                 "usage: quorl-service --data DIR [--port N] [--listen ADDR] [--database URL]\n"
                 "                     [--ads DIR] [--play-dir DIR] [--allow-origin ORIGIN] [--threads N]\n"
                 "                     [--studio-key-sha256 HEX]\n"
                 "                     [--connections N] [--connections-per-address N] [--trusted-proxy ADDR]\n"
                 "                     [--sign-ins-per-minute N]\n",
                 why.c_str());
    return 2;
}

bool whole_number(const char* v, int lo, int hi, int& out) {
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    if (!*v || *end || n < lo || n > hi) return false;
    out = int(n);
    return true;
}

// 64 hex digits, as lower case; nothing for anything else.
bool digest_text(std::string v, std::string& out) {
    if (v.size() != 64) return false;
    for (char& c : v) {
        if (c >= 'A' && c <= 'F') c = char(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    quorl::service::Options o;
    o.port = 8080;
    o.threads = 64;
    o.connections = 4096;
    o.quick_start = false;
    if (const char* key = std::getenv("QUORL_STUDIO_KEY_SHA256"); key && *key)
        if (!digest_text(key, o.studio_key_sha256))
            return usage("QUORL_STUDIO_KEY_SHA256 is the SHA-256 of the studio's key: 64 hex digits");
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return usage(a == "--help" ? "" : a + " needs a value");
        const char* v = argv[++i];
        if (a == "--data") o.data_dir = v;
        else if (a == "--listen") o.listen = v;
        else if (a == "--database") o.database_url = v;
        else if (a == "--ads") o.ads_dir = v;
        else if (a == "--play-dir") o.play_dir = v;
        else if (a == "--allow-origin") o.allow_origin = v;
        else if (a == "--trusted-proxy") o.trusted_proxy = v;
        else if (a == "--studio-key-sha256") {
            if (!digest_text(v, o.studio_key_sha256))
                return usage("--studio-key-sha256 is the SHA-256 of the studio's key: 64 hex digits");
        } else if (a == "--port") {
            if (!whole_number(v, 0, 65535, o.port)) return usage("--port needs 0 to 65535");
        } else if (a == "--threads") {
            if (!whole_number(v, 1, 4096, o.threads)) return usage("--threads needs 1 to 4096");
        } else if (a == "--sign-ins-per-minute") {
            if (!whole_number(v, 1, 1000000, o.sign_ins_per_minute)) return usage("--sign-ins-per-minute needs 1 to 1000000");
        } else if (a == "--connections") {
            if (!whole_number(v, 1, 1000000, o.connections)) return usage("--connections needs 1 to 1000000");
        } else if (a == "--connections-per-address") {
            if (!whole_number(v, 0, 1000000, o.connections_per_address))
                return usage("--connections-per-address needs 0 (no limit) to 1000000");
        } else {
            return usage("unknown argument " + a);
        }
    }
    if (o.data_dir.empty() && o.database_url.empty()) return usage("--data DIR is needed");

    // Memory freed goes back to the system: large blocks (the drawings, a
    // connection's buffers) are mapped on their own, never kept in the heap,
    // and the route threads share some heaps rather than keep one each
    // (four of them halved the throughput on PostgreSQL, eight cost a fifth).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_ARENA_MAX, 16);

    // Every connection is a descriptor: take as many as the system allows.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    // The signals are waited for below, on this thread only.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    auto service = quorl::service::Embedded::start(o, &error);
    if (!service) {
        std::fprintf(stderr, "quorl-service: %s\n", error.c_str());
        return 1;
    }
    std::printf("quorl-service listening on %s:%d\n", o.listen.c_str(), service->port());
    std::fflush(stdout);
    // What the threads' heaps hold free goes back to the system every few
    // seconds, so that a burst leaves no lasting weight.
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(5));
            malloc_trim(0);
        }
    }).detach();
    int sig = 0;
    sigwait(&stop, &sig);
    std::printf("quorl-service stopping\n");
    return 0;
}
