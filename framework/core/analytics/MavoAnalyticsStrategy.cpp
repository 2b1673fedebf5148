/*
 * Turns a comma-separated rule table into an exact map by event name and an ordered list of
 * matchers, then picks the rule for an event from them. Load settles on a table name, downloads
 * the file when that name differs from the last one stored, and hands the text to Apply. Apply
 * rebuilds both containers and merges in the delegate's rules. GetStrategyRule tries the map
 * before the list and finds nothing until Apply has run. All of this state sits in one shared
 * instance, which Reset empties.
 */
#include "framework/core/analytics/MavoAnalyticsStrategy.h"

#include <exception>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/analytics/IAnalyticsDelegate.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/files/LocalFileUtils.h"
#include "framework/core/files/MavoFileUtilsExtension.h"
#include "framework/core/log/Log.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/utils/StringExtensions.h"

namespace mavo::sdk::framework {
namespace {

const std::string kTag = MavoAnalyticsStrategy::Tag;

// Empty fields are kept so that positions still line up with the header: "a, b,,c" gives "a", "b",
// "" and "c". There is no quoting, so a field cannot contain a comma.
std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    std::string_view field = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t' || field.back() == '\r')) field.remove_suffix(1);
    out.emplace_back(field);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::string Describe(const StrategyRule& rule) { return rule.Capabilities().FlagStr(); }

// The initializer registers the callback during static initialization, and the instance is looked
// up only when the callback runs.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { MavoAnalyticsStrategy::Instance().Reset(); });

}  // namespace

MavoAnalyticsStrategy& MavoAnalyticsStrategy::Instance() {
  static MavoAnalyticsStrategy instance;
  return instance;
}

// The name becomes part of a file name and a URL, so separators, dots and percent signs are
// refused: "base_2" passes and "a/b" does not.
bool MavoAnalyticsStrategy::IsValidName(std::string_view name) {
  if (name.empty() || name.size() > MaxNameLength) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Clearing the flag as well makes GetStrategyRule return null and stops Load from taking its early
// exit.
void MavoAnalyticsStrategy::Reset() {
  _priorityRules.clear();
  _explicitRules.clear();
  _loaded = false;
}

engine::Task<void> MavoAnalyticsStrategy::Load() {
  RevaRuvCore* core = RevaRuvCore::Instance();
  if (!core || !core->Deployment().EnabledMavoAnalyticsStrategy()) {
    Log::W("MavoAnalyticsStrategy: analytics strategy disabled!", kTag);
    co_return;
  }
  const auto& config = MavoAnalytics::Instance().Config();
  std::string name = config ? config->Strategy : std::string();
  if (!name.empty() && !IsValidName(name)) {
    Log::W("MavoAnalyticsStrategy: strategy name refused: it must be 1 to 64 letters, digits, '_' or '-'", kTag);
    // A refused name is handled like no name at all: no file is read, and Apply receives empty
    // text.
    name.clear();
  }
  auto& properties = storage::PropertyKeys::LatestAnalyticsStrategy();
  const bool stored = storage::AppProperty::IsInitialized();
  const std::string latest = stored ? co_await storage::AppProperty::Instance().GetString(properties, "") : "";
  // Both tests are needed. After a restart the name can match the stored one while no rules are in
  // memory, and the local file must then be parsed.
  if (_loaded && name == latest) {
    Log::I("MavoAnalyticsStrategy: already loaded! ignore!", kTag);
    co_return;
  }

  std::string text;
  if (!name.empty()) {
    auto& files = LocalFileUtils::Instance();
    const auto file = co_await MavoFileUtilsExtension::GetMavoConfigFile(files, {"analytics"}, name + FileExtension);
    if (name != latest) {
      // The slashes inside the object path are written as %2F, which keeps the whole path in one
      // URL segment.
      const std::string url =
          core->Details().StoragePrefix() + "/mavo%2Fanalytics%2F" + name + FileExtension + "?alt=media";
      // The failure is kept and handled after the try, so an error while storing the name is not
      // mistaken for a failed download.
      std::exception_ptr failure;
      try {
        co_await files.DownloadFile(url, file);
      } catch (...) {
        failure = std::current_exception();
      }
      if (failure) {
        Log::W(kTag + ": downloadFile error! " + engine::DescribeException(failure) + " try to fallback", kTag);
      } else {
        Log::I("MavoAnalyticsStrategy: download analytics strategy[" + name + "] success", kTag);
        // The name is stored only after a successful download, so a failed one is tried again by
        // the next Load.
        if (stored) co_await storage::AppProperty::Instance().SetString(properties, name);
      }
    }
    // This also runs after a failed download, so a copy already on disk is used. With no file the
    // text stays empty.
    try {
      if (files.FileSystem().FileExists(file)) text = files.FileSystem().ReadAllText(file);
    } catch (...) {
      Log::W(kTag + ": strategy file not read: " + engine::DescribeException(std::current_exception()), kTag);
    }
  }
  Apply(text);
}

// The first non-blank line is the header, and later ones are rows keyed by its column names. Rules
// from an earlier table are dropped even when the text is empty.
void MavoAnalyticsStrategy::Apply(std::string_view text) {
  Reset();
  std::vector<std::string> header;
  std::vector<std::shared_ptr<StrategyRule>> patterns;
  std::shared_ptr<StrategyRule> all;
  std::size_t index = 0, lines = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const std::size_t at = index++;
    Log::D(kTag + ": [" + std::to_string(at) + "] " + std::string(line), kTag);
    auto fields = SplitFields(line);
    if (at == 0) {
      header = std::move(fields);
      continue;
    }
    std::map<std::string, std::string> columns;
    // A short row leaves its last columns absent, and fields beyond the header are ignored: three
    // headings with two fields fill two columns.
    for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) columns[header[i]] = fields[i];
    // A row that throws a standard exception is logged and skipped, so the remaining rows still
    // load.
    try {
      auto parsed = StrategyRuleParser::FromData(columns);
      ++lines;
      if (parsed.All) {
        all = parsed.Rule;
      } else if (parsed.Rule->Matcher()) {
        patterns.push_back(parsed.Rule);
      } else {
        _explicitRules[parsed.Event] = parsed.Rule;
      }
    } catch (const std::exception& e) {
      Log::W("createEventMatcher error! " + std::string(e.what()), kTag);
    }
  }
  // Reversing lets later rows win: patterns listed as A, B, C are tried as C, B, A. Exact rows
  // behave alike, since a repeated event overwrites the earlier one.
  _priorityRules.assign(patterns.rbegin(), patterns.rend());
  RevaRuvCore* core = RevaRuvCore::Instance();
  if (auto* delegate = core ? core->AnalyticsDelegate() : nullptr) {
    // The delegate's exact rules replace table rows for the same event, while its matchers are
    // tried after the table's patterns. Those without a matcher are left out because
    // GetStrategyRule dereferences it unchecked.
    for (const auto& [event, rule] : delegate->ExplicitRules()) {
      if (rule) _explicitRules[event] = rule;
    }
    for (const auto& rule : delegate->PriorityRules()) {
      if (rule && rule->Matcher()) _priorityRules.push_back(rule);
    }
  }
  // The catch-all goes last so that it cannot hide a more specific rule. If several rows are
  // catch-alls, the last one is kept.
  if (all) _priorityRules.push_back(all);
  _loaded = true;
  Log::I(kTag + ": analytics strategy loaded! " + std::to_string(lines) + " " + std::to_string(_explicitRules.size()) +
             " " + std::to_string(_priorityRules.size()),
         kTag);
}

// A null result means either that nothing is loaded or that no rule matched. List order decides
// between overlapping patterns, as the first match is returned.
std::shared_ptr<StrategyRule> MavoAnalyticsStrategy::GetStrategyRule(const std::string& eventName) const {
  if (!_loaded) return nullptr;
  if (auto it = _explicitRules.find(eventName); it != _explicitRules.end()) return it->second;
  for (const auto& rule : _priorityRules) {
    const bool matched = rule->Matcher()->Match(eventName);
    // The level is checked first so that the message is not built for each rule tried when logging
    // is off.
    if (Log::IsLoggable(1)) {
      Log::D(kTag + ": matcher: " + Describe(*rule) + " eventName: " + eventName + " " + (matched ? "true" : "false"), kTag);
    }
    if (matched) return rule;
  }
  return nullptr;
}

void MavoAnalyticsStrategy::TestRule(const std::string& eventName) const {
  auto rule = GetStrategyRule(eventName);
  if (rule) {
    Log::D(kTag + ": testMatch: " + eventName + " => " + Describe(*rule) + " success!", kTag);
  } else {
    Log::D(kTag + ": testMatch: " + eventName + " => none error!", kTag);
  }
}

}  // namespace mavo::sdk::framework
