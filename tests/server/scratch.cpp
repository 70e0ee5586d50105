#include "tests/server/scratch.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pqxx/pqxx>
#include <stdexcept>

namespace quorl::testing {

namespace {

struct PgServer {
    std::string dir, url;
    PgServer() {
        dir = scratch_dir("quorl-pg");
        std::string cmd = std::string(QUORL_TEST_SOURCE) + "/pg_scratch.sh start " + dir + " " +
                          std::to_string(free_port()) + " fsync=off > " + dir + "/url";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("cannot start PostgreSQL: " + cmd);
        std::FILE* f = std::fopen((dir + "/url").c_str(), "r");
        char buf[256] = "";
        if (f && std::fgets(buf, sizeof buf, f)) url = buf;
        if (f) std::fclose(f);
        while (!url.empty() && (url.back() == '\n' || url.back() == '\r')) url.pop_back();
    }
    ~PgServer() {
        std::string cmd = std::string(QUORL_TEST_SOURCE) + "/pg_scratch.sh stop " + dir;
        std::system(cmd.c_str());
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

std::string scratch_dir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

int free_port() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

std::string fresh_postgres_database() {
    static PgServer server;
    static std::atomic<int> next{0};
    std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(next++);
    pqxx::connection c(server.url);
    pqxx::nontransaction n(c);
    n.exec("CREATE DATABASE " + name);
    std::string base = server.url.substr(0, server.url.rfind('/') + 1);
    return base + name;
}

}  // namespace quorl::testing
