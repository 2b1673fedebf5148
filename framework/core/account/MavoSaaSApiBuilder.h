#pragma once
// Builds the backend client: the production or (with the API debug switch) the development base
// address, the account-header interceptor then the logging one, 10000 ms and 32 redirects. A
// builder of another kind stands in for it through `MavoApi::SetMockSaaSApi`.
#include <memory>
#include <string>

#include "framework/core/account/IMavoSaaSApi.h"

namespace mavo::sdk::framework {

class MavoSaaSApiBuilder {
 public:
  // The account backend's addresses and the CA that vouches for them (filled by the app).
  struct Settings {
    std::string productionBaseUrl;
    std::string developmentBaseUrl;
    std::string caFile;
  };
  static void Configure(Settings settings);
  static const Settings& CurrentSettings();

  virtual ~MavoSaaSApiBuilder() = default;
  virtual std::shared_ptr<IMavoSaaSApi> Build();
};

}  // namespace mavo::sdk::framework
