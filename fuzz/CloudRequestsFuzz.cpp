// What the cloud server reads of a request before its store sees it: a player document's write and
// a board query, each answered with a refusal or accepted, never a crash or an escaping exception.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/cloud-server/CloudServer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  cloudserver::CloudServer::CheckPlayerWrite(body);
  cloudserver::CloudServer::CheckQuery(body);
  return 0;
}
