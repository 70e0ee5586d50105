#include "platform/desktop/loopback_listener.h"

#include "platform/desktop/serving_module.h"

namespace quorl {

LoopbackListener::LoopbackListener(std::string path, Handler handler) : path_(std::move(path)) {
    if (const ServingModule* m = serving_module(nullptr)) server_ = m->open_loopback(path_, std::move(handler));
}

LoopbackListener::~LoopbackListener() = default;

int LoopbackListener::port() const { return server_ ? server_->port() : 0; }

std::string LoopbackListener::redirect_uri() const { return "http://127.0.0.1:" + std::to_string(port()) + path_; }

bool LoopbackListener::used() const { return server_ && server_->used(); }

void LoopbackListener::close() {
    if (server_) server_->close();
}

bool LoopbackListener::finished() const { return !server_ || server_->finished(); }

}  // namespace quorl
