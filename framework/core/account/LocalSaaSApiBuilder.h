#pragma once
// The backend client over the development backend's handlers in this process (a file in the data
// folder, "backend/backend.sqlite"), for a run without a backend server: the same interceptors
// as the real client, and a last one that answers each request from the handlers instead of the
// network, so the app signs in and reports its device offline.
#include <memory>

#include "framework/core/account/MavoSaaSApiBuilder.h"

namespace mavo::sdk::framework {

class LocalSaaSApiBuilder final : public MavoSaaSApiBuilder {
 public:
  std::shared_ptr<IMavoSaaSApi> Build() override;
};

}  // namespace mavo::sdk::framework
