/*
 * Tests asset bundles from both ends: they are written with BundleBuilder, or by hand with libzip,
 * and then opened with LoadFromFile or LoadFromFileAsync. The fixture owns the engine and a
 * temporary folder, and BuildPicture gives most tests the same kind of file. Asynchronous reads
 * follow one pattern: start the request, let DrainWorkers finish the background part, then Step
 * one frame, which completes the request. Many expected failures are checked both by an empty
 * result and by the text a LogCapture collected. Open bundles are tracked across the process, so
 * every test ends by unloading them.
 */
#include <gtest/gtest.h>

#include <zip.h>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleBuilder.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Async.h"
#include "engine/core/Log.h"
#include "engine/tests/assets/AssetFixture.h"

namespace {
namespace fs = std::filesystem;
using engine::AssetCatalogue;
using engine::AssetLoadHandle;
using engine::AsyncOperationStatus;
using engine::LogLevel;
using engine::Sprite;
using engine::TextAsset;
using engine::Texture;

using namespace engine::asset_test;

class Bundle : public testing::Test {
 protected:
  // Runs before the members are destroyed, so bundles are unloaded while the engine and the folder
  // still exist. A bundle left open would also show up in the next test's list of loaded bundles.
  void TearDown() override { engine::AssetBundle::UnloadAllAssetBundles(true); }

  // A picture bundle: the level record, the base picture, one patch and one frame per difference.
  fs::path BuildPicture(const std::string& name, int differences = 2) {
    // The order of the Add calls is the order the tests rely on: Data, base, then mix_n followed
    // by mix_n_frame. With sprites alone, base is at 0 and mix_n at 2n - 1.
    engine::BundleBuilder builder;
    // The name goes into the JSON unescaped, so callers must pass one without quotes or
    // backslashes.
    EXPECT_TRUE(builder.AddText("Data", R"({"ID": ")" + name + R"(", "DiffPos": []})"));
    EXPECT_TRUE(builder.AddSprite("base", Checker(8, 6, 0)));
    for (int n = 1; n <= differences; ++n) {
      const fs::path patch = dir / ("p" + std::to_string(n) + ".png");
      // The difference number is also the pattern argument, so a test can tell which patch it got
      // by comparing pixels with Checker(4, 3, n).
      EXPECT_TRUE(engine::ImageCodec::SavePng(Checker(4, 3, static_cast<uint8_t>(n)), patch));
      EXPECT_TRUE(builder.AddSpriteFile("mix_" + std::to_string(n), patch));
      // The frame gets a pivot, border and pixels per unit of its own, so that a test can see
      // these settings survive the write and the read.
      EXPECT_TRUE(builder.AddSprite("mix_" + std::to_string(n) + "_frame", Checker(5, 5, 9),
                                    {{0.5f, 0.0f}, {1, 1, 1, 1}, 50.0f}));
    }
    const fs::path out = dir / "bundles" / name;
    EXPECT_TRUE(builder.Write(out));
    return out;
  }

  // Declared before dir and therefore destroyed after it.
  engine::Engine engine;
  engine::TempDir dir;
};

TEST_F(Bundle, BuiltBundleGivesItsTextAndSpritesInStoredOrder) {
  auto bundle = engine::AssetBundle::LoadFromFile(BuildPicture("abc"));
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->Name(), "abc");
  // The names come back as they were added, not sorted: "Data" leads because it was added first.
  EXPECT_EQ(bundle->GetAllAssetNames(),
            (std::vector<std::string>{"Data", "base", "mix_1", "mix_1_frame", "mix_2", "mix_2_frame"}));

  auto data = bundle->LoadAsset<TextAsset>("Data");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->Text(), R"({"ID": "abc", "DiffPos": []})");
  auto patch = bundle->LoadAsset<Sprite>("mix_2");
  ASSERT_TRUE(patch);
  EXPECT_EQ(patch->GetTexture()->Pixels(), Checker(4, 3, 2).Pixels());
  EXPECT_EQ(patch->Name(), "mix_2");
  EXPECT_EQ(bundle->LoadAsset<Sprite>("mix_2"), patch) << "a second load gives the same object";
  auto frame = bundle->LoadAsset<Sprite>("mix_1_frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->Pivot(), (engine::Vector2{0.5f, 0.0f}));
  EXPECT_EQ(frame->Border(), (engine::Vector4{1, 1, 1, 1}));
  EXPECT_EQ(frame->PixelsPerUnit(), 50.0f);
  // A stored sprite can also be asked for as its texture; 8 is the width given to base in
  // BuildPicture.
  EXPECT_EQ(bundle->LoadAsset<Texture>("base")->Width(), 8);

  auto all = bundle->LoadAllAssets();
  ASSERT_EQ(all.size(), 6u);
  EXPECT_TRUE(all[0].Is<TextAsset>());
  // Index 3 follows from the stored order Data, base, mix_1, mix_1_frame. SameObject shows that
  // the bulk load and the load by name share one object.
  EXPECT_TRUE(all[3].SameObject(bundle->LoadAsset("mix_1_frame")));
  // One text among six assets leaves five sprites, so the typed form filters and does not fail on
  // the text.
  EXPECT_EQ(bundle->LoadAllAssets<Sprite>().size(), 5u);

  engine::LogCapture log;
  // The name exists but holds a text: a wrong type gives an empty result just as an unknown name
  // does.
  EXPECT_FALSE(bundle->LoadAsset<Sprite>("Data"));
  EXPECT_FALSE(bundle->LoadAsset<TextAsset>("mix_9"));
  EXPECT_TRUE(log.Contains("no asset has this name"));
}

TEST_F(Bundle, FilesThatAreNotWholeBundlesGiveNone) {
  const fs::path good = BuildPicture("good");
  auto bytes = *engine::FileSystem::ReadBytes(good);
  auto write = [&](const std::string& name, std::vector<uint8_t> content) {
    fs::path file = dir / name;
    EXPECT_TRUE(engine::FileSystem::WriteFileAtomic(file, std::span<const uint8_t>(content)));
    return file;
  };
  // A zip archive keeps its directory at the end, so keeping the first two thirds loses it while
  // the start still looks like a bundle. The size is multiplied before it is divided, to round
  // only once.
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * 2 / 3));
  struct Case {
    const char* what;
    fs::path file;
    const char* reason;
  };
  const std::string text = "not a bundle at all";
  // The write calls run while this table is built, so the files are there before the loop starts.
  // "missing" only names a path that is never written.
  const std::vector<Case> cases = {
      {"truncated", write("truncated", cut), "truncated"},
      {"missing", dir / "missing", "does not exist"},
      {"text", write("text", {text.begin(), text.end()}), "not an asset bundle"},
      {"picture", write("picture.png", engine::ImageCodec::EncodePng(Checker(2, 2, 0))), "not an asset bundle"},
  };
  EXPECT_TRUE(engine::AssetBundle::IsBundleFile(good));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(engine::AssetBundle::IsBundleFile(c.file));
    // A new capture for each case keeps a message from an earlier file from satisfying the checks
    // of this one.
    engine::LogCapture log;
    EXPECT_FALSE(engine::AssetBundle::LoadFromFile(c.file));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AssetBundle: cannot load '" + c.file.string() + "'"));
    EXPECT_TRUE(log.Contains(c.reason));

    // The asynchronous path must end too: a file that cannot be opened still gives a finished
    // request, only without a bundle, so that a waiter is not left hanging.
    auto request = engine::AssetBundle::LoadFromFileAsync(c.file);
    engine.DrainWorkers();
    engine.Step(kFrame);
    EXPECT_TRUE(request->IsDone());
    EXPECT_FALSE(request->GetAssetBundle());
  }

  // Damage inside a stored image shows when that asset is read.
  auto damaged = bytes;
  auto png = std::search(damaged.begin() + 100, damaged.end(), std::begin("IDAT"), std::end("IDAT") - 1);
  ASSERT_NE(png, damaged.end());
  // Counted from the chunk's type, bytes 0 to 3 are the letters IDAT and the data starts at 4, so
  // this is the fifth data byte, past the two-byte zlib header. Flipping all its bits guarantees
  // that the value changes.
  png[8] ^= 0xFF;
  auto bundle = engine::AssetBundle::LoadFromFile(write("damaged", damaged));
  ASSERT_TRUE(bundle);
  engine::LogCapture log;
  EXPECT_FALSE(bundle->LoadAsset<Sprite>("base"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot load 'base'"));
  // The damage stays with the one asset: the text in the same file still loads.
  EXPECT_TRUE(bundle->LoadAsset<TextAsset>("Data"));
}

TEST_F(Bundle, HostileNamesAreNeitherWrittenNorRead) {
  engine::BundleBuilder builder;
  engine::LogCapture log;
  // Each name breaks the rules in its own way: climbing out, an absolute path, climbing out after
  // going down, an empty name, an empty part, a backslash and a "." part.
  for (const char* name : {"../x", "/abs", "a/../../x", "", "a//b", "back\\slash", "ok/./x"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(builder.AddText(name, "payload"));
  }
  EXPECT_FALSE(builder.AddSprite("Data/../../x", Checker(2, 2, 0)));
  // A refused asset leaves nothing behind in the builder, neither from the texts nor from the
  // sprite.
  EXPECT_EQ(builder.Count(), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "refused the asset name '../x'"));
  EXPECT_TRUE(builder.AddText("folder/name", "fine"));
  // A second asset with the same name is refused, so the first one is not replaced.
  EXPECT_FALSE(builder.AddText("folder/name", "twice"));

  // A bundle crafted by hand with such names: they are ignored, never looked up or written out.
  const fs::path crafted = dir / "inner" / "crafted";
  // The extra folder level matters: a "../x" taken relative to the bundle would land in dir, where
  // the end of the test looks for it.
  fs::create_directories(crafted.parent_path());
  int code = 0;
  zip_t* archive = zip_open(crafted.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_TRUE(archive);
  // Entry 0 has a bad name, entry 1 is sound, entry 2 points to an archive member that does not
  // exist, and entry 3 repeats a name with a bad member path. Only entry 1 may remain.
  const std::string manifest = R"({"format": "spotdiff-bundle", "version": 1, "assets": [
      {"name": "../x", "type": "text", "entry": "../x"},
      {"name": "good", "type": "text", "entry": "assets/0.txt"},
      {"name": "ghost", "type": "text", "entry": "assets/404.txt"},
      {"name": "good", "type": "text", "entry": "../x"}]})";
  const std::string payload = "payload";
  // libzip neither copies nor frees these buffers (the last argument of zip_source_buffer is 0)
  // and reads them in zip_close. The manifest and payload strings must therefore stay alive and
  // unchanged until then.
  zip_file_add(archive, "manifest.json", zip_source_buffer(archive, manifest.data(), manifest.size(), 0), 0);
  zip_file_add(archive, "../x", zip_source_buffer(archive, payload.data(), payload.size(), 0), 0);
  zip_file_add(archive, "assets/0.txt", zip_source_buffer(archive, payload.data(), payload.size(), 0), 0);
  ASSERT_EQ(zip_close(archive), 0);

  auto bundle = engine::AssetBundle::LoadFromFile(crafted);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"good"}));
  EXPECT_FALSE(bundle->LoadAsset<TextAsset>("../x"));
  EXPECT_FALSE(bundle->LoadAsset<TextAsset>("ghost"));
  // The text comes from entry 1, so the later duplicate did not take over the name.
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("good")->Text(), "payload");
  // Reads everything that was accepted, so that the two checks for stray files come after all the
  // loading.
  bundle->LoadAllAssets();
  EXPECT_FALSE(fs::exists(dir / "x"));
  EXPECT_FALSE(fs::exists(dir / "inner" / "x"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "ignoring asset 0"));
}

TEST_F(Bundle, AFileIsLoadedOnceUntilItsBundleIsUnloaded) {
  const fs::path file = BuildPicture("once");
  auto first = engine::AssetBundle::LoadFromFile(file);
  ASSERT_TRUE(first);
  engine::LogCapture log;
  EXPECT_FALSE(engine::AssetBundle::LoadFromFile(file));
  // The same file spelled with an extra "." part is still recognised, so the comparison does not
  // rest on the path's raw text.
  EXPECT_FALSE(engine::AssetBundle::LoadFromFile(file.parent_path() / "." / "once"));
  auto async = engine::AssetBundle::LoadFromFileAsync(file);
  engine.DrainWorkers();
  engine.Step(kFrame);
  EXPECT_FALSE(async->GetAssetBundle());
  // Two direct attempts and one asynchronous attempt make three refusals, each with its own
  // message.
  EXPECT_EQ(log.Count("already loaded"), 3);
  EXPECT_EQ(engine::AssetBundle::GetAllLoadedAssetBundles().size(), 1u);

  // Assets taken before the unload stay usable; the bundle itself loads nothing more.
  auto base = first->LoadAsset<Sprite>("base");
  first->Unload(false);
  EXPECT_FALSE(first->IsLoaded());
  EXPECT_EQ(base->GetTexture()->Width(), 8);
  EXPECT_FALSE(first->LoadAsset<Sprite>("mix_1"));
  EXPECT_TRUE(first->GetAllAssetNames().empty());

  auto again = engine::AssetBundle::LoadFromFile(file);
  ASSERT_TRUE(again);
  // The old sprite is still held here, so its address cannot be reused and unequal pointers really
  // mean a new object.
  EXPECT_NE(again->LoadAsset<Sprite>("base"), base);
  again.reset();  // dropped without Unload: the file is free again
  EXPECT_TRUE(engine::AssetBundle::LoadFromFile(file));
}

TEST_F(Bundle, AsynchronousOpenAndReadsCompleteOnALaterFrame) {
  const fs::path file = BuildPicture("async", 10);
  auto request = engine::AssetBundle::LoadFromFileAsync(file);
  bool notified = false;
  // The flag becomes true only if the callback runs and receives a bundle, so one check covers
  // both.
  request->OnCompleted([&](const std::shared_ptr<engine::AssetBundle>& bundle) { notified = bundle != nullptr; });
  auto task = request->GetTask();
  engine.DrainWorkers();
  // The workers are done, yet the request is not: completion belongs to the frame step.
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(request->Progress(), 0.0f);
  engine.Step(kFrame);
  ASSERT_TRUE(request->IsDone());
  EXPECT_TRUE(notified);
  ASSERT_TRUE(task.IsSucceeded());
  auto bundle = task.Result();
  ASSERT_TRUE(bundle);

  auto one = bundle->LoadAssetAsync<Sprite>("mix_7");
  // Started while the single read of mix_7 is still pending, so two requests want the same picture
  // at once.
  auto all = bundle->LoadAllAssetsAsync(typeid(Sprite));
  engine.DrainWorkers();
  EXPECT_FALSE(one->IsDone());
  engine.Step(kFrame);
  ASSERT_TRUE(one->IsDone());
  ASSERT_TRUE(all->IsDone());
  EXPECT_EQ(one->Asset().As<Sprite>()->GetTexture()->Pixels(), Checker(4, 3, 7).Pixels());
  // Ten differences give ten patches and ten frames, and the base makes 21. By the rule 2n - 1,
  // mix_7 is at index 13.
  ASSERT_EQ(all->AllAssets().size(), 21u);
  EXPECT_TRUE(all->AllAssets()[13].SameObject(one->Asset())) << "both reads give one object";
  EXPECT_TRUE(bundle->LoadAsset("mix_7").SameObject(one->Asset()));

  // The name is a text asked for as a sprite. The request finishes with an empty asset after one
  // step, with no DrainWorkers before it.
  auto missing = bundle->LoadAssetAsync<Sprite>("Data");
  engine.Step(kFrame);
  EXPECT_TRUE(missing->IsDone());
  EXPECT_FALSE(missing->Asset());
}

// A big picture read on a worker comes with its pixels already in the screen's layout, so the
// frame that first draws it does not convert them; small ones are left to the upload.
TEST_F(Bundle, BigPicturesArePreparedForTheScreenWhereTheyDecode) {
  engine::BundleBuilder builder;
  ASSERT_TRUE(builder.AddSprite("base", Checker(300, 240, 0)));
  ASSERT_TRUE(builder.AddSprite("mix_1", Checker(40, 30, 1)));
  const fs::path file = dir / "bundles" / "big";
  ASSERT_TRUE(builder.Write(file));
  auto bundle = engine::AssetBundle::LoadFromFile(file);
  ASSERT_TRUE(bundle);
  // Both pictures are read in the same way, so only their size can explain the different outcome.
  auto big = bundle->LoadAssetAsync<Sprite>("base");
  auto small = bundle->LoadAssetAsync<Sprite>("mix_1");
  engine.DrainWorkers();
  engine.Step(kFrame);
  ASSERT_TRUE(big->IsDone() && small->IsDone());
  const auto& texture = big->Asset().As<Sprite>()->GetTexture();
  EXPECT_TRUE(texture->HasScreenPixels());
  EXPECT_FALSE(small->Asset().As<Sprite>()->GetTexture()->HasScreenPixels());
  auto screen = texture->TakeScreenPixels();
  ASSERT_TRUE(screen);
  const auto& rgba = texture->Pixels();
  ASSERT_EQ(screen->argb.size() * 4, rgba.size());
  // Pixel 301 is row 1, column 1 of a picture 300 wide. Its bytes start at 301 * 4 = 1204 in the
  // order red, green, blue, alpha, and are packed with alpha on top: 1207, 1204, 1205, 1206.
  EXPECT_EQ(screen->argb[301], (uint32_t{rgba[1207]} << 24) | (uint32_t{rgba[1204]} << 16) |
                                   (uint32_t{rgba[1205]} << 8) | rgba[1206]);
  EXPECT_TRUE(screen->opaque);
  EXPECT_FALSE(screen->uniform);
}

// The picture bundle's sprites: base 8x6, patches 4x3, frames 5x5 (122 pixels in all).
TEST_F(Bundle, PicturesOverTheBundlesBudgetAreRefusedAndTheRestLoad) {
  struct Case {
    const char* what;
    int64_t perPicture;
    int64_t total;
    std::vector<std::string> loaded;
    int64_t decoded;
  };
  // The pixels are 48 for base, 12 for each patch and 25 for each frame. A limit of 30 per picture
  // drops only base, leaving 122 - 48 = 74. A total of 100 admits 48 + 12 + 25 + 12 = 97, and the
  // last frame would bring it to 122.
  const std::vector<Case> cases = {
      {"unbounded", INT64_MAX, INT64_MAX, {"base", "mix_1", "mix_1_frame", "mix_2", "mix_2_frame"}, 122},
      {"a picture too large", 30, INT64_MAX, {"mix_1", "mix_1_frame", "mix_2", "mix_2_frame"}, 74},
      {"the total reached", INT64_MAX, 100, {"base", "mix_1", "mix_1_frame", "mix_2"}, 97},
  };
  const fs::path file = BuildPicture("budget");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bundle = engine::AssetBundle::LoadFromFile(file);
    ASSERT_TRUE(bundle);
    // Set before the first read, since pictures count against the budget as they are decoded.
    bundle->SetPictureBudget({c.perPicture, std::size_t{1} << 20}, c.total);
    engine::LogCapture log;
    // Two reads of every picture at once count each picture once.
    auto first = bundle->LoadAllAssetsAsync(typeid(Sprite));
    auto second = bundle->LoadAllAssetsAsync(typeid(Sprite));
    engine.DrainWorkers();
    engine.Step(kFrame);
    ASSERT_TRUE(first->IsDone() && second->IsDone());
    std::vector<std::string> names;
    for (const auto& asset : first->AllAssets()) names.push_back(asset.As<Sprite>()->Name());
    EXPECT_EQ(names, c.loaded);
    EXPECT_EQ(bundle->DecodedPixels(), c.decoded);
    // Both requests report each refused picture: with four of five loaded, that is 2 * (5 - 4) = 2
    // messages, and none when everything fits.
    EXPECT_EQ(log.Count("pixels"), 2 * static_cast<int>(5 - c.loaded.size())) << "each refusal names its reason";
    for (const std::string& name : c.loaded) EXPECT_TRUE(bundle->LoadAsset<Sprite>(name));
    EXPECT_EQ(bundle->DecodedPixels(), c.decoded) << "loaded pictures are not counted again";
    // Frees the file for the next case, which opens the same path again, and returns the pixel
    // count to zero.
    bundle->Unload(true);
    EXPECT_EQ(bundle->DecodedPixels(), 0);
  }
}

}  // namespace
