#pragma once
// The property store as the ads core reaches it: none before it opened.
#include <stdexcept>

#include "framework/core/storage/AppProperty.h"

namespace mavo::sdk::framework {

inline storage::AppProperty* OpenAdsStore() {
  try {
    return &storage::AppProperty::Instance();
  } catch (const std::logic_error&) {
    return nullptr;
  }
}

}  // namespace mavo::sdk::framework
