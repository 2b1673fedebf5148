/*
 * Supplies a small tree of shared crash types and one record factory for each. Database, Account
 * and AppProperty have Data as their parent; the others are roots. Every factory goes through
 * Build, so all records start with the same default log level and differ only in type, cause and
 * message.
 */
#include "framework/core/appspec/CrashRecord.h"

namespace mavo::sdk::framework::core::appSpec::protocols::crash {
namespace {

// Leaving out the parent makes a root type.
std::shared_ptr<const CrashType> Make(const char* name, std::shared_ptr<const CrashType> parent = nullptr) {
  return std::make_shared<const CrashType>(name, std::move(parent));
}

CrashRecord Build(const std::shared_ptr<const CrashType>& type, std::exception_ptr cause, std::string message) {
  return CrashRecord{type, std::move(cause), std::move(message), CrashRecord::DefaultLogLevel};
}

}  // namespace

// Each accessor keeps its type in a local static, created once on the first call even when threads
// race, so repeated calls return the same pointer.
const std::shared_ptr<const CrashType>& CrashType::Unknown() {
  static const auto type = Make("Unknown");
  return type;
}
const std::shared_ptr<const CrashType>& CrashType::RevaRuv() {
  static const auto type = Make("RevaRuv");
  return type;
}
const std::shared_ptr<const CrashType>& CrashType::Data() {
  static const auto type = Make("Data");
  return type;
}
const std::shared_ptr<const CrashType>& CrashType::Database() {
  // Calling Data() here, not reading a global, ensures the parent exists before its child is
  // built, whichever accessor runs first.
  static const auto type = Make("Database", Data());
  return type;
}
const std::shared_ptr<const CrashType>& CrashType::Account() {
  static const auto type = Make("Account", Data());
  return type;
}
const std::shared_ptr<const CrashType>& CrashType::AppProperty() {
  static const auto type = Make("AppProperty", Data());
  return type;
}
const std::shared_ptr<const CrashType>& CrashType::Firebase() {
  static const auto type = Make("Firebase");
  return type;
}

// The cause is passed on unchecked, so a null pointer is carried into the record as it is.
CrashRecord CrashRecord::Unknown(std::exception_ptr c, std::string m) { return Build(CrashType::Unknown(), c, std::move(m)); }
CrashRecord CrashRecord::RevaRuv(std::exception_ptr c, std::string m) { return Build(CrashType::RevaRuv(), c, std::move(m)); }
CrashRecord CrashRecord::Data(std::exception_ptr c, std::string m) { return Build(CrashType::Data(), c, std::move(m)); }
CrashRecord CrashRecord::Database(std::exception_ptr c, std::string m) {
  return Build(CrashType::Database(), c, std::move(m));
}
CrashRecord CrashRecord::Account(std::exception_ptr c, std::string m) { return Build(CrashType::Account(), c, std::move(m)); }
CrashRecord CrashRecord::AppProperty(std::exception_ptr c, std::string m) {
  return Build(CrashType::AppProperty(), c, std::move(m));
}
CrashRecord CrashRecord::Firebase(std::exception_ptr c, std::string m) {
  return Build(CrashType::Firebase(), c, std::move(m));
}

}  // namespace mavo::sdk::framework::core::appSpec::protocols::crash
