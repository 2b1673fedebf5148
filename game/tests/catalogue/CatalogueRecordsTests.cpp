/*
 * Checks the catalogue's records as plain values, with no engine running: JSON text is parsed,
 * queried, and in many cases written with ToJson and parsed again to show nothing was lost.
 * Refused text gives a result that tests false, and the error text, where asked for, names the
 * offending field by its path. The tests that build links set the shared content root first and
 * empty it at the end, because it is static and would otherwise carry into later tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/DifferenceLibraryIgnoreConfig.h"
#include "game/catalogue/DifferenceLibraryPic.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/LevelData.h"
#include "game/catalogue/MainReplaceConfig.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/catalogue/SpecialLevelConfig.h"

namespace game {
namespace {

TEST(LevelDataRecord, ReadsTheBundleRecordAndWritesItBack) {
  const std::string text =
      R"({"ID":"15_176_meadow","DiffCount":2,"DesignSize":{"x":1500,"y":1000},)"
      R"("DiffPos":[{"x":120.5,"y":80},{"x":900,"y":600}],"DiffFramePos":[{"x":118,"y":84},{"x":905,"y":598}]})";
  std::string error;
  auto data = LevelData::Parse(text, &error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->ID, "15_176_meadow");
  EXPECT_EQ(data->GetDiffCount(), 2);
  EXPECT_FLOAT_EQ(data->DesignSize.x, 1500);
  EXPECT_FLOAT_EQ(data->DiffPos[0].x, 120.5f);
  ASSERT_TRUE(data->HasDiffFramePos());
  EXPECT_FLOAT_EQ(data->DiffFramePos[1].y, 598);
  // The copy is compared field by field after a second parse, so this check does not depend on how
  // the text is laid out.
  auto back = LevelData::Parse(data->ToJson(true));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ID, data->ID);
  EXPECT_EQ(back->DiffPos.size(), 2u);
  EXPECT_FLOAT_EQ(back->DiffPos[0].x, 120.5f);
  EXPECT_EQ(back->DiffFramePos.size(), 2u);
  // Field order as the record declares it.
  EXPECT_EQ(data->ToJson().rfind(R"({"ID":"15_176_meadow","DiffCount":2,"DesignSize":{"x":1500)", 0), 0u);
}

// An absent DiffCount stays 0 while the single position still gives a count of 1, so the two may
// disagree. Absent frames are not written as an empty list either: the key is left out.
TEST(LevelDataRecord, MissingFieldsKeepDefaultsAndAbsentFramesStayAbsent) {
  auto data = LevelData::Parse(R"({"ID":"5_1_a","DiffPos":[{"x":1,"y":2}]})");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->DiffCount, 0);
  EXPECT_EQ(data->GetDiffCount(), 1);  // the count in use is DiffPos's length
  EXPECT_FALSE(data->HasDiffFramePos());
  EXPECT_EQ(data->ToJson().find("DiffFramePos"), std::string::npos);
}

TEST(LevelDataRecord, RefusesWrongTypesAndOversizedInputNamingTheField) {
  // Pairs a refused text with a fragment its error must contain. The unclosed object has an empty
  // fragment, which find matches at position 0, so that case checks just the refusal.
  struct Case {
    std::string text;
    std::string mentions;
  } cases[] = {
      {R"({"ID":5})", "ID"},
      {R"({"DesignSize":[1500,1000]})", "DesignSize"},
      {R"({"DiffPos":[{"x":"1","y":2}]})", "DiffPos[0].x"},
      {R"({"DiffPos":{"x":1}})", "DiffPos"},
      {R"({"DiffCount":1.5})", "DiffCount"},
      {R"([1,2])", "object"},
      {R"({"ID":"a")", ""},
  };
  std::string many = R"({"DiffPos":[)";
  // The inclusive bound makes kMaxDifferences + 1 elements, one past the limit. The first gets no
  // comma, giving {},{},{} and so on.
  for (std::size_t i = 0; i <= LevelData::kMaxDifferences; ++i) many += std::string(i ? "," : "") + "{}";
  many += "]}";
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(LevelData::Parse(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(LevelData::Parse(many, &error));
  EXPECT_NE(error.find("DiffPos"), std::string::npos) << error;
  // One byte over the size limit. The error is not inspected here or below, since refusal is what
  // matters.
  EXPECT_FALSE(LevelData::Parse(std::string(LevelData::kMaxTextBytes + 1, ' '), &error));
  EXPECT_FALSE(LevelData::Parse(std::string(100000, '['), &error));  // deep nesting, no crash
}

TEST(LibraryLists, LibraryPicturesCompareAndHashByIdAndRoundTrip) {
  const std::string text =
      R"({"datas":[{"id":"15_1_a","a_g":"17","i_g":"","diff":15,"median":31.5,"time":1700000000,"rate_score":80},)"
      R"({"id":"15_2_a","a_g":"","i_g":"9","diff":15,"median":0,"time":3,"rate_score":1}]})";
  auto list = DifferenceLibraryConfig::Parse(text);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->datas.size(), 2u);
  EXPECT_EQ(list->datas[0].a_g, "17");
  EXPECT_FLOAT_EQ(list->datas[0].median, 31.5f);
  EXPECT_EQ(list->datas[0].rate_score, 80);
  auto back = DifferenceLibraryConfig::Parse(list->ToJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->datas[1].i_g, "9");
  EXPECT_EQ(back->datas[0].time, 1700000000);

  // A copy of the second picture with the first one's id: a_g, i_g, time and the rest still
  // differ, so equality can come from the id alone.
  DifferenceLibraryPic other = list->datas[1];
  other.id = "15_1_a";
  EXPECT_EQ(other, list->datas[0]);
  std::unordered_set<DifferenceLibraryPic> set{list->datas[0], other, list->datas[1]};
  // Three pictures go in with two distinct ids, so the hash has to agree with equality for one to
  // be dropped.
  EXPECT_EQ(set.size(), 2u);

  std::string error;
  EXPECT_FALSE(DifferenceLibraryConfig::Parse(R"({"datas":[{"id":"x","time":"soon"}]})", &error));
  EXPECT_NE(error.find("datas[0].time"), std::string::npos) << error;
}

TEST(LibraryLists, IgnoreListReadsItsEntries) {
  auto list = DifferenceLibraryIgnoreConfig::Parse(R"({"datas":[{"type":"id","id":"15_3_a"},{"type":"tag","id":"x"}]})");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->datas.size(), 2u);
  EXPECT_EQ(list->datas[0], (IgnoreItem{"id", "15_3_a"}));
  EXPECT_EQ(DifferenceLibraryIgnoreConfig::Parse(list->ToJson())->datas, list->datas);
  EXPECT_FALSE(DifferenceLibraryIgnoreConfig::Parse(R"({"datas":"15_3_a"})"));
}

TEST(SpecialLevelList, ReadsEntriesAndAnswersItsQueries) {
  // This root ends in a slash and the one in the storage link test does not, yet the links
  // expected in both have a single slash after the root.
  FirebaseConst::SetCDNRoot("https://content.test/root/");
  auto list = SpecialLevelConfig::Parse(
      R"({"pics":[{"id":"15_301_h","a_g":"","i_g":"","diff":15,"_unlockLevelDebris":6},{"id":"10_2_h","diff":10}]})");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->LevelCount(), 2);
  EXPECT_EQ(list->pics[0].UnlockLevelDebris(), 6);
  EXPECT_EQ(list->GetLevelID(1), "10_2_h");
  // With two entries the valid indexes are 0 and 1. Index 2 gives an empty id and -1 a null entry,
  // so callers must check for both.
  EXPECT_EQ(list->GetLevelID(2), "");
  EXPECT_EQ(list->GetSpecialPicConfig(-1), nullptr);
  // Indexes count from 0 but the text shown counts from 1.
  EXPECT_EQ(SpecialLevelConfig::GetLevelIndexStr(0), "1");
  EXPECT_EQ(list->pics[0].GetThumbnailLinkUrl(true),
            "https://content.test/root/PicAssets/thumbnail/15_301_h/base.0.7.thumbnail.jpg");
  EXPECT_EQ(list->pics[1].GetThumbnailLinkUrl(false),
            "https://content.test/root/PicAssets/thumbnail/10_2_h/base.0.3.thumbnail.jpg");
  EXPECT_EQ(SpecialLevelConfig::Parse(list->ToJson())->pics[0]._unlockLevelDebris, 6);
  FirebaseConst::SetCDNRoot("");
}

TEST(PictureReference, StorageLinkCarriesTheGenerationOnlyWhenThereIsOne) {
  FirebaseConst::SetCDNRoot("https://content.test");
  PicConfig pic{"15_176_meadow", "", "", 15};
  EXPECT_EQ(pic.GetStorageLinkUrl(), "https://content.test/PicAssets/Android/15_176_meadow");
  // Filling a_g is what adds the query; with it empty the link ends at the picture's id.
  // GenerationCode then reads the same 42 back out of the link.
  pic.a_g = "42";
  EXPECT_EQ(pic.GetStorageLinkUrl(), "https://content.test/PicAssets/Android/15_176_meadow?generation=42&alt=media");
  EXPECT_EQ(content::GenerationCode(pic.GetStorageLinkUrl()), "42");
  EXPECT_EQ(content::GenerationCode("https://x/a"), "");
  FirebaseConst::SetCDNRoot("");
}

TEST(ReplacementTable, FirstEntryOfALevelWinsAndTheFormRoundTrips) {
  const std::string text =
      R"({"country_codes":["US"],"replace_pics":[{"level":12,"pic":{"id":"a","a_g":"","i_g":"","diff":15}},)"
      R"({"level":12,"pic":{"id":"b","a_g":"","i_g":"","diff":15}}]})";
  auto table = MainReplaceConfig::Parse(text);
  ASSERT_TRUE(table);
  PicConfig pic;
  ASSERT_TRUE(table->TryGetReplaceLevel(12, pic));
  EXPECT_EQ(pic.id, "a");
  EXPECT_FALSE(table->TryGetReplaceLevel(13, pic));
  // A failed lookup also clears the output: pic held "a" from the lookup before and is now empty,
  // so a caller cannot go on using the earlier picture.
  EXPECT_EQ(pic.id, "");
  // Compared as exact text, so field order and the shadowed second entry for level 12 must both
  // survive.
  EXPECT_EQ(table->ToJson(), text);
  // A number given as a string is refused, not converted.
  EXPECT_FALSE(MainReplaceConfig::Parse(R"({"replace_pics":[{"level":"12"}]})"));
}

TEST(PackagedLevels, ReadsTheLevelTableAndHasFourDefaults) {
  auto config = PackageLevelConfig::Parse(R"({"LevelPaths":["15_1_a","15_2_a"]})");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->LevelPaths.size(), 2u);
  EXPECT_EQ(PackageLevelConfig::Parse(config->ToJson())->LevelPaths, config->LevelPaths);
  EXPECT_FALSE(PackageLevelConfig::Parse(R"({"LevelPaths":[1]})"));
  ASSERT_EQ(PackageLevelConfig::DefaultLevelPaths().size(), 4u);
  const char* numbers[] = {"15_176_", "15_257_", "15_450_", "15_179_"};
  // rfind from position 0 equals 0 just when the path starts with that prefix, so the order of the
  // defaults is checked without fixing the rest of their names.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(PackageLevelConfig::DefaultLevelPaths()[i].rfind(numbers[i], 0), 0u);
}

TEST(ContentLayoutNames, SpriteNamesAreClassifiedAsTheGameReadsThem) {
  // In these cases the role follows the number of parts between underscores: two make a patch,
  // three a frame, four something else. The difference is the second part when it is a number,
  // else 0, so mix_x is patch 0 and a_mix_2 is frame 0.
  struct Case {
    const char* name;
    content::SpriteRole role;
    int difference;
  } cases[] = {
      {"base", content::SpriteRole::Base, 0},       {"mix_3", content::SpriteRole::Patch, 3},
      {"mix_3_frame", content::SpriteRole::Frame, 3}, {"mix_10_a_b", content::SpriteRole::Other, 0},
      {"mixed", content::SpriteRole::Other, 0},     {"mix_x", content::SpriteRole::Patch, 0},
      {"Data", content::SpriteRole::Other, 0},      {"a_mix_2", content::SpriteRole::Frame, 0},
  };
  for (const auto& c : cases) {
    auto info = content::ClassifySpriteName(c.name);
    EXPECT_EQ(info.role, c.role) << c.name;
    EXPECT_EQ(info.difference, c.difference) << c.name;
  }
  EXPECT_EQ(content::PatchSpriteName(7), "mix_7");
  EXPECT_EQ(content::FrameSpriteName(7), "mix_7_frame");
  EXPECT_EQ(content::BundlePath("15_1_a"), "PicAssets/Android/15_1_a");
}

// A single dot or dash is allowed, as in a-b.c, but two dots in a row are refused even inside a
// name. Both kinds of slash, spaces, question marks and non-ASCII letters fail too.
TEST(ContentLayoutNames, OnlySafeNamesPass) {
  for (const char* name : {"15_176_meadow", "a-b.c", "A9", "1732499210502645"})
    EXPECT_TRUE(content::IsSafeContentName(name)) << name;
  for (const char* name : {"", "..", "../x", "a/b", "a\\b", "a..b", "a b", "a?b", "é"})
    EXPECT_FALSE(content::IsSafeContentName(name)) << name;
  // One byte past the length limit, using a letter that is otherwise accepted.
  EXPECT_FALSE(content::IsSafeContentName(std::string(content::kMaxContentNameBytes + 1, 'a')));
}

}  // namespace
}  // namespace game
