#pragma once
// The declarative configuration of one app built on the framework: its name and flavour, its
// identity and endpoints, the deployment settings, the advertising identifiers and the
// remote-configuration defaults. Immutable; a generated subclass per product fills it.
#include <string>

#include "framework/core/appspec/AdsProfile.h"
#include "framework/core/appspec/AppDetails.h"
#include "framework/core/appspec/Deployment.h"
#include "framework/core/appspec/RemoteConfigSpec.h"

namespace mavo::sdk::framework {

class AppSpec {
 public:
  AppSpec(std::string appName, std::string flavor, framework::AppDetails appDetails, framework::Deployment deployment,
          framework::AdsProfile adsProfile, framework::RemoteConfigSpec remoteConfigSpec)
      : _appName(std::move(appName)),
        _flavor(std::move(flavor)),
        _appDetails(std::move(appDetails)),
        _deployment(std::move(deployment)),
        _adsProfile(std::move(adsProfile)),
        _remoteConfigSpec(std::move(remoteConfigSpec)) {}
  virtual ~AppSpec() = default;

  const std::string& AppName() const { return _appName; }
  const std::string& Flavor() const { return _flavor; }
  const framework::AppDetails& AppDetails() const { return _appDetails; }
  const framework::Deployment& Deployment() const { return _deployment; }
  const framework::AdsProfile& AdsProfile() const { return _adsProfile; }
  const framework::RemoteConfigSpec& RemoteConfigSpec() const { return _remoteConfigSpec; }

 private:
  std::string _appName;
  std::string _flavor;
  framework::AppDetails _appDetails;
  framework::Deployment _deployment;
  framework::AdsProfile _adsProfile;
  framework::RemoteConfigSpec _remoteConfigSpec;
};

}  // namespace mavo::sdk::framework
