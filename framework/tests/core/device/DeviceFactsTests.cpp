// The device facts: the device library's report with the engine's facts in its place, the tablet
// tests, the Android id and the facade's device facts, all over the Java side's classes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/device/DeviceInfo.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/device/DeviceAgentAndroid.h"
#include "framework/core/device/PlatformUtils.h"
#include "framework/core/device/RegionUtils.h"
#include "framework/core/log/Log.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/native/JavaClassBuilder.h"

namespace mavo::sdk::framework {
namespace {

using platform::native::JavaClassBuilder;
using platform::native::JavaState;

// The fixture holds a reference to the engine's one device record, so a fact set through it is
// what the code under test reads.
class DeviceFactsTest : public FrameworkTest {
 protected:
  engine::DeviceInfo& device = engine::DeviceInfo::Instance();

  // The device library answering `text` (until the next reset).
  static void DeviceLibraryAnswers(std::string text) {
    // Registered under the class name the Android agent itself uses, so the agent reaches this
    // answer. The lambda keeps its own copy of the text, because it is called after this function
    // has returned.
    JavaClassBuilder<>(DeviceAgentAndroid::kDeviceInfoClass)
        .Constructor([] { return std::make_shared<JavaState>(); })
        .Method("getDeviceInfo", [text](JavaState&) { return text; })
        .Register();
  }
};

// The report is one text of eight parts split by "$": brand, language, model, a fourth part not
// checked here, time zone, locale, country and OS version. This one begins with "$", so its first
// part, the brand, is present but empty.
TEST_F(DeviceFactsTest, TheLibrarysReportIsReadOnceAndAnEmptyPartStaysEmpty) {
  device.SetDeviceModel("Pixel 8");
  DeviceLibraryAnswers("$pt-BR$P8$33$America/Sao_Paulo$pt_BR$BR$14");
  EXPECT_EQ(PlatformUtils::Brand(), "") << "an empty brand is the report's, not the engine's device name";
  EXPECT_EQ(PlatformUtils::Language(), "pt-BR");
  EXPECT_EQ(PlatformUtils::Model(), "P8");
  EXPECT_EQ(PlatformUtils::TimeZone(), "America/Sao_Paulo");
  EXPECT_EQ(PlatformUtils::Local(), "pt_BR");
  EXPECT_EQ(PlatformUtils::CountryCode(), "BR");
  EXPECT_EQ(PlatformUtils::OSVersion(), "14");
  EXPECT_EQ(PlatformUtils::DeviceType(), "android");
  EXPECT_EQ(PlatformUtils::DeviceName(), "Pixel 8") << "the device name is Build.MODEL";
  // This second report differs in every part, so a new read would give "US" as the country.
  // Getting "BR" shows that the first complete report is kept.
  DeviceLibraryAnswers("X$en$Y$1$UTC$en_US$US$9");
  EXPECT_EQ(PlatformUtils::CountryCode(), "BR") << "cached for the process";
}

// "B$en$M$33$UTC$en_US$US" has seven parts, with the OS version missing at the end. Such a report
// is dropped as a whole: even the brand "B" and the model "M" it does contain give way to the
// engine's "Desk" and "Tower".
TEST_F(DeviceFactsTest, AReportOfSevenPartsGivesTheEnginesFacts) {
  device.SetDeviceName("Desk");
  device.SetDeviceModel("Tower");
  device.SetDeviceType("Desktop");
  device.SetCountry("US");
  device.SetOperatingSystem("Linux 6.1", "6.1.0");
  // The flag and the counter are shared pointers so the registered lambda and the test work on the
  // same values, and both stay alive for as long as the registration holds the lambda.
  auto whole = std::make_shared<bool>(false);
  auto asked = std::make_shared<int>(0);
  JavaClassBuilder<>(DeviceAgentAndroid::kDeviceInfoClass)
      .Constructor([] { return std::make_shared<JavaState>(); })
      .Method("getDeviceInfo", [whole, asked](JavaState&) {
        ++*asked;
        return *whole ? std::string("B$en$M$33$UTC$en_US$GB$13") : std::string("B$en$M$33$UTC$en_US$US");
      })
      .Register();
  EXPECT_FALSE(PlatformUtils::GetDeviceInfo());
  EXPECT_EQ(PlatformUtils::Brand(), "Desk");
  EXPECT_EQ(PlatformUtils::Model(), "Tower");
  EXPECT_EQ(PlatformUtils::Language(), "");
  EXPECT_EQ(PlatformUtils::CountryCode(), "US");
  EXPECT_EQ(PlatformUtils::Local(), "USA");
  EXPECT_EQ(PlatformUtils::DeviceType(), "Desktop");
  EXPECT_EQ(PlatformUtils::OSVersion(), "6.1.0");
  EXPECT_EQ(*PlatformUtils::OSVersionInfoArray(), (std::vector<std::string>{"6", "1", "0"}));
  // Offsets are given in seconds. A negative one gets a minus sign and a positive one no plus:
  // -18000 becomes "-05:00:00" and 20700 becomes "05:45:00".
  EXPECT_EQ(PlatformUtils::UtcOffsetText(-5 * 3600), "-05:00:00");
  EXPECT_EQ(PlatformUtils::UtcOffsetText(5 * 3600 + 45 * 60), "05:45:00");
  // A missing report is asked for again, every time until there is one.
  *whole = true;
  // The count is taken here because the failed reads above have already raised it. The first of
  // the next two calls asks and gets eight parts, the second is served from the kept report, so
  // the count rises by exactly one.
  const int before = *asked;
  EXPECT_EQ(PlatformUtils::CountryCode(), "GB");
  EXPECT_EQ(PlatformUtils::CountryCode(), "GB");
  EXPECT_EQ(*asked, before + 1);
}

// No answer is scripted here, so the report is made from the facts set on the engine's device. The
// locale code "ms-MY" keeps its dash as the language but becomes "ms_MY" as the local, and the
// facade returns the same values as PlatformUtils.
TEST_F(DeviceFactsTest, TheLibraryOnTheSeamReportsTheEnginesFactsAndTheFacadeReadsThem) {
  device.SetDeviceName("Acme");
  device.SetLocaleCode("ms-MY");
  device.SetCountry("MY");
  auto info = PlatformUtils::GetDeviceInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Brand, "Acme");
  EXPECT_EQ(info->Local, "ms_MY");
  EXPECT_EQ(LegacySDKProxy::Device::Brand(), "Acme");
  EXPECT_EQ(LegacySDKProxy::Device::Language(), "ms-MY");
  EXPECT_EQ(LegacySDKProxy::Device::CountryCode(), "MY");
}

// A smallest width of 600 dp is enough by itself. Below that the diagonal in inches decides: the
// square root of 1080² + 1920² is about 2203 pixels, which is 6.0 inches at 367 dpi and 5.2 at
// 420, both phones, while 1200 x 1920 at 302 dpi gives 7.5 and a tablet.
TEST_F(DeviceFactsTest, TabletBySmallestWidthElseByDiagonal) {
  struct Case {
    int smallestWidthDp, width, height;
    float dpi;
    bool tablet;
  };
  const Case cases[] = {
      {599, 1080, 1920, 367, false},  // a 6-inch phone
      {600, 1080, 1920, 367, true},
      {500, 1200, 1920, 302, true},   // 7.5 inches
      {400, 1080, 1920, 0, true},     // dpi 0 is measured as 160: 13.8 inches
      {400, 1080, 1920, 420, false},
  };
  for (const Case& c : cases) {
    device.SetSmallestWidthDp(c.smallestWidthDp);
    device.SetScreenSize(c.width, c.height);
    device.SetDpi(c.dpi);
    EXPECT_EQ(PlatformUtils::IsTablet(), c.tablet) << c.smallestWidthDp << " dp, " << c.dpi << " dpi";
  }
}

// A valid id has 16 hex digits in either case and is returned with its case unchanged. "abc" is
// too short and "12345678abcdefgh" contains g and h. The first three have the right form but are
// refused all the same, among them the one of zeros only and the one with eight leading zeros.
TEST_F(DeviceFactsTest, OnlyAValidAndroidIdIsReportedAndTheLogMasksIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"9774d56d682e549c", ""}, {"0000000000000000", ""}, {"00000000ab12cd34", ""}, {"abc", ""},
      {"12345678abcdefgh", ""}, {"3F2a9C00b1e4D5a7", "3F2a9C00b1e4D5a7"},
  };
  for (const auto& [id, expected] : cases) {
    device.SetAndroidId(id);
    EXPECT_EQ(PlatformUtils::AndroidId(), expected) << id;
  }
  // The accepted id must not appear in full in any of the agent's log records.
  for (const auto& record : Log::DumpRecords("DeviceAgentAndroid"))
    EXPECT_EQ(record.Message().find("3F2a9C00b1e4D5a7"), std::string::npos) << record.Message();
  device.SetAdvertisingId("6b1c2d3e-0000-4000-8000-00000000abcd");
  EXPECT_EQ(PlatformUtils::AndroidAdvertiserId(), "6b1c2d3e-0000-4000-8000-00000000abcd");
}

// Codes match in either case, as "gb" and "GB" show. Greece is found under "EL", the code the
// European Union uses for it, and an empty code is in no region.
TEST(RegionUtils, TheEeaSetHoldsElAndGbButNotGr) {
  const std::pair<const char*, bool> cases[] = {{"gb", true}, {"GB", true}, {"EL", true}, {"de", true},
                                                {"GR", false}, {"", false}, {"US", false}};
  for (const auto& [code, eea] : cases) EXPECT_EQ(RegionUtils::IsEea(code), eea) << code;
}

}  // namespace
}  // namespace mavo::sdk::framework
