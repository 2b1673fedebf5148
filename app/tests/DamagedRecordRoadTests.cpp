// `spotdiff --headless` started on a player record whose level no play can reach (2^31 - 1): the
// record is kept aside, play goes on at the highest level, and the home screen tells the player once,
// in a dialog with one button. It is gone once dismissed, and the next start (on the record the
// first one saved) does not show it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/storage/Json.h"
#include "engine/testing/TempDir.h"
#include "app/tests/AppRun.h"

namespace {

namespace fs = std::filesystem;
using namespace app_testing;

constexpr const char* kNotice = "UIRoot/TipRoot/MessageView";
constexpr const char* kHome = "UIRoot/FixedRoot/MainView";
constexpr const char* kNoticeText =
    "Part of your saved game was damaged. A copy was kept and the game repaired what it could.";

class DamagedRecordRoadTest : public ::testing::Test {
 protected:
  struct Run {
    int status = -1;
    engine::Json dump;
    std::string log;
  };

  // A returning player's data folder whose record holds `level` as it stands, unchecked.
  void SeedRecord(int level) { SeedPlayerRecord(data, engine::Json{{"_level", level}}); }

  Run Start(const std::string& name, const fs::path& folder, const std::string& script, int frames) {
    const fs::path scriptFile = temp / (name + ".txt");
    std::ofstream(scriptFile) << script;
    Run run;
    run.status = RunApp({"--headless", "--frames", std::to_string(frames), "--data-dir", folder.string(), "--input",
                         scriptFile.string(), "--dump-ui", (temp / (name + ".json")).string()},
                        temp / (name + ".log"));
    run.log = ReadFile(temp / (name + ".log"));
    run.dump = engine::Json::parse(ReadFile(temp / (name + ".json")), nullptr, false);
    return run;
  }

  std::string NoticeText(const engine::Json& dump) {
    const engine::Json* text = FindIn(dump, std::string(kNotice) + "/Panel/TxtContent");
    return text ? text->value("text", "") : "";
  }

  std::vector<std::string> KeptCopies(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().rfind("UserData_RELEASE.data.corrupt-", 0) == 0)
        names.push_back(entry.path().filename().string());
    return names;
  }

  engine::TempDir temp{"damaged-record-road"};
  fs::path data = temp / "data";
};

const std::string kWaitForHome = std::string("after screen ") + kHome + " timeout 600\nwait 30\n";

TEST_F(DamagedRecordRoadTest, TheHomeScreenTellsOfADamagedRecordOnceUntilDismissedAndNotOnTheNextStart) {
  SeedRecord(std::numeric_limits<int>::max());
  const fs::path copy = temp / "copy";
  fs::copy(data, copy, fs::copy_options::recursive);

  // The first start shows the notice over the home screen, its confirm button alone.
  Run shown = Start("shown", data, kWaitForHome, 400);
  ASSERT_EQ(shown.status, 0) << shown.log;
  ASSERT_FALSE(shown.dump.is_discarded());
  EXPECT_NE(shown.log.find("the player record is damaged (_level 2147483647"), std::string::npos) << shown.log;
  EXPECT_TRUE(Shown(shown.dump, kHome));
  ASSERT_TRUE(Shown(shown.dump, kNotice)) << shown.log;
  EXPECT_EQ(NoticeText(shown.dump), kNoticeText);
  const engine::Json* stay = FindIn(shown.dump, std::string(kNotice) + "/Panel/BtnStay");
  const engine::Json* claim = FindIn(shown.dump, std::string(kNotice) + "/Panel/BtnClaim");
  ASSERT_TRUE(stay && claim);
  EXPECT_FALSE(stay->value("active", true));
  EXPECT_TRUE(claim->value("active", false));
  EXPECT_EQ(KeptCopies(data).size(), 1u);

  // Its button dismisses it, and the home screen stays.
  Run dismissed = Start("dismissed", copy,
                        kWaitForHome + "after screen " + kNotice + " timeout 60\nwait 30\ntap 540 790\nwait 60\n", 400);
  ASSERT_EQ(dismissed.status, 0) << dismissed.log;
  ASSERT_FALSE(dismissed.dump.is_discarded());
  EXPECT_FALSE(Shown(dismissed.dump, kNotice));
  EXPECT_TRUE(Shown(dismissed.dump, kHome));

  // The next start reads the record the first one saved in range: no notice, no further copy.
  Run next = Start("next", data, kWaitForHome, 400);
  ASSERT_EQ(next.status, 0) << next.log;
  ASSERT_FALSE(next.dump.is_discarded());
  EXPECT_EQ(next.log.find("the player record is damaged"), std::string::npos) << next.log;
  EXPECT_TRUE(Shown(next.dump, kHome));
  EXPECT_FALSE(Shown(next.dump, kNotice));
  EXPECT_EQ(KeptCopies(data).size(), 1u);
}

}  // namespace
