#include "game/integration/Analytics.h"

#include "game/foundation/GameLog.h"

namespace game {
namespace {

bool gInit = false;
std::vector<std::string>& SentLines() {
  static std::vector<std::string> lines;
  return lines;
}

}  // namespace

void Analytics::InitAnalytics() { gInit = true; }

bool Analytics::IsInit() { return gInit; }

void Analytics::SetUserProperty(std::string_view key, std::string_view value) {
  GameLog::Log("Analytics", "SetUserProperty " + std::string(key) + " = " + std::string(value));
  if (!gInit) return;
  Send("property:" + std::string(key) + "=" + std::string(value));
}

void Analytics::SetCurrentScreen(std::string_view screenName, std::string_view screenClass) {
  if (screenName.empty() || screenClass.empty() || !gInit) return;
  Send("screen:" + std::string(screenName) + "/" + std::string(screenClass));
}

void Analytics::TutorialBegin() {
  if (!gInit) return;
  Send("event:tutorial_begin");
}

const std::vector<std::string>& Analytics::Sent() { return SentLines(); }

void Analytics::Reset() {
  gInit = false;
  SentLines().clear();
}

void Analytics::Send(std::string line) {
  GameLog::Log("Analytics", line);
  SentLines().push_back(std::move(line));
}

}  // namespace game
