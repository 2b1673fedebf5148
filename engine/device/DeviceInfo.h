#pragma once
// What the engine reports about the device and its screen. On the desktop the
// defaults describe a portrait phone screen (1080x1920 at 420 dpi) and take the
// language from the environment; every fact can be replaced by tests or from the
// command line (--device key=value, see ApplyOverride).
//
// Thread-safe: workers may read facts while the main thread changes them.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

const char* NetworkReachabilityName(NetworkReachability reachability);

// In pixels, origin at the bottom left of the screen.
struct SafeAreaRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const SafeAreaRect&) const = default;
};

// The language facts read from a POSIX locale such as "pt_BR.UTF-8".
struct LocaleFacts {
  std::string systemLanguage;  // the engine's language name: "Portuguese", "ChineseTraditional", "Unknown"...
  std::string localeCode;      // "pt-BR", "en", "zh-TW"
  std::string country;         // "BR"; empty when the locale names no region
  bool operator==(const LocaleFacts&) const = default;
};

class DeviceInfo {
 public:
  DeviceInfo();
  DeviceInfo(const DeviceInfo&) = delete;
  DeviceInfo& operator=(const DeviceInfo&) = delete;

  static DeviceInfo& Instance();

  // Back to the defaults, dropping every override and the cached device id.
  void Reset();

  int ScreenWidth() const;
  int ScreenHeight() const;
  float Dpi() const;
  // The whole screen unless set; an explicit area is clipped to the screen.
  SafeAreaRect SafeArea() const;

  std::string DeviceModel() const;
  std::string DeviceName() const;  // also the brand when the platform knows no better
  std::string DeviceType() const;  // "Desktop", "Handheld"...
  std::string OperatingSystem() const;
  std::string OsVersion() const;  // numbers only: "6.1.0"
  std::string ProcessorType() const;
  int ProcessorCount() const;
  int SystemMemoryMb() const;

  // Stable per persistent data folder: made once, then read back from a file there.
  std::string UniqueDeviceId();

  std::string SystemLanguage() const;
  std::string LocaleCode() const;
  std::string Country() const;

  std::string AppVersion() const;
  std::string AppIdentifier() const;

  NetworkReachability InternetReachability() const;
  // The active connections by kind ("wifi", "mobile", "ethernet", "vpn", "bluetooth", "other"),
  // as the phone's connectivity service lists them; empty when offline. Unless set, what the
  // reachability implies: a local network as "wifi", a carrier network as "mobile".
  std::vector<std::string> NetworkConnections() const;
  static const std::vector<std::string_view>& NetworkConnectionKinds();
  // Called after every change of the connections or the reachability, on the changing thread.
  int AddNetworkListener(std::function<void()> listener);
  void RemoveNetworkListener(int id);

  bool IsTablet() const;

  // The phone's own facts. The Android id is a 16-digit hexadecimal text made from the device id
  // unless set; the advertising id is the zero id of a device that limits ad tracking unless set.
  std::string AndroidId();
  std::string AdvertisingId() const;
  int AndroidSdk() const;
  // The screen's smallest width in density-independent pixels: from the screen unless set, and at
  // least 600 on a device marked as a tablet.
  int SmallestWidthDp() const;

  void SetScreenSize(int width, int height);
  void SetDpi(float dpi);
  void SetSafeArea(SafeAreaRect area);
  void ClearSafeArea();
  void SetDeviceModel(std::string model);
  void SetDeviceName(std::string name);
  void SetDeviceType(std::string type);
  void SetOperatingSystem(std::string text, std::string version);
  void SetUniqueDeviceId(std::string id);
  void SetSystemLanguage(std::string name);
  void SetLocaleCode(std::string code);
  void SetCountry(std::string country);
  void SetAppVersion(std::string version);
  void SetAppIdentifier(std::string identifier);
  // Also sets the connections to what the reachability implies.
  void SetInternetReachability(NetworkReachability reachability);
  // Also sets the reachability: Wi-Fi or Ethernet a local network, else mobile a carrier network,
  // else none. Kinds outside NetworkConnectionKinds are dropped.
  void SetNetworkConnections(std::vector<std::string> connections);
  void SetTablet(bool tablet);
  void SetAndroidId(std::string id);
  void SetAdvertisingId(std::string id);
  void SetAndroidSdk(int sdk);
  void SetSmallestWidthDp(std::optional<int> dp);
  void SetProcessor(std::string type, int cores);
  void SetSystemMemoryMb(int megabytes);

  // One --device setting (the device registers these keys with DeviceSettings, without a
  // prefix). Keys: width, height, dpi, safe-area (x,y,w,h), model, brand,
  // device-type, os, os-version, device-id, language (a name from SystemLanguageNames or a
  // language code), locale (like pt-BR), country (two letters), app-version, app-id,
  // reachability (none|carrier|wifi), network (none or kinds joined by commas, like wifi,vpn),
  // tablet (0|1), android-id, ad-id, android-sdk, smallest-width-dp, memory-mb, cpu,
  // cpu-cores. An unknown key or a bad value changes
  // nothing and gives false with a message in `error`, or logged when `error` is null.
  bool ApplyOverride(std::string_view key, std::string_view value, std::string* error = nullptr);
  static const std::vector<std::string_view>& OverrideKeys();
  // The same as ApplyOverride with the bare reason of a refusal (what was expected).
  bool ApplyOverrideOrWhy(std::string_view key, std::string_view value, std::string& why);

  static const std::vector<std::string_view>& SystemLanguageNames();
  // The engine's language name for an ISO 639 code ("pt" -> "Portuguese"); "Unknown" when none.
  static std::string SystemLanguageForCode(std::string_view languageCode, std::string_view region = {},
                                           std::string_view script = {});
  static LocaleFacts LocaleFromPosix(std::string_view posixLocale);
  // The first of LC_ALL, LC_MESSAGES and LANG that is set.
  static LocaleFacts LocaleFromEnvironment();

 private:
  struct Override;
  static const std::vector<Override>& Overrides();

  struct Facts {
    int width = 1080;
    int height = 1920;
    float dpi = 420.0f;
    std::optional<SafeAreaRect> safeArea;
    std::string model, name, type, os, osVersion, processor;
    int processorCount = 1;
    int memoryMb = 0;
    std::optional<std::string> deviceId;  // an explicit id; otherwise the stored one
    LocaleFacts locale;
    std::string appVersion = "1.0.0";
    std::string appIdentifier = "app.spotdiff";
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::optional<std::vector<std::string>> connections;  // explicit; otherwise from the reachability
    bool tablet = false;
    std::optional<std::string> androidId;
    std::string advertisingId = "00000000-0000-0000-0000-000000000000";
    int androidSdk = 32;
    std::optional<int> smallestWidthDp;
  };
  void NotifyNetworkListeners();
  static Facts Defaults();

  mutable std::mutex _mutex;
  Facts _facts;
  std::mutex _idMutex;          // held while the stored id is read or made, so only one is made
  std::string _storedIdFolder;  // the data folder the cached id below belongs to
  std::string _storedId;
  std::mutex _listenerMutex;
  std::map<int, std::function<void()>> _networkListeners;
  int _nextListenerId = 1;
};

}  // namespace engine
