#pragma once
// The engine's localisation table: terms, each with a text per language, the languages with
// their codes and writing direction, and the current language.
//
// Data file (JSON, a packaged asset):
//   {"languages": [{"name": "English", "code": "en"}, {"name": "Arabic", "code": "ar", "rtl": true}, ...],
//    "terms": {"btn_next": {"en": "Next", "ar": "التالي"}, "Task/task_watch_ad": {...}}}
// Texts are stored in logical order under the language's code. A term name may carry a
// category path ("Task/task_watch_ad"); it is looked up as written. A name given twice (a
// term, a code within a term) keeps its last value.
//
// The file is read in one pass straight into a compact form (every text in one buffer), which
// any thread may build: PreloadAsset starts that on a worker at start-up, so the first text
// shown does not wait for the parse on the main thread.
//
// Main thread only, but for Parse.
#include <cstdint>
#include <memory>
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
  // A parsed table, immutable once built.
  struct Data;
  // Any thread. Null on failure, with the reason in `error`.
  static std::shared_ptr<const Data> Parse(std::string_view json, std::string* error = nullptr);

  // Replaces the table. On failure the table is left as it was and `error` says why.
  bool LoadFromJson(std::string_view json, std::string* error = nullptr);
  // Reads the data file of a catalogue key (AssetCatalogue::Default()); false with a log line on failure.
  // Takes the preload of the same key when one was started, waiting for it if it is still running.
  bool LoadFromAsset(std::string_view key);
  // Starts reading and parsing the data file of `key` on the engine's workers; nothing without
  // a running engine. Work no frame waits for: a quit drops it if it has not started.
  void PreloadAsset(std::string_view key);
  bool IsLoaded() const { return _data != nullptr; }

  const std::vector<LanguageInfo>& Languages() const;
  const LanguageInfo* FindLanguage(std::string_view name) const;
  std::size_t TermCount() const;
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
  struct Preload;

  std::shared_ptr<const Data> _data;
  std::shared_ptr<Preload> _preload;
  std::string _current = "English";
  std::optional<std::string> _injectedFailure;
};

}  // namespace engine
