/*
 * Parses the condition text of a strategy rule into a validator and holds the checks that need
 * outside facts. Parse tries the fixed words first, then one pattern after another, and the first
 * match decides the type. For versions, countries and install buckets, Validate fetches the
 * current fact and hands it to Passes, which does the comparison on its arguments and the
 * validator's own values. User properties are looked up one by one in the analytics hub.
 */
#include "framework/core/analytics/StrategyValidator.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/device/PlatformUtils.h"
#include "framework/core/settings/MavoSettings.h"

namespace mavo::sdk::framework {
namespace {

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which a plain char can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

std::shared_ptr<const StrategyValidator> StrategyValidator::Parse(std::string_view view) {
  // Table cells are short; anything longer is no validator text of ours (and keeps the
  // expressions below on small inputs).
  if (view.empty() || view.size() > 256) return nullptr;
  // The match results below point into this string, so it must be a named copy that outlives them.
  const std::string text(view);
  if (text == "unlimited") return std::make_shared<UnlimitedValidator>();
  if (text == "disabled") return std::make_shared<DisabledValidator>();
  if (text == "android" || text == "ios") return std::make_shared<PlatformValidator>(text);
  static const std::regex random("^r([1-9]0)$");
  // The first group is greedy, so the last '=' that leaves a value splits the text: "up:a=b=c"
  // gives key "a=b" and value "c".
  static const std::regex userProperty("^up:(.+)=(.+)$");
  static const std::regex version("^(ve|vg|vl|vge|vle)(\\d{8})$");
  static const std::regex country("^cc:(.+)$");
  static const std::regex code("^[a-z]{2}|![a-z]{2}$");
  std::smatch m;
  if (std::regex_match(text, m, random)) return std::make_shared<RandomValidator>(std::stoi(m[1].str()));
  if (std::regex_match(text, m, userProperty)) {
    return std::make_shared<UserPropertyValidator>(
        std::vector<std::pair<std::string, std::string>>{{m[1].str(), m[2].str()}});
  }
  if (std::regex_match(text, m, version)) return std::make_shared<VersionValidator>(m[1].str(), m[2].str());
  if (std::regex_match(text, m, country)) {
    std::set<std::string> included, excluded;
    const std::string codes = m[1].str();
    std::size_t start = 0;
    while (start <= codes.size()) {
      // With no further bar, find answers npos and min turns it into the end of the text. For
      // "us|!ca" the first pass takes 0 to 2 ("us"), the second 3 to 6 ("!ca"), and start becomes
      // 7, past the size of 6, which ends the loop. Items of another shape, such as "usa" or an
      // empty one, are skipped.
      const std::size_t bar = std::min(codes.find('|', start), codes.size());
      const std::string item = codes.substr(start, bar - start);
      if (std::regex_match(item, code)) {
        if (item[0] == '!') {
          excluded.insert(item.substr(1));
        } else {
          included.insert(item);
        }
      }
      start = bar + 1;
    }
    return std::make_shared<CountryCodeValidator>(std::move(included), std::move(excluded));
  }
  return nullptr;
}

bool RandomValidator::Passes(int percent, long long firstInstallTimeMs) {
  return firstInstallTimeMs % 9 >= percent / 10 - 1;
}

bool RandomValidator::Validate() const { return Passes(_percent, MavoSettings::Instance().FirstInstallTime.Get()); }

bool UserPropertyValidator::Validate() const {
  for (const auto& [key, value] : _properties) {
    if (MavoAnalytics::Instance().GetUserProperty(key) != value) return false;
  }
  return true;
}

bool VersionValidator::Passes(std::string_view buildNumber) const {
  // Text order equals number order only while both sides have eight digits: "20250101" sorts after
  // "20241231". An empty build number sorts before any build id, so only "vl" and "vle" accept it.
  const int c = buildNumber.compare(_buildId);
  if (_opt == "ve") return c == 0;
  if (_opt == "vg") return c > 0;
  if (_opt == "vge") return c >= 0;
  if (_opt == "vl") return c < 0;
  if (_opt == "vle") return c <= 0;
  return false;
}

bool VersionValidator::Validate() const { return Passes(MavoSettings::Instance().BuildNumber.Get()); }

bool CountryCodeValidator::Passes(std::string country) const {
  country = Lower(std::move(country));
  // An empty include list admits every country that is not excluded; a country in both lists is
  // refused.
  if (!_included.empty() && !_included.contains(country)) return false;
  return !_excluded.contains(country);
}

bool CountryCodeValidator::Validate() const { return Passes(PlatformUtils::CountryCode()); }

}  // namespace mavo::sdk::framework
