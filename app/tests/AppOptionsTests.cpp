/*
 * Feeds argument lists to `ParseOptions` and checks both outcomes: a set of options, or an empty
 * result with a message in `error`. Accepted options are then followed one step further, through
 * `SettingsOf` into the settings or through `ContentRootUrl` into the content address. Each server
 * flag is tried with a good https URL first and then with ones that must be refused. The last test
 * stands apart and checks how long a window frame may count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace app {
namespace {

TEST(AppOptionsContent, TakesAnHttpsOrFileRootAndACaFile) {
  std::string error;
  auto options = ParseOptions({"--content", "https://127.0.0.1:8443", "--content-ca", "tls/ca.pem"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->contentRoot, "https://127.0.0.1:8443");
  EXPECT_EQ(options->contentCaFile, "tls/ca.pem");
  // A root given by flag wins over the folder passed as second argument, so "/unused" must not
  // show up in the result.
  EXPECT_EQ(ContentRootUrl(*options, "/unused"), "https://127.0.0.1:8443");

  for (const char* url : {"http://example.test/content", "ftp://x", "content", "https://"}) {
    EXPECT_FALSE(ParseOptions({"--content", url}, error)) << url;
    EXPECT_NE(error.find("--content"), std::string::npos) << error;
  }
  // As the last argument the flag has no value to take, which fails the whole parse.
  EXPECT_FALSE(ParseOptions({"--content-ca"}, error));
}

TEST(AppOptionsReview, TakesAnHttpsReviewServerAndItsCaIntoTheSettings) {
  std::string error;
  auto options = ParseOptions({"--review", "https://127.0.0.1:7443", "--review-ca", "review-tls/ca.pem"}, error);
  ASSERT_TRUE(options) << error;
  const AppSettings settings = SettingsOf(*options, "/unused");
  EXPECT_EQ(settings.review.host, "https://127.0.0.1:7443");
  EXPECT_EQ(settings.review.caFile, "review-tls/ca.pem");
  for (const char* url : {"http://192.168.1.5:8080", "https://"}) {
    EXPECT_FALSE(ParseOptions({"--review", url}, error)) << url;
    // `rfind` with position 0 looks only at the start, so this is a prefix test and the message
    // may go on after these words.
    EXPECT_EQ(error.rfind("--review needs an https:// URL", 0), 0u) << error;
  }
}

TEST(AppOptionsCloud, TakesAnHttpsServerAndItsCaIntoTheSettings) {
  std::string error;
  auto options = ParseOptions({"--cloud", "https://127.0.0.1:9443", "--cloud-ca", "cloud-tls/ca.pem"}, error);
  ASSERT_TRUE(options) << error;
  const AppSettings settings = SettingsOf(*options, "/unused");
  EXPECT_EQ(settings.cloud.url, "https://127.0.0.1:9443");
  EXPECT_EQ(settings.cloud.caFile, "cloud-tls/ca.pem");

  // A file URL is refused here, although the content root's default is one.
  for (const char* url : {"http://127.0.0.1:9443", "file:///tmp/store", "https://"}) {
    EXPECT_FALSE(ParseOptions({"--cloud", url}, error)) << url;
    EXPECT_EQ(error.rfind("--cloud needs an https:// URL", 0), 0u) << error;
  }
  EXPECT_FALSE(ParseOptions({"--cloud-ca"}, error));
}

TEST(AppOptionsLogWebhook, TakesAnHttpsRobotIntoTheConsoleSettingsAndNeverEchoesTheKey) {
  std::string error;
  EXPECT_TRUE(SettingsOf(*ParseOptions({}, error), "/unused").debugConsole.LogUploadWebhookUrl.empty());
  auto options = ParseOptions({"--log-webhook", "https://127.0.0.1:8443/cgi-bin/webhook/send?key=k1"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(SettingsOf(*options, "/unused").debugConsole.LogUploadWebhookUrl,
            "https://127.0.0.1:8443/cgi-bin/webhook/send?key=k1");

  for (const char* url : {"http://h/cgi-bin/webhook/send?key=secret", "https://"}) {
    EXPECT_FALSE(ParseOptions({"--log-webhook", url}, error)) << url;
    // Compared whole, unlike the prefix checks above: text added after the message, such as the
    // rejected URL with its `key=secret`, would fail this.
    EXPECT_EQ(error, "--log-webhook needs an https:// URL");
  }
}

TEST(AppOptionsContent, DefaultsToTheSampleFolderAsAFileUrl) {
  std::string error;
  auto options = ParseOptions({}, error);
  ASSERT_TRUE(options);
  // The space becomes %20 and the trailing slash is dropped.
  EXPECT_EQ(ContentRootUrl(*options, "/srv/build dir/content/"), "file:///srv/build%20dir/content");
}

TEST(AppOptionsExtra, RepeatsIntoTheLaunchExtrasInOrder) {
  std::string error;
  auto options = ParseOptions({"--extra", "mavo_debug=1", "--extra", "mavo_ws_client_ip_port=10.0.2.2:9000",
                               "--extra", "note=a=b", "--extra", "blank="},
                              error);
  ASSERT_TRUE(options) << error;
  // Only the first "=" splits, so "note=a=b" gives the value "a=b"; "blank=" keeps its key with an
  // empty value.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"mavo_debug", "1"}, {"mavo_ws_client_ip_port", "10.0.2.2:9000"}, {"note", "a=b"}, {"blank", ""}};
  EXPECT_EQ(SettingsOf(*options, "/unused").launchExtras, expected);

  // No "=" at all, then an empty key.
  for (const char* bad : {"mavo_debug", "=1"}) {
    EXPECT_FALSE(ParseOptions({"--extra", bad}, error)) << bad;
    EXPECT_EQ(error.rfind("--extra needs KEY=VALUE", 0), 0u) << error;
  }
  EXPECT_FALSE(ParseOptions({"--extra"}, error));
}

// A stalled windowed frame (1.2 s on a busy machine) counts as a third of a second of game time,
// so a tip opened in it is still drawn in the frames after; ordinary frames keep their time.
TEST(AppWindowFrames, AStalledFrameCountsAsAThirdOfASecond) {
  EXPECT_FLOAT_EQ(WindowFrameSeconds(1.0f / 60), 1.0f / 60);
  EXPECT_FLOAT_EQ(WindowFrameSeconds(1.2f), 1.0f / 3);
}

}  // namespace
}  // namespace app
