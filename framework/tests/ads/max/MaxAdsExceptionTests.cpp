// [MaxAdsException] the engine's failure: its message from code, description, message and
// context, and the context merged from the unit id, the ad type and the caller's entries.
#include <gtest/gtest.h>

#include "framework/ads/max/MaxAdsException.h"

namespace mavo::sdk::framework::ads {
namespace {

// Walks the message format part by part, including which parts disappear when their input is
// absent.
TEST(MaxAdsException, TheMessageNamesCodeDescriptionMessageAndContextInOrder) {
  struct Case {
    MaxAdsErrorCode code;
    std::optional<std::string> message;
    MaxAdsContext context;
    std::string expected;
  };
  // An absent message and an empty one differ: nullopt ends the text after the description, while
  // "" still adds the colon and space. An empty context adds no "Context:" line. The code 1009 has
  // no name, so its number stands in the brackets with the description for unknown errors.
  const Case cases[] = {
      {MaxAdsErrorCode::InvalidArgument, "广告ID不能为空", {{"hasAdUnitId", "False"}, {"hasAdSlotId", "True"}},
       "[InvalidArgument] 无效参数: 广告ID不能为空\nContext: hasAdUnitId=False, hasAdSlotId=True"},
      {MaxAdsErrorCode::InitializationFailed, "MAX SDK初始化失败", {}, "[InitializationFailed] 初始化失败: MAX SDK初始化失败"},
      {MaxAdsErrorCode::Internal, std::nullopt, {}, "[Internal] 内部错误"},
      {MaxAdsErrorCode::HideFailed, "", {}, "[HideFailed] 隐藏失败: "},
      {static_cast<MaxAdsErrorCode>(1009), "x", {}, "[1009] 未知错误: x"},
      {MaxAdsErrorCode::AlreadyInitialized, std::nullopt, {}, "[AlreadyInitialized] SDK已初始化"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const MaxAdsException error(c.code, c.message, c.context);
    EXPECT_EQ(std::string(error.what()), c.expected);
    EXPECT_EQ(error.ErrorCode(), c.code);
  }
}

// Here "u1" is replaced by the caller's "u2" but keeps the first position, and adState, a new key,
// goes to the end.
TEST(MaxAdsException, CreatePutsUnitAndTypeFirstAndLetsTheContextOverwriteThemInPlace) {
  const MaxAdsException error =
      MaxAdsException::Create(MaxAdsErrorCode::LoadFailed, "u1", "interstitial", "加载插屏广告失败",
                              {{"adState", "Failed"}, {"adUnitId", "u2"}}, std::make_exception_ptr(std::runtime_error("cause")));
  const std::vector<MaxAdsContext::Entry> expected{{"adUnitId", "u2"}, {"adType", "interstitial"}, {"adState", "Failed"}};
  EXPECT_EQ(error.Context().Entries(), expected);
  // The cause passed as an exception pointer must stay reachable from the failure.
  EXPECT_TRUE(error.Inner());
  EXPECT_TRUE(MaxAdsException::Create(MaxAdsErrorCode::Internal, "", "", "m").Context().Empty())
      << "an empty unit id or type adds no entry";
}

}  // namespace
}  // namespace mavo::sdk::framework::ads
