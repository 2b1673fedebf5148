/*
 * Checks how the game takes its language from the device, looks up terms, prepares right-to-left
 * text and lets per-language fields and font sizes follow the language. Two pieces of state
 * outlive a test: ILTranslate::CurrentLanguage and the LocalizationTable singleton.
 * InitGameLanguage and ChangeLanguage move both, while assigning CurrentLanguage sets the game's
 * side alone, so a test that translates goes through those calls and one that reads ILData or
 * TextAutoSize may just assign. Two tests also parse the packaged term file as JSON, so a change
 * to the texts can fail them with no change to the code.
 */
#include <gtest/gtest.h>

#include "framework/core/LegacySDKProxy.h"
#include "framework/core/device/PlatformUtils.h"

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/TextAsset.h"
#include "engine/device/DeviceInfo.h"
#include "engine/i18n/LocalizationTable.h"
#include "engine/i18n/RtlText.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILData.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ReverseCharacterTool.h"
#include "game/foundation/TextAutoSize.h"
#include "game/foundation/ViewWidgets.h"
#include "platform/crashlytics/Crashlytics.h"
#include "game/tests/FoundationFixture.h"

namespace game::testing {
namespace {

class LocalizationTest : public FoundationTest {
 protected:
  // The base fixture comes up first, then the device facts and the language are put to a known
  // start, since a test before this one may have changed them.
  void SetUp() override {
    FoundationTest::SetUp();
    engine::DeviceInfo::Instance().Reset();
    ILTranslate::CurrentLanguage = ILLanguage::English;
  }
  // Undoes SetUp in reverse order, with the base fixture last. The language is assigned rather
  // than changed through ChangeLanguage, so no EventChangeLanguage goes out while the test is
  // being taken down.
  void TearDown() override {
    ILTranslate::CurrentLanguage = ILLanguage::English;
    engine::DeviceInfo::Instance().Reset();
    FoundationTest::TearDown();
  }
  static engine::LocalizationTable& Table() { return engine::LocalizationTable::Instance(); }
};

// The system language's name decides where it is known, and the locale code counts for "Unknown".
// That is why "pt-BR" gives Portuguese in the row named "Portuguese" but PortugueseBR in the
// "Unknown" row. A code that differs in case alone, such as "zh-cn", finds nothing and ends in
// English.
TEST_F(LocalizationTest, TheGameLanguageFollowsTheDevice) {
  struct Case {
    const char* systemLanguage;
    const char* deviceCode;
    ILLanguage expected;
  } cases[] = {
      {"ChineseTraditional", "zh-TW", ILLanguage::ChineseTW},
      {"ChineseSimplified", "zh-CN", ILLanguage::Chinese},
      {"Chinese", "zh", ILLanguage::Chinese},
      {"SerboCroatian", "hr", ILLanguage::Serbian},
      {"Portuguese", "pt-BR", ILLanguage::Portuguese},
      {"Arabic", "ar", ILLanguage::Arabic},
      {"Hindi", "hi", ILLanguage::English},  // Hindi is a game language, but not one the device names
      {"Faroese", "fo", ILLanguage::English},
      // Not identified: the device's language code, matched exactly.
      {"Unknown", "ms-MY", ILLanguage::MalayMalaysia},
      {"Unknown", "pt-BR", ILLanguage::PortugueseBR},
      {"Unknown", "pt", ILLanguage::English},
      {"Unknown", "zh-cn", ILLanguage::English},
      {"Unknown", "", ILLanguage::English},
  };
  for (const Case& c : cases) {
    auto& device = engine::DeviceInfo::Instance();
    device.SetSystemLanguage(c.systemLanguage);
    device.SetLocaleCode(c.deviceCode);
    mavo::sdk::framework::PlatformUtils::Reset();  // the device's facts are read once per process
    // No row expects Zulu, so an InitGameLanguage that left the language untouched would fail in
    // each of them, the English rows included.
    ILTranslate::CurrentLanguage = ILLanguage::Zulu;
    ILTranslate::InitGameLanguage();
    EXPECT_EQ(ILTranslate::CurrentLanguage, c.expected) << c.systemLanguage << " / " << c.deviceCode;
    // The table knows languages by name and the game by enum value; LanguageMap joins the two, and
    // both sides must have moved together.
    EXPECT_EQ(Table().CurrentLanguage(), ILTranslate::LanguageMap().at(c.expected)) << c.systemLanguage;
  }
  engine::DeviceInfo::Instance().SetSystemLanguage("ChineseTraditional");
  ILTranslate::InitGameLanguage();
  // The loop compares the table with LanguageMap itself, so a wrong name in that map could pass
  // there. This spells one name out.
  EXPECT_EQ(Table().CurrentLanguage(), "Chinese (Traditional)");
}

struct LanguageListener {
  int changes = 0;
  void OnChange(const EventChangeLanguage&) { ++changes; }
};

TEST_F(LocalizationTest, ChangeLanguageAlwaysTellsTheGame) {
  LanguageListener listener;
  EventMgr::Instance().AddListener<EventChangeLanguage>({&listener, &LanguageListener::OnChange});
  ILTranslate::ChangeLanguage(ILLanguage::French);
  ILTranslate::ChangeLanguage(ILLanguage::French);
  // The second call asks for French while French is already set, and the event still goes out, so
  // listeners must cope with a change to the same language.
  EXPECT_EQ(listener.changes, 2) << "also when the language did not change";
  EXPECT_EQ(Table().CurrentLanguage(), "French (France)");

  // A value outside the table switches the table to English but is kept as the game language.
  const auto outside = static_cast<ILLanguage>(99);
  // An enum class can hold 99 although no language has that value. Code that indexes by
  // CurrentLanguage can therefore meet a value outside the language lists.
  ILTranslate::ChangeLanguage(outside);
  EXPECT_EQ(ILTranslate::CurrentLanguage, outside);
  EXPECT_EQ(Table().CurrentLanguage(), "English");
  EXPECT_EQ(listener.changes, 3);
}

// Translate returns a plain string, so a miss has to come out as empty text. Two misses are told
// apart: a term the table lacks gives "", while a term that lacks text in the current language
// gives its English text.
TEST_F(LocalizationTest, TranslateNeverGivesNone) {
  ILTranslate::ChangeLanguage(ILLanguage::English);
  EXPECT_EQ(ILTranslate::Translate(ILConsts::Level_Level), "Level");
  EXPECT_EQ(ILTranslate::Translate("Task/task_watch_ad"), "Watch a video");
  EXPECT_EQ(ILTranslate::Translate("no_such_term"), "") << "a missing term gives empty text, not its key";
  EXPECT_FALSE(ILTranslate::CurrentIsRTLLanguage());

  ILTranslate::ChangeLanguage(ILLanguage::French);
  EXPECT_EQ(ILTranslate::Translate(ILConsts::Btn_Continue), "Continuer");
  ILTranslate::ChangeLanguage(ILLanguage::Zulu);
  EXPECT_EQ(ILTranslate::Translate(ILConsts::Level_Level), "Level") << "no text in the language: its English text";
  ILTranslate::ChangeLanguage(ILLanguage::Arabic);
  EXPECT_EQ(ILTranslate::Translate("no_such_term"), "") << "a missing term stays empty in every language";
}

TEST_F(LocalizationTest, AFailingLookupIsReportedWithItsTermAndGivesEmptyText) {
  platform::firebase::Crashlytics& crash = platform::firebase::Crashlytics::Instance();
  crash.SetCrashlyticsCollectionEnabled(true);
  mavo::sdk::framework::LegacySDKProxy::AnalyticsApplySdkReady();  // the framework is up: reports go out at once
  ILTranslate::ChangeLanguage(ILLanguage::English);
  // The failure stays injected until ClearInjectedFailures. The table is shared by the whole
  // process, so without that call later lookups would fail too.
  Table().FailLookups("table damaged");
  EXPECT_EQ(ILTranslate::Translate(ILConsts::Btn_Next), "");
  EXPECT_EQ(crash.CustomKeys().at("termKey"), "btn_next");
  auto reports = crash.DeliveredReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "table damaged");
  // The key is checked in the report as well as on the Crashlytics instance: it must be set before
  // the error is recorded, or the report would not name the term.
  EXPECT_EQ(reports[0].customKeys.at("termKey"), "btn_next");
  Table().ClearInjectedFailures();
  EXPECT_EQ(ILTranslate::Translate(ILConsts::Btn_Next), "Next");
}

TEST_F(LocalizationTest, RightToLeftTextsArePreparedForDisplayAndTheNumberGoesFirst) {
  ILTranslate::ChangeLanguage(ILLanguage::Arabic);
  ASSERT_TRUE(ILTranslate::CurrentIsRTLLanguage());
  const std::string logical = "\u0627\u0644\u0645\u0633\u062A\u0648\u0649";  // "level"
  const std::string word = ILTranslate::Translate(ILConsts::Level_Level);
  EXPECT_EQ(word, engine::RtlText::FixForLeftToRightRenderer(logical));
  // Without this the check above would also pass if the preparation handed the text back
  // unchanged.
  EXPECT_NE(word, logical);
  for (ILLanguage rtl : {ILLanguage::Hebrew, ILLanguage::Persian, ILLanguage::Urdu}) {
    ILTranslate::ChangeLanguage(rtl);
    EXPECT_TRUE(ILTranslate::CurrentIsRTLLanguage()) << ILLanguageName(rtl);
  }
  ILTranslate::ChangeLanguage(ILLanguage::Hebrew);
  // The composition rule of the level buttons: "{number} {word}" reads word first from the right.
  EXPECT_EQ("12 " + ILTranslate::Translate(ILConsts::Level_Level), "12 \u05D1\u05DC\u05E9");
}

TEST_F(LocalizationTest, AWordAndANumberReadInTheLanguagesDirection) {
  engine::GameObject* object = engine::GameObject::Create("Label");
  auto* text = object->AddComponent<engine::Text>();
  struct Case {
    ILLanguage language;
    bool rtl;
  };
  for (const Case& c : {Case{ILLanguage::English, false}, Case{ILLanguage::Japanese, false}, Case{ILLanguage::Arabic, true},
                        Case{ILLanguage::Persian, true}}) {
    ILTranslate::ChangeLanguage(c.language);
    const std::string word = ILTranslate::Translate(ILConsts::Level_Level);
    // Stops here if the language has no word, as the comparison below would then hold for a bare
    // number and prove nothing about the order.
    ASSERT_FALSE(word.empty()) << ILLanguageName(c.language);
    ViewWidgets::SetWordAndNumber(text, word, 7);
    // English gives "Level 7". In Arabic and Persian the number comes first in the string, "7 "
    // and then the prepared word, so that a reader starting at the right meets the word first.
    EXPECT_EQ(text->text, c.rtl ? "7 " + word : word + " 7") << ILLanguageName(c.language);
    EXPECT_EQ(text->visualOrder, c.rtl) << ILLanguageName(c.language);
  }
  // Goes through ChangeLanguage so that the table returns to English too, which the assignment in
  // TearDown does not do.
  ILTranslate::ChangeLanguage(ILLanguage::English);
}

TEST_F(LocalizationTest, ThePackagedTableHoldsEveryLanguageAndTheGamesTerms) {
  ASSERT_TRUE(Table().LoadFromAsset(ILTranslate::kTermTableKey));
  const auto& languages = Table().Languages();
  // An assertion rather than an expectation, because the loop below indexes the list up to
  // kILLanguageCount.
  ASSERT_EQ(languages.size(), static_cast<std::size_t>(kILLanguageCount));
  std::set<std::string> rtl;
  // A language's enum value is also its position in the packaged table and in LanguageCodeMap. A
  // new language must go in at the same place in all three, or the ones after it get the wrong
  // name or code.
  for (int i = 0; i < kILLanguageCount; ++i) {
    const auto language = static_cast<ILLanguage>(i);
    EXPECT_EQ(languages[static_cast<std::size_t>(i)].name, ILTranslate::LanguageMap().at(language));
    EXPECT_EQ(languages[static_cast<std::size_t>(i)].code, ILTranslate::LanguageCodeMap()[static_cast<std::size_t>(i)].second);
    EXPECT_EQ(ILTranslate::LanguageCodeMap()[static_cast<std::size_t>(i)].first, language);
    if (languages[static_cast<std::size_t>(i)].rightToLeft) rtl.insert(std::string(ILLanguageName(language)));
  }
  EXPECT_EQ(rtl, (std::set<std::string>{"Arabic", "Hebrew", "Persian", "Urdu"}));

  const std::string keys[] = {
      ILConsts::Rate_MailTitle, ILConsts::Btn_Confirm, ILConsts::Btn_ComeSoon, ILConsts::Btn_Continue,
      ILConsts::Game_Quit, ILConsts::Level_Level, ILConsts::Level_LevelComplete, ILConsts::Level_WarnContent,
      ILConsts::Level_WarnContentAD, ILConsts::SpecialLevel, ILConsts::AD_LoadFailed, ILConsts::TipInternetTimeOut,
      ILConsts::TipInvalidName, ILConsts::TipNoGold, ILConsts::TipNoInternet, ILConsts::TipNoMainLevelConfig,
      ILConsts::TipNoMoreLevel, ILConsts::TipSyncSuccess, ILConsts::TipSyncFail, ILConsts::TipNoUserID,
      ILConsts::TipRecordDamaged,
      ILConsts::FreeLevel, ILConsts::PurchaseAtlasText, ILConsts::NotEnoughCoins, ILConsts::PurchaseSuccessful,
      "get30s", "glory/glory_1", "glory/glory_125", "glory/glory_end", "hard_stage", "panel_message_4",
      "pop_desc", "setting_username", "tip_no_internet_later", "tutorial_new_1", "tutorial_new_2",
      "Task/task_log_game", "Task/task_use_tools", "Task/task_different", "Task/task_watch_ad",
      "Task/task_event_level", "Task/task_scale_image", "Task/task_play_Special", "Task/task_play_main",
      "Task/task_event_nulock"};
  for (const std::string& key : keys) {
    // Asks for English by name, so the result does not depend on the current language.
    auto text = Table().GetTranslation(key, "English", {});
    EXPECT_TRUE(text && !text->empty()) << key;
  }
  // Placeholders that callers replace.
  EXPECT_NE(Table().GetTranslation("level_level_complete", "English", {})->find("{0}"), std::string::npos);
  // This term carries its number in the text itself rather than as a placeholder, so the "30" is
  // part of what is checked.
  EXPECT_NE(Table().GetTranslation("get30s", "English", {})->find("30"), std::string::npos);
  EXPECT_NE(Table().GetTranslation("tutorial_new_2", "English", {})->find("#0#"), std::string::npos);
  EXPECT_NE(Table().GetTranslation("hard_stage", "English", {})->find("#0#"), std::string::npos);
}

TEST_F(LocalizationTest, ThePackagedTableReadsEveryTextAsTheFileHoldsIt) {
  auto asset = engine::AssetCatalogue::Default().LoadAsset<engine::TextAsset>(ILTranslate::kTermTableKey);
  ASSERT_NE(asset, nullptr);
  const nlohmann::json file = nlohmann::json::parse(asset->Text());
  ASSERT_TRUE(Table().LoadFromAsset(ILTranslate::kTermTableKey));
  // The file keys its texts by language code while lookups take the language's name, so codes are
  // turned into names first. A code missing from the language list makes at() throw and fails the
  // test.
  std::map<std::string, std::string> nameOfCode;
  for (const auto& language : file["languages"]) nameOfCode[language["code"]] = language["name"];
  // The loop below finds texts that were lost or altered; the count also finds terms the table
  // holds beyond those of the file.
  ASSERT_EQ(Table().TermCount(), file["terms"].size());
  int texts = 0;
  for (const auto& [term, byCode] : file["terms"].items()) {
    for (const auto& [code, text] : byCode.items()) {
      // The right-to-left preparation is switched off to get the text in the file's own order. A
      // prepared Arabic text would differ from the file though nothing was lost.
      auto found = Table().GetTranslation(term, nameOfCode.at(code), {.fixForRtl = false});
      ASSERT_TRUE(found) << term << " " << code;
      EXPECT_EQ(*found, text.get<std::string>()) << term << " " << code;
      ++texts;
    }
  }
  // Keeps the test from passing on a file that is nearly empty, where the loops would have little
  // to compare.
  EXPECT_GT(texts, 10000);
}

TEST_F(LocalizationTest, EveryTranslationKeepsThePlaceholdersOfItsEnglishText) {
  // Callers replace "{0}" and "#0#" in whatever text the language gives; a text that lost one, or
  // sits under a code no language has, shows wrong or never.
  auto asset = engine::AssetCatalogue::Default().LoadAsset<engine::TextAsset>(ILTranslate::kTermTableKey);
  ASSERT_NE(asset, nullptr);
  const nlohmann::json table = nlohmann::json::parse(asset->Text());
  std::set<std::string> codes;
  for (const auto& language : table["languages"]) codes.insert(language["code"].get<std::string>());
  // Matches "{0}", "#0#", "%d", "%s" and opening or closing color tags. A tag is taken with its
  // attributes, so a translation that changes the colour counts as different.
  const std::regex placeholder(R"(\{\d+\}|#\d+#|%[ds]|</?color[^>]*>)");
  // The shape of a text is its placeholders and its number of line breaks. The multiset ignores
  // order, since a translation may move a placeholder, but counts repeats: "{0} of {0}" does not
  // match a text with one "{0}".
  auto shape = [&](const std::string& text) {
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
      found.insert(it->str());
    return std::make_pair(found, std::count(text.begin(), text.end(), '\n'));
  };
  int texts = 0;
  for (const auto& [term, byCode] : table["terms"].items()) {
    // The table is const, and reading a missing key from a const JSON object with [] is undefined,
    // so the English text must be known to exist before the next line.
    ASSERT_TRUE(byCode.contains("en")) << term;
    const auto english = shape(byCode["en"].get<std::string>());
    for (const auto& [code, text] : byCode.items()) {
      EXPECT_TRUE(codes.count(code)) << term << ": no language has the code " << code;
      const std::string value = text.get<std::string>();
      // An empty text fails here as well as one of spaces and line breaks, because
      // find_first_not_of gives npos for both.
      EXPECT_NE(value.find_first_not_of(" \n"), std::string::npos) << term << " " << code << ": blank";
      EXPECT_EQ(shape(value), english) << term << " " << code << ": " << value;
      ++texts;
    }
  }
  EXPECT_GT(texts, 0);
}

TEST_F(LocalizationTest, TermKeysAreBuiltFromTheirCategories) {
  // The keys are spelled out because they cannot be told from the constants' names: TipSyncSuccess
  // is "synchronization_successful", and Task_Content_WatchAD has no "Task/" prefix although the
  // table's term does.
  EXPECT_EQ(ILConsts::TipNoGold, "tip_no_gold");
  EXPECT_EQ(ILConsts::Task_Content_WatchAD, "task_watch_ad");
  EXPECT_EQ(ILConsts::Level_LevelComplete, "level_level_complete");
  EXPECT_EQ(ILConsts::TipSyncSuccess, "synchronization_successful");
  EXPECT_EQ(ILConsts::TipRankDataNoInit, "tip_rank_data_init");
}

// ---- Per-language texts ----

TEST_F(LocalizationTest, ILDataPicksTheFieldOfTheCurrentLanguage) {
  ILData data;
  data.en = "Garden";
  struct Case {
    ILLanguage language;
    std::optional<std::string> expected;
  } onlyEnglish[] = {
      {ILLanguage::English, "Garden"}, {ILLanguage::Catalan, "Garden"}, {ILLanguage::Hindi, "Garden"},
      {ILLanguage::French, std::nullopt},  // its own field, empty: no fall-back to en
      {ILLanguage::Arabic, ""},            // reversed empty text is empty, not none
  };
  // Catalan and Hindi have no field of their own and read en. French has one, so its missing text
  // is given as none, and a caller must handle that case.
  for (const Case& c : onlyEnglish) {
    ILTranslate::CurrentLanguage = c.language;
    EXPECT_EQ(data.GetIL(), c.expected) << ILLanguageName(c.language);
  }
  data.ar = "abc";
  data.he = "\u05E9\u05DC\u05D5\u05DD";
  data._is = "Gar\u00F0ur";
  data.jp = "\u5EAD";
  ILTranslate::ChangeLanguage(ILLanguage::Arabic);
  EXPECT_EQ(data.GetIL(), "cba");
  ILTranslate::CurrentLanguage = ILLanguage::Hebrew;
  // Hebrew is reversed like Arabic, character by character, while the Icelandic and Japanese texts
  // below come back as stored.
  EXPECT_EQ(data.GetIL(), "\u05DD\u05D5\u05DC\u05E9");
  ILTranslate::CurrentLanguage = ILLanguage::Icelandic;
  EXPECT_EQ(data.GetIL(), "Gar\u00F0ur");
  ILTranslate::CurrentLanguage = ILLanguage::Japanese;
  EXPECT_EQ(data.GetIL(), "\u5EAD");

  // The JSON form uses the field names, "_is" included.
  const std::string json = engine::ToJson(data);
  EXPECT_NE(json.find("\"_is\":"), std::string::npos);
  auto back = engine::FromJson<ILData>(R"({"en": "A", "zh_TW": "B", "ar": null})");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->en, "A");
  EXPECT_EQ(back->zh_TW, "B");
  // A JSON null leaves the field without a value, which is not the same as an empty string.
  EXPECT_EQ(back->ar, std::nullopt);
}

TEST_F(LocalizationTest, ReverseCharacterKeepsEachCharacterWhole) {
  auto& tool = ReverseCharacterTool::Instance();
  EXPECT_EQ(tool.ReverseCharacter(""), "");
  EXPECT_EQ(tool.ReverseCharacter("abc"), "cba");
  // The whole string is turned, the space and the digit with the letters; no run of left-to-right
  // text keeps its own order.
  EXPECT_EQ(tool.ReverseCharacter("\u0627\u0628 1"), "1 \u0628\u0627");
  // Outside the 16-bit range a character still moves as one, so the result stays valid text.
  EXPECT_EQ(tool.ReverseCharacter("a\U0001F600b"), "b\U0001F600a");
}

TEST_F(LocalizationTest, TextAutoSizeSetsTheSizeOfTheCurrentLanguageOnce) {
  auto make = [](bool withText) {
    engine::GameObject* object = engine::GameObject::Create("label");
    // The object is inactive while it is built, so the sizes are in place before activation
    // applies them. The 14 set on the text matches neither size, so a component that did nothing
    // would show.
    object->SetActive(false);
    if (withText) object->AddComponent<engine::Text>()->fontSize = 14;
    auto* size = object->AddComponent<TextAutoSize>();
    size->English = 30;
    size->French = 36.9f;
    return object;
  };
  ILTranslate::CurrentLanguage = ILLanguage::French;
  engine::GameObject* french = make(true);
  french->SetActive(true);
  EXPECT_EQ(french->GetComponent<engine::Text>()->fontSize, 36) << "the fraction is dropped";
  EXPECT_EQ(french->GetComponent<TextAutoSize>()->_text.Get(), french->GetComponent<engine::Text>());

  ILTranslate::CurrentLanguage = ILLanguage::Catalan;
  engine::GameObject* catalan = make(true);
  catalan->SetActive(true);
  EXPECT_EQ(catalan->GetComponent<engine::Text>()->fontSize, 30) << "a language without a field uses English";

  ILTranslate::ChangeLanguage(ILLanguage::English);
  // English would give 30 here. A label that is already active keeps its size, so a new language
  // shows on labels activated after the change.
  EXPECT_EQ(french->GetComponent<engine::Text>()->fontSize, 36) << "applied once, not on a language change";

  // Without a text on the object, activation neither adds one nor fails, and _text stays null.
  engine::GameObject* bare = make(false);
  bare->SetActive(true);
  EXPECT_EQ(bare->GetComponent<engine::Text>(), nullptr);
  EXPECT_EQ(bare->GetComponent<TextAutoSize>()->_text.Get(), nullptr);

  auto type = engine::LayoutRegistry::Find("TextAutoSize");
  ASSERT_NE(type, nullptr);
  // The registry finds fields by their names as strings, so renaming a size field would break this
  // lookup even where the code still compiles.
  EXPECT_NE(type->FindProperty("Icelandic"), nullptr);
}

}  // namespace
}  // namespace game::testing
