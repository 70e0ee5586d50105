// Whether a studio host is one that another person can reach. A link that
// leaves the player's computer (a share, an invitation) never names the
// player's own computer or network: the friend would find nothing there.
#pragma once

#include <string>
#include <string_view>

namespace quorl {

// False for "127.0.0.1:PORT", "localhost", "[::1]:8080", "192.168.1.4",
// "10.0.0.2", a link-local or unique-local address, a name of one label
// ("studio:8080") and the names kept for home networks (".local", ".lan",
// ".internal", ".home.arpa"); true for a name such as "quiz.example.com" or
// an address in public.
bool public_host(std::string_view host_port);

// The host a studio running quorl-service in public names, built in with
// QUORL_PUBLIC_STUDIO_HOST; empty when the build names none.
std::string built_in_public_studio_host();

}  // namespace quorl
