#pragma once
// The facade's analytics proxy. Until the framework is ready every call waits in a queue of at
// most 200 actions (later ones are dropped with an error line); `ApplySdkReady` replays the queue
// in order, and from then on each call runs at once.
#include <cstddef>
#include <exception>
#include <memory>
#include <string>

#include "engine/core/ExceptionInfo.h"
#include "framework/core/legacy/EventSetting.h"

namespace mavo::sdk::framework {

class AnalyticsAction {
 public:
  virtual ~AnalyticsAction() = default;
  virtual void Process() = 0;
};

class LogEventPendingAction final : public AnalyticsAction {
 public:
  explicit LogEventPendingAction(PendingEventInfo eventInfo) : _eventInfo(std::move(eventInfo)) {}
  void Process() override;
  const PendingEventInfo& EventInfo() const { return _eventInfo; }

 private:
  PendingEventInfo _eventInfo;
};

class SetUserPropertyPendingAction final : public AnalyticsAction {
 public:
  SetUserPropertyPendingAction(std::string key, std::string value) : _key(std::move(key)), _value(std::move(value)) {}
  void Process() override;

 private:
  std::string _key;
  std::string _value;
};

class SetCustomKeysPendingAction final : public AnalyticsAction {
 public:
  SetCustomKeysPendingAction(std::string key, std::string value) : _key(std::move(key)), _value(std::move(value)) {}
  void Process() override;

 private:
  std::string _key;
  std::string _value;
};

class LogExceptionPendingAction final : public AnalyticsAction {
 public:
  explicit LogExceptionPendingAction(engine::ExceptionInfo exception) : _exception(std::move(exception)) {}
  void Process() override;

 private:
  engine::ExceptionInfo _exception;  // the error's type and message, kept while it waits
};

class ILegacySDKAnalyticsProxy {
 public:
  virtual ~ILegacySDKAnalyticsProxy() = default;
  virtual void Prepare() = 0;
  virtual void ApplySdkReady() = 0;
  virtual void CrashSetCustomKeys(std::string key, std::string value) = 0;
  virtual void SetUserBLevel(int level) = 0;
  virtual void SetUserBPlay(int play) = 0;
  virtual void SetUserProperty(std::string key, std::string value) = 0;
  virtual void LogEvent(std::string name, const ObjectMap* data, const EventSetting* setting, int priority) = 0;
  virtual void LogException(std::exception_ptr exception) = 0;
  virtual void LogException(engine::ExceptionInfo exception) = 0;
};

class LegacyAnalyticsImpl final : public ILegacySDKAnalyticsProxy {
 public:
  static constexpr std::size_t MaxPendingActions = 200;

  void Prepare() override {}
  void ApplySdkReady() override;
  void CrashSetCustomKeys(std::string key, std::string value) override;
  void SetUserBLevel(int level) override;
  void SetUserBPlay(int play) override;
  void SetUserProperty(std::string key, std::string value) override;
  void LogEvent(std::string name, const ObjectMap* data, const EventSetting* setting, int priority) override;
  void LogException(std::exception_ptr exception) override;
  void LogException(engine::ExceptionInfo exception) override;

  static bool IsAnalyticsReady();
  static std::size_t PendingCount();
  // The queue emptied and the ready flag cleared (tests).
  static void Reset();

 private:
  static void Dispatch(std::unique_ptr<AnalyticsAction> action);
};

}  // namespace mavo::sdk::framework
