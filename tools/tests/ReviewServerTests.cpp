// The level review tool's client against the development review server: the lists, the
// verdicts, and every way an answer can fail closing the loading screen with a failure tip.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/review/FirebaseServerHelper.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/testing/TempDir.h"
#include "tools/review-server/ReviewServer.h"

namespace reviewserver {
namespace {

using devtools::review::AcceptanceItemConfig;
using devtools::review::FirebaseServerHelper;

// Five pictures; the seed marks the third of each three as passed on Android.
constexpr const char* kLibrary = R"({"datas": [
  {"id": "15_300_sunset", "a_g": "11", "i_g": "21", "diff": 15},
  {"id": "15_312_autumn", "a_g": "12", "i_g": "", "diff": 15},
  {"id": "15_302_snow", "a_g": "", "i_g": "23", "diff": 15},
  {"id": "15_120_beach", "a_g": "14", "i_g": "24", "diff": 15},
  {"id": "15_304_meadow", "a_g": "15", "i_g": "25", "diff": 15}]})";

// Runs the client and a real server in one process. The helper's screen callbacks are replaced by
// recorders: loading and gallery calls go to `screens` and tip texts to `tips`, so a test can
// compare whole sequences, order included.
class ReviewServerTest : public ::testing::Test {
 protected:
  ReviewServerTest() {
    engine::ResetRegistry::ResetAll();
    engine.SetLockstep(true);
    // The library has to be on disk before the server is built from its path. EXPECT is used
    // because gtest's ASSERT macros return from the function, which a constructor does not allow.
    EXPECT_TRUE(engine::FileSystem::WriteFileAtomic(dir / "library.json", kLibrary));
    server = std::make_unique<ReviewServer>(ReviewServerOptions{dir / "data", dir / "tls", dir / "library.json"});
    // The address is given with a trailing slash here and without one in the failure cases below,
    // so the helper meets both forms.
    FirebaseServerHelper::Configure({server->Url() + "/", server->CaFile().string()});
    FirebaseServerHelper::SetScreens({[this] { screens.push_back("open loading"); },
                                      [this] { screens.push_back("close loading"); },
                                      [this](const std::vector<AcceptanceItemConfig>& list) {
                                        screens.push_back("gallery " + std::to_string(list.size()));
                                      },
                                      [this](const std::string& tip) { tips.push_back(tip); }});
  }
  ~ReviewServerTest() override {
    // The recorders capture this fixture, while the helper's configuration is static and outlives
    // it. They are dropped here, while `screens` and `tips` still exist, since members are
    // destroyed only after this body.
    FirebaseServerHelper::SetScreens({});
    FirebaseServerHelper::Configure({});
    engine::ResetRegistry::ResetAll();
  }

  template <class Done>
  void StepUntil(Done done) {
    // The condition is tested before each step, so one that already holds costs no frame;
    // otherwise up to 600 frames, 10 s of engine time, are run. It is evaluated again for the
    // assertion, so it must have no side effects. A failed ASSERT leaves only this function, not
    // the calling test.
    for (int frame = 0; frame < 600 && !done(); ++frame) engine.Step(1.0f / 60);
    ASSERT_TRUE(done());
  }
  // Returns at once if a tip is already recorded, so `tips` must be cleared before a second
  // request is awaited.
  void WaitForTip() {
    StepUntil([this] { return !tips.empty(); });
  }
  std::vector<std::string> Ids() const {
    std::vector<std::string> ids;
    // A null list gives the same empty result as a list without items.
    if (auto* list = FirebaseServerHelper::Instance().AllAcceptanceLevelDatas())
      for (const auto& item : *list) ids.push_back(item.id);
    return ids;
  }

  // Declared first and so destroyed last: the server, whose data, certificates and library lie in
  // this folder, is gone before the folder is.
  engine::TempDir dir{"review-server-test"};
  engine::Engine engine;
  std::unique_ptr<ReviewServer> server;
  std::vector<std::string> screens;
  std::vector<std::string> tips;
};

TEST_F(ReviewServerTest, TheListsComeFromTheSeededRecordsAndOpenTheGallery) {
  FirebaseServerHelper& helper = FirebaseServerHelper::Instance();
  helper.InitAllLevelList();
  WaitForTip();
  EXPECT_EQ(tips, std::vector<std::string>{"Operation Success"});
  // The gallery opens before the loading screen closes, and it is handed all five records.
  EXPECT_EQ(screens, (std::vector<std::string>{"open loading", "gallery 5", "close loading"}));
  EXPECT_EQ(Ids(), (std::vector<std::string>{"15_300_sunset", "15_312_autumn", "15_302_snow", "15_120_beach",
                                             "15_304_meadow"}));
  const AcceptanceItemConfig& third = (*helper.AllAcceptanceLevelDatas())[2];
  EXPECT_EQ(third.android_state, "通过");
  EXPECT_EQ(third.ios_state, "待验收");
  // This record's "a_g" is empty, and its address is the bare path with nothing after the id.
  EXPECT_EQ(third.GetAndroidURL(), "PicAssets/Android/15_302_snow");

  // Awaiting on either platform: all five, since iOS awaits everywhere; a verdict on both changes that.
  helper.SetLevelOKMeta("15_300_sunset", 0, [this] { tips.push_back("verdict"); });
  // The list's own tip is still recorded, so the verdict's entry is the second; WaitForTip would
  // return without stepping.
  StepUntil([this] { return tips.size() == 2; });
  EXPECT_EQ(helper.AllAcceptanceLevelDatas()->front().android_state, "通过") << "the list follows the verdict";
  tips.clear();
  // SetLevelOKMeta changed the Android state above, so the iOS verdict is sent as a request of its
  // own. State 0 is a pass, as the Android check just showed.
  const std::string url = FirebaseServerHelper::Address("set_state", {{"platform", "iOS"}, {"filename", "15_300_sunset"}, {"state", "0"}});
  helper.CreateRequest(url, "POST", [this](const std::string&) { tips.push_back("ios verdict"); }, {});
  WaitForTip();
  tips.clear();
  screens.clear();
  helper.InitAcceptanceLevelList();
  WaitForTip();
  // Only the first picture has passed on both platforms and drops out. "15_302_snow" has passed on
  // Android but still awaits iOS, so it stays.
  EXPECT_EQ(Ids(), (std::vector<std::string>{"15_312_autumn", "15_302_snow", "15_120_beach", "15_304_meadow"}));
}

TEST_F(ReviewServerTest, VerdictsAreStoredAndSurviveARestart) {
  bool done = false;
  FirebaseServerHelper::Instance().SetLevelOKMeta("15_312_autumn", 2, [&] { done = true; });
  StepUntil([&] { return done; });
  server.reset();
  // The first server is gone before this one opens the same data folder. Its library path names no
  // file, so the records it returns can only come from what was stored.
  ReviewServer again({dir / "data", dir / "tls-2", dir / "nothing-there.json"});
  const engine::Json records = engine::Json::parse(again.RecordsJson());
  EXPECT_EQ(records["datas"][1]["id"], "15_312_autumn");
  // Verdict 2 is stored as a refusal for Android alone; the iOS state keeps its seeded value.
  EXPECT_EQ(records["datas"][1]["android_state"], "不通过");
  EXPECT_EQ(records["datas"][1]["ios_state"], "待验收");
}

TEST_F(ReviewServerTest, AVerdictThatCannotBeStoredIsRefusedAndLeavesTheListsAsStored) {
  // A file where the data folder was: the records cannot be written any more.
  std::filesystem::remove_all(dir / "data");
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(dir / "data", "not a folder"));
  std::optional<std::string> answer;
  FirebaseServerHelper& helper = FirebaseServerHelper::Instance();
  const std::string url =
      FirebaseServerHelper::Address("set_state", {{"platform", "Android"}, {"filename", "15_312_autumn"}, {"state", "2"}});
  // CreateRequest hands its failure callback the reason, which SetLevelOKMeta's failure callback
  // does not receive.
  helper.CreateRequest(url, "POST", [&](const std::string&) { answer = "stored"; },
                       [&](const std::string& reason) { answer = reason; });
  StepUntil([&] { return answer.has_value(); });
  EXPECT_EQ(*answer, "err_code 1") << "an envelope that refuses, not a broken answer";

  helper.InitAllLevelList();
  WaitForTip();
  EXPECT_EQ(tips, std::vector<std::string>{"Operation Success"});
  ASSERT_EQ(Ids().size(), 5u);
  EXPECT_EQ((*helper.AllAcceptanceLevelDatas())[1].android_state, "待验收");
  // The client's fresh list and the server's own records are both checked, so a refused verdict
  // may not linger in the server's memory either.
  EXPECT_EQ(engine::Json::parse(server->RecordsJson())["datas"][1]["android_state"], "待验收");
}

TEST_F(ReviewServerTest, QueryValuesAreEncodedSoAnIdCannotAddParameters) {
  // Unencoded, "&platform=iOS&state=0" would name a real picture and pass it on iOS.
  std::optional<bool> passed;
  // The optional tells three outcomes apart: no answer yet, stored and refused. Encoded, the whole
  // text arrives as one filename, which matches no record.
  FirebaseServerHelper::Instance().SetLevelOKMeta("15_304_meadow&platform=iOS&state=0", 2, [&] { passed = true; },
                                                  [&] { passed = false; });
  StepUntil([&] { return passed.has_value(); });
  EXPECT_FALSE(*passed) << "no picture has that id";
  EXPECT_EQ(engine::Json::parse(server->RecordsJson())["datas"][4]["ios_state"], "待验收");
}

TEST_F(ReviewServerTest, EveryFailedAnswerClosesTheLoadingScreenWithOperationFail) {
  struct Case {
    const char* name;
    int errCode;
    int status;
    bool badJson;
    bool stopped;
  };
  // Each case breaks one thing and leaves the rest normal: the 500 answer still carries err_code
  // 0, so the HTTP status alone has to count as a failure.
  for (const Case& c : {Case{"no connection", 0, 200, false, true}, Case{"err_code 1", 1, 200, false, false},
                        Case{"HTTP 500 with err_code 0", 0, 500, false, false},
                        Case{"not JSON", 0, 200, true, false}}) {
    SCOPED_TRACE(c.name);
    // A data folder named after the case keeps the records of one server from the next.
    ReviewServer failing({dir / c.name, dir / "tls", dir / "library.json", 0, c.errCode, c.status, c.badJson});
    FirebaseServerHelper::Configure({failing.Url(), failing.CaFile().string()});
    // The address was read while the server ran, so the request goes to a port where it has
    // stopped listening.
    if (c.stopped) failing.Stop();
    tips.clear();
    screens.clear();
    FirebaseServerHelper::Instance().InitAcceptanceLevelList();
    WaitForTip();
    EXPECT_EQ(tips, std::vector<std::string>{"Operation Fail"});
    // No gallery entry stands between the two: a failed answer must not open it.
    EXPECT_EQ(screens, (std::vector<std::string>{"open loading", "close loading"}));
    EXPECT_TRUE(Ids().empty());
  }
}

TEST_F(ReviewServerTest, WithoutAServerAddressTheRequestIsNotStarted) {
  FirebaseServerHelper::Configure({});
  FirebaseServerHelper::Instance().InitAllLevelList();
  // Checked without stepping the engine: the tip arrives inside the call itself, with a text
  // different from that of a failed answer. The loading screen is still opened and closed.
  EXPECT_EQ(tips, std::vector<std::string>{"Operation Exception Fail"});
  EXPECT_EQ(screens, (std::vector<std::string>{"open loading", "close loading"}));
}

}  // namespace
}  // namespace reviewserver
