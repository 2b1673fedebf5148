#pragma once
// Where the game services get the achievement definitions from. The game hands the package a fixed
// list (GameServiceConfigStore); a store that downloads its list would bring it up to date in Fetch.
#include <memory>
#include <vector>

#include "engine/core/Task.h"
#include "framework/gameservices/Achievement.h"

namespace mavo::sdk::framework::gameservices {

class IGameServiceConfigStore {
 public:
  virtual ~IGameServiceConfigStore() = default;
  virtual const std::vector<const Achievement*>& Achievements() const = 0;
  virtual engine::Task<void> Fetch() = 0;
};

class GameServiceConfigStore : public IGameServiceConfigStore {
 public:
  // The definitions are copied now (nulls left out), so later changes to the caller's list are not seen.
  explicit GameServiceConfigStore(const std::vector<const Achievement*>& localAchievements = {});

  // The shared store with no definitions.
  static std::shared_ptr<GameServiceConfigStore> Empty();

  const std::vector<const Achievement*>& Achievements() const override { return _localAchievements; }
  // The list is fixed: completes at once.
  engine::Task<void> Fetch() override;

 private:
  std::vector<const Achievement*> _localAchievements;
};

}  // namespace mavo::sdk::framework::gameservices
