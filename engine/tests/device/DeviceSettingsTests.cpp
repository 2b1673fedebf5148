// [DeviceSettings] the registry of --device keys: each service's table under its prefix, the
// typed keys, and refusals that name the setting and change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/device/DeviceSettings.h"

namespace engine {
namespace {

// A stand-in's settings, as one would declare them beside itself.
struct ProbeSettings {
  // These defaults are also what the refusal test expects to find unchanged.
  bool on = false;
  double latency = 1;
  std::string mode = "all";
};
// Global because the setters registered below capture nothing and stay registered across tests.
ProbeSettings gProbe;

// The registration happens while the program's statics are initialized, before any test runs; the
// constant exists only for that side effect. Prefix and key are joined with a dash, so "on" is set
// as probe-on.
[[maybe_unused]] const bool kProbeRegistered = DeviceSettings::Register(
    "probe", {
                 DeviceSettings::Flag("on", [](bool on) { gProbe.on = on; }),
                 DeviceSettings::Seconds("latency", [](double seconds) { gProbe.latency = seconds; }),
                 DeviceSettings::Choice("mode", {"all", "none", "half"}, [](std::string_view mode) { gProbe.mode = mode; }),
             });

// Restores the values that settings write to. The registry itself is not cleared, so the probe's
// keys stay available to each test.
class DeviceSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gProbe = {};
    DeviceInfo::Instance().Reset();
  }
  void TearDown() override { DeviceInfo::Instance().Reset(); }
};

TEST_F(DeviceSettingsTest, EachKeyReachesTheServiceThatRegisteredIt) {
  std::string error;
  EXPECT_TRUE(DeviceSettings::ApplyAssignment("probe-on=1", &error)) << error;
  EXPECT_TRUE(DeviceSettings::ApplyAssignment("probe-latency=2.5", &error)) << error;
  // Apply takes key and value already separated; ApplyAssignment splits them from one text.
  EXPECT_TRUE(DeviceSettings::Apply("probe-mode", "half", &error)) << error;
  EXPECT_TRUE(DeviceSettings::ApplyAssignment("width=720", &error)) << error;
  EXPECT_TRUE(gProbe.on);
  EXPECT_EQ(gProbe.latency, 2.5);
  EXPECT_EQ(gProbe.mode, "half");
  EXPECT_EQ(DeviceInfo::Instance().ScreenWidth(), 720);

  const auto keys = DeviceSettings::Keys();
  // The registry holds the keys of other services too, so only the presence of these is checked.
  for (const char* key : {"width", "tablet", "seed", "probe-on", "probe-latency", "probe-mode"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
  // For one prefix the list is exact: full key names, in the order they were registered.
  EXPECT_EQ(DeviceSettings::KeysOf("probe"), (std::vector<std::string>{"probe-on", "probe-latency", "probe-mode"}));
  // Without a prefix: the device's facts and the run's random seed.
  EXPECT_EQ(DeviceSettings::KeysOf("").size(), DeviceInfo::OverrideKeys().size() + 1);
}

TEST_F(DeviceSettingsTest, RefusalsNameTheSettingOnceAndChangeNothing) {
  struct Case {
    const char* assignment;
    const char* message;
  };
  // Messages are compared whole, so a setting named twice would fail. The choices are listed in
  // declared order: all, none or half.
  const Case cases[] = {
      {"probe-on=yes", "--device probe-on=yes: expected 0 or 1"},
      {"probe-latency=-1", "--device probe-latency=-1: expected a number of seconds, at least 0"},
      {"probe-latency=soon", "--device probe-latency=soon: expected a number of seconds, at least 0"},
      {"probe-mode=some", "--device probe-mode=some: expected all, none or half"},
      // An unknown key lists the keys of its prefix, or the device's own without one.
      {"probe-colour=red", "--device probe-colour=red: unknown key 'probe-colour' (known: probe-on, probe-latency, "
                           "probe-mode)"},
      {"width=0", "--device width=0: expected a whole number of pixels from 1 to 16384"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignment);
    std::string error;
    EXPECT_FALSE(DeviceSettings::ApplyAssignment(c.assignment, &error));
    EXPECT_EQ(error, c.message);
  }
  std::string error;
  EXPECT_FALSE(DeviceSettings::ApplyAssignment("colour=blue", &error));
  // rfind with position 0 tests how the text starts; the rest of the device's long key list is
  // left open.
  EXPECT_EQ(error.rfind("--device colour=blue: unknown key 'colour' (known: width, height, ", 0), 0u) << error;
  // There is an equals sign, but no key in front of it.
  EXPECT_FALSE(DeviceSettings::ApplyAssignment("=1", &error));
  EXPECT_NE(error.find("expected key=value"), std::string::npos) << error;

  // One check after all refusals is enough, since none of the values tried equals a default.
  EXPECT_FALSE(gProbe.on);
  EXPECT_EQ(gProbe.latency, 1);
  EXPECT_EQ(gProbe.mode, "all");
  EXPECT_EQ(DeviceInfo::Instance().ScreenWidth(), 1080);
}

// The first owner of a key keeps it. The newcomers' setters call FAIL, so the test breaks if
// either is ever invoked, and the assignment at the end must still reach the probe's own setter.
TEST_F(DeviceSettingsTest, AKeyCannotBeTakenTwice) {
  LogCapture log;
  EXPECT_FALSE(DeviceSettings::Register("probe", {DeviceSettings::Flag("on", [](bool) { FAIL(); })}));
  // A key without a prefix can clash as well: width belongs to the device.
  EXPECT_FALSE(DeviceSettings::Register("", {DeviceSettings::Flag("width", [](bool) { FAIL(); })}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'probe-on' is registered already"));
  EXPECT_TRUE(DeviceSettings::ApplyAssignment("probe-on=1"));
  EXPECT_TRUE(gProbe.on);
}

}  // namespace
}  // namespace engine
