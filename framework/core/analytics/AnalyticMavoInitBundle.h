#pragma once
// What the hub hands the maker's uploader once, at its start.
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

struct AnalyticMavoInitBundle {
  std::string appId;
  std::string deviceInfo;  // the device facts in the uploader's form
  std::string firebaseId;
  std::string revaRUVVersion;
  std::string countryCode;
  bool isDebug = false;
  std::optional<bool> enableSerialUpload;  // none: the uploader keeps its own choice
  std::string mavoAnalyticsExpValue;
  std::function<void(const ObjectMap&)> logDevAuditHandler;        // the hub makes it "dev_audit"
  std::function<void(std::exception_ptr)> logCrashlyticsHandler;  // faults of the callback road
};

}  // namespace mavo::sdk::framework
