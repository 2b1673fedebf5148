/*
 * Turns the command line into an AppOptions, checks the folders the run writes to, and maps the
 * options onto the settings the app starts with. ParseOptions looks only at the text of the
 * arguments and touches no file; CheckRunFolders then goes to the disk and creates the data folder
 * if needed. SettingsOf does no checking of its own, so it expects options that ParseOptions
 * accepted. The functions share no state: a failure comes back as the return value with one
 * message in `error`, which stays untouched on success.
 */
#include "app/AppOptions.h"

#include <unistd.h>

#include <cctype>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"

namespace app {

// Kept by hand beside ParseOptions: a new option needs a branch there and its lines here. It only
// returns the text; showing it and quitting is up to the caller.
std::string UsageText() {
  return "Usage: spotdiff [options]\n"
         "  --headless          run without a window or audio device\n"
         "  --frames N          run N frames, then quit cleanly\n"
         "  --data-dir DIR      folder for saved progress and settings\n"
         "  --log FILE          also write log lines to FILE\n"
         "  --device KEY=VALUE  set a device fact (width, height, dpi, language, ...; ads-... for the test ad network);\n"
         "                      seed=N repeats a run's random choices (each run logs its seed)\n"
         "  --screenshot FILE   write a PNG of the last frame\n"
         "  --input FILE        replay a recorded input script\n"
         "  --dump-ui FILE      write the screens and their object trees as JSON at the end\n"
         "  --content URL       content root (https:// or file://); default: the build's sample content\n"
         "  --remote-config FILE|URL  remote-configuration document; default: the content root's\n"
         "  --content-ca FILE   also trust this CA (PEM) for content, e.g. the local content server's\n"
         "  --cloud URL         the cloud server (https://) for the player's copy and the leaderboards\n"
         "  --cloud-ca FILE     the CA (PEM) that vouches for the cloud server\n"
         "  --backend URL       the account backend and the analytics collection (https://); without it the\n"
         "                      account backend runs in this process and the analytics wait on the device\n"
         "  --backend-ca FILE   the CA (PEM) that vouches for the account backend\n"
         "  --backend-app-token FILE  the app's token the backend's analytics collection takes batches with\n"
         "  --review URL        the level review server (https://) of the developer options' review tool\n"
         "  --review-ca FILE    the CA (PEM) that vouches for the level review server\n"
         "  --log-webhook URL   the group-chat robot (https://...?key=K) the debug console and the diagnostics\n"
         "                      panel send their logs to\n"
         "  --debug             run as a debug build of the framework: every log level\n"
         "  --extra KEY=VALUE   a launch extra of the activity's intent (repeatable; digits an integer,\n"
         "                      true/false a boolean, else text); read in a --debug run only\n"
         "  --kit-demo          open the dialog kit's gallery (presets, settings page) instead of the game\n"
         "  --ads-demo          open the ad engine's page (its start, the interstitial, its events) instead of the game\n"
         "  --ads-network FILE  the test ad network's networks, fills and waterfalls (JSON, see\n"
         "                      docs/ads-network-sample.json); without it the ads-... device keys set one network\n"
         "  --help              show this text\n";
}

namespace {

// Plain HTTP would fetch content without verifying where it came from.
bool IsContentUrl(const std::string& url) {
  auto startsWith = [&](const char* prefix) { return url.rfind(prefix, 0) == 0; };
  // 8 and 7 are the lengths of the two prefixes, so a bare scheme with nothing after it is
  // refused.
  return (startsWith("https://") && url.size() > 8) || (startsWith("file://") && url.size() > 7);
}

std::string FileUrl(const std::filesystem::path& folder) {
  std::string out = "file://";
  // The byte must be unsigned: a negative char would be invalid input for isalnum and would give a
  // negative index into the hex digits below. Text in UTF-8 is encoded byte by byte.
  for (unsigned char c : std::filesystem::absolute(folder).lexically_normal().generic_string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      // High half first, then the low half: a space is 0x20, giving '2' and '0'. A '%' in a file
      // name becomes "%25", so it can't be taken for the start of an escape.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  while (out.size() > 8 && out.back() == '/') out.pop_back();
  return out;
}

namespace fs = std::filesystem;

// Creating a file in a folder takes both write and search permission on it, hence the two flags.
bool Writable(const fs::path& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

// A file the run writes: its folder must already be there (a missing one is most often a typo) and
// take files, and the name must not be a folder.
bool CheckOutputFile(const char* option, const std::string& file, std::string& error) {
  // An option that wasn't given has nothing to check.
  if (file.empty()) return true;
  const fs::path path(file);
  // With an error code the calls below don't throw; a path that can't be examined simply counts as
  // no folder.
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    error = std::string(option) + ": '" + file + "' is a folder, not a file";
    return false;
  }
  // A bare name such as "run.log" has no parent part and would give an empty path, so the current
  // folder is checked in its place.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ec)) {
    error = std::string(option) + ": the folder '" + folder.string() + "' of '" + file + "' does not exist";
    return false;
  }
  // Asks for permission only; the file itself is neither opened nor created here.
  if (!Writable(folder)) {
    error = std::string(option) + ": cannot write into the folder '" + folder.string() + "'";
    return false;
  }
  return true;
}

}  // namespace

// Stops at the first problem, so `error` describes just one. The output files come first: a
// mistyped log path ends the check before a data folder has been created.
bool CheckRunFolders(const AppOptions& options, std::string& error) {
  if (!CheckOutputFile("--log", options.logFile, error) || !CheckOutputFile("--dump-ui", options.dumpUiFile, error) ||
      !CheckOutputFile("--screenshot", options.screenshotFile, error))
    return false;
  // Without a data folder nothing the player does is kept: that must not look like a working run.
  const fs::path data = options.dataDir.empty() ? engine::Paths::DefaultPersistentDataPath() : fs::path(options.dataDir);
  // The message names the option only if the player gave it; otherwise the default folder is at
  // fault and "--data-dir" would mislead.
  const std::string option = options.dataDir.empty() ? "the data folder" : "--data-dir";
  std::string why;
  if (!engine::FileSystem::CreateDirectories(data, &why)) {
    error = option + ": " + why;
    return false;
  }
  // Needed besides the creation above, since a folder that already exists may still not let this
  // user write into it.
  if (!Writable(data)) {
    error = option + ": cannot write into '" + data.string() + "'";
    return false;
  }
  return true;
}

// A given root is already a URL, checked by ParseOptions, and passes unchanged; the default is a
// folder path and has to be converted.
std::string ContentRootUrl(const AppOptions& options, const std::string& defaultFolder) {
  if (!options.contentRoot.empty()) return options.contentRoot;
  return FileUrl(defaultFolder);
}

std::string RemoteConfigUrl(const AppOptions& options, const std::string& contentRoot) {
  if (options.remoteConfig.empty()) return contentRoot + "/RemoteConfig/remote_config.json";
  if (IsContentUrl(options.remoteConfig)) return options.remoteConfig;
  // A relative path is resolved against the working directory at this moment, so the directory
  // must not change between the start and this call.
  return FileUrl(options.remoteConfig);
}

// Copies only what the app's services are configured with. Headless, the frame count, the
// screenshot, input and UI dump files, the two demo pages and the help flag are not carried over,
// so the caller has to read them from the options.
AppSettings SettingsOf(const AppOptions& options, const std::string& defaultContentFolder) {
  AppSettings settings;
  settings.log.file = options.logFile;
  settings.paths.persistentData = options.dataDir;
  settings.device = options.deviceOverrides;
  settings.web.extraCaFile = options.contentCaFile;
  // Must come before the next two lines, which read it: the remote configuration's default is
  // built from this root, and the framework's content prefix has to equal it.
  settings.game.contentRoot = ContentRootUrl(options, defaultContentFolder);
  settings.framework.remoteConfigSource = RemoteConfigUrl(options, settings.game.contentRoot);
  settings.framework.contentPrefix = settings.game.contentRoot;
  settings.framework.debug = options.debug;
  // Copied with or without --debug; nothing here ties the extras to the debug flag.
  settings.launchExtras = options.launchExtras;
  settings.cloud.url = options.cloudUrl;
  settings.cloud.caFile = options.cloudCaFile;
  settings.backend = {options.backendUrl, options.backendUrl, options.backendCaFile};
  // The maker's collection service is part of its backend.
  settings.uploader.collectionUrl = options.backendUrl;
  // The uploader talks to the same server as the backend, so it has to trust the same CA file.
  settings.uploaderTrust.caFile = options.backendCaFile;
  // The path of the token's file, not the token: nothing is read here.
  settings.uploaderAppTokenFile = options.backendAppTokenFile;
  settings.adNetwork.file = options.adsNetworkFile;
  settings.debugConsole.LogUploadWebhookUrl = options.logWebhookUrl;
  settings.review = {options.reviewUrl, options.reviewCaFile};
  return settings;
}

// Reads from left to right and gives up at the first bad argument, returning nullopt with `error`
// set. A repeated option overwrites its earlier value, except --device and --extra, which add up.
// `args` must not include the program's name, which would be refused as an unknown option.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  AppOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument whatever it looks like, so "--log --debug" names a file "--debug".
    // It moves the loop's own index, which keeps the value from being read as an option; `arg`
    // still refers to the option's name for the messages.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--frames") {
      if (!value(text)) return std::nullopt;
      int frames = 0;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), frames);
      // Each test catches another case: `ec` text with no number or one too large for an int,
      // `end` leftovers such as the "x" of "12x", and the last a negative count. Zero is accepted.
      if (ec != std::errc() || end != text.data() + text.size() || frames < 0) {
        error = "--frames needs a whole number of frames, got '" + text + "'";
        return std::nullopt;
      }
      options.frames = frames;
    } else if (arg == "--data-dir") {
      if (!value(options.dataDir)) return std::nullopt;
    } else if (arg == "--log") {
      if (!value(options.logFile)) return std::nullopt;
    } else if (arg == "--device") {
      if (!value(text)) return std::nullopt;
      // Kept as typed; the KEY=VALUE form isn't checked here.
      options.deviceOverrides.push_back(text);
    } else if (arg == "--screenshot") {
      if (!value(options.screenshotFile)) return std::nullopt;
    } else if (arg == "--input") {
      if (!value(options.inputScript)) return std::nullopt;
    } else if (arg == "--dump-ui") {
      if (!value(options.dumpUiFile)) return std::nullopt;
    } else if (arg == "--content") {
      if (!value(options.contentRoot)) return std::nullopt;
      if (!IsContentUrl(options.contentRoot)) {
        error = "--content needs an https:// or file:// URL, got '" + options.contentRoot + "'";
        return std::nullopt;
      }
    } else if (arg == "--remote-config") {
      if (!value(options.remoteConfig)) return std::nullopt;
      // Only plain HTTP is refused, because text that is no URL is a valid value here:
      // RemoteConfigUrl takes it for a file path.
      if (options.remoteConfig.rfind("http://", 0) == 0) {
        error = "--remote-config needs a file, or an https:// or file:// URL, got '" + options.remoteConfig + "'";
        return std::nullopt;
      }
    } else if (arg == "--content-ca") {
      if (!value(options.contentCaFile)) return std::nullopt;
    } else if (arg == "--cloud") {
      if (!value(options.cloudUrl)) return std::nullopt;
      if (options.cloudUrl.rfind("https://", 0) != 0 || options.cloudUrl.size() <= 8) {
        error = "--cloud needs an https:// URL, got '" + options.cloudUrl + "'";
        return std::nullopt;
      }
    } else if (arg == "--cloud-ca") {
      if (!value(options.cloudCaFile)) return std::nullopt;
    } else if (arg == "--backend") {
      if (!value(options.backendUrl)) return std::nullopt;
      if (options.backendUrl.rfind("https://", 0) != 0 || options.backendUrl.size() <= 8) {
        error = "--backend needs an https:// URL, got '" + options.backendUrl + "'";
        return std::nullopt;
      }
    } else if (arg == "--backend-ca") {
      if (!value(options.backendCaFile)) return std::nullopt;
    } else if (arg == "--backend-app-token") {
      if (!value(options.backendAppTokenFile)) return std::nullopt;
    } else if (arg == "--review") {
      if (!value(options.reviewUrl)) return std::nullopt;
      if (options.reviewUrl.rfind("https://", 0) != 0 || options.reviewUrl.size() <= 8) {
        error = "--review needs an https:// URL, got '" + options.reviewUrl + "'";
        return std::nullopt;
      }
    } else if (arg == "--review-ca") {
      if (!value(options.reviewCaFile)) return std::nullopt;
    } else if (arg == "--log-webhook") {
      if (!value(options.logWebhookUrl)) return std::nullopt;
      // The robot's key travels in the address: never over plain HTTP, never echoed back.
      if (options.logWebhookUrl.rfind("https://", 0) != 0 || options.logWebhookUrl.size() <= 8) {
        error = "--log-webhook needs an https:// URL";
        return std::nullopt;
      }
    } else if (arg == "--debug") {
      options.debug = true;
    } else if (arg == "--extra") {
      if (!value(text)) return std::nullopt;
      const auto equals = text.find('=');
      // Refuses a missing '=' and an empty key. The split is at the first '=', so "a=b=c" gives
      // the key "a" with the value "b=c", and "a=" gives an empty value.
      if (equals == std::string::npos || equals == 0) {
        error = "--extra needs KEY=VALUE, got '" + text + "'";
        return std::nullopt;
      }
      options.launchExtras.emplace_back(text.substr(0, equals), text.substr(equals + 1));
    } else if (arg == "--kit-demo") {
      options.kitDemo = true;
    } else if (arg == "--ads-demo") {
      options.adsDemo = true;
    } else if (arg == "--ads-network") {
      if (!value(options.adsNetworkFile)) return std::nullopt;
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on, so a bad argument after --help still makes the whole call fail.
      options.showHelp = true;
    } else {
      error = "unknown option '" + arg + "'";
      return std::nullopt;
    }
  }
  // Each option has been checked only by itself; combinations, such as both demo pages at once,
  // pass through to the caller.
  return options;
}

}  // namespace app
