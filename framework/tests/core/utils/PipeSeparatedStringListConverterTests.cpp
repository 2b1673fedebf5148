// [PipeSeparatedStringListConverter] a list field written as one "a|b|c" text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "framework/core/utils/PipeSeparatedStringListConverter.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// Reads a pipe-separated text into a list and writes the list back; blank parts are lost on the
// way, so the text written can be shorter than the one read.
FRAMEWORK_TEST(PipeSeparatedStringListConverter, ReadsPartsWithoutBlanksAndWritesThemBack) {
  engine::LogCapture log;
  // The pipes cut this into "banner", a space, "rewarded", an empty part and "inter"; the second
  // and fourth are dropped.
  const auto parts = PipeSeparatedStringListConverter::Read("banner| |rewarded||inter");
  EXPECT_EQ(parts, (std::vector<std::string>{"banner", "rewarded", "inter"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "banner| |rewarded||inter"));
  // A number or a null gives an empty list and no exception.
  EXPECT_TRUE(PipeSeparatedStringListConverter::Read(nlohmann::json(12)).empty());
  EXPECT_TRUE(PipeSeparatedStringListConverter::Read(nlohmann::json()).empty());
  EXPECT_EQ(PipeSeparatedStringListConverter::Write(parts), "banner|rewarded|inter");
  EXPECT_EQ(PipeSeparatedStringListConverter::Write({}), "");
}

}  // namespace
}  // namespace mavo::sdk::framework
