/*
 * Turns each account operation into one POST and its answer into a typed result. The public
 * methods choose an endpoint and a JSON body, ExecuteApiRequest passes them to SendApiRequest, and
 * that one sends the request and throws unless the status means success. The template overload
 * then unwraps the envelope's "data" and runs the parser given by the caller, while the plain
 * overload ignores the answer's content. A refused status, an oversized answer and an unusable
 * payload all reach the caller as std::logic_error, whereas cancellation and HttpException keep
 * their own types.
 */
#include "framework/core/account/MavoSaaSApi.h"

#include <stdexcept>

#include "engine/core/Async.h"
#include "engine/storage/Json.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "MavoSaaSApi";
// An account answer is a few hundred bytes; far larger ones are refused whole.
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

// Gives the last path segment for logs and error texts: "/auth/api/v1/renewals/token" becomes
// "token". An empty path or one that ends in a slash gives "API".
std::string RequestName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? "API" : name;
}

std::optional<MavoUser> ParseUser(const std::string& text) { return MavoUser::FromJson(text); }

}  // namespace

std::optional<FirebaseTokenData> FirebaseTokenData::FromJson(const std::string& text) {
  const engine::Json json = engine::ParseJsonOrDiscarded(text);
  // Only a text that is no object counts as unparsable, which ExecuteApiRequest turns into an
  // error. A missing or non-string field is passed over and keeps its default, so callers may
  // receive a result with such a field.
  if (!json.is_object()) return std::nullopt;
  FirebaseTokenData data;
  if (auto it = json.find("uid"); it != json.end() && it->is_string()) data.Uid = it->get<std::string>();
  if (auto it = json.find("firebaseToken"); it != json.end() && it->is_string()) data.FirebaseToken = it->get<std::string>();
  return data;
}

const char* MavoSaaSApi::Endpoints::SignIn(AuthType type) {
  switch (type) {
    case AuthType::Anonymous: return "/auth/api/v1/tokens/provider/secret";
    case AuthType::Facebook: return "/auth/api/v1/tokens/provider/facebook-gaming";
    case AuthType::Google: return "/auth/api/v1/tokens/provider/google";
    case AuthType::Apple: return "/auth/api/v1/tokens/provider/apple";
    case AuthType::Game: return "/auth/api/v1/tokens/provider/google-play-gaming";
  }
  // Reached only for a value outside the enumeration; SignInWithCredential checks for the null and
  // throws before anything is sent.
  return nullptr;
}

const char* MavoSaaSApi::Endpoints::Binding(AuthType type) {
  switch (type) {
    case AuthType::Anonymous: return "/auth/api/v1/tokens/provider/secret";
    case AuthType::Facebook: return "/auth/api/v1/bindings/provider/facebook-gaming";
    case AuthType::Google: return "/auth/api/v1/bindings/provider/google";
    case AuthType::Apple: return "/auth/api/v1/bindings/provider/apple";
    case AuthType::Game: return "/auth/api/v1/bindings/provider/google-play-gaming";
  }
  return nullptr;
}

MavoSaaSApi::MavoSaaSApi(std::shared_ptr<HttpClient> httpClient, int reqTimeOutMs, int maxRedirects)
    : _httpClient(std::move(httpClient)), _reqTimeOutMs(reqTimeOutMs), _maxRedirects(maxRedirects) {
  if (!_httpClient) throw std::invalid_argument("httpClient");
}

engine::Task<std::shared_ptr<HttpResponse>> MavoSaaSApi::SendApiRequest(std::string path, std::string body,
                                                                        Headers queryParams, Headers headers,
                                                                        engine::CancellationToken cancel) {
  // Taken before the first suspension and used in each log line and error text below.
  const std::string name = RequestName(path);
  co_await engine::SwitchToMainThread();
  Log::D("开始" + name + "请求", kTag);
  auto request = _httpClient->Post(path);
  // The member is in milliseconds and the division is an integer one: the default 10000 gives 10,
  // 1500 would give 1, and a value below 1000 gives 0.
  request->WithTimeout(_reqTimeOutMs / 1000).WithRedirectLimit(_maxRedirects);
  if (body.empty()) {
    request->WithDownloadHandler();
  } else {
    request->WithBody(body);
  }
  if (!queryParams.empty()) request->WithQueryParams(queryParams);
  if (!headers.empty()) request->WithHeaders(headers);
  std::shared_ptr<HttpResponse> response;
  // Both handlers log, store the exception and let it be rethrown unchanged after the try block,
  // so callers can still tell a cancellation from an HTTP failure. Other exception types leave
  // this coroutine without a log line here.
  std::exception_ptr failure;
  try {
    response = co_await _httpClient->SendRequest(request, cancel);
  } catch (const engine::OperationCanceledException&) {
    Log::W("请求被取消: " + name, kTag);
    failure = std::current_exception();
  } catch (const HttpException& e) {
    Log::E(name + " HTTP 请求失败: " + e.what(), kTag);
    failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
  // The client can return a response whose status is a failure, so the status is checked apart
  // from the exceptions above. The error text carries the whole response body, or a placeholder
  // when it is empty.
  if (!response->IsSuccessful()) {
    const std::string text = name + "失败，状态码: " + std::to_string(response->StatusCode()) +
                             "，响应: " + (response->Body().empty() ? std::string("无响应内容") : response->Body());
    Log::E(text, kTag);
    throw std::logic_error(text);
  }
  Log::D("成功" + name, kTag);
  co_return response;
}

template <class T>
engine::Task<T> MavoSaaSApi::ExecuteApiRequest(std::string path, std::string body,
                                               std::function<std::optional<T>(const std::string&)> parse,
                                               const char* typeName, Headers headers) {
  // Must come before the call below, which moves the path away.
  const std::string name = RequestName(path);
  auto response = co_await SendApiRequest(std::move(path), std::move(body), {}, std::move(headers));
  // An account answer is a few hundred bytes; a larger one would be kept (sealed) and loaded at
  // every start, so it is refused whole.
  if (response->Body().size() > kMaxAnswerBytes) {
    const std::string text = "响应过大: " + std::to_string(response->Body().size()) + " 字节 (" + name + ")";
    Log::E(text, kTag);
    throw std::logic_error(text);
  }
  std::optional<T> result;
  try {
    // An answer without JSON or without a "data" member leaves the pointer null and is treated
    // like an empty body. The pointer refers into the envelope, which therefore has to outlive its
    // use in this block.
    const std::optional<engine::Json> envelope = response->JsonData();
    const engine::Json* data = nullptr;
    if (envelope) {
      auto it = envelope->find("data");
      if (it != envelope->end()) data = &*it;
    }
    if (!data || data->is_null() || (data->is_string() && data->get_ref<const std::string&>().empty())) {
      Log::E("响应体为空", kTag);
      throw std::logic_error("响应体为空");
    }
    Log::D("成功: " + name, kTag);
    // A string is passed on without its JSON quotes and anything else is serialized again, so the
    // parser sees the same text whether the payload is an object or a string holding that object.
    // A boolean false arrives as "false" and is not taken for an empty payload.
    result = parse(data->is_string() ? data->get<std::string>() : data->dump());
    if (!result) {
      Log::E(std::string("无法解析") + typeName + "数据", kTag);
      throw std::logic_error(std::string("无法解析") + typeName + "数据");
    }
  } catch (const std::logic_error&) {
    throw;
  } catch (const std::exception& e) {
    Log::E(std::string("响应解析失败: ") + e.what(), kTag);
    throw std::logic_error(std::string("响应解析失败: ") + e.what());
  }
  co_return std::move(*result);
}

// Success is decided by the status alone, so an empty or unparsable answer body is no error here.
engine::Task<void> MavoSaaSApi::ExecuteApiRequest(std::string path, std::string body) {
  co_await SendApiRequest(std::move(path), std::move(body), {}, {});
}

engine::Task<MavoUser> MavoSaaSApi::SignInWithCredential(std::shared_ptr<Credential> credential) {
  if (!credential) throw std::invalid_argument("credential");
  const char* path = Endpoints::SignIn(credential->Type());
  if (!path) throw std::invalid_argument("请求端点不存在 : " + AuthUtils::GetAuthName(credential->Type()));
  co_return co_await ExecuteApiRequest<MavoUser>(path, credential->AuthBody()->ToJson(), &ParseUser, "MavoUser");
}

engine::Task<MavoUser> MavoSaaSApi::AssociateWithCredential(std::shared_ptr<Credential> credential) {
  if (!credential) throw std::invalid_argument("credential");
  const char* path = Endpoints::Binding(credential->Type());
  if (!path) throw std::invalid_argument("请求端点不存在 : " + AuthUtils::GetAuthName(credential->Type()));
  co_return co_await ExecuteApiRequest<MavoUser>(path, credential->AuthBody()->ToJson(), &ParseUser, "MavoUser");
}

engine::Task<bool> MavoSaaSApi::UnAssociateWithCredential(std::shared_ptr<Credential> credential) {
  if (!credential) throw std::invalid_argument("credential");
  co_await ExecuteApiRequest(Endpoints::Unbind, credential->GetLogoutBody().ToJson());
  // Reached only after a successful status; a refusal arrives as an exception, never as false.
  co_return true;
}

engine::Task<FirebaseTokenData> MavoSaaSApi::RenewFirebaseToken() {
  return ExecuteApiRequest<FirebaseTokenData>(Endpoints::RenewFirebase, "", &FirebaseTokenData::FromJson,
                                              "FirebaseTokenData");
}

engine::Task<MavoUser> MavoSaaSApi::RefreshSaasToken() {
  return ExecuteApiRequest<MavoUser>(Endpoints::RenewToken, "", &ParseUser, "MavoUser");
}

engine::Task<void> MavoSaaSApi::ReportDevice(std::optional<DeviceInfo> deviceInfo) {
  if (!deviceInfo) throw std::invalid_argument("请求体不能为 null (Parameter 'deviceInfo')");
  co_await ExecuteApiRequest(Endpoints::Devices, deviceInfo->ToJson());
}

engine::Task<bool> MavoSaaSApi::DeleteAccount(Headers headers) {
  // Accepts a JSON boolean as well as the strings "true" and "false", since ExecuteApiRequest
  // hands over both as the same text. Anything else, such as 1, ends in the parse error. A parsed
  // false is still a present value, so it is returned as the result and not treated as a failure.
  auto parse = [](const std::string& text) -> std::optional<bool> {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
  };
  return ExecuteApiRequest<bool>(Endpoints::DeleteToken, "", parse, "Boolean", std::move(headers));
}

}  // namespace mavo::sdk::framework
