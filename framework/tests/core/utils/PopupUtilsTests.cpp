// [PopupUtils] pop-up requests reach the registered delegate; without one, or when it fails, a
// caller waiting for an answer hears the dismissing one at once, and only once.
#include "framework/core/utils/PopupUtils.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// Stands in for the game's pop-up window: it writes each request into one list of texts and keeps
// the callbacks, so a test can play the player and answer when it likes. Requests go through the
// static PopupUtils, which passes them to the delegate set last. With fail set, a dialog request
// throws, which lets the tests compare a broken delegate with a missing one.
class RecordingPopups : public IPopupDelegate {
 public:
  void ShowToast(const std::string& message, bool longDuration) override {
    calls.push_back("toast " + message + (longDuration ? " long" : " short"));
  }
  void ShowAlert(const std::string& title, const std::string& message, std::function<void()> onClosed) override {
    calls.push_back("alert " + title + ": " + message);
    closeAlert = std::move(onClosed);
  }
  void ShowDialog(const PopupDialog& dialog, std::function<void(bool)> onAnswer) override {
    // Thrown before the request is recorded or onAnswer is taken over, so this delegate can never
    // give the answer itself.
    if (fail) throw std::runtime_error("no window");
    calls.push_back("dialog " + dialog.Title + " [" + dialog.PositiveButton + "|" + dialog.NegativeButton + "]");
    answer = std::move(onAnswer);
  }
  void OpenSettings() override { calls.push_back("settings"); }
  void RequestRating() override { calls.push_back("rating"); }

  std::vector<std::string> calls;
  std::function<void()> closeAlert;
  std::function<void(bool)> answer;
  bool fail = false;
};

using PopupUtilsTest = FrameworkTest;

TEST_F(PopupUtilsTest, EveryRequestReachesTheDelegateAndItsAnswerTheCallerOnce) {
  auto popups = std::make_shared<RecordingPopups>();
  PopupUtils::SetDelegate(popups);
  std::vector<std::string> heard;
  PopupUtils::ShowToast("saved");
  PopupUtils::ShowAlert("Offline", "No network", [&] { heard.push_back("closed"); });
  PopupUtils::ShowDialog({"Quit?", "Progress is kept", "Yes", "No"}, [&](bool yes) { heard.push_back(yes ? "yes" : "no"); });
  PopupUtils::OpenSettings();
  PopupUtils::RequestRating();
  EXPECT_EQ(popups->calls, (std::vector<std::string>{"toast saved short", "alert Offline: No network",
                                                      "dialog Quit? [Yes|No]", "settings", "rating"}));
  EXPECT_TRUE(heard.empty()) << "nothing before the player answers";
  popups->answer(true);
  // A second answer to the same dialog has to be swallowed: if it got through, heard would also
  // hold a "no".
  popups->answer(false);
  // The alert was requested before the dialog but is closed after it, so "closed" comes second:
  // the order is that of the answers, not of the requests.
  popups->closeAlert();
  EXPECT_EQ(heard, (std::vector<std::string>{"yes", "closed"}));
}

TEST_F(PopupUtilsTest, WithoutADelegateOrWhenItFailsTheCallerHearsTheDismissal) {
  engine::LogCapture log;
  std::vector<std::string> heard;
  auto record = [&](bool yes) { heard.push_back(yes ? "yes" : "no"); };
  // This counts on no delegate being left over from an earlier test, since PopupUtils is reached
  // through static calls.
  PopupUtils::ShowDialog({"Quit?", "", "Yes", ""}, record);
  PopupUtils::ShowAlert("Offline", "No network", [&] { heard.push_back("closed"); });
  // A rating request has no callback, so the warning is the only trace of the dropped call.
  PopupUtils::RequestRating();
  EXPECT_EQ(heard, (std::vector<std::string>{"no", "closed"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No popup delegate registered: rating dropped"));

  auto popups = std::make_shared<RecordingPopups>();
  popups->fail = true;
  PopupUtils::SetDelegate(popups);
  // Emptied so that the "no" below can only come from the failing delegate, not from the missing
  // one above.
  heard.clear();
  PopupUtils::ShowDialog({"Quit?", "", "Yes", ""}, record);
  EXPECT_EQ(heard, std::vector<std::string>{"no"});
  EXPECT_TRUE(log.Contains("no window"));
}

}  // namespace
}  // namespace mavo::sdk::framework
