#pragma once
// The remote-configuration side of the console's data source.
#include <map>
#include <string>

namespace mavo::varozu::debugger {

class IRemoteConfigServiceDelegate {
 public:
  virtual ~IRemoteConfigServiceDelegate() = default;
  // Every value ("key [Remote]" → text), the last fetch's time and status; empty, never absent.
  virtual std::map<std::string, std::string> RemoteData() const = 0;
  // Starts a fetch and activation now, without waiting for it.
  virtual void ForceFetch() = 0;
};

}  // namespace mavo::varozu::debugger
