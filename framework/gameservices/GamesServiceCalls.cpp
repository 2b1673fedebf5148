/*
 * Wraps the games service's callback calls in tasks through one helper, Ask, which makes the
 * completion source and passes it to the starter. Each starter copies it into the service's
 * callback, whose answer completes the task.
 */
#include "framework/gameservices/GamesServiceCalls.h"

#include <optional>
#include <utility>

namespace mavo::sdk::framework::gameservices::calls {
namespace {

using platform::gamesservice::GamesService;
using platform::gamesservice::RemoteAchievement;

template <class T, class Start>
engine::Task<T> Ask(Start start) {
  // The task must be taken before the source is moved away; the move leaves no copy in this frame
  // once the starter returns.
  engine::TaskCompletionSource<T> source;
  engine::Task<T> answer = source.GetTask();
  start(std::move(source));
  return answer;
}

}  // namespace

engine::Task<std::vector<RemoteAchievement>> LoadAchievements() {
  return Ask<std::vector<RemoteAchievement>>([](engine::TaskCompletionSource<std::vector<RemoteAchievement>> source) {
    GamesService::Instance().LoadAchievements(
        [source](std::optional<std::vector<RemoteAchievement>> list) mutable {
          source.TrySetResult(list ? std::move(*list) : std::vector<RemoteAchievement>{});
        });
  });
}

engine::Task<bool> Increment(const std::string& remoteId, int steps) {
  // Capturing by reference works because Ask runs the starter before it returns, while the
  // arguments still exist.
  return Ask<bool>([&](engine::TaskCompletionSource<bool> source) {
    GamesService::Instance().IncrementAchievement(remoteId, steps,
                                                  [source](bool ok) mutable { source.TrySetResult(ok); });
  });
}

engine::Task<bool> Unlock(const std::string& remoteId) {
  return Ask<bool>([&](engine::TaskCompletionSource<bool> source) {
    GamesService::Instance().UnlockAchievement(remoteId, [source](bool ok) mutable { source.TrySetResult(ok); });
  });
}

}  // namespace mavo::sdk::framework::gameservices::calls
