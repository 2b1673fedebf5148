#pragma once
// The product's generated app description (this file's source is configured from the build
// settings at build time).
#include <memory>

#include "framework/core/appspec/AppSpec.h"

namespace mavo::sdk::gen {

class QuorrelAppSpec : public framework::AppSpec {
 public:
  // Made on first read and kept for the process.
  static std::shared_ptr<const QuorrelAppSpec> Instance();

  QuorrelAppSpec();
};

}  // namespace mavo::sdk::gen
