#pragma once
// Random UUIDs (version 4) in their 36-character text form, e.g.
// "3f2c1a9e-7b4d-4e8a-9c1f-0d2b6a7e5f31", from the system's cryptographic random source.
#include <string>

namespace mavo::sdk::framework {

class Uuid {
 public:
  static std::string NewV4();
};

}  // namespace mavo::sdk::framework
