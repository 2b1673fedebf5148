#pragma once
// Signs this installation in to the cloud authentication, anonymously, as the phone does on
// first start: the account stored in the persistent folder for this store when there is one,
// else a new one (from the cloud server when `remote` is given, else made locally for the
// embedded store) which is then stored. The token is kept sealed by the key store and handed
// to `remote`; it reaches no log line. Runs on the calling thread.
#include <memory>
#include <string>

#include "platform/cloud/CloudConnection.h"

namespace platform::firebase {

class CloudSignIn {
 public:
  static constexpr const char* kAccountFile = "cloud_account.json";
  static constexpr const char* kEmbeddedStore = "embedded";

  // True once FirebaseAuth has a current user; false with `error` set, nobody signed in.
  static bool SignInInstallation(CloudConnection* remote, std::string* error);
  // Custom-token sign-ins (the account backend's tokens) go to the cloud server, which signs the
  // token's uid in; its token then authorises `remote`'s requests. Blocks the calling thread for
  // the request.
  static void AcceptCustomTokens(std::shared_ptr<CloudConnection> remote);
};

}  // namespace platform::firebase
