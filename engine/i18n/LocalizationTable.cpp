/*
 * Loads terms and languages from JSON and answers lookups against them. LoadFromAsset fetches the
 * text and hands it to LoadFromJson, which checks the whole document into local containers and
 * moves them into the members at the end. A lookup takes two steps: the language name is turned
 * into its code through _languages, then that code picks the text in the term's row. The current
 * language is held as a name, so it survives a reload.
 */
#include "engine/i18n/LocalizationTable.h"

#include <fmt/format.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/i18n/RtlText.h"

namespace engine {

bool LocalizationTable::LoadFromJson(std::string_view json, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  // With exceptions switched off, malformed JSON comes back as a discarded value, which the next
  // check turns into an ordinary failure.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  const auto languages = doc.find("languages");
  const auto terms = doc.find("terms");
  if (languages == doc.end() || !languages->is_array()) return fail("no \"languages\" list");
  if (terms == doc.end() || !terms->is_object()) return fail("no \"terms\" object");

  std::vector<LanguageInfo> newLanguages;
  for (const auto& entry : *languages) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("code") ||
        !entry["code"].is_string())
      return fail("a language without a name or a code");
    LanguageInfo info{entry["name"].get<std::string>(), entry["code"].get<std::string>(),
                      entry.value("rtl", false)};
    // Names and codes must both be unique: FindLanguage stops at the first matching name, and two
    // languages with one code would share their texts.
    for (const auto& known : newLanguages)
      if (known.name == info.name || known.code == info.code)
        return fail(fmt::format("language \"{}\" ({}) is listed twice", info.name, info.code));
    newLanguages.push_back(std::move(info));
  }

  // Text codes are not checked against the language list; a text under an unlisted code is stored,
  // but GetTranslation cannot reach it.
  decltype(_terms) newTerms;
  for (const auto& [term, texts] : terms->items()) {
    if (!texts.is_object()) return fail(fmt::format("term \"{}\" is not an object", term));
    TextsByCode& column = newTerms[term];
    for (const auto& [code, text] : texts.items()) {
      if (!text.is_string()) return fail(fmt::format("term \"{}\" has a text for {} that is not text", term, code));
      column.emplace(code, text.get<std::string>());
    }
  }

  // Reached after the last check, which is what leaves the old table whole on failure. Pointers
  // handed out earlier by FindLanguage do not survive this.
  _languages = std::move(newLanguages);
  _terms = std::move(newTerms);
  _loaded = true;
  return true;
}

bool LocalizationTable::LoadFromAsset(std::string_view key) {
  auto asset = AssetCatalogue::Default().LoadAsset<TextAsset>(key);
  if (!asset) {
    Log::Error(fmt::format("LocalizationTable: the table \"{}\" could not be loaded", key));
    return false;
  }
  std::string error;
  if (!LoadFromJson(asset->Text(), &error)) {
    Log::Error(fmt::format("LocalizationTable: the table \"{}\" is not valid: {}", key, error));
    return false;
  }
  return true;
}

const LanguageInfo* LocalizationTable::FindLanguage(std::string_view name) const {
  for (const auto& language : _languages)
    if (language.name == name) return &language;
  return nullptr;
}

bool LocalizationTable::HasTerm(std::string_view term) const { return _terms.find(term) != _terms.end(); }

bool LocalizationTable::SetCurrentLanguage(std::string_view name) {
  // Stored even when unknown, so the language can be chosen before the table is loaded.
  _current = std::string(name);
  return FindLanguage(name) != nullptr;
}

bool LocalizationTable::IsRight2Left() const {
  const LanguageInfo* language = FindLanguage(_current);
  return language && language->rightToLeft;
}

std::optional<std::string> LocalizationTable::GetTranslation(std::string_view term,
                                                             const TranslationOptions& options) const {
  return GetTranslation(term, _current, options);
}

std::optional<std::string> LocalizationTable::GetTranslation(std::string_view term, std::string_view languageName,
                                                             const TranslationOptions& options) const {
  // Comes before the lookups, so the injected failure also shows for unknown terms and languages.
  if (_injectedFailure) throw std::runtime_error(*_injectedFailure);
  const LanguageInfo* language = FindLanguage(languageName);
  if (!language) return std::nullopt;
  auto row = _terms.find(term);
  if (row == _terms.end()) return std::nullopt;
  auto text = row->second.find(language->code);
  if (text == row->second.end()) return std::nullopt;
  if (options.fixForRtl && language->rightToLeft) return RtlText::FixForLeftToRightRenderer(text->second);
  return text->second;
}

}  // namespace engine
