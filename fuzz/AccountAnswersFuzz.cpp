// The account backend's answers as the game reads them: the envelope, its "data" and the user and
// token records inside, whatever the backend sends (nested deep, huge, wrongly typed).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "framework/core/account/IMavoSaaSApi.h"
#include "framework/core/account/MavoUser.h"
#include "framework/core/net/HttpResponse.h"

namespace {
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;  // the client refuses larger answers unread

bool Quiet() {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = Quiet();
  (void)quiet;
  if (size > kMaxAnswerBytes) return 0;
  namespace fw = mavo::sdk::framework;
  const fw::HttpResponse response(nullptr, 200, std::string(reinterpret_cast<const char*>(data), size));
  const auto envelope = response.JsonData();
  if (!envelope || !envelope->is_object()) return 0;
  const auto it = envelope->find("data");
  if (it == envelope->end() || it->is_null()) return 0;
  const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
  if (auto user = fw::MavoUser::FromJson(text)) (void)fw::MavoUser::FromJson(user->ToJson());
  (void)fw::FirebaseTokenData::FromJson(text);
  return 0;
}
