#pragma once
// The failure of a call on the cloud suite's document store, whichever part failed: a request
// the cloud connection got no answer to, one the server refused, or a document a backend cannot
// take. Kept beside the connection, which the document store's backends build on.
#include <stdexcept>

namespace platform::firebase {

class FirestoreException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform::firebase
