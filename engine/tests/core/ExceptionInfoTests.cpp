// [ExceptionInfo] the type and message of a caught error, as reports and log lines show them.
#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>

#include "engine/core/ExceptionInfo.h"

namespace engine {
namespace {

TEST(ExceptionInfo, TypeAndMessage) {
  EXPECT_EQ(ExceptionInfo::From(std::out_of_range("x")).FullText(), "std::out_of_range: x");
  EXPECT_EQ(ExceptionInfo::From(std::make_exception_ptr(42)).type, "int");
  EXPECT_EQ(ExceptionInfo::From(std::exception_ptr()).FullText(), "");
}

}  // namespace
}  // namespace engine
