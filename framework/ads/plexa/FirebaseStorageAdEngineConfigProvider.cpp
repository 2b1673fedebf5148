/*
 * Downloads engine configurations from the content server and keeps their texts in memory by path.
 * RequestConfigJson answers from the cache, joins a download already running for the same path, or
 * starts one through Download. Online, DownloadWithRetry builds the address, fetches through a
 * local file and fills the cache; the request then reads its answer from there. Offline, the
 * request fails at once, but a connectivity watch starts the same download when a network appears,
 * so a later request can find the text. The provider must be owned by a shared_ptr, since its
 * coroutines hold on to it while suspended.
 */
#include "framework/ads/plexa/FirebaseStorageAdEngineConfigProvider.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "engine/core/Async.h"
#include "engine/core/Cancellation.h"
#include "engine/core/ExceptionInfo.h"
#include "framework/core/appspec/AppSpec.h"
#include "framework/core/files/LocalFileUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/nativeads/records/ConversionErrors.h"
#include "framework/nativeads/records/RecordConversion.h"

namespace mavo::sdk::framework::ads::plexa {

namespace plexaads = ::mavo::varozu::ads::plexaads;
using Provider = FirebaseStorageAdEngineConfigProvider;

namespace {

[[noreturn]] void Refuse(std::string_view configPath, const std::string& why) {
  throw plexaads::ArgumentException("Ad engine config path '" + std::string(configPath) + "' refused: " + why,
                                    "configPath");
}

std::string_view WithoutLeadingSlashes(std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return path;
}

// The part after the last slash: "a/b.json" gives "b.json" and "a/" gives an empty part, which
// CheckPath refuses.
std::string_view LastPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Decides whether a name can be used as a local file name as it stands. "." and ".." consist of
// permitted characters but mean directories, so they are ruled out first.
bool PlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-' || c == '.';
  });
}

// FNV-1a: stable across runs, so a path keeps its file.
std::string HashName(std::string_view path) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : path) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  // Sixteen hexadecimal digits and the closing zero; the leading zeros keep the length of the name
  // constant.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return std::string("config_") + text;
}

}  // namespace

Provider::FirebaseStorageAdEngineConfigProvider() = default;

Provider::FirebaseStorageAdEngineConfigProvider(std::string contentPrefix) : _contentPrefix(std::move(contentPrefix)) {}

// Throws on the first rule the path breaks and returns nothing otherwise. It looks at the text as
// given; percent-encoded characters are not decoded.
void Provider::CheckPath(std::string_view configPath) {
  if (configPath.empty()) Refuse(configPath, "it is empty");
  if (configPath.find('\\') != std::string_view::npos) Refuse(configPath, "it holds a backslash");
  // "x:" before any "/" is a scheme (or a drive): the path would leave the content server.
  const std::size_t colon = configPath.find(':');
  // With no slash at all find gives npos, so any colon counts: "x:y" is refused, while "a/b:c"
  // passes because its slash comes first.
  if (colon != std::string_view::npos && colon < configPath.find('/')) Refuse(configPath, "it names a scheme");
  const std::string_view relative = WithoutLeadingSlashes(configPath);
  std::size_t start = 0;
  // Walks the parts between slashes. For "a/.." it tests "a" from 0, then ".." from 2, and
  // refuses. A part is compared as a whole, so "a..b" passes. The bound includes the size itself,
  // where substr still gives an empty part without throwing.
  while (start <= relative.size()) {
    const std::size_t end = std::min(relative.find('/', start), relative.size());
    if (relative.substr(start, end - start) == "..") Refuse(configPath, "it climbs out with \"..\"");
    start = end + 1;
  }
  if (LastPart(relative).empty()) Refuse(configPath, "its last part is empty");
}

// Joins the two with one slash whichever side brings it: "P" or "P/" with "/a/b.json" gives
// "P/a/b.json".
std::string Provider::BuildUrl(std::string_view prefix, std::string_view configPath) {
  CheckPath(configPath);
  std::string url(prefix);
  if (url.empty() || url.back() != '/') url += '/';
  url += WithoutLeadingSlashes(configPath);
  return url;
}

// Drops the last extension: "x/inter.v2.json" becomes "inter.v2". A leading dot starts no
// extension, so ".json" stays whole. A name with other characters, such as a space, is replaced by
// the hash of the full path.
std::string Provider::TargetFileName(std::string_view configPath) {
  std::string_view name = LastPart(WithoutLeadingSlashes(configPath));
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return PlainName(name) ? std::string(name) : HashName(configPath);
}

// The pointer reaches into the cache, so it is looked up anew after an await and copied from at
// once.
const std::string* Provider::Cached(const std::string& configPath) const {
  auto it = _configCache.find(configPath);
  return it == _configCache.end() ? nullptr : &it->second;
}

// A prefix given at construction wins even when empty. Otherwise the app description is asked anew
// for each download.
std::string Provider::Prefix() const {
  if (_contentPrefix) return *_contentPrefix;
  return RevaRuvCore::CurrentAppSpec()->AppDetails().DefaultCdnPrefix();
}

engine::Task<std::string> Provider::RequestConfigJson(std::string configPath) {
  if (const std::string* text = Cached(configPath)) co_return *text;
  const auto self = shared_from_this();
  bool loaded = false;
  if (auto running = _downloads.find(configPath); running != _downloads.end()) {
    // Copied out of the map, because the request that started the download erases the entry while
    // this one may still be waiting.
    const engine::Task<bool> joined = running->second;
    loaded = co_await joined;
  } else {
    const engine::Task<bool> download = Download(configPath);
    // Entered only while it is still running; a download that finished during the call has nothing
    // for others to join.
    if (!download.IsCompleted()) _downloads.emplace(configPath, download);
    std::exception_ptr failure;
    try {
      loaded = co_await download;
    } catch (...) {
      failure = std::current_exception();
    }
    // Comes before the rethrow, so a failed download leaves no entry behind and the next request
    // starts a new one.
    _downloads.erase(configPath);
    if (failure) std::rethrow_exception(failure);
  }
  const std::string* text = Cached(configPath);
  // False from the download covers the offline case, an empty answer, a cancellation and spent
  // attempts alike; the caller sees one error.
  if (!loaded || !text) throw plexaads::InvalidOperationException("Ad engine config not loaded or failed to load");
  co_return *text;
}

engine::Task<bool> Provider::Download(std::string configPath) {
  // Checked ahead of the network test, so a bad path fails with its reason offline too and never
  // gets a watch.
  CheckPath(configPath);
  if (NetworkUtils::IsNetworkConnected()) co_return co_await DownloadWithRetry(std::move(configPath));

  Log::W("[Download] Network unavailable, subscribing to network state changes, will auto-download config when "
         "network recovers: " +
             configPath,
         Tag);
  // The provider's list owns the watch. The handler gets it weakly, as a subscription whose own
  // handler held it would keep itself alive.
  auto watch = std::make_shared<engine::Subscription>();
  _reconnectWatches.push_back(watch);
  std::weak_ptr<Provider> weakSelf = weak_from_this();
  std::weak_ptr<engine::Subscription> weakWatch = watch;
  // The stream gives its current snapshot at once: a device on another network type starts now.
  *watch = NetworkUtils::ObservableConnectivityTrack()
               .Where([](const ConnectivityTrack& track) { return track.PrimaryNetwork() != NetworkConnection::None; })
               .Take(1)
               .Subscribe([weakSelf, weakWatch, configPath](const ConnectivityTrack& track) {
                 auto self = weakSelf.lock();
                 if (!self) return;
                 Log::D("[Download] Network recovered (" + std::string(NetworkConnectionName(track.PrimaryNetwork())) +
                            "), starting background download for config: " + configPath,
                        Tag);
                 // The lambda captures nothing and takes its data as parameters: those are copied
                 // into the coroutine's frame, whereas captures would go with the temporary lambda
                 // at the first suspension. The shared_ptr keeps the provider alive until the
                 // download ends.
                 engine::Forget([](std::shared_ptr<Provider> provider, std::weak_ptr<engine::Subscription> ended,
                                   std::string path) -> engine::Task<void> {
                   try {
                     co_await provider->DownloadWithRetry(path);
                   } catch (...) {
                     Log::W("[Download] Background download failed: " + path + ", " +
                                plexaads::conversion::ErrorMessage(std::current_exception()),
                            Tag);
                   }
                   auto& watches = provider->_reconnectWatches;
                   // The local pointer keeps the subscription alive after its removal from the
                   // list, so that it can still be disposed.
                   if (auto subscription = ended.lock()) {
                     watches.erase(std::remove(watches.begin(), watches.end(), subscription), watches.end());
                     subscription->Dispose();
                   }
                 }(self, weakWatch, configPath));
               });
  // The present request is not held until the network returns; the watch serves later ones.
  co_return false;
}

// Makes up to MaxAttempts tries with a fixed pause between them. An exception from the download
// leads to the next try, while an empty body or a cancellation ends the loop at once. A missing
// prefix or a refused path throws before the first try.
engine::Task<bool> Provider::DownloadWithRetry(std::string configPath) {
  const auto self = shared_from_this();
  const std::string prefix = Prefix();
  if (prefix.empty()) throw plexaads::InvalidOperationException("The content server's prefix is not set");
  const std::string url = BuildUrl(prefix, configPath);
  // Created once, ahead of the loop, so each attempt downloads to the same file.
  const LocalFileUtils::Path target = co_await LocalFileUtils::Instance().CreateTemporaryFileAsync(
      TargetFileName(configPath), {Folder, SubFolder});
  Log::D("[DownloadWithRetry] Using url: " + url, Tag);
  const std::string of = "/" + std::to_string(MaxAttempts);
  for (int attempt = 1; attempt <= MaxAttempts; ++attempt) {
    Log::D("[DownloadWithRetry] Starting config download: " + configPath + ", attempt: " + std::to_string(attempt) + of,
           Tag);
    std::string text;
    std::exception_ptr failure;
    try {
      text = co_await LocalFileUtils::Instance().DownloadFileAndRead<std::string>(
          url, target, [](const std::string& body) { return body; });
    } catch (...) {
      failure = std::current_exception();
    }
    if (!failure) {
      if (text.empty()) {
        Log::W("[DownloadWithRetry] Config download failed, result is null or empty: " + configPath, Tag);
        co_return false;
      }
      Log::D("[DownloadWithRetry] Successfully downloaded config: " + text, Tag);
      // The text is moved here, after it has been logged; the callers read it from the cache.
      _configCache[configPath] = std::move(text);
      co_return true;
    }
    try {
      // Throws the kept failure again to sort it by type: cancellation first, since the general
      // handler below might otherwise take it and lead to another try.
      std::rethrow_exception(failure);
    } catch (const engine::OperationCanceledException&) {
      Log::W("[DownloadWithRetry] Download operation cancelled by user: " + configPath, Tag);
      co_return false;
    } catch (const std::exception& e) {
      Log::W("[DownloadWithRetry] Config download failed: " + configPath + ", attempt: " + std::to_string(attempt) +
                 of + ", error: " + engine::ExceptionInfo::TypeName(typeid(e)) + " - " + e.what(),
             Tag);
    } catch (...) {
      Log::W("[DownloadWithRetry] Config download failed: " + configPath + ", attempt: " + std::to_string(attempt) +
                 of + ", error: unknown",
             Tag);
    }
    if (attempt < MaxAttempts) {
      Log::D("[DownloadWithRetry] Waiting " + std::to_string(RetryDelayMs) + "ms before retry attempt " +
                 std::to_string(attempt + 1),
             Tag);
      // Stands outside the handlers, because co_await is not allowed inside a catch block. After
      // the last attempt there is no pause.
      co_await engine::DelayMs(RetryDelayMs);
    }
  }
  Log::E("[DownloadWithRetry] Config download ultimately failed: " + configPath +
             ", reached max retry attempts: " + std::to_string(MaxAttempts),
         Tag);
  co_return false;
}

}  // namespace mavo::sdk::framework::ads::plexa
