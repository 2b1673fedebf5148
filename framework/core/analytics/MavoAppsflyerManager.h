#pragma once
// The scene component that receives the attribution SDK's callbacks and keeps the latest of each
// as an observable value. One per process: a second one destroys its own object as it comes to
// life, and the survivor lives at the top of the scene across scene loads. Main thread.
#include <map>
#include <string>

#include "engine/reactive/BehaviorSubject.h"
#include "engine/reactive/Observable.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "framework/core/analytics/AppsflyerConversionData.h"
#include "platform/appsflyer/AppsFlyerSdk.h"

namespace mavo::sdk::framework {

class MavoAppsflyerManager final : public engine::Component, public platform::appsflyer::IConversionListener {
 public:
  static MavoAppsflyerManager* Instance() { return _instance.Get(); }
  // A new scene object "Appsflyer" carrying a manager (which removes itself when one exists).
  static MavoAppsflyerManager* CreateComponent();

  engine::Observable<AppsflyerConversionData> ObservableConversionData() const { return _conversion.AsObservable(); }
  engine::Observable<std::string> ObservableConversionDataFailed() const { return _conversionFailed.AsObservable(); }
  engine::Observable<std::map<std::string, std::string>> ObservableAppOpenAttribution() const {
    return _appOpen.AsObservable();
  }
  engine::Observable<std::string> ObservableAppOpenAttributionFailed() const { return _appOpenFailed.AsObservable(); }
  AppsflyerConversionData ConversionData() const { return _conversion.Value(); }
  std::string ConversionDataFailed() const { return _conversionFailed.Value(); }
  std::map<std::string, std::string> AppOpenAttribution() const { return _appOpen.Value(); }
  std::string AppOpenAttributionFailed() const { return _appOpenFailed.Value(); }

  void OnConversionDataSuccess(const std::string& text) override;
  void OnConversionDataFail(const std::string& error) override;
  void OnAppOpenAttribution(const std::string& text) override;
  void OnAppOpenAttributionFailure(const std::string& error) override;

 protected:
  void PreAwake() override;
  void Awake() override;
  void OnDestroy() override;

 private:
  static void LogConversionData(const AppsflyerConversionData& data);
  static void SetIfChanged(engine::BehaviorSubject<std::string>& subject, const std::string& value);

  inline static engine::Ref<MavoAppsflyerManager> _instance;
  engine::BehaviorSubject<AppsflyerConversionData> _conversion{AppsflyerConversionData()};
  engine::BehaviorSubject<std::string> _conversionFailed{std::string()};
  engine::BehaviorSubject<std::map<std::string, std::string>> _appOpen{{}};
  engine::BehaviorSubject<std::string> _appOpenFailed{std::string()};
};

}  // namespace mavo::sdk::framework
