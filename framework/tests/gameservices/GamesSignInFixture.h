#pragma once
// What the games sign-in tests share: the achievement-store fixture with the games service's
// account and automatic sign-in set per test (and the run's put back after), real-time waits
// stepped on the frame clock, and the log lines of a tag.
#include <string>
#include <vector>

#include "engine/device/DeviceSettings.h"
#include "framework/core/log/Log.h"
#include "framework/gameservices/GooglePlayGamesAuthAgent.h"
#include "framework/tests/gameservices/AchievementStoreFixture.h"
#include "platform/gamesservice/GamesService.h"

namespace mavo::sdk::framework::gameservices::testing {

class GamesSignInTest : public AchievementStoreTest {
 protected:
  GamesSignInTest() { MarkLog(); }
  ~GamesSignInTest() override {
    (void)engine::DeviceSettings::Apply("games-player", "");
    (void)engine::DeviceSettings::Apply("games-auto", "success");
  }
  // The device's account and how its automatic sign-in answers ("success", "error", ...).
  static void Device(const char* player, const char* automatic) {
    ASSERT_TRUE(engine::DeviceSettings::Apply("games-auto", automatic));
    ASSERT_TRUE(engine::DeviceSettings::Apply("games-player", player));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
  }
  // Seconds of frames at 10 per second (the clock's real time moves as much).
  void Seconds(double seconds) {
    for (double t = 0; t < seconds; t += 0.1) engine.Step(0.1f);
  }
  // From now on Lines and AllLines see only later lines (the log outlives a reset).
  void MarkLog() {
    const auto records = Log::DumpRecords();
    _logMark = records.empty() ? 0 : records.back().Sequence();
  }
  // The records since the mark.
  std::vector<utils::log::LogRecord> Records() const {
    std::vector<utils::log::LogRecord> recent;
    for (auto& record : Log::DumpRecords())
      if (record.Sequence() > _logMark) recent.push_back(std::move(record));
    return recent;
  }
  // The lines of the tag holding the text, in order.
  std::vector<std::string> Lines(const std::string& tag, const std::string& text = {}) const {
    std::vector<std::string> lines;
    for (const auto& record : Records())
      if (record.Tag() == tag && record.Message().find(text) != std::string::npos) lines.push_back(record.Message());
    return lines;
  }
  // Every line since the mark, whatever its tag.
  std::string AllLines() const {
    std::string all;
    for (const auto& record : Records()) all += record.Message() + "\n";
    return all;
  }
  static void SignInSheet(bool signIn) { platform::gamesservice::GamesService::Instance().AnswerSignIn(signIn); }

  int32_t _logMark = 0;
  GooglePlayGamesAuthAgent& agent = GooglePlayGamesAuthAgent::Instance();
  platform::gamesservice::GamesService& games = platform::gamesservice::GamesService::Instance();
};

}  // namespace mavo::sdk::framework::gameservices::testing
