// [Screen] the screen class, design and fixed resolutions and safe-area anchors;
// [SettingsRecord] the stored form of the settings record and its 2 s save rule on the frame clock.
#include <gtest/gtest.h>

#include "engine/storage/Preferences.h"
#include "engine/ui/Canvas.h"
#include "uikit/Settings/UISettingsModel.h"
#include "uikit/tests/KitFixture.h"

namespace mavo::ui {
namespace {

using ScreenTest = testing::KitTest;

// Covers two pieces of state the settings page relies on: the screen figures kept by UIUtils and
// the settings record kept in Preferences. The screen tests set a size, have the resolutions or
// anchors worked out and compare them with hand-computed values. The record tests load, change and
// save a model, and several look at the stored string itself. Saves without force are held back
// within an interval, so those tests move the clock with Frames before expecting a write.
TEST_F(ScreenTest, ScreenClassIsDecidedOnceAtTheSixTenthsRatio) {
  struct Case {
    int width, height;
    DeviceType expected;
  };
  // The class follows width over height: 600 / 1000 is exactly 0.6 and already a pad, 599 / 1000
  // is just under and a phone. A landscape 1920 x 1080 has about 1.78 and counts as a pad.
  const Case cases[] = {
      {1080, 2340, DeviceType::Phone}, {1080, 1920, DeviceType::Phone}, {1536, 2048, DeviceType::Pad},
      {600, 1000, DeviceType::Pad},    {599, 1000, DeviceType::Phone},  {1920, 1080, DeviceType::Pad},
  };
  for (const Case& c : cases) {
    SetScreen(c.width, c.height);
    EXPECT_EQ(UIUtils::GetDeviceType(), c.expected) << c.width << "x" << c.height;
  }
  // The first answer stands even when the screen changes afterwards.
  SetScreen(1080, 2340);
  ASSERT_EQ(UIUtils::GetDeviceType(), DeviceType::Phone);
  // Changes the device alone, without the fixture's SetScreen, after which the class is decided
  // anew. The kept class and width must not move.
  engine::DeviceInfo::Instance().SetScreenSize(1536, 2048);
  EXPECT_EQ(UIUtils::GetDeviceType(), DeviceType::Phone);
  EXPECT_EQ(UIUtils::GetScreenWidth(), 1080);
}

TEST_F(ScreenTest, FixedResolutionExpressesTheScreenInCanvasUnits) {
  SetScreen(1080, 2400);
  UIUtils::SetDesignResolution();
  UIUtils::SetFixedResolution(nullptr);
  EXPECT_EQ(UIUtils::GetDesignResolution(), (engine::Vector2{1080, 2340}));
  // A phone keeps the design width of 1080, so the taller screen shows up as 2400 of height.
  EXPECT_EQ(UIUtils::GetFixedResolution(), (engine::Vector2{1080, 2400}));

  SetScreen(1536, 2048);
  UIUtils::SetDesignResolution();
  UIUtils::SetFixedResolution(nullptr);
  EXPECT_EQ(UIUtils::GetDesignResolution(), (engine::Vector2{1560, 2048}));
  // A pad keeps the design height of 2048 instead, which leaves 1536 of the 1560 design width.
  EXPECT_EQ(UIUtils::GetFixedResolution(), (engine::Vector2{1536, 2048}));

  SetScreen(720, 1280);
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {1080, 1920};
  scaler->matchWidthOrHeight = 0.5f;
  UIUtils::SetFixedResolution(scaler);
  // Screen and reference share the 9:16 ratio, so the match value makes no difference here.
  EXPECT_EQ(UIUtils::GetFixedResolution(), (engine::Vector2{1080, 1920}));
  scaler->matchWidthOrHeight = 0;
  scaler->referenceResolution = {1440, 1920};
  UIUtils::SetFixedResolution(scaler);
  // Match 0 goes by width: 1440 / 720 = 2 units a pixel, so 1280 pixels become 2560.
  EXPECT_EQ(UIUtils::GetFixedResolution(), (engine::Vector2{1440, 2560}));
}

TEST_F(ScreenTest, SafeAreaAnchorsInsetEachEdgeAndLogTheirLine) {
  engine::Vector2 min, max;
  engine::LogCapture log;
  // Safe area 1000 x 2000 at (40, 100) on a 1080 x 2340 canvas, 10 left, 20 bottom, 30 right, 50 top.
  UIUtils::BuildSafeArea({40, 100, 1000, 2000}, {0, 0, 1080, 2340}, {30, 50, 10, 20}, false, min, max);
  // The padding shrinks the safe area from each side: left 40 + 10 = 50, bottom 100 + 20 = 120,
  // right 1040 - 30 = 1010, top 2100 - 50 = 2050. Each is then divided by the canvas size.
  EXPECT_FLOAT_EQ(min.x, 50 / 1080.0f);
  EXPECT_FLOAT_EQ(min.y, 120 / 2340.0f);
  EXPECT_FLOAT_EQ(max.x, 1010 / 1080.0f);
  EXPECT_FLOAT_EQ(max.y, 2050 / 2340.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Applied SafeArea:\n Screen.orientation: "));
  EXPECT_TRUE(log.Contains("\n openBottom: False\n anchorMin: "));
  // An open bottom drops both the safe area's 100 and the padding's 20.
  UIUtils::BuildSafeArea({40, 100, 1000, 2000}, {0, 0, 1080, 2340}, {30, 50, 10, 20}, true, min, max);
  EXPECT_EQ(min.y, 0);
}

using SettingsRecordTest = testing::KitTest;

std::string Stored() { return engine::Preferences::Instance().GetString(UISettingsModel::kPreferenceKey); }

TEST_F(SettingsRecordTest, FreshInstallGivesDefaultsAndStoresExactlyTheSixFields) {
  UISettingsModel model = UISettingsModel::Load();
  EXPECT_FALSE(model.SoundEnabled());
  EXPECT_FALSE(model.MusicEnabled());
  EXPECT_FALSE(model.VibrationEnabled());
  EXPECT_TRUE(model.showIcon);
  EXPECT_FALSE(model.isRTL);
  EXPECT_EQ(model.Version(), "1.0.0");

  Frames(1, 10);  // well past the first interval
  MavoSettingsSpec setup;
  setup.soundEnabled = true;
  setup.vibrateEnabled = true;
  setup.isRTL = true;
  setup.version = "2.3.4";
  model.ApplySpec(&setup);
  // ApplySpec has written the record without a call to Save. The whole string is compared, so the
  // field order counts too.
  EXPECT_EQ(Stored(),
            R"({"soundEnabled":true,"musicEnabled":false,"vibrateEnabled":true,"showIcon":true,"isRTL":true,"version":"2.3.4"})");

  UISettingsModel again = UISettingsModel::Load();
  EXPECT_TRUE(again.SoundEnabled());
  EXPECT_TRUE(again.isRTL);
  EXPECT_EQ(again.Version(), "2.3.4");
}

TEST_F(SettingsRecordTest, ChangesWithinTwoSecondsOfUnscaledTimeGiveOneSaveUnlessForced) {
  engine.SetTimeScale(0.25f);  // the rule reads unscaled time
  Frames(1, 10);
  UISettingsModel model = UISettingsModel::Load();
  MavoSettingsSpec setup;
  setup.soundEnabled = true;
  model.ApplySpec(&setup);
  const std::string first = Stored();
  ASSERT_NE(first.find(R"("soundEnabled":true)"), std::string::npos);

  Frames(60);  // 1 s later
  setup.soundEnabled = false;
  model.ApplySpec(&setup);
  model.SetMusicEnabled(true);
  model.Save(false);
  EXPECT_EQ(Stored(), first) << "within the interval nothing more is written";

  // The forced write takes the changes held back so far and starts a new interval, from which the
  // frames below are counted.
  model.Save(true);
  EXPECT_EQ(Stored().find(R"("soundEnabled":true)"), std::string::npos);
  EXPECT_NE(Stored().find(R"("musicEnabled":true)"), std::string::npos);

  model.SetVibrationEnabled(true);
  // At 60 frames a second 119 frames are 1.98 s, and the two more below make 2.02 s. By scaled
  // time 121 frames would be about 0.5 s and the last save would be held back.
  Frames(119);  // just under 2 s after the forced write
  model.Save(false);
  EXPECT_EQ(Stored().find(R"("vibrateEnabled":true)"), std::string::npos);
  Frames(2);
  model.Save(false);
  EXPECT_NE(Stored().find(R"("vibrateEnabled":true)"), std::string::npos);
}

TEST_F(SettingsRecordTest, EverySetterTellsTheListenerEvenWithoutAChange) {
  UISettingsModel model;
  int told = 0;
  model.OnValueChanged = [&](UISettingsModel&) { ++told; };
  // Sets the value the model already has, as the version call does; the listener is told both
  // times.
  model.SetSoundEnabled(false);
  model.SetVersion("1.0.0");
  EXPECT_EQ(told, 2);
  model.ApplySpec(nullptr);
  EXPECT_EQ(told, 2);
  // The setters above told the listener but wrote nothing, and the null spec did neither.
  EXPECT_FALSE(engine::Preferences::Instance().HasKey(UISettingsModel::kPreferenceKey));
}

TEST_F(SettingsRecordTest, UnreadableRecordsReadAsDefaultsWithALogLine) {
  struct Case {
    const char* stored;
    bool logged;
    bool sound;
  };
  // A broken document, or one that is not an object, gives defaults and a log line. Inside an
  // object an unknown key is skipped and a value of the wrong type leaves its field at the
  // default, both without a log line.
  const Case cases[] = {
      {"{not json", true, false},
      {"[1,2]", true, false},
      {R"({"soundEnabled":true,"extra":{"a":1}})", false, true},
      {R"({"soundEnabled":"yes","version":3})", false, false},
  };
  for (const Case& c : cases) {
    engine::Preferences::Instance().SetString(UISettingsModel::kPreferenceKey, c.stored);
    engine::LogCapture log;
    UISettingsModel model = UISettingsModel::Load();
    EXPECT_EQ(log.Contains("UISettingsModel"), c.logged) << c.stored;
    EXPECT_EQ(model.SoundEnabled(), c.sound) << c.stored;
    EXPECT_EQ(model.Version(), "1.0.0") << c.stored;
  }
}

}  // namespace
}  // namespace mavo::ui
