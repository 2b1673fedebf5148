#pragma once
// The background tick: once each time more than 60 seconds of frame time have passed
// (time without frames does not count), every subscriber runs in subscription order.
// A subscriber that throws is logged and reported; the others still run.
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/scene/Component.h"
#include "game/foundation/Delegate.h"

namespace game {

class GameLoopCoroutine : public engine::Behaviour<GameLoopCoroutine> {
 public:
  using Action = Delegate<>;

  // The tick's subscribers; safe from any thread. An action subscribed twice runs twice per
  // tick, and one unsubscribe takes out its last subscription. A tick runs the list as it was
  // when the tick began.
  class TickEvent {
   public:
    TickEvent();
    void Subscribe(Action action);
    void Unsubscribe(const Action& action);
    std::size_t Count() const;
    void Clear();
    std::shared_ptr<const std::vector<Action>> Snapshot() const;

   private:
    mutable std::mutex _mutex;
    std::shared_ptr<const std::vector<Action>> _list;
  };

  static TickEvent OnBackUpdateEvent;

  void Update() override;
  float Counter() const { return _counter; }

 private:
  float _counter = 0;
  float _count = 60;
};

}  // namespace game
