/*
 * Joins the engine's device facts and the host's time zone into one "$"-separated text and offers
 * it to Java callers as a method of a registered class. The text is put together again on each
 * call, and no state is kept here between calls. Registration starts from a constant whose
 * initialiser hands Register to JavaLibraries.
 */
#include "platform/device/DeviceInfoLibrary.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/device/DeviceInfo.h"
#include "engine/storage/FileSystem.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaLibraries.h"

namespace platform::device {
namespace {

class DeviceHelper : public native::JavaState {};

// "$" is not among the accepted characters, so a zone cannot add a ninth part to the joined text.
// A rule such as "EST5EDT,M3.2.0" fails at its comma.
bool IsZoneName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '_' || c == '-' || c == '+';
    if (!plain) return false;
  }
  return true;
}

// The zone's name as the system names it: $TZ, else /etc/timezone, else the target of
// /etc/localtime below "zoneinfo/".
std::string ZoneName() {
  if (const char* tz = std::getenv("TZ")) {
    // ":Europe/Lisbon" is checked as "Europe/Lisbon"; an empty value fails the check and the next
    // source is tried.
    std::string name = tz[0] == ':' ? tz + 1 : tz;
    if (IsZoneName(name)) return name;
  }
  if (auto text = engine::FileSystem::ReadText("/etc/timezone", 256)) {
    std::string name = text->substr(0, text->find('\n'));
    if (IsZoneName(name)) return name;
  }
  std::error_code error;
  const std::string target = std::filesystem::read_symlink("/etc/localtime", error).string();
  const std::size_t at = target.find("zoneinfo/");
  // "zoneinfo/" has nine characters, so "/usr/share/zoneinfo/Europe/Lisbon" gives "Europe/Lisbon".
  // If the path is not a symbolic link, error is set and the answer is "UTC".
  if (!error && at != std::string::npos && IsZoneName(target.substr(at + 9))) return target.substr(at + 9);
  return "UTC";
}

}  // namespace

std::string DeviceInfoLibrary::DeviceInfoText() {
  auto& device = engine::DeviceInfo::Instance();
  const std::string code = device.LocaleCode();  // "pt-BR", "zh-Hant-TW", "en"
  // "zh-Hant-TW" gives "zh"; without a dash find returns npos and substr keeps the whole code.
  const std::string language = code.substr(0, code.find('-'));
  const std::string country = device.Country();
  const std::string locale = country.empty() ? language : language + "_" + country;
  return device.DeviceName() + "$" + code + "$" + device.DeviceModel() + "$" +
         std::to_string(device.AndroidSdk()) + "$" + ZoneName() + "$" + locale + "$" + country + "$" +
         device.OsVersion();
}

void DeviceInfoLibrary::Register() {
  native::JavaClassBuilder<DeviceHelper>(kClassName)
      .Constructor([] { return std::make_shared<DeviceHelper>(); })
      .Method("getDeviceInfo", [](DeviceHelper&) { return DeviceInfoText(); })
      .Register();
}

namespace {
[[maybe_unused]] const bool kJavaLibraryAdded = native::JavaLibraries::Add(&DeviceInfoLibrary::Register);
}  // namespace

}  // namespace platform::device
