#include "framework/core/account/LocalSaaSApiBuilder.h"

#include <mutex>

#include "engine/net/WebRequest.h"
#include "engine/storage/Paths.h"
#include "framework/core/account/MavoSaaSApi.h"
#include "framework/core/account/MavoSaaSInterceptor.h"
#include "framework/core/net/LogInterceptor.h"
#include "platform/auth/FirebaseAuth.h"
#include "platform/backend/SaasBackend.h"
#include "platform/gamesservice/GamesService.h"

namespace mavo::sdk::framework {
namespace {

// Answers each request from the handlers; the backend file is opened at the first request, in the
// data folder of that moment.
class LocalBackendInterceptor final : public IHttpInterceptor {
 public:
  engine::Task<std::shared_ptr<HttpRequest>> OnRequest(std::shared_ptr<HttpRequest> request) override {
    if (!_backend) {
      platform::backend::SaasBackendOptions options;
      options.databaseFile = engine::Paths::PersistentDataPath() / "backend" / "backend.sqlite";
      options.dataFolder = engine::Paths::PersistentDataPath();
      // A games sign-in or binding counts only with an auth code the games service issued for
      // its player, as a real backend asks the service: knowing a player's id proves nothing.
      options.gamesServiceVouches = [](const std::string& code, const std::string& playerId) {
        return !playerId.empty() && platform::gamesservice::GamesService::Instance().RedeemServerAuthCode(code) == playerId;
      };
      _backend = std::make_shared<platform::backend::SaasBackend>(std::move(options));
      // The embedded cloud store takes the custom tokens this backend signs (a cloud server, when
      // one is used, checks them itself).
      std::weak_ptr<platform::backend::SaasBackend> issuer = _backend;
      if (!platform::firebase::FirebaseAuth::Instance().HasCustomTokenVerifier())
        platform::firebase::FirebaseAuth::Instance().SetCustomTokenVerifier(
          [issuer](const std::string& token) -> std::optional<std::string> {
            auto backend = issuer.lock();
            return backend ? backend->FirebaseTokenUid(token) : std::nullopt;
          });
    }
    engine::WebHeaders headers;
    for (const auto& [name, value] : request->GetRequestHeaders()) headers[name] = value;
    const platform::backend::BackendAnswer answer =
        _backend->Handle(request->Method(), PathOf(request->Url()), headers, request->Body());
    request->WithMockResponse({answer.status, answer.body});
    co_return request;
  }
  engine::Task<std::shared_ptr<HttpResponse>> OnResponse(std::shared_ptr<HttpResponse> response) override {
    return engine::FromResult(std::move(response));
  }
  void OnError(const HttpRequest&, std::exception_ptr) override {}
  std::string TypeName() const override { return "LocalBackendInterceptor"; }

 private:
  // The path of an address, without its scheme, host and query.
  static std::string PathOf(const std::string& url) {
    std::string path = url;
    if (const std::size_t scheme = path.find("://"); scheme != std::string::npos) {
      const std::size_t slash = path.find('/', scheme + 3);
      path = slash == std::string::npos ? "/" : path.substr(slash);
    }
    return path.substr(0, path.find('?'));
  }

  std::shared_ptr<platform::backend::SaasBackend> _backend;
};

}  // namespace

std::shared_ptr<IMavoSaaSApi> LocalSaaSApiBuilder::Build() {
  auto client = std::make_shared<HttpClient>();
  client->AddInterceptor(std::make_shared<MavoSaaSInterceptor>());
  client->AddInterceptor(std::make_shared<LogInterceptor>());
  client->AddInterceptor(std::make_shared<LocalBackendInterceptor>());
  return std::make_shared<MavoSaaSApi>(std::move(client), MavoSaaSApi::DEFAULT_TIMEOUT_MS, MavoSaaSApi::DEFAULT_REDIRECTS);
}

}  // namespace mavo::sdk::framework
