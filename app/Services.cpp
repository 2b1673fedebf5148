#include "app/Services.h"

#include "devtools/diagnostics/AssistantLogsPage.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceSettings.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/account/LocalSaaSApiBuilder.h"
#include "framework/core/account/MavoApi.h"
#include "platform/adnetwork/TestAdNetwork.h"
#include "platform/auth/CloudSignIn.h"
#include "platform/firestore/FirebaseFirestore.h"
#include "platform/firestore/RemoteDocumentBackend.h"
#include "platform/native/EnginePlayer.h"
#include "game/startup/GameSettings.h"

namespace app {

namespace {

// The document store (the cloud server, else the embedded one) and this installation's
// anonymous sign-in. A server that cannot be reached leaves the game signed out, offline.
bool StartCloud(const platform::firebase::CloudSettings& settings, std::string& error) {
  namespace fb = platform::firebase;
  std::shared_ptr<fb::CloudConnection> connection;
  if (!settings.url.empty()) {
    try {
      connection = std::make_shared<fb::CloudConnection>(settings.url, settings.caFile);
    } catch (const std::exception& e) {
      error = "--cloud: " + std::string(e.what());
      return false;
    }
    fb::FirebaseFirestore::DefaultInstance().SetBackend(std::make_shared<fb::RemoteDocumentBackend>(connection));
  } else if (!settings.caFile.empty()) {
    error = "--cloud-ca: needs --cloud";
    return false;
  }
  std::string signInError;
  if (!fb::CloudSignIn::SignInInstallation(connection.get(), &signInError)) {
    engine::Log::Warning("cloud sign-in failed: " + signInError);
  }
  // The account then signs in with its backend's custom token (the embedded backend's are
  // accepted by the embedded store).
  fb::CloudSignIn::AcceptCustomTokens(connection);
  return true;
}

// The account backend: the server given, else its handlers in this process over a file in the
// data folder, so a run without a server signs in offline.
bool StartBackend(const mavo::sdk::framework::MavoSaaSApiBuilder::Settings& settings, std::string& error) {
  namespace fw = mavo::sdk::framework;
  if (settings.productionBaseUrl.empty()) {
    if (!settings.caFile.empty()) {
      error = "--backend-ca: needs --backend";
      return false;
    }
    fw::MavoApi::SetMockSaaSApi(std::make_shared<fw::LocalSaaSApiBuilder>());
    return true;
  }
  if (!settings.caFile.empty() && !engine::FileSystem::IsFile(settings.caFile)) {
    error = "--backend-ca: no such file '" + settings.caFile + "'";
    return false;
  }
  fw::MavoSaaSApiBuilder::Configure(settings);
  return true;
}

}  // namespace

bool StartServices(const AppSettings& settings, std::string& error) {
  if (!settings.log.file.empty() && !engine::Log::SetFile(settings.log.file)) {
    error = "cannot open log file '" + settings.log.file + "'";
    return false;
  }
  if (!settings.paths.persistentData.empty()) engine::Paths::SetPersistentDataPath(settings.paths.persistentData);
  // Each key belongs to the service that registered it: the device's facts, the stand-ins' own.
  for (const auto& assignment : settings.device) {
    if (!engine::DeviceSettings::ApplyAssignment(assignment, &error)) return false;  // it names the option
  }
  // A networks file that cannot be read stops the run: ads that silently fell back would mislead.
  if (!platform::adnetwork::TestAdNetwork::Apply(settings.adNetwork, &error)) return false;
  if (!settings.web.extraCaFile.empty()) {
    if (!engine::FileSystem::IsFile(settings.web.extraCaFile)) {
      error = "--content-ca: no such file '" + settings.web.extraCaFile + "'";
      return false;
    }
    engine::WebRequest::SetExtraCaFile(settings.web.extraCaFile);
  }
  if (!settings.cloud.caFile.empty() && !engine::FileSystem::IsFile(settings.cloud.caFile)) {
    error = "--cloud-ca: no such file '" + settings.cloud.caFile + "'";
    return false;
  }
  if (!StartCloud(settings.cloud, error)) return false;
  if (!StartBackend(settings.backend, error)) return false;
  mavo::sdk::framework::AnalyticsMavo::Apply(settings.uploader);
  platform::mavoanalytics::MavoAnalyticsLibrary::Settings trust = settings.uploaderTrust;
  if (!settings.uploaderAppTokenFile.empty()) {
    if (settings.uploader.collectionUrl.empty()) {
      error = "--backend-app-token: needs --backend";
      return false;
    }
    // A token, not a document: a larger file is not one.
    auto text = engine::FileSystem::ReadText(settings.uploaderAppTokenFile, 256);
    std::string token = text ? *text : std::string();
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
    if (token.empty() || token.find_first_of(" \t\r\n") != std::string::npos) {
      error = "--backend-app-token: '" + settings.uploaderAppTokenFile + "' holds no token" +
              (text ? std::string() : " (" + text.error + ")");
      return false;
    }
    trust.appToken = std::move(token);
  }
  platform::mavoanalytics::MavoAnalyticsLibrary::Apply(trust);
  mavo::sdk::framework::LegacySDKProxy::Apply(settings.framework);
  // Launch extras switch debug behaviour on; a release run never reads them.
  platform::native::EnginePlayer::SetLaunchExtras(settings.launchExtras);
  if (!settings.framework.debug && !settings.launchExtras.empty()) {
    engine::Log::Warning("launch extras (--extra) are ignored: they act only in a --debug run");
  }
  mavo::varozu::platform::native::AndroidNativeGate::Apply(settings.nativeGate);
  mavo::sdk::framework::storage::AndroidSqliteApi::Apply(settings.sqlite);
  game::ApplyGameSettings(settings.game);
  if (!settings.review.caFile.empty()) {
    if (settings.review.host.empty()) {
      error = "--review-ca: needs --review";
      return false;
    }
    if (!engine::FileSystem::IsFile(settings.review.caFile)) {
      error = "--review-ca: no such file '" + settings.review.caFile + "'";
      return false;
    }
  }
  devtools::review::FirebaseServerHelper::Configure(settings.review);
  mavo::varozu::debugger::DebuggerProxy::Configure(settings.debugConsole);
  devtools::AssistantLogsEntryViewModel::SetLogShareRobotUrl(settings.debugConsole.LogUploadWebhookUrl);
  return true;
}

}  // namespace app
