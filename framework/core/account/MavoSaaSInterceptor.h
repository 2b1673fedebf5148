#pragma once
// Adds the account headers of `AccountDataStore::GenerateApiHeaders` to every backend request; a
// header the request already carries keeps its value.
#include "framework/core/net/IHttpInterceptor.h"

namespace mavo::sdk::framework {

class MavoSaaSInterceptor final : public IHttpInterceptor {
 public:
  engine::Task<std::shared_ptr<HttpRequest>> OnRequest(std::shared_ptr<HttpRequest> request) override;
  engine::Task<std::shared_ptr<HttpResponse>> OnResponse(std::shared_ptr<HttpResponse> response) override {
    return engine::FromResult(std::move(response));
  }
  void OnError(const HttpRequest&, std::exception_ptr) override {}
  std::string TypeName() const override { return "MavoSaaSInterceptor"; }
};

}  // namespace mavo::sdk::framework
