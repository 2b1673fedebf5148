#pragma once
// The process-wide choices of one run: made once by the composition root (the app, from its
// command line) and handed to the services at start. Plain data in the lowest layer, so any
// layer can take it without reaching up.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct AppSettings {
  std::string logFile;                       // log lines also go here; empty: no file
  std::filesystem::path dataDir;             // the persistent folder; empty: the user's data folder
  std::vector<std::string> deviceOverrides;  // device facts as "key=value", applied in order
  std::string contentCaFile;                 // an extra CA (PEM) trusted by every web request; empty: none
  std::string contentRoot;                   // the content tree as an https:// or file:// URL
  std::string remoteConfigSource;            // the remote-configuration document as an https:// or file:// URL
  std::string cloudUrl;                      // the cloud server as an https:// URL; empty: the embedded store
  std::string cloudCaFile;                   // the CA (PEM) the cloud server's certificate is checked against
  bool debug = false;                        // a debug build of the framework: every log level reaches the sink
};

}  // namespace engine
