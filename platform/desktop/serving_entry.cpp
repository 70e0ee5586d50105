// quorl-serving.so's entry point: the table the game reaches its own servers
// through (serving_module.h).
#include <openssl/sha.h>

#include "platform/desktop/serving_module.h"
#include "server/module_loader.h"

namespace quorl {

namespace {

service::Embedded* serve(const service::Options& o, int fd, std::string* why) {
    return service::Embedded::serve(o, fd, why).release();
}

void stop(service::Embedded* own) { delete own; }

std::string sha256(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

const ServingModule kTable{serve, stop, open_loopback_server, sha256, open_own_client};

}  // namespace

}  // namespace quorl

QUORL_MODULE_ENTRY const void* quorl_serving_module(int abi) {
    return abi == quorl::service::kModuleAbi ? &quorl::kTable : nullptr;
}
