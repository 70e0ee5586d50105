#include "platform/desktop/own_service.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quorl {

std::unique_ptr<OwnService> OwnService::bind(std::string* why) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof at;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &len) != 0) {
        if (why) *why = std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<OwnService>(new OwnService(fd, ntohs(at.sin_port)));
}

void OwnService::start(service::Options o, OpenModule open) {
    if (fd_ < 0) return;
    int fd = fd_;
    fd_ = -1;
    thread_ = std::thread([this, o = std::move(o), open = std::move(open), fd] {
        std::string why;
        const ServingModule* m = open(&why);
        service::Embedded* own = m ? m->serve(o, fd, &why) : nullptr;
        if (!m) ::close(fd);
        if (!own) {
            std::fprintf(stderr, "quorl-quiz: the studio service did not start: %s\n", why.c_str());
            return;
        }
        module_ = m;
        own_ = own;
    });
}

OwnService::~OwnService() {
    if (thread_.joinable()) thread_.join();
    if (own_) module_->stop(own_);
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace quorl
