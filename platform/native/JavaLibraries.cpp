#include "platform/native/JavaLibraries.h"

#include "platform/adnetwork/AppLovinPrivacySettings.h"
#include "platform/connectivity/ConnectivityLibrary.h"
#include "platform/consent/ConsentLibrary.h"
#include "platform/device/DeviceInfoLibrary.h"
#include "platform/mavoanalytics/MavoAnalyticsLibrary.h"
#include "platform/native/AndroidSystem.h"
#include "platform/native/EnginePlayer.h"
#include "platform/playservices/AdvertisingIdClient.h"
#include "platform/playservices/AgeSignalsLibrary.h"
#include "platform/playservices/PlayTask.h"
#include "platform/playservices/ReviewLibrary.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaStandardLibrary.h"
#include "platform/offlinelog/OfflineLogLibrary.h"
#include "platform/remoteconfig/RemoteConfigBridge.h"
#include "platform/sqliteplugin/SqlitePluginLibrary.h"

namespace platform::native {

void RegisterJavaLibraries() {
  JavaClassBuilder<>("java.lang.Object").Register();
  JavaStandardLibrary::Register();
  EnginePlayer::Register();
  AndroidSystem::Register();
  playservices::AdvertisingIdClient::Register();
  device::DeviceInfoLibrary::Register();
  connectivity::ConnectivityLibrary::Register();
  offlinelog::OfflineLogLibrary::Register();
  sqliteplugin::SqlitePluginLibrary::Register();
  adnetwork::AppLovinPrivacySettings::Register();
  firebase::RemoteConfigBridge::Register();
  mavoanalytics::MavoAnalyticsLibrary::Register();
  consent::ConsentLibrary::Register();
  playservices::PlayTask::Register();
  playservices::AgeSignalsLibrary::Register();
  playservices::ReviewLibrary::Register();
}

}  // namespace platform::native
