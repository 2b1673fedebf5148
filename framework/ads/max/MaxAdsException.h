#pragma once
// The failure the MAX engine, its adapters, units and bundle builders raise: a code, a context of
// text entries (never absent; in insertion order, a later entry of a key replacing the earlier
// value in place) and the cause it wraps. Its message is made when it is built:
//
//   [InvalidArgument] 无效参数: 广告ID不能为空
//   Context: hasAdUnitId=False, hasAdSlotId=True
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mavo::sdk::framework::ads {

enum class MaxAdsErrorCode : int32_t {
  Internal = 1000,
  InvalidArgument = 1001,
  InitializationFailed = 1002,
  LoadFailed = 1003,
  ShowFailed = 1004,
  HideFailed = 1005,
  DisposeFailed = 1006,
  NotInitialized = 1007,
  AlreadyInitialized = 1008,
};

class MaxAdsContext {
 public:
  using Entry = std::pair<std::string, std::string>;
  MaxAdsContext() = default;
  MaxAdsContext(std::initializer_list<Entry> entries);
  // A key already there keeps its place and takes the new value.
  void Set(const std::string& key, std::string value);
  const std::string* Find(const std::string& key) const;
  const std::vector<Entry>& Entries() const { return _entries; }
  bool Empty() const { return _entries.empty(); }
  bool operator==(const MaxAdsContext&) const = default;

 private:
  std::vector<Entry> _entries;
};

class MaxAdsException : public std::runtime_error {
 public:
  // A message of none leaves out the ": message" part; an empty one keeps ": ".
  MaxAdsException(MaxAdsErrorCode code, std::optional<std::string> message, MaxAdsContext context = {},
                  std::exception_ptr inner = nullptr);

  // "adUnitId" and "adType" first when given (not empty), then the context's entries over them.
  static MaxAdsException Create(MaxAdsErrorCode code, const std::string& adUnitId, const std::string& adType,
                                std::optional<std::string> message, const MaxAdsContext& context = {},
                                std::exception_ptr inner = nullptr);

  MaxAdsErrorCode ErrorCode() const { return _code; }
  const MaxAdsContext& Context() const { return _context; }
  std::exception_ptr Inner() const { return _inner; }

  // "内部错误" … "SDK已初始化"; "未知错误" for a value outside the codes.
  static const char* GetErrorCodeDescription(MaxAdsErrorCode code);
  // "InvalidArgument", or the number for a value outside the codes.
  static std::string CodeName(MaxAdsErrorCode code);
  static std::string FormatMessage(MaxAdsErrorCode code, const std::optional<std::string>& message,
                                   const MaxAdsContext& context);
  // "" without entries, else "\nContext: k=v, k2=v2".
  static std::string FormatContext(const MaxAdsContext& context);

 private:
  MaxAdsErrorCode _code;
  MaxAdsContext _context;
  std::exception_ptr _inner;
};

// "True" or "False", as context values write flags.
inline const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace mavo::sdk::framework::ads
