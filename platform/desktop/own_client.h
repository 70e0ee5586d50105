// A client of the studio service this game runs itself, for the fetcher's
// requests to it (http_fetch.h, OwnOrigin). It is cpp-httplib's, in the
// serving module with the service, so that libcurl and its libraries are
// opened only for the world outside.
#pragma once

#include <memory>

#include "platform/desktop/http_fetch.h"

namespace quorl {

class OwnClient {
public:
    virtual ~OwnClient() = default;
    // Sends one request to 127.0.0.1 at the client's port and waits for its
    // answer within the request's limits, as the fetcher's other transfers
    // keep theirs: the connect and total deadlines, the speed floor (a stall
    // as long as its time ends the transfer too), and the byte cap counted on
    // the bytes that arrive. Redirects are followed on the same origin only.
    virtual void send(const FetchRequest& request, FetchResult& result) = 0;
    // From any thread: ends the request being sent at once.
    virtual void stop() = 0;
};

// In the serving module (serving_module.h).
std::unique_ptr<OwnClient> open_own_client(int port);

}  // namespace quorl
