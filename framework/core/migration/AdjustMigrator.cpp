/*
 * Moves the deferred ad revenue from a JSON text in the preferences to the property store.
 * LoadModel turns the text into a model or into nothing, and Migrate stores the revenue, waits for
 * the store's answer and then marks the area as done. A failed write skips the marker and returns
 * false, which leaves the area to be tried again.
 */
#include "framework/core/migration/AdjustMigrator.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "framework/core/log/Log.h"
#include "framework/core/migration/LocalDataManager.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {

namespace {

struct AdjustModel {
  double revenue = 0;
  std::string reportDate;
};

// A record that does not read counts as none.
std::optional<AdjustModel> LoadModel() {
  std::string text;
  if (!LocalDataManager::GetString(AdjustMigrator::kModelKey, text)) return std::nullopt;
  try {
    const auto json = engine::ParsePlainJsonOrDiscarded(text);
    if (!json.is_object()) throw std::runtime_error("not an object");
    // A missing field takes its default, but a field of the wrong type throws: {"revenue":"1.5"}
    // ends in the handler below and counts as no record.
    return AdjustModel{json.value("revenue", 0.0), json.value("reportDate", std::string())};
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("AdjustModel is not readable: ") + e.what());
    return std::nullopt;
  }
}

}  // namespace

engine::Task<bool> AdjustMigrator::Migrate() {
  std::string failure;
  try {
    if (const auto model = LoadModel()) {
      storage::PropertyBundle bundle;
      bundle.SetDouble(storage::PropertyKeys::DeferredTotalAdRevenue(), model->revenue);
      if (!co_await storage::AppProperty::Instance().SetProperties(bundle))
        throw std::runtime_error("the migrated values were not stored");
    }
    // Reached without a record too, so an installation with nothing to copy is not checked again.
    OnMigrateCompleted();
    co_return true;
  } catch (...) {
    failure = MavoFoundation::MessageOf(std::current_exception());
  }
  Log::W("AdjustMigrator failed " + failure, kTag);
  co_return false;
}

}  // namespace mavo::sdk::framework
