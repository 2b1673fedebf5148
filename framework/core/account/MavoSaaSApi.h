#pragma once
// The backend client: the endpoint tables, POST requests with JSON bodies through the HTTP client,
// and the answer's envelope, whose "data" carries the payload.
#include <functional>
#include <memory>
#include <string>

#include "framework/core/account/IMavoSaaSApi.h"
#include "framework/core/net/HttpClient.h"

namespace mavo::sdk::framework {

class MavoSaaSApi final : public IMavoSaaSApi {
 public:
  static constexpr int DEFAULT_TIMEOUT_MS = 10000;
  static constexpr int DEFAULT_REDIRECTS = 32;

  struct Endpoints {
    // None for a type without a path.
    static const char* SignIn(AuthType type);
    static const char* Binding(AuthType type);
    static constexpr const char* Unbind = "/auth/api/v1/bindings/provider/unbind";
    static constexpr const char* RenewToken = "/auth/api/v1/renewals/token";
    static constexpr const char* RenewFirebase = "/auth/api/v1/renewals/firebase";
    static constexpr const char* DeleteToken = "/auth/api/v1/tokens/delete";
    static constexpr const char* Devices = "/device/api/v1/devices";
  };

  MavoSaaSApi(std::shared_ptr<HttpClient> httpClient, int reqTimeOutMs = DEFAULT_TIMEOUT_MS,
              int maxRedirects = DEFAULT_REDIRECTS);

  engine::Task<MavoUser> SignInWithCredential(std::shared_ptr<Credential> credential) override;
  engine::Task<MavoUser> AssociateWithCredential(std::shared_ptr<Credential> credential) override;
  engine::Task<bool> UnAssociateWithCredential(std::shared_ptr<Credential> credential) override;
  engine::Task<FirebaseTokenData> RenewFirebaseToken() override;
  engine::Task<MavoUser> RefreshSaasToken() override;
  engine::Task<void> ReportDevice(std::optional<DeviceInfo> deviceInfo) override;
  engine::Task<bool> DeleteAccount(Headers headers) override;

  HttpClient& Client() { return *_httpClient; }

 private:
  engine::Task<std::shared_ptr<HttpResponse>> SendApiRequest(std::string path, std::string body, Headers queryParams,
                                                             Headers headers, engine::CancellationToken cancel = {});
  // The envelope's "data" as text (a string payload as itself), handed to `parse`.
  template <class T>
  engine::Task<T> ExecuteApiRequest(std::string path, std::string body,
                                    std::function<std::optional<T>(const std::string&)> parse, const char* typeName,
                                    Headers headers = {});
  engine::Task<void> ExecuteApiRequest(std::string path, std::string body);

  std::shared_ptr<HttpClient> _httpClient;
  int _reqTimeOutMs;
  int _maxRedirects;
};

}  // namespace mavo::sdk::framework
