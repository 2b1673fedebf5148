/*
 * Checks the device facts the engine reports: desktop defaults, the locale taken from POSIX names,
 * overrides given as text, network state with its listeners, and an id kept in the data folder.
 * Values go in through typed setters, through ApplyOverride or through DeviceSettings, and are
 * read back through the same getters. All tests share one DeviceInfo instance, so state is reset
 * around each test and again before each row of the override tables. A reset drops cached values
 * but leaves the data folder alone, which is how the id tests tell a remembered id from a stored
 * one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/device/DeviceSettings.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/testing/ScopedEnv.h"
#include "engine/testing/TempDir.h"

using namespace engine;

namespace {

class DeviceInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path is set before the reset, so an id asked for by the test comes from this temporary
    // folder.
    Paths::SetPersistentDataPath(dir.Path());
    device.Reset();
  }
  void TearDown() override {
    device.Reset();
    // The members outlive TearDown, so the path stops pointing at the folder before dir is
    // destroyed.
    Paths::Reset();
  }

  TempDir dir;
  // A reference to the process-wide instance: whatever one test leaves in it would reach the next.
  DeviceInfo& device = DeviceInfo::Instance();
};

}  // namespace

TEST_F(DeviceInfoTest, DesktopDefaultsDescribeAPortraitPhoneScreen) {
  EXPECT_EQ(device.ScreenWidth(), 1080);
  EXPECT_EQ(device.ScreenHeight(), 1920);
  EXPECT_EQ(device.Dpi(), 420.0f);
  EXPECT_EQ(device.SafeArea(), (SafeAreaRect{0, 0, 1080, 1920}));
  EXPECT_EQ(device.InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_FALSE(device.IsTablet());
  EXPECT_FALSE(device.DeviceModel().empty());
  EXPECT_FALSE(device.DeviceName().empty());
  EXPECT_GE(device.ProcessorCount(), 1);

  // The default safe area follows the screen; an explicit one is clipped to it.
  device.SetScreenSize(720, 1280);
  // With no explicit area set, the full-screen rectangle is worked out from the new size.
  EXPECT_EQ(device.SafeArea(), (SafeAreaRect{0, 0, 720, 1280}));
  device.SetSafeArea({0, 100, 720, 1280});
  // The fields are x, y, width and height: 1280 rows starting at 100 would end at 1380, past the
  // screen's 1280, so the height is cut to 1180.
  EXPECT_EQ(device.SafeArea(), (SafeAreaRect{0, 100, 720, 1180}));
  device.ClearSafeArea();
  // Clearing returns to the current screen of 720 by 1280, not to the 1080 by 1920 defaults.
  EXPECT_EQ(device.SafeArea(), (SafeAreaRect{0, 0, 720, 1280}));
}

TEST_F(DeviceInfoTest, LanguageComesFromThePosixLocale) {
  struct Case {
    const char* posix;
    LocaleFacts expected;
  };
  // Each row expects a language name, a hyphenated code and a country. The encoding after the dot
  // and the modifier after the @ are dropped. Chinese needs the region: TW and HK give the
  // traditional name, CN or no region the simplified one. Swahili has no name here, yet its code
  // and country are kept.
  const std::vector<Case> cases = {
      {"pt_BR.UTF-8", {"Portuguese", "pt-BR", "BR"}},
      {"en_US.UTF-8", {"English", "en-US", "US"}},
      {"zh_TW.UTF-8", {"ChineseTraditional", "zh-TW", "TW"}},
      {"zh_HK", {"ChineseTraditional", "zh-HK", "HK"}},
      {"zh_CN.GB2312", {"ChineseSimplified", "zh-CN", "CN"}},
      {"zh", {"ChineseSimplified", "zh", ""}},
      {"sr_RS@latin", {"SerboCroatian", "sr-RS", "RS"}},
      {"nb_NO.UTF-8", {"Norwegian", "nb-NO", "NO"}},
      {"de", {"German", "de", ""}},
      {"sw_KE.UTF-8", {"Unknown", "sw-KE", "KE"}},
      {"C.UTF-8", {"English", "en", ""}},
      {"POSIX", {"English", "en", ""}},
      {"", {"English", "en", ""}},
      {"1234", {"Unknown", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.posix);
    EXPECT_EQ(DeviceInfo::LocaleFromPosix(c.posix), c.expected);
  }

  // LC_ALL outranks LC_MESSAGES, which outranks LANG. With the first out of the way, the French
  // value must win over the German one.
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv messages("LC_MESSAGES", "fr_FR.UTF-8");
  ScopedEnv lang("LANG", "de_DE.UTF-8");
  // SetUp reset the device under the old environment, so it is reset again once the variables are
  // in place.
  device.Reset();
  EXPECT_EQ(device.SystemLanguage(), "French");
  EXPECT_EQ(device.LocaleCode(), "fr-FR");
  EXPECT_EQ(device.Country(), "FR");
}

TEST_F(DeviceInfoTest, OverridesAcceptGoodValues) {
  struct Case {
    const char* key;
    const char* value;
    // Reads the result back through the getters, so a row can check more than the fact its key
    // names.
    std::function<bool(DeviceInfo&)> holds;
  };
  // Several rows expect a normalized value: pt_br becomes pt-BR, zh-hant-tw becomes zh-Hant-TW and
  // jp becomes JP. The language key takes a name in any case or a locale code, and the safe area
  // tolerates a space after a comma.
  const std::vector<Case> cases = {
      {"width", "720", [](DeviceInfo& d) { return d.ScreenWidth() == 720; }},
      {"height", "2340", [](DeviceInfo& d) { return d.ScreenHeight() == 2340; }},
      {"dpi", "160.5", [](DeviceInfo& d) { return d.Dpi() == 160.5f; }},
      {"safe-area", "0, 80,1080,1760", [](DeviceInfo& d) { return d.SafeArea() == SafeAreaRect{0, 80, 1080, 1760}; }},
      {"model", "Pixel 7", [](DeviceInfo& d) { return d.DeviceModel() == "Pixel 7"; }},
      {"brand", "google", [](DeviceInfo& d) { return d.DeviceName() == "google"; }},
      {"language", "chinesetraditional", [](DeviceInfo& d) { return d.SystemLanguage() == "ChineseTraditional"; }},
      {"language", "pt-BR", [](DeviceInfo& d) { return d.SystemLanguage() == "Portuguese"; }},
      {"language", "Unknown", [](DeviceInfo& d) { return d.SystemLanguage() == "Unknown"; }},
      // Languages the engine has no name for arrive as a phone reports them: Unknown plus the code.
      {"language", "fa", [](DeviceInfo& d) { return d.SystemLanguage() == "Unknown" && d.LocaleCode() == "fa"; }},
      {"language", "ms_my", [](DeviceInfo& d) { return d.SystemLanguage() == "Unknown" && d.LocaleCode() == "ms-MY"; }},
      {"locale", "pt_br", [](DeviceInfo& d) { return d.LocaleCode() == "pt-BR"; }},
      {"locale", "zh-hant-tw", [](DeviceInfo& d) { return d.LocaleCode() == "zh-Hant-TW"; }},
      {"country", "jp", [](DeviceInfo& d) { return d.Country() == "JP"; }},
      {"app-version", "2.3.1-rc1", [](DeviceInfo& d) { return d.AppVersion() == "2.3.1-rc1"; }},
      {"app-id", "com.example.game", [](DeviceInfo& d) { return d.AppIdentifier() == "com.example.game"; }},
      {"reachability", "none",
       [](DeviceInfo& d) { return d.InternetReachability() == NetworkReachability::NotReachable; }},
      {"reachability", "carrier",
       [](DeviceInfo& d) { return d.InternetReachability() == NetworkReachability::ReachableViaCarrierDataNetwork; }},
      {"tablet", "1", [](DeviceInfo& d) { return d.IsTablet(); }},
      {"device-id", "abc-123", [](DeviceInfo& d) { return d.UniqueDeviceId() == "abc-123"; }},
      {"os-version", "13.0", [](DeviceInfo& d) { return d.OsVersion() == "13.0"; }},
      {"network", "wifi,vpn",
       [](DeviceInfo& d) {
         // The connection list also decides reachability: wifi counts as the local network and
         // mobile as the carrier's, while vpn and bluetooth without either leave the device
         // unreachable.
         return d.NetworkConnections() == std::vector<std::string>{"wifi", "vpn"} &&
                d.InternetReachability() == NetworkReachability::ReachableViaLocalAreaNetwork;
       }},
      {"network", "mobile",
       [](DeviceInfo& d) { return d.InternetReachability() == NetworkReachability::ReachableViaCarrierDataNetwork; }},
      {"network", "vpn,bluetooth",
       [](DeviceInfo& d) { return d.InternetReachability() == NetworkReachability::NotReachable; }},
      {"network", "none",
       [](DeviceInfo& d) {
         return d.NetworkConnections().empty() && d.InternetReachability() == NetworkReachability::NotReachable;
       }},
      {"android-id", "9774d56d682e549c", [](DeviceInfo& d) { return d.AndroidId() == "9774d56d682e549c"; }},
      {"ad-id", "6b1c2d3e-0000-4000-8000-00000000abcd",
       [](DeviceInfo& d) { return d.AdvertisingId() == "6b1c2d3e-0000-4000-8000-00000000abcd"; }},
      {"android-sdk", "29", [](DeviceInfo& d) { return d.AndroidSdk() == 29; }},
      {"smallest-width-dp", "720", [](DeviceInfo& d) { return d.SmallestWidthDp() == 720; }},
      {"memory-mb", "2048", [](DeviceInfo& d) { return d.SystemMemoryMb() == 2048; }},
      {"cpu", "ARMv7 Processor", [](DeviceInfo& d) { return d.ProcessorType() == "ARMv7 Processor"; }},
      {"cpu-cores", "4", [](DeviceInfo& d) { return d.ProcessorCount() == 4; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    // Neighbouring rows may expect the same result, as the last two network rows do with
    // NotReachable. Without the reset the second could pass on what the first left behind.
    device.Reset();
    std::string error;
    EXPECT_TRUE(device.ApplyOverride(c.key, c.value, &error)) << error;
    EXPECT_TRUE(c.holds(device));
  }
}

TEST_F(DeviceInfoTest, OverridesRejectBadValuesAndChangeNothing) {
  struct Case {
    const char* key;
    std::string value;
    // Only this part of the message is compared, so the wording around it may change.
    const char* fragment;
  };
  // The numbers sit at or beyond the limits: zero, a fraction, too large, negative. The nan row
  // matters because nan compares false with everything, so a plain "not above 0" test has to be
  // written to catch it. The safe areas fail for a missing number, a zero width and a negative x.
  const std::vector<Case> cases = {
      {"colour", "red", "unknown key 'colour'"},
      {"width", "0", "whole number"},
      {"width", "12.5", "whole number"},
      {"width", "99999", "whole number"},
      {"height", "", "whole number"},
      {"dpi", "-3", "above 0"},
      {"dpi", "nan", "above 0"},
      {"safe-area", "0,0,100", "x,y,w,h"},
      {"safe-area", "0,0,0,100", "x,y,w,h"},
      {"safe-area", "-1,0,10,10", "x,y,w,h"},
      {"model", "", "printable"},
      {"brand", std::string("a\nb"), "printable"},
      {"language", "Klingon", "one of:"},
      {"locale", "p", "locale code"},
      {"locale", "pt-BR-toolongsubtag", "locale code"},
      {"country", "USA", "two-letter"},
      {"app-version", "1.0 beta", "version"},
      {"reachability", "5g", "none, carrier or wifi"},
      {"tablet", "yes", "0 or 1"},
      {"device-id", "../etc", "letters, digits or dashes"},
      {"network", "wifi,5g", "kinds joined by commas"},
      {"network", "", "kinds joined by commas"},
      {"android-sdk", "0", "API level"},
      {"smallest-width-dp", "-1", "width in dp"},
      {"cpu-cores", "0", "cores"},
      {"memory-mb", "lots", "megabytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    device.Reset();
    std::string error;
    EXPECT_FALSE(device.ApplyOverride(c.key, c.value, &error));
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    // These are the desktop defaults. An override that stored part of its value before refusing
    // the rest would show up here.
    EXPECT_EQ(device.ScreenWidth(), 1080);
    EXPECT_EQ(device.SafeArea(), (SafeAreaRect{0, 0, 1080, 1920}));
    EXPECT_EQ(device.InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_FALSE(device.IsTablet());
  }
}

// A width in dp is pixels times 160 divided by the dpi: 1080 * 160 / 420 is 411.4, cut to 411.
TEST_F(DeviceInfoTest, PhoneFactsFollowTheScreenAndReachabilityUnlessSet) {
  // 1080 px at 420 dpi is 411 dp; a device marked as a tablet has at least 600.
  EXPECT_EQ(device.SmallestWidthDp(), 411);
  // Marking the device as a tablet lifts the 411 to the floor of 600, though the screen and dpi
  // stay as they were.
  device.SetTablet(true);
  EXPECT_EQ(device.SmallestWidthDp(), 600);
  const std::string androidId = device.AndroidId();
  EXPECT_EQ(androidId.size(), 16u);
  // npos means that no character falls outside the lower-case hexadecimal digits.
  EXPECT_EQ(androidId.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(device.AndroidId(), androidId) << "stable with the device id";

  int changes = 0;
  const int id = device.AddNetworkListener([&] { ++changes; });
  // Nobody has set a list yet, so it is derived from the default reachability; the carrier setting
  // below turns it into mobile.
  EXPECT_EQ(device.NetworkConnections(), std::vector<std::string>{"wifi"});
  device.SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(device.NetworkConnections(), std::vector<std::string>{"mobile"});
  // The setter skips a kind it does not know, whereas the text override refuses the whole list.
  device.SetNetworkConnections({"ethernet", "warp"});
  EXPECT_EQ(device.NetworkConnections(), std::vector<std::string>{"ethernet"}) << "unknown kinds are dropped";
  device.RemoveNetworkListener(id);
  device.SetNetworkConnections({});
  // The carrier switch and the ethernet list count. Adding the listener does not call it, and the
  // emptied list comes after its removal.
  EXPECT_EQ(changes, 2);
}

TEST_F(DeviceInfoTest, CommandLineAssignmentsSplitAtTheFirstEquals) {
  // The run's --device settings reach the device's facts through their registry.
  EXPECT_TRUE(DeviceSettings::ApplyAssignment("model=A=B"));
  // Only the first equals sign separates key from value, so a value may contain more of them.
  EXPECT_EQ(device.DeviceModel(), "A=B");

  std::string error;
  EXPECT_FALSE(DeviceSettings::ApplyAssignment("width", &error));
  EXPECT_NE(error.find("key=value"), std::string::npos);

  // Without an error text to fill, the message goes to the log.
  LogCapture log;
  EXPECT_FALSE(DeviceSettings::ApplyAssignment("tablet=2"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "--device tablet=2"));
}

TEST_F(DeviceInfoTest, UniqueIdIsStablePerDataFolder) {
  std::string first = device.UniqueDeviceId();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(device.UniqueDeviceId(), first);
  device.Reset();  // drops the cached id: it must come back from the folder
  EXPECT_EQ(device.UniqueDeviceId(), first);

  TempDir other;
  // No reset follows: changing the folder alone must be enough to stop the cached id from being
  // returned.
  Paths::SetPersistentDataPath(other.Path());
  std::string second = device.UniqueDeviceId();
  EXPECT_NE(second, first);

  Paths::SetPersistentDataPath(dir.Path());
  // The first folder still holds its own id, untouched by the one made for the other folder.
  EXPECT_EQ(device.UniqueDeviceId(), first);

  // A damaged id file is replaced by a fresh id, which then holds.
  ASSERT_TRUE(FileSystem::WriteFileAtomic(dir / "device-id", "not/an id\n"));
  // The cached id would otherwise hide the damaged file.
  device.Reset();
  LogCapture log;
  std::string third = device.UniqueDeviceId();
  EXPECT_EQ(log.Count("device id"), 1);
  EXPECT_NE(third, first);
  EXPECT_EQ(third.size(), 32u);
  // Dropping the cache once more shows that the new id was written to the folder, not just held in
  // memory.
  device.Reset();
  EXPECT_EQ(device.UniqueDeviceId(), third);
}
