/*
 * Answers questions about the device from one process-wide cache of the agent, the fact record and
 * the current activity. The text facts go through Fact, which prefers the agent's record and turns
 * to the engine, the clock or an empty text when there is none. Tablet, Android id and advertising
 * id questions go to the agent each time. Java calls run under a ScopedJavaAttach with the mutex
 * released, since the agent may call back into CurrentActivity, which takes the same mutex.
 */
#include "framework/core/device/PlatformUtils.h"

#include <unicode/locid.h>

#include <ctime>
#include <mutex>

#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "framework/core/device/DeviceAgentAndroid.h"
#include "framework/core/log/Log.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaVm.h"

namespace mavo::sdk::framework {
namespace {

// The mutex guards the three fields below it. It is not recursive, so a function holding it must
// not call another that locks it.
struct Cache {
  std::mutex mutex;
  std::shared_ptr<IDeviceAgent> agent;
  std::optional<MavoDeviceInfo> info;
  platform::native::JavaObject activity;
};

Cache& Shared() {
  static Cache* cache = new Cache();  // its activity handle may be asked for during teardown
  return *cache;
}

// The constant exists for its initialiser, which registers the reset during static initialisation;
// nothing reads its value.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { PlatformUtils::Reset(); });

template <class Pick, class Fallback>
std::string Fact(Pick pick, Fallback fallback) {
  // The fallback is for a missing record only: an empty field in a present record is returned as
  // it is.
  if (auto info = PlatformUtils::GetDeviceInfo()) return pick(*info);
  return fallback();
}

engine::DeviceInfo& Engine() { return engine::DeviceInfo::Instance(); }

}  // namespace

std::shared_ptr<IDeviceAgent> PlatformUtils::DeviceAgent() {
  {
    std::lock_guard lock(Shared().mutex);
    if (Shared().agent) return Shared().agent;
  }
  // Made outside the lock: the agent's construction calls the Java side.
  platform::native::ScopedJavaAttach attach;
  auto agent = std::make_shared<DeviceAgentAndroid>();
  std::lock_guard lock(Shared().mutex);
  // Two threads may both get here with a new agent; the first one stored wins and both return it.
  if (!Shared().agent) Shared().agent = std::move(agent);
  return Shared().agent;
}

std::optional<MavoDeviceInfo> PlatformUtils::GetDeviceInfo() {
  {
    std::lock_guard lock(Shared().mutex);
    if (Shared().info) return Shared().info;
  }
  platform::native::ScopedJavaAttach attach;  // a worker may ask; the facts are the same
  auto info = DeviceAgent()->GetDeviceInfo();
  // None is not cached, so a failed read is tried again on the next call.
  if (info) {
    std::lock_guard lock(Shared().mutex);
    Shared().info = info;
  }
  return info;
}

std::string PlatformUtils::Brand() {
  return Fact([](const MavoDeviceInfo& i) { return i.Brand; }, [] { return Engine().DeviceName(); });
}
std::string PlatformUtils::Model() {
  return Fact([](const MavoDeviceInfo& i) { return i.Model; }, [] { return Engine().DeviceModel(); });
}
std::string PlatformUtils::Language() {
  return Fact([](const MavoDeviceInfo& i) { return i.Language; }, [] { return std::string(); });
}
std::string PlatformUtils::TimeZone() {
  return Fact([](const MavoDeviceInfo& i) { return i.TimeZone; },
              [] {
                const std::time_t now = std::time(nullptr);
                std::tm local{};
                localtime_r(&now, &local);
                // tm_gmtoff counts seconds east of UTC and includes daylight saving when it is in
                // force at that moment.
                return UtcOffsetText(local.tm_gmtoff);
              });
}
std::string PlatformUtils::Local() {
  return Fact([](const MavoDeviceInfo& i) { return i.Local; },
              [] {
                const std::string country = Engine().Country();
                if (country.empty()) return std::string();
                // ICU maps the two-letter country to its three-letter code, "US" to "USA".
                return std::string(icu::Locale("", country.c_str()).getISO3Country());
              });
}
std::string PlatformUtils::CountryCode() {
  return Fact([](const MavoDeviceInfo& i) { return i.CountryCode; }, [] { return Engine().Country(); });
}
std::string PlatformUtils::DeviceType() {
  return Fact([](const MavoDeviceInfo& i) { return i.DeviceType; }, [] { return Engine().DeviceType(); });
}
std::string PlatformUtils::DeviceName() {
  return Fact([](const MavoDeviceInfo& i) { return i.DeviceName; }, [] { return Engine().DeviceName(); });
}
std::string PlatformUtils::OSVersion() {
  return Fact([](const MavoDeviceInfo& i) { return i.OSVersion; }, [] { return Engine().OsVersion(); });
}

std::optional<std::vector<std::string>> PlatformUtils::OSVersionInfoArray() {
  std::string version = OSVersion();
  const auto first = version.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::nullopt;
  // Trimming first keeps outer blanks out of the parts: " 13.0.1 " gives "13", "0", "1".
  version = version.substr(first, version.find_last_not_of(" \t\r\n") - first + 1);
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = version.find('.', start);
    parts.push_back(version.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) return parts;
    start = dot + 1;
  }
}

bool PlatformUtils::IsTablet() {
  platform::native::ScopedJavaAttach attach;
  return DeviceAgent()->IsTablet();
}
std::string PlatformUtils::AndroidId() {
  platform::native::ScopedJavaAttach attach;
  return DeviceAgent()->GetAndroidId();
}
std::string PlatformUtils::AndroidAdvertiserId() {
  platform::native::ScopedJavaAttach attach;
  return DeviceAgent()->GetAndroidAdvertiserId();
}

platform::native::JavaObject PlatformUtils::Android::CurrentActivity() {
  {
    std::lock_guard lock(Shared().mutex);
    if (Shared().activity) return Shared().activity;
  }
  try {
    platform::native::ScopedJavaAttach attach;
    auto activity = platform::native::JavaClass::Find(platform::native::EnginePlayer::kClassName)
                        .GetStatic<platform::native::JavaObject>("currentActivity");
    std::lock_guard lock(Shared().mutex);
    // An empty handle may be stored too; it fails the check at the top, so the next call asks
    // again.
    Shared().activity = activity;
    return activity;
  } catch (const std::exception& e) {
    Log::E(std::string("CurrentActivity : ") + e.what());
    return {};
  }
}

std::string PlatformUtils::UtcOffsetText(long offsetSeconds) {
  const bool west = offsetSeconds < 0;
  long rest = west ? -offsetSeconds : offsetSeconds;
  char text[16];
  // Only west gets a sign: 19800 gives "05:30:00" and -12600 gives "-03:30:00". Working on the
  // magnitude keeps minutes and seconds from coming out negative.
  std::snprintf(text, sizeof text, "%s%02ld:%02ld:%02ld", west ? "-" : "", rest / 3600, rest / 60 % 60, rest % 60);
  return text;
}

void PlatformUtils::Reset() {
  // Declared before the lock, so they are destroyed after it is released and the old agent and
  // activity are let go outside the mutex.
  std::shared_ptr<IDeviceAgent> agent;
  platform::native::JavaObject activity;
  std::lock_guard lock(Shared().mutex);
  agent = std::move(Shared().agent);
  activity = std::move(Shared().activity);
  Shared().info.reset();
}

}  // namespace mavo::sdk::framework
