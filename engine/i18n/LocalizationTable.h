#pragma once
// The engine's localisation table: terms, each with a text per language, the languages with
// their codes and writing direction, and the current language.
//
// Data file (JSON, a packaged asset):
//   {"languages": [{"name": "English", "code": "en"}, {"name": "Arabic", "code": "ar", "rtl": true}, ...],
//    "terms": {"btn_next": {"en": "Next", "ar": "التالي"}, "Task/task_watch_ad": {...}}}
// Texts are stored in logical order under the language's code. A term name may carry a
// category path ("Task/task_watch_ad"); it is looked up as written.
//
// Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/Singleton.h"

namespace engine {

struct LanguageInfo {
  std::string name;  // the table's language name: "Chinese (Traditional)"
  std::string code;  // "zh-TW"
  bool rightToLeft = false;
};

struct TranslationOptions {
  // A right-to-left text comes back in display order for a left-to-right renderer (RtlText).
  bool fixForRtl = true;
};

class LocalizationTable : public Singleton<LocalizationTable> {
 public:
  // Replaces the table. On failure the table is left as it was and `error` says why.
  bool LoadFromJson(std::string_view json, std::string* error = nullptr);
  // Reads the data file of a catalogue key (AssetCatalogue::Default()); false with a log line on failure.
  bool LoadFromAsset(std::string_view key);
  bool IsLoaded() const { return _loaded; }

  const std::vector<LanguageInfo>& Languages() const { return _languages; }
  const LanguageInfo* FindLanguage(std::string_view name) const;
  std::size_t TermCount() const { return _terms.size(); }
  bool HasTerm(std::string_view term) const;

  // Any name is taken; a name the table does not hold has no texts and reads left to right.
  // True when the table holds the language.
  bool SetCurrentLanguage(std::string_view name);
  const std::string& CurrentLanguage() const { return _current; }
  // Whether the current language is written right to left.
  bool IsRight2Left() const;

  // The term's text in the current language; nullopt when the term or its text there is missing.
  // Throws only for an injected failure.
  std::optional<std::string> GetTranslation(std::string_view term, const TranslationOptions& options = {}) const;
  std::optional<std::string> GetTranslation(std::string_view term, std::string_view language,
                                            const TranslationOptions& options) const;

  // Tests: every lookup throws a runtime error with `reason` until cleared.
  void FailLookups(std::string reason) { _injectedFailure = std::move(reason); }
  void ClearInjectedFailures() { _injectedFailure.reset(); }

 private:
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using TextsByCode = std::unordered_map<std::string, std::string, StringHash, std::equal_to<>>;

  bool _loaded = false;
  std::vector<LanguageInfo> _languages;
  std::unordered_map<std::string, TextsByCode, StringHash, std::equal_to<>> _terms;
  std::string _current = "English";
  std::optional<std::string> _injectedFailure;
};

}  // namespace engine
