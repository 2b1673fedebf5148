/*
 * Moves a content link to the configured host: GetUrl cuts out the first listed prefix found in
 * the link, FixUrlParameter cleans the remainder, and the main or fallback root goes in front.
 * InitConfig fills the roots and the prefix list from FirebaseConst, and ReadJson can overwrite
 * them. Until one of the two has run, the roots are empty and GetUrl gives a link without a host.
 */
#include "game/catalogue/CDNConfig.h"

#include "engine/storage/Json.h"
#include "game/catalogue/FirebaseConst.h"

namespace game {

SPOTDIFF_JSON_FIELDS(CDNConfig, main, fallback, replace)

namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // is not replaced again and the loop ends.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

void CDNConfig::InitConfig() {
  main = FirebaseConst::PrimaryContentRoot();
  fallback = FirebaseConst::SecondaryContentRoot();
  replace = {FirebaseConst::EarlierContentRoot(1), FirebaseConst::EarlierContentRoot(2),
             FirebaseConst::SecondaryContentRoot(), FirebaseConst::PrimaryContentRoot(),
             FirebaseConst::StorageDownloadRoot()};
}

bool CDNConfig::ReadJson(std::string_view text, std::string& error) {
  return engine::FromEngineJsonInto(text, *this, &error);
}

std::string CDNConfig::ToJson() const { return engine::ToEngineJson(*this); }

std::string CDNConfig::GetUrl(const std::string& originUrl, bool useFallback) const {
  std::string url = originUrl;
  for (const auto& prefix : replace) {
    // An empty prefix "occurs" in every link and would stop the search having stripped nothing.
    if (prefix.empty() || url.find(prefix) == std::string::npos) continue;
    // Prefixes are compared with the raw link, before "%2F" is decoded, so a prefix has to be
    // spelled exactly as the link spells it.
    ReplaceAll(url, prefix, "");
    break;
  }
  // The parts are joined without a separator, so the slash must come from the root or from the
  // remainder.
  return (useFallback ? fallback : main) + FixUrlParameter(std::move(url));
}

// For example "a%2Fb?alt=media&generation=7" becomes "a/b?generation=7", while "a%2Fb?alt=media"
// becomes just "a/b".
std::string CDNConfig::FixUrlParameter(std::string url) const {
  ReplaceAll(url, "%2F", "/");
  const auto question = url.find('?');
  if (question == std::string::npos) return url;
  const std::string path = url.substr(0, question);
  const auto second = url.find('?', question + 1);
  // The query stops at a second "?", so in "p?generation=5?x=1" it is "generation=5" and the rest
  // is dropped.
  const std::string query = url.substr(question + 1, second == std::string::npos ? std::string::npos : second - question - 1);
  std::string kept;
  std::size_t start = 0;
  // With "<=" an empty query still makes one pass, over an empty item that has no "=" and is
  // skipped; after the last item start is size + 1, which ends the loop.
  while (start <= query.size()) {
    auto end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string item = query.substr(start, end - start);
    const auto equals = item.find('=');
    if (equals != std::string::npos) {
      const std::string name = item.substr(0, equals);
      for (const auto& key : protectedParamKeys) {
        if (name != key) continue;
        if (!kept.empty()) kept += '&';
        kept += item;
        break;
      }
    }
    start = end + 1;
  }
  return kept.empty() ? path : path + "?" + kept;
}

}  // namespace game
