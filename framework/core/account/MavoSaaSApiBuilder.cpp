/*
 * Keeps the backend settings in one static object and assembles a client from them on each
 * Build(). MavoApi::Instance reads them only while it holds no client, so Configure has to come
 * before that first use, or be followed by MavoApi::Reset.
 */
#include "framework/core/account/MavoSaaSApiBuilder.h"

#include "engine/core/ResetRegistry.h"
#include "framework/core/account/MavoSaaSApi.h"
#include "framework/core/account/MavoSaaSInterceptor.h"
#include "framework/core/net/LogInterceptor.h"
#include "framework/core/settings/MavoSettings.h"

namespace mavo::sdk::framework {
namespace {

MavoSaaSApiBuilder::Settings& Current() {
  static MavoSaaSApiBuilder::Settings settings;
  return settings;
}

}  // namespace

void MavoSaaSApiBuilder::Configure(Settings settings) { Current() = std::move(settings); }
const MavoSaaSApiBuilder::Settings& MavoSaaSApiBuilder::CurrentSettings() { return Current(); }

std::shared_ptr<IMavoSaaSApi> MavoSaaSApiBuilder::Build() {
  const Settings& settings = Current();
  const bool development = MavoSettings::Instance().ApiDebugMode.Get();
  // The debug switch is read once per build; flipping it later does not change the address of a
  // client that already exists.
  auto client = std::make_shared<HttpClient>(development ? settings.developmentBaseUrl : settings.productionBaseUrl);
  client->SetTrustedCaFile(settings.caFile);
  client->AddInterceptor(std::make_shared<MavoSaaSInterceptor>());
  client->AddInterceptor(std::make_shared<LogInterceptor>());
  return std::make_shared<MavoSaaSApi>(std::move(client), MavoSaaSApi::DEFAULT_TIMEOUT_MS, MavoSaaSApi::DEFAULT_REDIRECTS);
}

}  // namespace mavo::sdk::framework
