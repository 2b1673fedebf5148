#pragma once
// One failure the framework captured and carried on from: its category, the error, a message and
// the log level it is written at. The application's crash monitor, when it has one, sees each.
#include <exception>
#include <memory>
#include <string>

namespace mavo::sdk::framework::core::appSpec::protocols::crash {

// A named category with an optional parent ("Database" under "Data").
class CrashType {
 public:
  CrashType(std::string name, std::shared_ptr<const CrashType> parent = nullptr)
      : _name(std::move(name)), _parent(std::move(parent)) {}
  const std::string& Name() const { return _name; }
  const std::shared_ptr<const CrashType>& Parent() const { return _parent; }

  static const std::shared_ptr<const CrashType>& Unknown();
  static const std::shared_ptr<const CrashType>& RevaRuv();
  static const std::shared_ptr<const CrashType>& Data();
  static const std::shared_ptr<const CrashType>& Database();
  static const std::shared_ptr<const CrashType>& Account();
  static const std::shared_ptr<const CrashType>& AppProperty();
  static const std::shared_ptr<const CrashType>& Firebase();

 private:
  std::string _name;
  std::shared_ptr<const CrashType> _parent;
};

struct CrashRecord {
  static constexpr int DefaultLogLevel = 4;  // error

  std::shared_ptr<const CrashType> Type;
  std::exception_ptr Cause;
  std::string Message;
  int LogLevel = DefaultLogLevel;

  static CrashRecord Unknown(std::exception_ptr cause, std::string message);
  static CrashRecord RevaRuv(std::exception_ptr cause, std::string message);
  static CrashRecord Data(std::exception_ptr cause, std::string message);
  static CrashRecord Database(std::exception_ptr cause, std::string message);
  static CrashRecord Account(std::exception_ptr cause, std::string message);
  static CrashRecord AppProperty(std::exception_ptr cause, std::string message);
  static CrashRecord Firebase(std::exception_ptr cause, std::string message);
};

// The application's observer of captured failures.
class ICrashMonitor {
 public:
  virtual ~ICrashMonitor() = default;
  virtual void OnCrashCaptured(const CrashRecord& record) = 0;
};

}  // namespace mavo::sdk::framework::core::appSpec::protocols::crash

namespace mavo::sdk::framework {
using core::appSpec::protocols::crash::CrashRecord;
using core::appSpec::protocols::crash::CrashType;
using core::appSpec::protocols::crash::ICrashMonitor;
}  // namespace mavo::sdk::framework
