#pragma once
// The one source of the pictures of every main level. So far it knows the packaged
// pictures of the first levels; the library download and the selection come later.
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/scene/Singleton.h"

namespace game {

class DifferenceLibraryManager : public engine::Singleton<DifferenceLibraryManager> {
 public:
  // Picture ids of the packaged main levels, level 1 first.
  static const std::vector<std::string>& PackagedLevelIds();

  engine::Task<void> InitializeLibrary();
  bool IsInitialized() const { return _initialized; }
  // The pictures of main level `level`; empty when none is known.
  std::vector<std::string> GetLevelDatas(int level) const;
  // Diagnostic texts of the coming and the played pictures (each id followed by ";"); "" while
  // the player's picture models are not loaded, which they are not until the library is built.
  std::string GetPlayerNextLevelArrName() const { return {}; }
  std::string GetPlayerPlayedLevelArrName() const { return {}; }

 private:
  bool _initialized = false;
};

}  // namespace game
