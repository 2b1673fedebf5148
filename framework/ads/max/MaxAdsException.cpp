/*
 * Builds the exceptions of the MAX ad code, each with an error code, an ordered key and value
 * context and an optional inner exception. The text for what() is put together once, at
 * construction, from the code's name, its description, the message and the context. Create is the
 * route that adds the ad unit and ad type to the context first.
 */
#include "framework/ads/max/MaxAdsException.h"

namespace mavo::sdk::framework::ads {

// Goes through Set, so a key repeated in the list keeps its first position and takes its last
// value.
MaxAdsContext::MaxAdsContext(std::initializer_list<Entry> entries) {
  for (const auto& [key, value] : entries) Set(key, value);
}

// Replaces the value in place if the key exists, else appends it; keys therefore stay unique and
// keep their first order.
void MaxAdsContext::Set(const std::string& key, std::string value) {
  for (auto& entry : _entries) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  _entries.emplace_back(key, std::move(value));
}

const std::string* MaxAdsContext::Find(const std::string& key) const {
  for (const auto& entry : _entries)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

// The base class is initialised first, so the text is formatted while `context` is still intact;
// only then is it moved into the member.
MaxAdsException::MaxAdsException(MaxAdsErrorCode code, std::optional<std::string> message, MaxAdsContext context,
                                 std::exception_ptr inner)
    : std::runtime_error(FormatMessage(code, message, context)),
      _code(code),
      _context(std::move(context)),
      _inner(std::move(inner)) {}

// Empty ids are left out of the context. The caller's entries are merged last, so an "adUnitId"
// among them replaces the argument's value but stays in front.
MaxAdsException MaxAdsException::Create(MaxAdsErrorCode code, const std::string& adUnitId, const std::string& adType,
                                        std::optional<std::string> message, const MaxAdsContext& context,
                                        std::exception_ptr inner) {
  MaxAdsContext merged;
  if (!adUnitId.empty()) merged.Set("adUnitId", adUnitId);
  if (!adType.empty()) merged.Set("adType", adType);
  for (const auto& [key, value] : context.Entries()) merged.Set(key, value);
  return MaxAdsException(code, std::move(message), std::move(merged), std::move(inner));
}

const char* MaxAdsException::GetErrorCodeDescription(MaxAdsErrorCode code) {
  switch (code) {
    case MaxAdsErrorCode::Internal: return "内部错误";
    case MaxAdsErrorCode::InvalidArgument: return "无效参数";
    case MaxAdsErrorCode::InitializationFailed: return "初始化失败";
    case MaxAdsErrorCode::LoadFailed: return "加载失败";
    case MaxAdsErrorCode::ShowFailed: return "展示失败";
    case MaxAdsErrorCode::HideFailed: return "隐藏失败";
    case MaxAdsErrorCode::DisposeFailed: return "释放资源失败";
    case MaxAdsErrorCode::NotInitialized: return "SDK未初始化";
    case MaxAdsErrorCode::AlreadyInitialized: return "SDK已初始化";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "未知错误";
}

std::string MaxAdsException::CodeName(MaxAdsErrorCode code) {
  switch (code) {
    case MaxAdsErrorCode::Internal: return "Internal";
    case MaxAdsErrorCode::InvalidArgument: return "InvalidArgument";
    case MaxAdsErrorCode::InitializationFailed: return "InitializationFailed";
    case MaxAdsErrorCode::LoadFailed: return "LoadFailed";
    case MaxAdsErrorCode::ShowFailed: return "ShowFailed";
    case MaxAdsErrorCode::HideFailed: return "HideFailed";
    case MaxAdsErrorCode::DisposeFailed: return "DisposeFailed";
    case MaxAdsErrorCode::NotInitialized: return "NotInitialized";
    case MaxAdsErrorCode::AlreadyInitialized: return "AlreadyInitialized";
  }
  // A code without a name is shown as its number, so the message still identifies it.
  return std::to_string(static_cast<int32_t>(code));
}

// InvalidArgument with message "x" and context adUnitId=u1 gives "[InvalidArgument] 无效参数: x", then
// a new line with "Context: adUnitId=u1". An absent message drops the colon too; an empty one
// keeps it.
std::string MaxAdsException::FormatMessage(MaxAdsErrorCode code, const std::optional<std::string>& message,
                                           const MaxAdsContext& context) {
  return "[" + CodeName(code) + "] " + GetErrorCodeDescription(code) + (message ? ": " + *message : std::string()) +
         FormatContext(context);
}

// An empty context adds nothing, so the message then stays on one line unless its own text has
// breaks.
std::string MaxAdsException::FormatContext(const MaxAdsContext& context) {
  if (context.Empty()) return {};
  std::string text = "\nContext: ";
  bool first = true;
  for (const auto& [key, value] : context.Entries()) {
    text += (first ? "" : ", ") + key + "=" + value;
    first = false;
  }
  return text;
}

}  // namespace mavo::sdk::framework::ads
