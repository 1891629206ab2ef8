#pragma once
// The port behind a port number, for the internal API (player statistics) and the library's
// own tests, which drive a port through the C API and look inside it (its clock).
#include <cstdint>
#include <memory>

namespace splay {

class Port;
std::shared_ptr<Port> portForTesting(std::int32_t port);

}  // namespace splay
