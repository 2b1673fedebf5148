/*
 * Moves the earlier ad totals from one JSON record in the preferences to the property store.
 * LoadModel reads the record, and Migrate puts its fields into a single bundle, stores that and
 * marks the area only after the store has accepted it. The report date changes form on the way,
 * from a text to a UTC day number.
 */
#include "framework/core/migration/AdsMigrator.h"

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

using storage::PropertyKeys;

namespace {

struct AdsModel {
  int32_t radsRewardCount = 0;
  double tchAd001Value = 0;
  double tchAd02Value = 0;
  std::string prevFbAdDate;
};

// A record that does not read counts as none.
std::optional<AdsModel> LoadModel() {
  std::string text;
  if (!LocalDataManager::GetString(AdsMigrator::kModelKey, text)) return std::nullopt;
  try {
    const auto json = engine::ParsePlainJsonOrDiscarded(text);
    if (!json.is_object()) throw std::runtime_error("not an object");
    AdsModel model;
    // Absent fields fall back to 0 or an empty text. A field of the wrong type throws instead and
    // discards the whole record, including the fields already read.
    model.radsRewardCount = json.value("radsRewardCount", 0);
    model.tchAd001Value = json.value("tchAd001Value", 0.0);
    model.tchAd02Value = json.value("tchAd02Value", 0.0);
    model.prevFbAdDate = json.value("prevFbAdDate", std::string());
    return model;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("AdsModel is not readable: ") + e.what());
    return std::nullopt;
  }
}

}  // namespace

engine::Task<bool> AdsMigrator::Migrate() {
  std::string failure;
  try {
    if (const auto model = LoadModel()) {
      storage::PropertyBundle bundle;
      bundle.SetDouble(PropertyKeys::TotalAdRevenue001(), model->tchAd001Value);
      bundle.SetDouble(PropertyKeys::TotalAdRevenue020(), model->tchAd02Value);
      bundle.SetInt(PropertyKeys::UserRewardedCount(), model->radsRewardCount);
      // An empty or unreadable date only leaves this one property out; the totals are still
      // stored. A text such as "2023-07-14T10:00:00Z" becomes 20230714.
      if (const auto date = LocalDataManager::ParseDate(model->prevFbAdDate))
        bundle.SetInt(PropertyKeys::FbAdRevenuePreviousDate(), LocalDataManager::GetYYYYMMDDUtcNum(*date));
      // The marker has to wait for this answer: once it is set the area is not run again, so
      // marking before a write that then fails would lose the totals.
      if (!co_await storage::AppProperty::Instance().SetProperties(bundle))
        throw std::runtime_error("the migrated values were not stored");
      OnMigrateCompleted();
      Log::D("Migrate ads: total revenue 001 " + storage::PropertyCodec::Encode(model->tchAd001Value) +
                 ", total revenue 020 " + storage::PropertyCodec::Encode(model->tchAd02Value) + ", rewarded count " +
                 std::to_string(model->radsRewardCount),
             kTag);
    } else {
      // No usable record means nothing to copy, and the area still counts as finished.
      OnMigrateCompleted();
    }
    co_return true;
  } catch (...) {
    failure = MavoFoundation::MessageOf(std::current_exception());
  }
  Log::W("AdsMigrator failed " + failure, kTag);
  co_return false;
}

}  // namespace mavo::sdk::framework
