#pragma once
// Writes a document as one binary record stream: the header, the game's library
// record, the root class, then every object it references in first-reference order,
// and the end record. Strings are written where they are met.
#include <cstdint>
#include <string>

#include "engine/storage/FileSystem.h"
#include "game/foundation/NrbfDocument.h"

namespace game {

class NrbfWriter {
 public:
  static constexpr const char* kLibraryName = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  static constexpr const char* kSystemLibrarySuffix =
      ", mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

  // Throws std::invalid_argument for a document that cannot be written (a missing root,
  // a reference to no node, a value that does not fit its member's type).
  static engine::Bytes Write(const NrbfDocument& document);
};

}  // namespace game
