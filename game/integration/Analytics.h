#pragma once
// The game's analytics facade. Everything is dropped until InitAnalytics; until the
// analytics hub exists, events, properties and screens are written to the game log.
#include <string>
#include <string_view>
#include <vector>

namespace game {

class Analytics {
 public:
  static void InitAnalytics();
  static bool IsInit();
  static void SetUserProperty(std::string_view key, std::string_view value);
  // Nothing when either text is empty or before InitAnalytics.
  static void SetCurrentScreen(std::string_view screenName, std::string_view screenClass);
  static void TutorialBegin();

  // What reached the sink, for tests: "event:<name>", "screen:<name>/<class>", "property:<key>=<value>".
  static const std::vector<std::string>& Sent();
  static void Reset();

 private:
  static void Send(std::string line);
};

}  // namespace game
