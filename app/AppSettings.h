#pragma once
// The process-wide choices of one run, one record per service: made once by the composition root
// from its command line (SettingsOf) and handed to each service by StartServices. A service
// declares its own record beside itself; the app holds one field of it here.
#include <string>
#include <utility>
#include <vector>

#include "devtools/console/DebuggerProxy.h"
#include "devtools/review/FirebaseServerHelper.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/Paths.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/account/MavoSaaSApiBuilder.h"
#include "framework/core/analytics/AnalyticsMavo.h"
#include "framework/core/native/AndroidNativeGate.h"
#include "framework/core/storage/AndroidSqliteApi.h"
#include "game/startup/GameSettings.h"
#include "platform/adnetwork/TestAdNetwork.h"
#include "platform/cloud/CloudConnection.h"
#include "platform/mavoanalytics/MavoAnalyticsLibrary.h"

namespace app {

struct AppSettings {
  engine::LogSettings log;
  engine::PathSettings paths;
  std::vector<std::string> device;  // "--device key=value" settings, applied in order
  std::vector<std::pair<std::string, std::string>> launchExtras;  // the launching intent's extras
  engine::WebSettings web;
  platform::firebase::CloudSettings cloud;
  mavo::sdk::framework::MavoSaaSApiBuilder::Settings backend;  // the account backend; no address: in process
  mavo::sdk::framework::AnalyticsMavo::Settings uploader;                 // where the analytics uploader sends
  platform::mavoanalytics::MavoAnalyticsLibrary::Settings uploaderTrust;  // the CA of that address
  std::string uploaderAppTokenFile;  // holds the app's token for that address (read at start)
  mavo::sdk::framework::LegacySDKProxy::Settings framework;
  mavo::varozu::platform::native::AndroidNativeGate::Settings nativeGate;  // the limit on a plug-in's reply
  mavo::sdk::framework::storage::AndroidSqliteApi::Settings sqlite;        // the limit on the SQLite plug-in's answer
  platform::adnetwork::TestAdNetwork::NetworkSettings adNetwork;  // the test ad network's networks file
  game::GameSettings game;
  mavo::varozu::debugger::DebuggerProxy::Settings debugConsole;  // where the console's log upload goes
  devtools::review::FirebaseServerHelper::Settings review;       // the level review server
};

}  // namespace app
