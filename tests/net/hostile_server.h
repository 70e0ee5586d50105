// A stand-in web server on loopback that misbehaves on purpose: it writes raw
// bytes, so it can say nothing, trickle, lie about lengths or flood.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorl::test {

class HostileServer {
public:
    class Conn {
    public:
        // False once the client has gone or the server is stopping.
        bool send(const std::string& bytes);
        // Sleeps, but wakes when the server stops; false then.
        bool wait(std::chrono::milliseconds d);
        const std::string& path() const { return path_; }

    private:
        friend class HostileServer;
        int fd_ = -1;
        std::string path_;
        HostileServer* server_ = nullptr;
    };
    using Handler = std::function<void(Conn&)>;

    HostileServer();
    ~HostileServer();
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::string host_port() const { return "127.0.0.1:" + std::to_string(port_); }
    void on(const std::string& path, Handler h);
    // Connections that sent a whole request head.
    int requests() const { return requests_; }

    // Canned behaviours.
    static Handler silent(std::chrono::seconds for_how_long);
    static Handler answer(int status, const std::string& type, const std::string& body);
    static Handler redirect(const std::string& location);
    // Sends `total` bytes; `header` is written as the length the server claims
    // ("" for none: the body ends when the connection closes), "chunked" for
    // chunked encoding.
    static Handler flood(long long total, const std::string& length_header);
    static Handler drip(std::chrono::milliseconds every);

private:
    void accept_loop();
    void serve(int fd);

    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::string, Handler> handlers_;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

}  // namespace quorl::test
