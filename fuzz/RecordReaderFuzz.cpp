// Record files: the binary stream reader, then binding the document into the stored records.
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/foundation/StorageTool.h"
#include "game/progression/LocalUserInfo.h"
#include "game/progression/UserData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  game::UserData user;
  game::StorageTool::ReadClassFromBytes(bytes, user);
  game::LocalUserInfo local;
  game::StorageTool::ReadClassFromBytes(bytes, local);
  return 0;
}
