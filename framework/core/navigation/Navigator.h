#pragma once
// The framework's routing picture: the current and previous route of the screen-bound
// controllers, as an observable value. Nothing in this app changes it yet, so the current route
// stays the invalid one.
#include <map>
#include <optional>
#include <string>

#include "engine/reactive/Observable.h"
#include "engine/reactive/ReactiveProperty.h"

namespace mavo::sdk::framework::utils::navigation {

struct RoutePath {
  std::string Name;
  std::string SegmentSpecifier;
  std::string Parent;  // the parent route's name, "" at the root
  bool IsAnonymous = true;

  static RoutePath Invalid() { return {}; }
  bool operator==(const RoutePath&) const = default;
};

struct Routing {
  RoutePath Current;
  RoutePath Previous;
  std::map<std::string, std::string> Args;
  std::optional<bool> IsDialog;

  static Routing Invalid() { return {}; }
  bool operator==(const Routing&) const = default;
};

class Navigator {
 public:
  static Navigator& Instance();

  Routing CurrentRouting() const { return _routing.Value(); }
  engine::Observable<Routing> ObservableRouting() const { return _routing.AsObservable(); }
  void SetRouting(Routing routing) { _routing.Set(std::move(routing)); }

  // Back to the invalid routing (tests).
  static void Reset();

 private:
  engine::ReactiveProperty<Routing> _routing{Routing::Invalid()};
};

}  // namespace mavo::sdk::framework::utils::navigation

namespace mavo::sdk::framework {
using utils::navigation::Navigator;
using utils::navigation::RoutePath;
using utils::navigation::Routing;
}  // namespace mavo::sdk::framework
