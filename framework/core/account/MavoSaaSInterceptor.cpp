/*
 * Awaits the account headers, then adds only those the outgoing request lacks, so a value set by
 * the caller, such as one passed to DeleteAccount, wins.
 */
#include "framework/core/account/MavoSaaSInterceptor.h"

#include "framework/core/account/AccountDataStore.h"

namespace mavo::sdk::framework {

engine::Task<std::shared_ptr<HttpRequest>> MavoSaaSInterceptor::OnRequest(std::shared_ptr<HttpRequest> request) {
  const auto headers = co_await AccountDataStore::Instance().GenerateApiHeaders();
  const HttpRequest::Map present = request->GetRequestHeaders();
  for (const auto& [name, value] : headers) {
    if (present.count(name) == 0) request->WithHeader(name, value);
  }
  co_return request;
}

}  // namespace mavo::sdk::framework
