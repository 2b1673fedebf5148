/*
 * Turns one text setting into the answers of the Java age-signals classes. SetAnswer parses the
 * text into a Setting kept in one state behind a mutex. The factory reads it to decide whether a
 * manager can be had, and checkAgeSignals reads it again to finish a PlayTask with a result or a
 * failure. Both carry their own copy of the values, so a later SetAnswer or Reset leaves objects
 * already handed out unchanged.
 */
#include "platform/playservices/AgeSignalsLibrary.h"

#include <charconv>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceSettings.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaLibraries.h"
#include "platform/native/JavaStandardLibrary.h"
#include "platform/playservices/PlayTask.h"

namespace platform::playservices {
namespace {

using native::JavaClass;
using native::JavaObject;

// kBuilder on the next line is built from this string, so their order matters: such constants are
// initialised from top to bottom.
const std::string kRequest = std::string(AgeSignalsLibrary::kPackage) + "AgeSignalsRequest";
const std::string kBuilder = kRequest + "$Builder";
const std::string kFactory = std::string(AgeSignalsLibrary::kPackage) + "AgeSignalsManagerFactory";
const std::string kManager = std::string(AgeSignalsLibrary::kPackage) + "AgeSignalsManager";
const std::string kResult = std::string(AgeSignalsLibrary::kPackage) + "AgeSignalsResult";
const std::string kException = std::string(AgeSignalsLibrary::kPackage) + "AgeSignalsException";
constexpr const char* kDate = "java.util.Date";

enum class Kind { Unsupported, Verified, Supervised, Error };
// Which fields count depends on kind: lower and upper for Supervised, code for Error. A default
// Setting is the unsupported answer, which Parse and Reset rely on.
struct Setting {
  Kind kind = Kind::Unsupported;
  int lower = 0, upper = 0, code = 0;
};

struct LibraryState {
  std::mutex mutex;
  Setting setting;
};
// A function-local static is built on first use, so it is ready even when another static
// initialiser asks for it early.
LibraryState& State() {
  static LibraryState state;
  return state;
}

class Result : public native::JavaState {
 public:
  Setting setting;
  int64_t approvalMs = 0;
};
class Failure : public native::JavaState {
 public:
  int code = 0;
};
class Date : public native::JavaState {
 public:
  explicit Date(int64_t ms) : ms(ms) {}
  int64_t ms;
};

// Takes only a complete decimal integer: from_chars must succeed and stop exactly at the end. "18"
// gives 18, while "", "18x", "+18" and a number too big for int give nothing.
std::optional<int> Number(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<Setting> Parse(std::string_view text) {
  Setting s;
  if (text == "unsupported") return s;
  if (text == "verified") return Setting{Kind::Verified};
  if (text.starts_with("supervised:")) {
    const std::string_view range = text.substr(11);
    // The first '-' separates the ends, so "13-15" gives 13 and 15. In "-1-5" it stands at
    // position 0, which leaves the lower part empty, and the text is refused.
    const auto dash = range.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    auto lower = Number(range.substr(0, dash)), upper = Number(range.substr(dash + 1));
    // Both ends must lie in 0 to 150 and in order; equal ends such as 16-16 pass. The optionals
    // are tested first because the comparisons after them dereference them.
    if (!lower || !upper || *lower < 0 || *upper < *lower || *upper > 150) return std::nullopt;
    return Setting{Kind::Supervised, *lower, *upper};
  }
  if (text.starts_with("error:")) {
    auto code = Number(text.substr(6));
    if (!code) return std::nullopt;
    return Setting{Kind::Error, 0, 0, *code};
  }
  return std::nullopt;
}

// Returns a copy taken under the lock, so callers see one consistent setting and hold no lock
// while they build Java objects or finish tasks.
Setting Current() {
  std::lock_guard lock(State().mutex);
  return State().setting;
}

// An empty optional becomes a null Java object, which is how a result says that a value does not
// apply.
JavaObject Boxed(std::optional<int> value) { return value ? native::jdk::Box(static_cast<int32_t>(*value)) : JavaObject(); }

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AgeSignalsLibrary::Reset(); });
[[maybe_unused]] const bool kJavaLibraryAdded = native::JavaLibraries::Add(&AgeSignalsLibrary::Register);
[[maybe_unused]] const bool kDeviceSettingsRegistered = engine::DeviceSettings::Register(
    "play", {{"age-signals", [](std::string_view value, std::string& why) {
            if (AgeSignalsLibrary::SetAnswer(value)) return true;
            why = "expected unsupported, verified, supervised:LOW-HIGH or error:CODE";
            return false;
          }}});
// Its name before the store's keys took their prefix.
[[maybe_unused]] const bool kOldKeyRegistered =
    engine::DeviceSettings::Register("", {engine::DeviceSettings::Renamed("age-signals", "play-age-signals")});

}  // namespace

bool AgeSignalsLibrary::SetAnswer(std::string_view setting) {
  auto parsed = Parse(setting);
  if (!parsed) return false;
  std::lock_guard lock(State().mutex);
  State().setting = *parsed;
  return true;
}

void AgeSignalsLibrary::Reset() {
  std::lock_guard lock(State().mutex);
  State().setting = Setting();
}

void AgeSignalsLibrary::Register() {
  native::JavaClassBuilder<>(kBuilder).Method("build", [](native::JavaState&) { return JavaClass::Find(kRequest).New(); }).Register();
  native::JavaClassBuilder<>(kRequest)
      .Constructor([] { return std::make_shared<native::JavaState>(); })
      .StaticMethod("builder", [] { return JavaClass::Find(kBuilder).Wrap(std::make_shared<native::JavaState>()); })
      .Register();
  native::JavaClassBuilder<Date>(kDate).Method("getTime", [](Date& self) { return self.ms; }).Register();
  native::JavaClassBuilder<Result>(kResult)
      .Method("userStatus", [](Result& self) { return Boxed(self.setting.kind == Kind::Verified ? 0 : 1); })
      .Method("ageLower", [](Result& self) {
        return Boxed(self.setting.kind == Kind::Supervised ? std::optional(self.setting.lower) : std::nullopt);
      })
      .Method("ageUpper", [](Result& self) {
        return Boxed(self.setting.kind == Kind::Supervised ? std::optional(self.setting.upper) : std::nullopt);
      })
      .Method("installId", [](Result& self) -> std::optional<std::string> {
        // The id depends on the range alone, so results for the same range agree: 13-15 gives
        // "install-13-15".
        if (self.setting.kind != Kind::Supervised) return std::nullopt;
        return "install-" + std::to_string(self.setting.lower) + "-" + std::to_string(self.setting.upper);
      })
      .Method("mostRecentApprovalDate", [](Result& self) {
        if (self.setting.kind != Kind::Supervised) return JavaObject();
        return JavaClass::Find(kDate).Wrap(std::make_shared<Date>(self.approvalMs));
      })
      .Register();
  native::JavaClassBuilder<Failure>(kException)
      .Method("getErrorCode", [](Failure& self) { return static_cast<int32_t>(self.code); })
      .Method("getMessage", [](Failure& self) { return "Age signals error " + std::to_string(self.code); })
      .Register();
  native::JavaClassBuilder<>(kManager)
      .Method("checkAgeSignals",
              [](native::JavaState&, const JavaObject& request) {
                if (!request) throw native::JavaException("java.lang.NullPointerException", "request is null");
                // Read once for both the branch and the values, so a setting changed meanwhile on
                // another thread cannot mix two answers.
                const Setting setting = Current();
                // The task is finished before it is returned, so listeners the caller adds
                // afterwards take PlayTask's path for finished tasks.
                PlayTask::Pending pending = PlayTask::Create();
                if (setting.kind == Kind::Error) {
                  auto failure = std::make_shared<Failure>();
                  failure->code = setting.code;
                  PlayTask::Fail(pending, JavaClass::Find(kException).Wrap(failure));
                } else {
                  auto result = std::make_shared<Result>();
                  result->setting = setting;
                  // The approval time is the engine clock's time of this call; without a current
                  // engine it stays 0.
                  if (engine::Engine* engine = engine::Engine::TryCurrent()) result->approvalMs = engine->GetClock().UtcNowMs();
                  PlayTask::Succeed(pending, native::JavaValue(JavaClass::Find(kResult).Wrap(result)));
                }
                return pending.task;
              })
      .Register();
  native::JavaClassBuilder<>(kFactory)
      .StaticMethod("create",
                    [](const JavaObject& activity) {
                      if (!activity) throw native::JavaException("java.lang.NullPointerException", "context is null");
                      // The unsupported case ends here with a Java exception, before there is a
                      // manager or a task that could carry an error.
                      if (Current().kind == Kind::Unsupported)
                        throw native::JavaException("java.lang.UnsupportedOperationException",
                                                    "Age signals are not available on this device");
                      return JavaClass::Find(kManager).Wrap(std::make_shared<native::JavaState>());
                    })
      .Register();
}

}  // namespace platform::playservices
