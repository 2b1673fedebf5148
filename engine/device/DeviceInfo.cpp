/*
 * Gathers facts about the machine and the player's locale from uname, sysconf, /proc, /sys and the
 * environment, and keeps them in one record behind a lock. Getters hand out copies, setters
 * replace single fields, and a table of text keys checks command-line values before passing them
 * on. The device id is read from a file or created there on first request, then cached under a
 * lock of its own; the Android id is hashed from it unless one is set. Network changes first
 * update the record and then call the listeners with the locks released. Objects initialised at
 * program load register the reset hook, the table's keys and the random seed key.
 */
#include "engine/device/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/device/DeviceSettings.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/core/ResetRegistry.h"

namespace engine {
namespace {

constexpr const char* kDeviceIdFile = "device-id";
// Upper bound shared by the width, height, safe-area and smallest-width-dp keys.
constexpr int kMaxScreenPixels = 16384;
constexpr std::size_t kMaxTextLength = 128;

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Empty text passes, so callers check the length themselves before asking.
bool AllOf(std::string_view text, int (*test)(int)) {
  return std::all_of(text.begin(), text.end(), [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

// The reverse search's base() points one past the last non-space character. For blank text the two
// searches cross, begin lands at the end and end at the start, and the result is an empty string.
std::string Trim(std::string_view text) {
  auto notSpace = [](char c) { return !std::isspace(static_cast<unsigned char>(c)); };
  auto begin = std::find_if(text.begin(), text.end(), notSpace);
  auto end = std::find_if(text.rbegin(), text.rend(), notSpace).base();
  return begin < end ? std::string(begin, end) : std::string();
}

std::string ReadFirstLine(const char* path) {
  auto text = FileSystem::ReadText(path, 64 * 1024);
  if (!text) return {};
  // Without a newline find returns npos and substr takes the whole text. An unreadable file and a
  // blank first line both come back as an empty string.
  return Trim(std::string_view(*text).substr(0, text->find('\n')));
}

// Takes the first "model name" line that has a colon and returns what follows it, trimmed.
// Processors that report no such line give an empty string.
std::string CpuModelName() {
  auto text = FileSystem::ReadText("/proc/cpuinfo", 4 * 1024 * 1024);
  if (!text) return {};
  std::string_view rest(*text);
  while (!rest.empty()) {
    std::string_view line = rest.substr(0, rest.find('\n'));
    // Steps over the line and its newline. The min covers a last line without one: with "abc"
    // left, the line is 3 long and 3 characters are removed, not 4, which remove_prefix does not
    // permit.
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    if (line.starts_with("model name")) {
      auto colon = line.find(':');
      if (colon != std::string_view::npos) return Trim(line.substr(colon + 1));
    }
  }
  return {};
}

// Keeps the leading run of digits and dots and drops dots left at its end, so "6.8.0-45-generic"
// gives "6.8.0" and "5.10.-x" gives "5.10". Text that starts with anything else gives an empty
// string.
std::string NumericVersion(std::string_view release) {
  std::size_t end = 0;
  while (end < release.size() && (std::isdigit(static_cast<unsigned char>(release[end])) || release[end] == '.')) ++end;
  std::string version(release.substr(0, end));
  while (!version.empty() && version.back() == '.') version.pop_back();
  return version;
}

// Builds 32 hexadecimal characters from four random words of 8 digits each, lowest four bits
// first: the word 0x1234ABCD is written "dcba4321". The result satisfies IsDeviceId, so it can be
// read back from the file on the next start.
std::string NewDeviceId() {
  std::random_device random;
  static const char* digits = "0123456789abcdef";
  std::string id;
  for (int word = 0; word < 4; ++word) {
    std::uint32_t bits = random();
    for (int i = 0; i < 8; ++i, bits >>= 4) id.push_back(digits[bits & 0xF]);
  }
  return id;
}

// The test shared by the stored file and the device-id key: 1 to 64 letters, digits or dashes.
// SetUniqueDeviceId itself does not apply it.
bool IsDeviceId(std::string_view id) {
  return !id.empty() && id.size() <= 64 &&
         std::all_of(id.begin(), id.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; });
}

// Printable text of sensible length, for names and versions typed on a command line.
bool IsPlainText(std::string_view text) {
  // Length is counted in bytes, so text with multi-byte characters reaches the limit with fewer
  // than 128 of them.
  return !text.empty() && text.size() <= kMaxTextLength &&
         std::none_of(text.begin(), text.end(), [](char c) { return std::iscntrl(static_cast<unsigned char>(c)); });
}

// Accepts only text that is a number from first to last character. "12px", " 12", "+12" and an
// empty string are refused, as is a value too large for T; an unsigned T also refuses "-1".
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  // from_chars reads "inf" and "nan" as valid numbers. A NaN compares false with everything, so it
  // would slip through range checks written as "too small or too large".
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

// Gives at least one part, even for empty text, and keeps empty parts: "a,,b" gives three. The
// parts are views into the caller's text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

// A BCP 47 style code: a 2-3 letter language, then up to four 2-8 character subtags.
// Returns it with the usual casing ("pt_br" -> "pt-BR", "zh-hant-tw" -> "zh-Hant-TW").
std::optional<std::string> NormaliseLocaleCode(std::string_view text) {
  // The parts below are views into this copy, so it has to live until the result has been built.
  std::string unified(text);
  std::replace(unified.begin(), unified.end(), '_', '-');
  auto parts = Split(unified, '-');
  // One language and at most four subtags. Split gives at least one part, which makes parts[0]
  // valid in the next check.
  if (parts.size() > 5) return std::nullopt;
  if (parts[0].size() < 2 || parts[0].size() > 3 || !AllOf(parts[0], std::isalpha)) return std::nullopt;
  std::string out = Lower(parts[0]);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    // The lower bound also refuses the empty part left by a doubled or trailing separator, as in
    // "en-" or "en--US".
    if (part.size() < 2 || part.size() > 8 || !AllOf(part, std::isalnum)) return std::nullopt;
    out += '-';
    // Casing goes by length: two letters are upper-cased like a region, four letters get a leading
    // capital like a script, and the rest is lower-cased. The digits of "es-419" come through
    // unchanged.
    if (part.size() == 2 && AllOf(part, std::isalpha)) {
      out += Upper(part);
    } else if (part.size() == 4 && AllOf(part, std::isalpha)) {
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(part[0])));
      out += Lower(part.substr(1));
    } else {
      out += Lower(part);
    }
  }
  return out;
}

struct LanguageCode {
  std::string_view code;
  std::string_view name;
};

// Searched from the top by SystemLanguageForCode. Several codes may share a name, such as "he" and
// "iw" for Hebrew. Chinese is absent because its name depends on script and region, and since the
// codes here have two letters, a three-letter code ends up as "Unknown".
constexpr std::array kLanguageCodes = {
    LanguageCode{"af", "Afrikaans"},  LanguageCode{"ar", "Arabic"},      LanguageCode{"eu", "Basque"},
    LanguageCode{"be", "Belarusian"}, LanguageCode{"bg", "Bulgarian"},   LanguageCode{"ca", "Catalan"},
    LanguageCode{"cs", "Czech"},      LanguageCode{"da", "Danish"},      LanguageCode{"nl", "Dutch"},
    LanguageCode{"en", "English"},    LanguageCode{"et", "Estonian"},    LanguageCode{"fo", "Faroese"},
    LanguageCode{"fi", "Finnish"},    LanguageCode{"fr", "French"},      LanguageCode{"de", "German"},
    LanguageCode{"el", "Greek"},      LanguageCode{"he", "Hebrew"},      LanguageCode{"iw", "Hebrew"},
    LanguageCode{"hu", "Hungarian"},  LanguageCode{"is", "Icelandic"},   LanguageCode{"id", "Indonesian"},
    LanguageCode{"in", "Indonesian"}, LanguageCode{"it", "Italian"},     LanguageCode{"ja", "Japanese"},
    LanguageCode{"ko", "Korean"},     LanguageCode{"lv", "Latvian"},     LanguageCode{"lt", "Lithuanian"},
    LanguageCode{"no", "Norwegian"},  LanguageCode{"nb", "Norwegian"},   LanguageCode{"nn", "Norwegian"},
    LanguageCode{"pl", "Polish"},     LanguageCode{"pt", "Portuguese"},  LanguageCode{"ro", "Romanian"},
    LanguageCode{"ru", "Russian"},    LanguageCode{"sh", "SerboCroatian"}, LanguageCode{"sr", "SerboCroatian"},
    LanguageCode{"hr", "SerboCroatian"}, LanguageCode{"bs", "SerboCroatian"}, LanguageCode{"sk", "Slovak"},
    LanguageCode{"sl", "Slovenian"},  LanguageCode{"es", "Spanish"},     LanguageCode{"sv", "Swedish"},
    LanguageCode{"th", "Thai"},       LanguageCode{"tr", "Turkish"},     LanguageCode{"uk", "Ukrainian"},
    LanguageCode{"vi", "Vietnamese"}, LanguageCode{"hi", "Hindi"},
};

std::string JoinKeys() {
  std::string out;
  for (auto key : DeviceInfo::OverrideKeys()) {
    if (!out.empty()) out += ", ";
    out += key;
  }
  return out;
}

}  // namespace

// The switch has no default, so a compiler can warn when an enumerator is added without a name.
// The "?" is reached only by a value outside the enumeration.
const char* NetworkReachabilityName(NetworkReachability reachability) {
  switch (reachability) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  return "?";
}

// The names the "language" key accepts as they stand. Plain "Chinese" can be chosen there, but
// SystemLanguageForCode answers with the simplified or traditional name instead.
const std::vector<std::string_view>& DeviceInfo::SystemLanguageNames() {
  static const std::vector<std::string_view> names = {
      "Afrikaans", "Arabic",     "Basque",     "Belarusian", "Bulgarian",     "Catalan",   "Chinese",
      "Czech",     "Danish",     "Dutch",      "English",    "Estonian",      "Faroese",   "Finnish",
      "French",    "German",     "Greek",      "Hebrew",     "Hungarian",     "Icelandic", "Indonesian",
      "Italian",   "Japanese",   "Korean",     "Latvian",    "Lithuanian",    "Norwegian", "Polish",
      "Portuguese", "Romanian",  "Russian",    "SerboCroatian", "Slovak",     "Slovenian", "Spanish",
      "Swedish",   "Thai",       "Turkish",    "Ukrainian",  "Vietnamese",    "ChineseSimplified",
      "ChineseTraditional", "Hindi", "Unknown"};
  return names;
}

std::string DeviceInfo::SystemLanguageForCode(std::string_view languageCode, std::string_view region,
                                              std::string_view script) {
  std::string code = Lower(languageCode);
  // Chinese is traditional when the script is Hant or the region is TW, HK or MO, and simplified
  // otherwise: zh with TW gives "ChineseTraditional", zh alone gives "ChineseSimplified".
  if (code == "zh") {
    std::string r = Upper(region);
    bool traditional = Lower(script) == "hant" || r == "TW" || r == "HK" || r == "MO";
    return traditional ? "ChineseTraditional" : "ChineseSimplified";
  }
  for (const auto& entry : kLanguageCodes) {
    if (entry.code == code) return std::string(entry.name);
  }
  return "Unknown";
}

// Cuts the modifier and then the codeset before splitting at the underscore. "de_AT.UTF-8" becomes
// German, "de-AT" and "AT".
LocaleFacts DeviceInfo::LocaleFromPosix(std::string_view posixLocale) {
  // language[_territory][.codeset][@modifier]
  std::string_view rest = posixLocale.substr(0, posixLocale.find('@'));
  rest = rest.substr(0, rest.find('.'));
  // Runs after the codeset is gone, so "C.UTF-8" counts as "C" too. These locales name no
  // language, and English without a country stands in for them.
  if (rest.empty() || rest == "C" || rest == "POSIX") return {"English", "en", ""};
  auto underscore = rest.find('_');
  std::string_view language = rest.substr(0, underscore);
  std::string_view territory = underscore == std::string_view::npos ? std::string_view() : rest.substr(underscore + 1);
  if (language.size() < 2 || language.size() > 3 || !AllOf(language, std::isalpha)) return {"Unknown", "", ""};

  LocaleFacts facts;
  facts.systemLanguage = SystemLanguageForCode(language, territory);
  facts.localeCode = Lower(language);
  // A territory that is not two letters is left out while the language is kept: "es_419" gives the
  // code "es" and no country.
  if (territory.size() == 2 && AllOf(territory, std::isalpha)) {
    facts.country = Upper(territory);
    facts.localeCode += "-" + facts.country;
  }
  return facts;
}

// The first variable that is set and not empty decides, in the usual POSIX order of precedence. An
// empty one counts as unset, and with none set the empty locale yields English.
LocaleFacts DeviceInfo::LocaleFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return LocaleFromPosix(value);
  }
  return LocaleFromPosix("");
}

DeviceInfo::Facts DeviceInfo::Defaults() {
  // Read once: these describe the machine and do not change while the process runs.
  static const Facts machine = [] {
    Facts facts;
    std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
    // A missing file, a blank line and text with control characters all lead to the fallback name.
    facts.model = IsPlainText(product) ? product : "PC";
    char host[256] = {};
    // The buffer starts zeroed and its last byte is kept out of the call, so the name is
    // terminated even if gethostname cuts it short.
    if (::gethostname(host, sizeof host - 1) == 0 && IsPlainText(host)) {
      facts.name = host;
    } else {
      facts.name = "Linux PC";
    }
    facts.type = "Desktop";
    struct utsname uts {};
    if (::uname(&uts) == 0) {
      facts.os = std::string(uts.sysname) + " " + uts.release;
      facts.osVersion = NumericVersion(uts.release);
    } else {
      facts.os = "Linux";
    }
    facts.processor = CpuModelName();
    // hardware_concurrency may return 0 when the count is unknown; callers get at least 1.
    facts.processorCount = std::max(1u, std::thread::hardware_concurrency());
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf reports failure as -1, in which case the memory figure keeps its default.
    if (pages > 0 && pageSize > 0) {
      // The product is formed in long long and capped before it is narrowed to int. For example,
      // 4194304 pages of 4096 bytes are 16 GiB and give 16384.
      facts.memoryMb = static_cast<int>(std::min<long long>(static_cast<long long>(pages) * pageSize / (1024 * 1024),
                                                            std::numeric_limits<int>::max()));
    }
    return facts;
  }();
  Facts facts = machine;
  // Unlike the machine facts, the locale is worked out on each call, so a Reset picks up
  // environment variables changed since the last one.
  facts.locale = LocaleFromEnvironment();
  return facts;
}

DeviceInfo::DeviceInfo() : _facts(Defaults()) {}

DeviceInfo& DeviceInfo::Instance() {
  // Built on first use, so the instance is ready however early in program start something asks for
  // it.
  static DeviceInfo instance;
  return instance;
}

namespace {
// The variable exists for its initialiser, which registers the hook at program load. The instance
// is only looked up when the hook runs.
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Register([] { DeviceInfo::Instance().Reset(); });
}  // namespace

// Puts back the detected facts, dropping what setters and overrides changed, and forgets the
// cached device id so that the next request goes to the file again. Network listeners stay
// registered and are not called.
void DeviceInfo::Reset() {
  Facts defaults = Defaults();
  // Both mutexes are taken in one step, which avoids a deadlock whatever order other code locks
  // them in. The defaults are worked out beforehand to keep the locked part short.
  std::scoped_lock lock(_mutex, _idMutex);
  _facts = std::move(defaults);
  _storedIdFolder.clear();
  _storedId.clear();
}

int DeviceInfo::ScreenWidth() const {
  std::lock_guard lock(_mutex);
  return _facts.width;
}

int DeviceInfo::ScreenHeight() const {
  std::lock_guard lock(_mutex);
  return _facts.height;
}

float DeviceInfo::Dpi() const {
  std::lock_guard lock(_mutex);
  return _facts.dpi;
}

// Without a set area the whole screen is returned; otherwise the area is cut to the screen. It
// needs a screen size of at least zero, because std::clamp requires its lower bound not to exceed
// the upper.
SafeAreaRect DeviceInfo::SafeArea() const {
  std::lock_guard lock(_mutex);
  auto w = static_cast<float>(_facts.width);
  auto h = static_cast<float>(_facts.height);
  if (!_facts.safeArea) return {0, 0, w, h};
  const SafeAreaRect& a = *_facts.safeArea;
  // Clamps the edges and derives the size from them, so the part outside is cut off and the rest
  // stays in place. On a 1080x1920 screen, an area at y 60 with height 2000 has edges 60 and 1920
  // and so a height of 1860. An area wholly outside gets zero size.
  float x0 = std::clamp(a.x, 0.0f, w), y0 = std::clamp(a.y, 0.0f, h);
  float x1 = std::clamp(a.x + a.width, 0.0f, w), y1 = std::clamp(a.y + a.height, 0.0f, h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Each getter returns a copy made under the lock, so the caller keeps no reference to a field that
// another thread may replace. The field is pasted as text, which lets it name a nested member such
// as locale.country.
#define SPOTDIFF_DEVICE_GETTER(Type, Name, field) \
  Type DeviceInfo::Name() const {                 \
    std::lock_guard lock(_mutex);                 \
    return _facts.field;                          \
  }

SPOTDIFF_DEVICE_GETTER(std::string, DeviceModel, model)
SPOTDIFF_DEVICE_GETTER(std::string, DeviceName, name)
SPOTDIFF_DEVICE_GETTER(std::string, DeviceType, type)
SPOTDIFF_DEVICE_GETTER(std::string, OperatingSystem, os)
SPOTDIFF_DEVICE_GETTER(std::string, OsVersion, osVersion)
SPOTDIFF_DEVICE_GETTER(std::string, ProcessorType, processor)
SPOTDIFF_DEVICE_GETTER(int, ProcessorCount, processorCount)
SPOTDIFF_DEVICE_GETTER(int, SystemMemoryMb, memoryMb)
SPOTDIFF_DEVICE_GETTER(std::string, SystemLanguage, locale.systemLanguage)
SPOTDIFF_DEVICE_GETTER(std::string, LocaleCode, locale.localeCode)
SPOTDIFF_DEVICE_GETTER(std::string, Country, locale.country)
SPOTDIFF_DEVICE_GETTER(std::string, AppVersion, appVersion)
SPOTDIFF_DEVICE_GETTER(std::string, AppIdentifier, appIdentifier)
SPOTDIFF_DEVICE_GETTER(NetworkReachability, InternetReachability, reachability)
SPOTDIFF_DEVICE_GETTER(bool, IsTablet, tablet)

#undef SPOTDIFF_DEVICE_GETTER

std::string DeviceInfo::UniqueDeviceId() {
  {
    // A set id wins over the file. This lock ends with the block, so the file work below does not
    // hold up the other getters.
    std::lock_guard lock(_mutex);
    if (_facts.deviceId) return *_facts.deviceId;
  }
  // Held through reading and writing, so two threads asking for the first time cannot each create
  // an id.
  std::lock_guard lock(_idMutex);
  auto folder = Paths::PersistentDataPath();
  // The cached id belongs to one folder. If the persistent data path has changed since, the id is
  // looked up again in the new place.
  if (!_storedId.empty() && _storedIdFolder == folder.string()) return _storedId;

  auto path = folder / kDeviceIdFile;
  std::string id;
  if (FileSystem::Exists(path)) {
    auto text = FileSystem::ReadText(path, 4096);
    std::string stored = text ? Trim(*text) : std::string();
    // Unreadable or malformed content leaves id empty, and the step below then replaces the file.
    if (IsDeviceId(stored)) {
      id = stored;
    } else {
      Log::Warning("DeviceInfo: the stored device id in '" + path.string() + "' is unusable (" +
                   (text ? std::string("bad content") : text.error) + "); making a new one");
    }
  }
  if (id.empty()) {
    // The newline written after the id is removed again by Trim when the file is read.
    id = NewDeviceId();
    std::string error;
    // Without the file the id still holds for this run, but the next start makes another.
    if (!FileSystem::WriteFileAtomic(path, id + "\n", &error)) {
      Log::Error("DeviceInfo: cannot store the device id: " + error);
    }
  }
  // Cached even when the write failed, which is what keeps the id steady until a Reset or a change
  // of folder.
  _storedIdFolder = folder.string();
  _storedId = id;
  return id;
}

// Stores the numbers as given; the range checks belong to the override table. Both change under
// one lock, so SafeArea and SmallestWidthDp cannot combine an old width with a new height.
void DeviceInfo::SetScreenSize(int width, int height) {
  std::lock_guard lock(_mutex);
  _facts.width = width;
  _facts.height = height;
}

void DeviceInfo::SetDpi(float dpi) {
  std::lock_guard lock(_mutex);
  _facts.dpi = dpi;
}

// The area is kept as given and cut to the screen only when read, so it may be set before the
// screen size is.
void DeviceInfo::SetSafeArea(SafeAreaRect area) {
  std::lock_guard lock(_mutex);
  _facts.safeArea = area;
}

void DeviceInfo::ClearSafeArea() {
  std::lock_guard lock(_mutex);
  _facts.safeArea.reset();
}

// For the device id, which is optional, any stored value counts as set, even an empty string.
// UniqueDeviceId then ignores the file until Reset.
#define SPOTDIFF_DEVICE_TEXT_SETTER(Name, field) \
  void DeviceInfo::Name(std::string value) {     \
    std::lock_guard lock(_mutex);                \
    _facts.field = std::move(value);             \
  }

SPOTDIFF_DEVICE_TEXT_SETTER(SetDeviceModel, model)
SPOTDIFF_DEVICE_TEXT_SETTER(SetDeviceName, name)
SPOTDIFF_DEVICE_TEXT_SETTER(SetDeviceType, type)
SPOTDIFF_DEVICE_TEXT_SETTER(SetUniqueDeviceId, deviceId)
SPOTDIFF_DEVICE_TEXT_SETTER(SetSystemLanguage, locale.systemLanguage)
SPOTDIFF_DEVICE_TEXT_SETTER(SetLocaleCode, locale.localeCode)
SPOTDIFF_DEVICE_TEXT_SETTER(SetCountry, locale.country)
SPOTDIFF_DEVICE_TEXT_SETTER(SetAppVersion, appVersion)
SPOTDIFF_DEVICE_TEXT_SETTER(SetAppIdentifier, appIdentifier)

#undef SPOTDIFF_DEVICE_TEXT_SETTER

void DeviceInfo::SetOperatingSystem(std::string text, std::string version) {
  std::lock_guard lock(_mutex);
  _facts.os = std::move(text);
  _facts.osVersion = std::move(version);
}

void DeviceInfo::SetInternetReachability(NetworkReachability reachability) {
  {
    std::lock_guard lock(_mutex);
    _facts.reachability = reachability;
    // Drops an explicit connection list, which could contradict the new state. NetworkConnections
    // then derives its answer from the reachability.
    _facts.connections.reset();
  }
  // Called after the lock is released, so a listener can use the getters and setters. It runs even
  // when the new state equals the old one.
  NotifyNetworkListeners();
}

const std::vector<std::string_view>& DeviceInfo::NetworkConnectionKinds() {
  static const std::vector<std::string_view> kinds{"wifi", "mobile", "ethernet", "vpn", "bluetooth", "other"};
  return kinds;
}

// An explicit list is returned as stored. Otherwise the reachability stands for one kind: local
// network gives "wifi", carrier gives "mobile", and not reachable gives an empty list.
std::vector<std::string> DeviceInfo::NetworkConnections() const {
  std::lock_guard lock(_mutex);
  if (_facts.connections) return *_facts.connections;
  switch (_facts.reachability) {
    case NetworkReachability::ReachableViaLocalAreaNetwork: return {"wifi"};
    case NetworkReachability::ReachableViaCarrierDataNetwork: return {"mobile"};
    case NetworkReachability::NotReachable: return {};
  }
  return {};
}

// Drops kinds that are not in NetworkConnectionKinds without a message, then derives the
// reachability from what remains. Duplicates are kept here; the "network" key removes them before
// calling.
void DeviceInfo::SetNetworkConnections(std::vector<std::string> connections) {
  const auto& kinds = NetworkConnectionKinds();
  std::erase_if(connections, [&](const std::string& kind) {
    return std::find(kinds.begin(), kinds.end(), kind) == kinds.end();
  });
  auto has = [&](std::string_view kind) {
    return std::find(connections.begin(), connections.end(), kind) != connections.end();
  };
  {
    std::lock_guard lock(_mutex);
    // Wifi or ethernet outranks mobile, and the other kinds do not count: mobile with vpn is a
    // carrier network, vpn alone is not reachable. This has to come before the list is moved away
    // below, since has() reads it.
    _facts.reachability = has("wifi") || has("ethernet") ? NetworkReachability::ReachableViaLocalAreaNetwork
                          : has("mobile")                ? NetworkReachability::ReachableViaCarrierDataNetwork
                                                         : NetworkReachability::NotReachable;
    _facts.connections = std::move(connections);
  }
  NotifyNetworkListeners();
}

// Returns the id that RemoveNetworkListener needs. Ids count upwards and are not reused after a
// removal. The listener must hold a callable, as calling an empty std::function throws.
int DeviceInfo::AddNetworkListener(std::function<void()> listener) {
  std::lock_guard lock(_listenerMutex);
  const int id = _nextListenerId++;
  _networkListeners.emplace(id, std::move(listener));
  return id;
}

void DeviceInfo::RemoveNetworkListener(int id) {
  std::lock_guard lock(_listenerMutex);
  _networkListeners.erase(id);
}

// Copies the listeners under the lock and calls them without it, so a listener may add or remove
// listeners. Such changes show from the next notification on; the one in progress works through
// its copy.
void DeviceInfo::NotifyNetworkListeners() {
  std::vector<std::function<void()>> listeners;
  {
    std::lock_guard lock(_listenerMutex);
    for (const auto& [id, listener] : _networkListeners) listeners.push_back(listener);
  }
  for (const auto& listener : listeners) listener();
}

std::string DeviceInfo::AndroidId() {
  {
    std::lock_guard lock(_mutex);
    if (_facts.androidId) return *_facts.androidId;
  }
  // Stable with the device id: FNV-1a of it, as 16 lower-case hexadecimal digits.
  std::uint64_t hash = 14695981039346656037ull;
  // UniqueDeviceId locks the facts itself, so it is called after the block above has released
  // them. The unsigned product wraps at 64 bits, as the hash intends.
  for (unsigned char c : UniqueDeviceId()) hash = (hash ^ c) * 1099511628211ull;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string id(16, '0');
  // Fills from the right, one digit per four bits, so the highest digit comes first and leading
  // zeros stay.
  for (int i = 15; i >= 0; --i, hash >>= 4) id[static_cast<std::size_t>(i)] = kDigits[hash & 15];
  return id;
}

std::string DeviceInfo::AdvertisingId() const {
  std::lock_guard lock(_mutex);
  return _facts.advertisingId;
}

int DeviceInfo::AndroidSdk() const {
  std::lock_guard lock(_mutex);
  return _facts.androidSdk;
}

// A set value is returned unchanged, even for a tablet. Otherwise the shorter side is converted at
// 160 dpi to one dp: 1080x1920 at 480 dpi has density 3 and gives 360, which a tablet raises to
// 600.
int DeviceInfo::SmallestWidthDp() const {
  std::lock_guard lock(_mutex);
  if (_facts.smallestWidthDp) return *_facts.smallestWidthDp;
  // A dpi of zero or less cannot be divided by, so one pixel then counts as one dp.
  const float density = _facts.dpi > 0 ? _facts.dpi / 160.0f : 1.0f;
  const int dp = static_cast<int>(std::lround(static_cast<float>(std::min(_facts.width, _facts.height)) / density));
  return _facts.tablet ? std::max(dp, 600) : dp;
}

void DeviceInfo::SetAndroidId(std::string id) {
  std::lock_guard lock(_mutex);
  _facts.androidId = std::move(id);
}

void DeviceInfo::SetAdvertisingId(std::string id) {
  std::lock_guard lock(_mutex);
  _facts.advertisingId = std::move(id);
}

void DeviceInfo::SetAndroidSdk(int sdk) {
  std::lock_guard lock(_mutex);
  _facts.androidSdk = sdk;
}

// Passing nullopt returns to the value derived from screen size and dpi.
void DeviceInfo::SetSmallestWidthDp(std::optional<int> dp) {
  std::lock_guard lock(_mutex);
  _facts.smallestWidthDp = dp;
}

void DeviceInfo::SetProcessor(std::string type, int cores) {
  std::lock_guard lock(_mutex);
  _facts.processor = std::move(type);
  _facts.processorCount = cores;
}

void DeviceInfo::SetSystemMemoryMb(int megabytes) {
  std::lock_guard lock(_mutex);
  _facts.memoryMb = megabytes;
}

void DeviceInfo::SetTablet(bool tablet) {
  std::lock_guard lock(_mutex);
  _facts.tablet = tablet;
}

// One row per key: how a value is checked and applied. A refusal names what was expected and
// changes nothing.
struct DeviceInfo::Override {
  std::string_view key;
  // A plain function pointer, so a row's lambda cannot capture and gets the device passed in. It
  // fills why only when it returns false.
  bool (*apply)(DeviceInfo& device, std::string_view value, std::string& why);
};

namespace {

// Printable text for a named fact, or the reason it is refused.
bool PlainText(std::string_view what, std::string_view value, std::string& why) {
  if (IsPlainText(value)) return true;
  why = std::string(what) + " must be 1 to " + std::to_string(kMaxTextLength) + " printable characters";
  return false;
}

// Leaves out untouched when the value is refused.
bool Pixels(std::string_view value, int& out, std::string& why) {
  auto n = ParseNumber<int>(value);
  if (!n || *n < 1 || *n > kMaxScreenPixels) {
    why = "expected a whole number of pixels from 1 to " + std::to_string(kMaxScreenPixels);
    return false;
  }
  out = *n;
  return true;
}

bool AllowedChars(std::string_view value, std::size_t maxSize, std::string_view extra) {
  return !value.empty() && value.size() <= maxSize && std::all_of(value.begin(), value.end(), [&](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || extra.find(c) != std::string_view::npos;
  });
}

}  // namespace

// The single list of keys: OverrideKeys, the registration with DeviceSettings and the unknown-key
// message all follow from it. Lookup takes the first match, so a key must appear once.
const std::vector<DeviceInfo::Override>& DeviceInfo::Overrides() {
  using Why = std::string;
  // Built on first call, because the registration below already needs the table while the
  // program's static objects are being initialised.
  static const std::vector<Override> table = {
      {"width",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         int n = 0;
         if (!Pixels(v, n, why)) return false;
         // Writes the field directly, because SetScreenSize would replace the height as well.
         std::lock_guard lock(d._mutex);
         d._facts.width = n;
         return true;
       }},
      {"height",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         int n = 0;
         if (!Pixels(v, n, why)) return false;
         std::lock_guard lock(d._mutex);
         d._facts.height = n;
         return true;
       }},
      {"dpi",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         auto n = ParseNumber<float>(v);
         if (!n || *n <= 0 || *n > 2000) {
           why = "expected a number above 0 and at most 2000";
           return false;
         }
         d.SetDpi(*n);
         return true;
       }},
      {"safe-area",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         auto parts = Split(v, ',');
         std::array<float, 4> numbers{};
         bool good = parts.size() == 4;
         for (std::size_t i = 0; good && i < 4; ++i) {
           auto n = ParseNumber<float>(Trim(parts[i]));
           // The first bad number ends the loop. Positions 0 and 1 may be zero, while width and
           // height must be above it. Each part is trimmed, so "0, 60, 1080, 1800" is accepted.
           good = n && *n >= 0 && *n <= kMaxScreenPixels && (i < 2 || *n > 0);
           if (good) numbers[i] = *n;
         }
         if (!good) {
           why = "expected x,y,w,h in pixels, x and y at least 0, w and h above 0";
           return false;
         }
         // The area is not compared with the current screen, so the order of the safe-area, width
         // and height keys does not matter; SafeArea does the cutting.
         d.SetSafeArea({numbers[0], numbers[1], numbers[2], numbers[3]});
         return true;
       }},
      {"model",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         if (!PlainText("the model", v, why)) return false;
         d.SetDeviceModel(std::string(v));
         return true;
       }},
      {"brand",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         if (!PlainText("the brand", v, why)) return false;
         // The brand is kept as the device name, so this key changes what DeviceName returns.
         d.SetDeviceName(std::string(v));
         return true;
       }},
      {"device-type",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         if (!PlainText("the device type", v, why)) return false;
         d.SetDeviceType(std::string(v));
         return true;
       }},
      {"os",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         if (!PlainText("the operating system", v, why)) return false;
         // SetOperatingSystem would overwrite the version too, so only the text is replaced here.
         std::lock_guard lock(d._mutex);
         d._facts.os = std::string(v);
         return true;
       }},
      {"os-version",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         if (v.empty() || v.size() > 32 || !std::all_of(v.begin(), v.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || c == '.';
             })) {
           why = "expected a version of digits and dots, like 13.0";
           return false;
         }
         std::lock_guard lock(d._mutex);
         d._facts.osVersion = std::string(v);
         return true;
       }},
      {"device-id",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         if (!IsDeviceId(v)) {
           why = "expected 1 to 64 letters, digits or dashes";
           return false;
         }
         d.SetUniqueDeviceId(std::string(v));
         return true;
       }},
      {"language",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         // Names are tried first, ignoring case, and stored in the list's spelling: "french"
         // becomes "French". Only other input is read as a code.
         for (auto name : SystemLanguageNames()) {
           if (Lower(name) == Lower(v)) {
             d.SetSystemLanguage(std::string(name));
             return true;
           }
         }
         auto code = NormaliseLocaleCode(v);
         if (!code) {
           std::string names;
           for (auto name : SystemLanguageNames()) names += (names.empty() ? "" : ", ") + std::string(name);
           why = "expected a language code like fr or one of: " + names;
           return false;
         }
         auto parts = Split(*code, '-');
         // Takes the region from the last part if it has two characters and the script from the
         // second if it has four. "zh-Hant-TW" gives TW and Hant, hence "ChineseTraditional". The
         // views point into code, which outlives them.
         std::string_view region = parts.size() > 1 && parts.back().size() == 2 ? parts.back() : std::string_view();
         std::string_view script = parts.size() > 1 && parts[1].size() == 4 ? parts[1] : std::string_view();
         // A language the engine has no name for is reported as a phone does: "Unknown", with the
         // code as the device language, which the game matches against its own list.
         std::string name = SystemLanguageForCode(parts[0], region, script);
         // Has to precede the move of name below. For a language with a name the locale code stays
         // as it was.
         if (name == "Unknown") d.SetLocaleCode(*code);
         d.SetSystemLanguage(std::move(name));
         return true;
       }},
      {"locale",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         auto code = NormaliseLocaleCode(v);
         if (!code) {
           why = "expected a locale code like en, pt-BR or zh-Hant-TW";
           return false;
         }
         // Changes only the code; the system language and the country have keys of their own.
         d.SetLocaleCode(std::move(*code));
         return true;
       }},
      {"country",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         if (v.size() != 2 || !AllOf(v, std::isalpha)) {
           why = "expected a two-letter country code";
           return false;
         }
         d.SetCountry(Upper(v));
         return true;
       }},
      {"app-version",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         if (!AllowedChars(v, 64, ".-_+")) {
           why = "expected a version like 1.2.3 (letters, digits and . - _ +)";
           return false;
         }
         d.SetAppVersion(std::string(v));
         return true;
       }},
      {"app-id",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         if (!AllowedChars(v, kMaxTextLength, "._-")) {
           why = "expected an identifier like com.example.app";
           return false;
         }
         d.SetAppIdentifier(std::string(v));
         return true;
       }},
      {"reachability",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         if (v == "none") {
           d.SetInternetReachability(NetworkReachability::NotReachable);
         } else if (v == "carrier") {
           d.SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
         } else if (v == "wifi") {
           d.SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
         } else {
           why = "expected none, carrier or wifi";
           return false;
         }
         return true;
       }},
      {"tablet",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         if (v != "0" && v != "1") {
           why = "expected 0 or 1";
           return false;
         }
         d.SetTablet(v == "1");
         return true;
       }},
      {"network",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         std::vector<std::string> kinds;
         // "none" leaves the list empty, which SetNetworkConnections turns into not reachable.
         if (v != "none") {
           const auto& known = NetworkConnectionKinds();
           for (std::string_view part : Split(v, ',')) {
             std::string kind = Lower(Trim(part));
             // One unknown kind refuses the whole value, and nothing has been stored by then.
             if (std::find(known.begin(), known.end(), kind) == known.end()) {
               why = "expected none or kinds joined by commas (wifi, mobile, ethernet, vpn, bluetooth, other)";
               return false;
             }
             // Keeps the first of each kind in the order given: "WiFi, vpn, wifi" becomes wifi and
             // vpn.
             if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(std::move(kind));
           }
         }
         d.SetNetworkConnections(std::move(kinds));
         return true;
       }},
      {"android-id",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         // Any printable text: the framework's validity test decides what a phone's id may be.
         if (!PlainText("the Android id", v, why)) return false;
         d.SetAndroidId(std::string(v));
         return true;
       }},
      {"ad-id",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         if (!AllowedChars(v, 64, "-")) {
           why = "expected an advertising id of letters, digits and dashes";
           return false;
         }
         d.SetAdvertisingId(std::string(v));
         return true;
       }},
      {"android-sdk",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         auto n = ParseNumber<int>(v);
         if (!n || *n < 1 || *n > 100) {
           why = "expected an API level from 1 to 100";
           return false;
         }
         d.SetAndroidSdk(*n);
         return true;
       }},
      {"smallest-width-dp",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         auto n = ParseNumber<int>(v);
         if (!n || *n < 1 || *n > kMaxScreenPixels) {
           why = "expected a width in dp from 1 to " + std::to_string(kMaxScreenPixels);
           return false;
         }
         d.SetSmallestWidthDp(*n);
         return true;
       }},
      {"memory-mb",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         auto n = ParseNumber<int>(v);
         if (!n || *n < 1 || *n > 16 * 1024 * 1024) {
           why = "expected megabytes from 1 to 16777216";
           return false;
         }
         d.SetSystemMemoryMb(*n);
         return true;
       }},
      {"cpu",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         if (!PlainText("the processor", v, why)) return false;
         // SetProcessor replaces both halves, so the current core count is read and passed back.
         // The cpu-cores key does the same with the processor's name.
         d.SetProcessor(std::string(v), d.ProcessorCount());
         return true;
       }},
      {"cpu-cores",
       [](DeviceInfo& d, std::string_view v, Why& why) {
         auto n = ParseNumber<int>(v);
         if (!n || *n < 1 || *n > 1024) {
           why = "expected a number of cores from 1 to 1024";
           return false;
         }
         d.SetProcessor(d.ProcessorType(), *n);
         return true;
       }},
  };
  return table;
}

const std::vector<std::string_view>& DeviceInfo::OverrideKeys() {
  static const std::vector<std::string_view> keys = [] {
    std::vector<std::string_view> out;
    // The views point at string literals, so the keys stay valid for the whole run.
    for (const Override& row : Overrides()) out.push_back(row.key);
    return out;
  }();
  return keys;
}

namespace {
// The device's facts take the keys without a prefix.
[[maybe_unused]] const bool kDeviceSettingsRegistered = [] {
  std::vector<DeviceSettings::Key> keys;
  for (std::string_view key : DeviceInfo::OverrideKeys()) {
    // The key is captured by value, as a view of a literal, and the instance is fetched only when
    // a value is applied.
    keys.push_back({key, [key](std::string_view value, std::string& why) {
                      return DeviceInfo::Instance().ApplyOverrideOrWhy(key, value, why);
                    }});
  }
  return DeviceSettings::Register("", std::move(keys));
}();

// The run's random seed (engine::Random) rides on the same road: "--device seed=N".
[[maybe_unused]] const bool kSeedSettingRegistered = DeviceSettings::Register(
    "", {{"seed", [](std::string_view value, std::string& why) {
            // Parsing into 32 unsigned bits enforces the range by itself: "-1" and "4294967296"
            // are both refused.
            auto seed = ParseNumber<std::uint32_t>(value);
            if (!seed) {
              why = "expected a whole number from 0 to 4294967295";
              return false;
            }
            Random::SetRunSeed(*seed);
            return true;
          }}});
}  // namespace

// Hands the value to the first row with this key; that row either stores it or explains the
// refusal in why. An unknown key is answered with the list of keys in the table.
bool DeviceInfo::ApplyOverrideOrWhy(std::string_view key, std::string_view value, std::string& why) {
  for (const Override& row : Overrides())
    if (row.key == key) return row.apply(*this, value, why);
  why = "unknown key '" + std::string(key) + "' (known: " + JoinKeys() + ")";
  return false;
}

// Puts the option in front of the reason, as in "--device width=0: expected a whole number of
// pixels from 1 to 16384". The message goes to error if the caller gave one and to the log
// otherwise; on success error is left alone.
bool DeviceInfo::ApplyOverride(std::string_view key, std::string_view value, std::string* error) {
  std::string why;
  if (ApplyOverrideOrWhy(key, value, why)) return true;
  std::string problem = "--device " + std::string(key) + "=" + std::string(value) + ": " + why;
  if (error) {
    *error = std::move(problem);
  } else {
    Log::Error(problem);
  }
  return false;
}

}  // namespace engine
