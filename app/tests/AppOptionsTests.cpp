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

TEST(AppOptionsContent, DefaultsToTheSampleFolderAsAFileUrl) {
  std::string error;
  auto options = ParseOptions({}, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(ContentRootUrl(*options, "/srv/build dir/content/"), "file:///srv/build%20dir/content");
}

}  // namespace
}  // namespace app
