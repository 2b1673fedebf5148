/*
 * Turns the device's language into a game language, applies it and serves texts from the
 * localisation table. InitGameLanguage picks by system language name, or by language code when
 * that name is "Unknown", and both routes end in ChangeLanguage. That call sets CurrentLanguage,
 * switches the shared table and raises the event. The table is loaded on demand through
 * EnsureTable, which PreloadTable can spare the wait by starting the work earlier.
 */
#include "game/foundation/ILTranslate.h"

#include <exception>

#include "engine/device/DeviceInfo.h"
#include "engine/i18n/LocalizationTable.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"

namespace game {

using mavo::sdk::framework::LegacySDKProxy;

const std::map<ILLanguage, std::string>& ILTranslate::LanguageMap() {
  static const std::map<ILLanguage, std::string> map = [] {
    std::map<ILLanguage, std::string> m;
    for (const auto& info : ILLanguageTable()) m.emplace(info.language, std::string(info.packageName));
    return m;
  }();
  return map;
}

// A vector rather than a map keeps the table's order, so if two languages shared a code, the
// search in SetUnknownLanguage would take the earlier one.
const std::vector<std::pair<ILLanguage, std::string>>& ILTranslate::LanguageCodeMap() {
  static const std::vector<std::pair<ILLanguage, std::string>> map = [] {
    std::vector<std::pair<ILLanguage, std::string>> m;
    for (const auto& info : ILLanguageTable()) m.emplace_back(info.language, std::string(info.code));
    return m;
  }();
  return map;
}

ILLanguage ILTranslate::FromSystemLanguage(std::string_view systemLanguage) {
  // System languages that carry the game language's own name.
  static constexpr ILLanguage kSameName[] = {
      ILLanguage::Afrikaans, ILLanguage::Arabic,     ILLanguage::Basque,     ILLanguage::Belarusian,
      ILLanguage::Bulgarian, ILLanguage::Catalan,    ILLanguage::Chinese,    ILLanguage::Czech,
      ILLanguage::Danish,    ILLanguage::Dutch,      ILLanguage::Estonian,   ILLanguage::Finnish,
      ILLanguage::French,    ILLanguage::German,     ILLanguage::Greek,      ILLanguage::Hebrew,
      ILLanguage::Hungarian, ILLanguage::Icelandic,  ILLanguage::Indonesian, ILLanguage::Italian,
      ILLanguage::Japanese,  ILLanguage::Korean,     ILLanguage::Latvian,    ILLanguage::Lithuanian,
      ILLanguage::Norwegian, ILLanguage::Polish,     ILLanguage::Portuguese, ILLanguage::Romanian,
      ILLanguage::Russian,   ILLanguage::Slovak,     ILLanguage::Slovenian,  ILLanguage::Spanish,
      ILLanguage::Swedish,   ILLanguage::Thai,       ILLanguage::Turkish,    ILLanguage::Ukrainian,
      ILLanguage::Vietnamese};
  // The comparison is exact and case-sensitive. A game language left out of the list, such as
  // Hindi, ends in English even though it has a table row.
  for (ILLanguage language : kSameName)
    if (ILLanguageName(language) == systemLanguage) return language;
  if (systemLanguage == "ChineseSimplified") return ILLanguage::Chinese;
  if (systemLanguage == "ChineseTraditional") return ILLanguage::ChineseTW;
  if (systemLanguage == "SerboCroatian") return ILLanguage::Serbian;
  // English, Faroese, Hindi and anything else.
  return ILLanguage::English;
}

void ILTranslate::InitGameLanguage() {
  // The desktop build is the player's build, never the engine's editor: the device decides.
  const std::string system = engine::DeviceInfo::Instance().SystemLanguage();
  // Handled before FromSystemLanguage, which would turn "Unknown" into English without trying the
  // language code.
  if (system == "Unknown") {
    SetUnknownLanguage();
    return;
  }
  ChangeLanguage(FromSystemLanguage(system));
}

// The code must equal a table code in full: "zh-TW" selects ChineseTW, while "zh_TW" does not
// match that row. English is preset, so a failed search still applies a language and raises the
// event.
void ILTranslate::SetUnknownLanguage() {
  std::string code = LegacySDKProxy::Device::Language();
  if (code.empty()) code = "en";
  ILLanguage chosen = ILLanguage::English;
  for (const auto& [language, languageCode] : LanguageCodeMap()) {
    if (languageCode == code) {
      chosen = language;
      break;
    }
  }
  ChangeLanguage(chosen);
}

// The event goes out last, so handlers that read CurrentLanguage or call Translate already meet
// the new language. A language without a table row uses English's table name, yet CurrentLanguage
// keeps the requested value. A failed load does not stop the switch or the event.
void ILTranslate::ChangeLanguage(ILLanguage language) {
  CurrentLanguage = language;
  const auto& names = LanguageMap();
  auto name = names.find(language);
  const std::string& packageName = name != names.end() ? name->second : names.at(ILLanguage::English);
  EnsureTable();
  engine::LocalizationTable::Instance().SetCurrentLanguage(packageName);
  EventMgr::Instance().Raise(EventChangeLanguage{});
}

std::string ILTranslate::Translate(std::string_view termKey) {
  try {
    if (!EnsureTable()) return {};
    engine::TranslationOptions options;
    options.fixForRtl = true;
    const auto& table = engine::LocalizationTable::Instance();
    std::optional<std::string> text = table.GetTranslation(termKey, options);
    // A text not yet translated shows in English rather than as a blank label.
    if (!text || text->empty()) text = table.GetTranslation(termKey, LanguageMap().at(ILLanguage::English), options);
    // Still empty when the English lookup also found nothing, so a caller cannot tell a missing
    // term from an empty text.
    return text ? std::move(*text) : std::string();
  } catch (const std::exception& e) {
    // The term key is set before the exception is logged, so that the report can show which lookup
    // failed.
    LegacySDKProxy::CrashSetCustomKeys("termKey", termKey);
    LegacySDKProxy::LogException(e);
  } catch (...) {
    LegacySDKProxy::CrashSetCustomKeys("termKey", termKey);
    LegacySDKProxy::LogException(std::current_exception());
  }
  return {};
}

// The answer comes from the table's current language, not from CurrentLanguage, hence the load
// beforehand.
bool ILTranslate::CurrentIsRTLLanguage() {
  EnsureTable();
  return engine::LocalizationTable::Instance().IsRight2Left();
}

void ILTranslate::PreloadTable() {
  auto& table = engine::LocalizationTable::Instance();
  if (!table.IsLoaded()) table.PreloadAsset(kTermTableKey);
}

// Failure is not remembered: while the table stays unloaded, each call tries the load again.
bool ILTranslate::EnsureTable() {
  auto& table = engine::LocalizationTable::Instance();
  if (table.IsLoaded()) return true;
  return table.LoadFromAsset(kTermTableKey);
}

}  // namespace game
