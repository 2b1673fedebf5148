// The hub's reports beside events, screens and properties: the identifiers, consents, A/B
// properties, ad and revenue events, purchases, exceptions and the uploader's audits.
#include "framework/core/analytics/MavoAnalytics.h"

namespace mavo::sdk::framework {

void MavoAnalytics::LogDevAudit(const ObjectMap& data) { LogEvent("dev_audit", data); }

}  // namespace mavo::sdk::framework
