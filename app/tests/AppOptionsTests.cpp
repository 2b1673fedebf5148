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
  EXPECT_EQ(ContentRootUrl(*options, "/unused"), "https://127.0.0.1:8443");

  for (const char* url : {"http://example.test/content", "ftp://x", "content", "https://"}) {
    EXPECT_FALSE(ParseOptions({"--content", url}, error)) << url;
    EXPECT_NE(error.find("--content"), std::string::npos) << error;
  }
  EXPECT_FALSE(ParseOptions({"--content-ca"}, error));
}

TEST(AppOptionsCloud, TakesAnHttpsServerAndItsCaIntoTheSettings) {
  std::string error;
  auto options = ParseOptions({"--cloud", "https://127.0.0.1:9443", "--cloud-ca", "cloud-tls/ca.pem"}, error);
  ASSERT_TRUE(options) << error;
  const AppSettings settings = SettingsOf(*options, "/unused");
  EXPECT_EQ(settings.cloud.url, "https://127.0.0.1:9443");
  EXPECT_EQ(settings.cloud.caFile, "cloud-tls/ca.pem");

  for (const char* url : {"http://127.0.0.1:9443", "file:///tmp/store", "https://"}) {
    EXPECT_FALSE(ParseOptions({"--cloud", url}, error)) << url;
    EXPECT_EQ(error.rfind("--cloud needs an https:// URL", 0), 0u) << error;
  }
  EXPECT_FALSE(ParseOptions({"--cloud-ca"}, error));
}

TEST(AppOptionsContent, DefaultsToTheSampleFolderAsAFileUrl) {
  std::string error;
  auto options = ParseOptions({}, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(ContentRootUrl(*options, "/srv/build dir/content/"), "file:///srv/build%20dir/content");
}

}  // namespace
}  // namespace app
