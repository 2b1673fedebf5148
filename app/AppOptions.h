#pragma once
// Command-line options of the spotdiff executable.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppSettings.h"

namespace app {

struct AppOptions {
  bool headless = false;
  int frames = -1;           // -1: run until quit
  std::string dataDir;       // empty: the user's data folder
  std::string logFile;
  std::vector<std::string> deviceOverrides;  // "key=value"
  std::string screenshotFile;  // PNG of the last frame
  std::string inputScript;     // recorded input to replay
  std::string dumpUiFile;      // JSON of the open screens when the run ends
  std::string contentRoot;     // https:// or file:// URL; empty: the sample content of the build
  std::string remoteConfig;    // FILE or https:// / file:// URL; empty: the content root's document
  std::string contentCaFile;   // an extra CA (PEM) trusted for content requests, for development servers
  std::string cloudUrl;        // https:// URL of the cloud server; empty: the embedded document store
  std::string cloudCaFile;     // the CA (PEM) of the cloud server, e.g. the development server's
  std::string backendUrl;      // https:// URL of the account backend; empty: its handlers in this process
  std::string backendCaFile;   // the CA (PEM) of the account backend, e.g. the development server's
  std::string backendAppTokenFile;  // the app's token for the backend's analytics collection
  std::string reviewUrl;       // https:// address of the level review server
  std::string reviewCaFile;    // the CA (PEM) of the level review server
  std::string logWebhookUrl;   // https:// send address of the robot the debug console's logs go to
  bool debug = false;          // a debug build of the framework: every log level reaches the sink
  std::vector<std::pair<std::string, std::string>> launchExtras;  // "--extra key=value": the intent's extras
  bool kitDemo = false;        // the dialog kit's gallery in place of the game
  bool adsDemo = false;        // the ad engine's page in place of the game
  std::string adsNetworkFile;  // the test ad network's networks (JSON); empty: the ads-... device keys
  bool showHelp = false;
};

// Parses argv; on a bad option returns nothing and fills `error`.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();

// The content root the game uses: the given one, or `defaultFolder` as a file:// URL.
std::string ContentRootUrl(const AppOptions& options, const std::string& defaultFolder);

// The remote-configuration document: the given URL, a given file as a file:// URL, else
// "RemoteConfig/remote_config.json" under the content root.
std::string RemoteConfigUrl(const AppOptions& options, const std::string& contentRoot);

// Before the run starts: the folders of --log, --dump-ui and --screenshot exist and take files,
// and the data folder (the given one or the default) exists or can be made and takes files.
// On a fault fills `error` with a message naming the option and the path.
bool CheckRunFolders(const AppOptions& options, std::string& error);

// A windowed frame's game time: the wall time it took, at most a third of a second. A frame that
// stalls (a busy machine, a first drawing) then does not jump the game's clocks past what the
// player saw: a tip of 1.5 s is still drawn for five frames, however slow they are.
constexpr float kMaxWindowFrameSeconds = 1.0f / 3;
inline float WindowFrameSeconds(float measured) { return measured < kMaxWindowFrameSeconds ? measured : kMaxWindowFrameSeconds; }

// The process-wide settings the options choose; the content root as ContentRootUrl gives it.
AppSettings SettingsOf(const AppOptions& options, const std::string& defaultContentFolder);

}  // namespace app
