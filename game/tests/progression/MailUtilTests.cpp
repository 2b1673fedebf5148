// [Mail] the support mails as mailto links handed to the desktop.
#include <gtest/gtest.h>

#include "engine/device/Application.h"
#include "engine/device/DeviceInfo.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/progression/MailUtil.h"
#include "game/foundation/StringExtension.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

using mavo::sdk::framework::LegacySDKProxy;

// Builds the support mails from known player, device and app data and checks both their text and
// the escaped link that carries it. SetUp fills in the values that the bodies quote and empties
// the list of opened links, from which the tests then read what was sent. The bodies are also
// requested directly, because their lines are easier to compare before escaping. The app name, the
// device data and the opened links are static state outside the fixture, so TearDown resets them.
class MailUtilTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::Application::ClearOpenedUrls();
    LegacySDKProxy::SetAppSpec("Spot It Now", "help@example.org");
    // Must come before the model is set, since a reset afterwards would discard it.
    engine::DeviceInfo::Instance().Reset();
    engine::DeviceInfo::Instance().SetDeviceModel("Pixel 7");
    UserInfoManager::Instance().Data().SetPlayerLevel(42, false);
    UserInfoManager::Instance().Data().SetPlayerGold(310, false);
  }
  void TearDown() override {
    engine::Application::ClearOpenedUrls();
    LegacySDKProxy::SetAppSpec("Spot It", "");
    engine::DeviceInfo::Instance().Reset();
    FoundationTest::TearDown();
  }
  // Returns the pieces that end in a newline; text after the last one is dropped, so "a\nb" gives
  // just "a". The line counts below therefore also require the last line to be terminated.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }
};

TEST_F(MailUtilTest, EscapingPutsPercentTwentyForSpacesAndNeverPlus) {
  // Mail programs show a plus in a mailto link as a plus, so a space has to become %20, and a real
  // plus has to become %2B.
  EXPECT_EQ(StringExtension::EscapeURL("a b+c"), "a%20b%2Bc");
  EXPECT_EQ(StringExtension::EscapeURL("Feedback-Spot It(1.0-1)"), "Feedback-Spot%20It%281.0-1%29");
  // Escaping works byte by byte, so the two UTF-8 bytes of one accented letter give two escapes.
  EXPECT_EQ(StringExtension::EscapeURL("x\ny&z=\xC3\xA9"), "x%0Ay%26z%3D%C3%A9");
}

TEST_F(MailUtilTest, ContactMailOpensAMailtoLinkToTheSupportAddress) {
  MailUtil::SendContactUsMail();
  auto opened = engine::Application::OpenedUrls();
  ASSERT_EQ(opened.size(), 1u);
  const std::string& link = opened[0];
  // rfind with position 0 matches at the very start or not at all, which makes it a prefix check.
  // The prefix stops at the opening bracket, %28, so the version text after it is left free.
  EXPECT_EQ(link.rfind("mailto:help@example.org?subject=Feedback-Spot%20It%20Now%28", 0), 0u) << link;
  EXPECT_EQ(link.find('+'), std::string::npos);
  EXPECT_EQ(link.find(' '), std::string::npos);
  EXPECT_NE(link.find("&body=--------------------%0AREPORTTIME%3A"), std::string::npos) << link;

  auto lines = Lines(MailUtil::ContactBody());
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], "--------------------");
  // The time comes from the fixture's fixed clock, which is why it can be compared in full.
  EXPECT_EQ(lines[1], "REPORTTIME:Tuesday, March 5, 2024 5:08:09 PM");
  EXPECT_EQ(lines[2].rfind("VERSION:", 0), 0u);
  EXPECT_EQ(lines[7], "LEVEL:42");
  EXPECT_EQ(lines[8], "COIN:310");
  EXPECT_EQ(lines[9], "COUNTRY:US");
  EXPECT_EQ(lines[10], "LANGUAGE:English");
  EXPECT_EQ(lines[12], "MODEL:Pixel 7");
}

TEST_F(MailUtilTest, RatingMailCarriesTheAdviceAndTheStars) {
  auto lines = Lines(MailUtil::RateBody("More levels please", 3));
  ASSERT_GE(lines.size(), 3u);
  // The player's own words come first, ahead of the separator and the generated lines.
  EXPECT_EQ(lines[0], "More levels please");
  EXPECT_EQ(lines[1], "--------------------");
  EXPECT_EQ(lines[2], "RATING:3");
  EXPECT_NE(MailUtil::RateSubject(3).find(" Jix("), std::string::npos);
  EXPECT_NE(MailUtil::RateSubject(3).find(",rate-3)"), std::string::npos);
  MailUtil::SendRateMail("More levels please", 3);
  ASSERT_EQ(engine::Application::OpenedUrls().size(), 1u);
  // The rating line from the body is found again in its escaped form, with %3A for the colon and
  // %0A for the newline.
  EXPECT_NE(engine::Application::OpenedUrls()[0].find("RATING%3A3%0A"), std::string::npos);
}

TEST_F(MailUtilTest, OnlyMailAndWebLinksAreHandedOn) {
  EXPECT_TRUE(engine::Application::IsAllowedUrl("mailto:a@b.c?subject=x"));
  EXPECT_TRUE(engine::Application::IsAllowedUrl("https://example.org/"));
  EXPECT_FALSE(engine::Application::IsAllowedUrl("file:///etc/passwd"));
  EXPECT_FALSE(engine::Application::IsAllowedUrl("--help"));
  // An accepted scheme is not enough: a line break inside the link has it refused.
  EXPECT_FALSE(engine::Application::IsAllowedUrl("mailto:a@b.c\n--x"));
  EXPECT_FALSE(engine::Application::OpenURL("javascript:alert(1)"));
  // A refused link is not recorded either, so the list of opened links holds just what was handed
  // on.
  EXPECT_TRUE(engine::Application::OpenedUrls().empty());
}

}  // namespace
}  // namespace game
