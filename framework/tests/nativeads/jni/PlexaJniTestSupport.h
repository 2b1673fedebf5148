#pragma once
// What the bridge's plug-in seam tests share: both logs (the platform kits' and the framework's)
// read in one place, a profile whose secrets must never show, engine configurations, blocking
// waits and the error chain of a failed operation.
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ExceptionInfo.h"
#include "framework/core/log/Log.h"
#include "framework/core/log/logger/Logger.h"
#include "framework/nativeads/records/DefaultAdConfig.h"
#include "framework/nativeads/records/PlexaAdsConfig.h"
#include "framework/nativeads/records/PlexaAdsException.h"
#include "framework/nativeads/records/PlexaAdsProfile.h"
#include "framework/tests/core/native/NativeTestSupport.h"

namespace mavo::varozu::ads::plexaads::testing {

using mavo::sdk::framework::utils::log::Log;
using mavo::sdk::framework::utils::log::LogRecord;
using mavo::varozu::platform::native::testing::FailureOf;
using mavo::varozu::platform::native::testing::WaitFor;

constexpr int32_t kDebug = 1, kWarning = 3, kError = 4;

// The secret values of `Profile()`, each long enough that a mask hides most of it.
inline const std::vector<std::string>& Secrets() {
  static const std::vector<std::string> secrets = {"max-SECRET-key-0123456789", "iron-SECRET-key-0123456789",
                                                   "tp-SECRET-key-0123456789", "uid2-SECRET-token-0123456789"};
  return secrets;
}

inline PlexaAdsProfile Profile() {
  return PlexaAdsProfile({AdPlatformType::MAX}, Secrets()[0], Secrets()[1], "amazon-app", std::nullopt, std::nullopt,
                         Secrets()[3], "user-1", Secrets()[2], true, SegmentCollection(), std::nullopt, std::nullopt,
                         false);
}

inline std::string ConfigJson(const std::string& unit) {
  return PlexaAdsConfig(PlexaAdsStrategy::Default, unit,
                        std::make_shared<DefaultAdConfig>(AdPlatformType::MAX, unit, std::nullopt))
      .ToJson();
}

// Every line of both logs since the fixture began: the platform kits' entries are forwarded to
// the framework log, as the framework's start does.
class BridgeLog {
 public:
  BridgeLog() {
    mavo::sdk::varozu::logger::Logger::Instance().AddLogDelegate(&Log::LogInternal, &Log::IsLoggable);
  }
  std::vector<LogRecord> Lines() const { return Log::DumpRecords(); }
  int Count(int32_t level, std::string_view tag, std::string_view text) const {
    int count = 0;
    for (const auto& line : Lines()) count += line.Level() == level && line.Tag() == tag && line.Message() == text;
    return count;
  }
  std::vector<std::string> Texts(int32_t level, std::string_view tag) const {
    std::vector<std::string> texts;
    for (const auto& line : Lines())
      if (line.Level() == level && line.Tag() == tag) texts.push_back(line.Message());
    return texts;
  }
  bool Has(int32_t level, std::string_view tag, std::string_view text) const { return Count(level, tag, text) > 0; }
  // Lines, of any level and tag, holding any of the profile's secrets.
  std::vector<std::string> Leaks() const {
    std::vector<std::string> leaks;
    for (const auto& line : Lines())
      for (const auto& secret : Secrets())
        if (line.Message().find(secret.substr(4, 12)) != std::string::npos) leaks.push_back(line.Message());
    return leaks;
  }
};

// The error a task failed with, as E (a test failure and null otherwise).
template <class E, class T>
std::shared_ptr<E> Failed(const engine::Task<T>& task) {
  EXPECT_TRUE(WaitFor(task)) << "the call never completed";
  auto failure = FailureOf<E>(task);
  EXPECT_TRUE(failure) << (task.IsFaulted() ? engine::ExceptionInfo::From(task.Exception()).message : "no failure");
  return failure;
}

template <class T>
T Answer(const engine::Task<T>& task) {
  EXPECT_TRUE(WaitFor(task)) << "the call never completed";
  if (task.IsFaulted()) ADD_FAILURE() << engine::ExceptionInfo::From(task.Exception()).message;
  return task.Result();
}
inline void Answer(const engine::Task<void>& task) {
  EXPECT_TRUE(WaitFor(task)) << "the call never completed";
  if (task.IsFaulted()) ADD_FAILURE() << engine::ExceptionInfo::From(task.Exception()).message;
}

// The inner error of a bridge error, as E (null when it is something else).
template <class E>
std::shared_ptr<E> CauseAs(const PlexaAdsException& error) {
  if (!error.InnerException()) return nullptr;
  try {
    std::rethrow_exception(error.InnerException());
  } catch (const E& cause) {
    return std::make_shared<E>(cause);
  } catch (...) {
  }
  return nullptr;
}

inline std::string ContextOf(const PlexaAdsException& error, std::string_view key) {
  const std::string* value = error.Context().Find(key);
  return value ? *value : "<absent>";
}

}  // namespace mavo::varozu::ads::plexaads::testing
