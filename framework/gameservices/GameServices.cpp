#include "framework/gameservices/GameServices.h"

#include "engine/core/ResetRegistry.h"
#include "framework/gameservices/GameServicePropertyKeys.h"

namespace mavo::sdk::framework::gameservices {
namespace {

// Never destroyed, so work still in flight after a reset reads a live context.
GameServices& Held() {
  static GameServices* instance = new GameServices();
  return *instance;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register(
    [] { Held().ContextInternal().SetCurrentPlayerId(GameServicePropertyKeys::LocalPlayerId); });

}  // namespace

GameServices& GameServices::Instance() { return Held(); }

}  // namespace mavo::sdk::framework::gameservices
