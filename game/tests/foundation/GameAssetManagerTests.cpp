/*
 * Tests the asset loader against a small catalogue and bundles written to temporary directories.
 * One half covers assets cached by address, the other bundles cached by file path, and both ask
 * the same things: one load per key, no entry after a failure, and everything given back on
 * release. Catalogue reference counts show whether the loader holds exactly one handle, whatever
 * mix of blocking, awaited and callback loads was used. Asynchronous results appear only after
 * worker jobs are drained and the engine is stepped, in that order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/BundleBuilder.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/media/Texture.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/PackagedRecordJson.h"
#include "game/tests/FoundationFixture.h"

namespace game {

// A packaged record as later record classes declare one.
struct ProbeRecord {
  // Both defaults differ from what the test files supply, so a decoded member can be told from an
  // untouched one.
  int grade = 3;
  std::string title = "default";
  static std::shared_ptr<ProbeRecord> FromAssetText(std::string_view text) {
    return DecodePackagedRecord<ProbeRecord>(text);
  }
};
SPOTDIFF_JSON_FIELDS(ProbeRecord, grade, title)

namespace {

using engine::LogLevel;
using engine::TextAsset;

// Redirects the process-wide assets path to a temporary directory for each test and puts it back
// afterwards.
class GameAssetManagerTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    Write("Configs/A.txt", "alpha");
    Write("Configs/B.txt", "beta");
    Write("Configs/Probe.json", R"({"grade": 7})");
    // A string where the record has an int, so the file is found but cannot be decoded.
    Write("Configs/Broken.json", R"({"grade": "seven"})");
    Write("catalogue.json", R"({"entries": [
      {"key": "Configs/A", "path": "Configs/A.txt", "type": "text", "labels": ["texts"]},
      {"key": "Configs/B", "path": "Configs/B.txt", "type": "text", "labels": ["texts"]},
      {"key": "Configs/Probe", "path": "Configs/Probe.json", "type": "record:ProbeRecord"},
      {"key": "Configs/Broken", "path": "Configs/Broken.json", "type": "record:ProbeRecord"}]})");
    _previousAssets = engine::Paths::AssetsPath();
    engine::Paths::SetAssetsPath(assets.Path());
    // Discards the catalogue in use, so that the next access reads the one just written under the
    // new path. Resetting before the path changes would not have that effect.
    engine::AssetCatalogue::ResetDefault();
    manager = GameAssetManager::Instance();
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override {
    // The base teardown runs first, while the path and catalogue the loader used are still in
    // place; only then is the old path restored.
    FoundationTest::TearDown();
    engine::Paths::SetAssetsPath(_previousAssets);
    engine::AssetCatalogue::ResetDefault();
  }

  // Returns void because the ASSERT macros need it. A failure leaves this helper but does not by
  // itself stop the calling test.
  void Write(const std::string& relative, const std::string& text) {
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(assets / relative, text));
  }
  static engine::AssetCatalogue& Catalogue() { return engine::AssetCatalogue::Default(); }
  // Drains the workers before each frame so that finished jobs can be handed over in the step that
  // follows. It gives up after 120 frames, about 1.9 s of engine time, instead of hanging.
  void StepUntil(const std::function<bool()>& done, int frames = 120) {
    for (int i = 0; i < frames && !done(); ++i) {
      engine.DrainWorkers();
      engine.Step(0.016f);
    }
    ASSERT_TRUE(done());
  }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value, so the path
  // comes back even when writing failed.
  std::filesystem::path WriteBundle(const std::string& name, const std::string& text) {
    engine::BundleBuilder builder;
    EXPECT_TRUE(builder.AddText("Data", text));
    EXPECT_TRUE(builder.AddSprite("1", engine::Texture(4, 4, "one")));
    auto path = dir / ("bundles/" + name);
    EXPECT_TRUE(builder.Write(path));
    return path;
  }

  engine::TempDir assets{"assets-test"};
  std::filesystem::path _previousAssets;
  GameAssetManager* manager = nullptr;
  engine::LogCapture log;
};

// --- Address cache -------------------------------------------------------------

TEST_F(GameAssetManagerTest, ACachedAddressAnswersEveryFormWithTheSameAssetAndNoNewLoad) {
  // This form only looks in the cache: before any load it gives null and starts nothing.
  EXPECT_EQ(GameAssetManager::GetAddressAsset<TextAsset>("Configs/A"), nullptr);
  auto first = manager->LoadAsset<TextAsset>("Configs/A");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Text(), "alpha");
  // One reference belongs to the cache entry; the shared pointers handed to callers do not add to
  // it.
  EXPECT_EQ(Catalogue().ReferenceCount("Configs/A"), 1);

  EXPECT_EQ(manager->LoadAsset<TextAsset>("Configs/A"), first);
  auto task = manager->LoadAssetAsync<TextAsset>("Configs/A");
  ASSERT_TRUE(task.IsCompleted()) << "a cached address completes at once";
  EXPECT_EQ(task.Result(), first);
  std::shared_ptr<TextAsset> calledBack;
  manager->LoadAssetAsync<TextAsset>("Configs/A", [&](std::shared_ptr<TextAsset> a) { calledBack = a; });
  EXPECT_EQ(calledBack, first) << "the callback runs before the call returns";
  EXPECT_EQ(GameAssetManager::GetAddressAsset<TextAsset>("Configs/A"), first);
  EXPECT_EQ(Catalogue().ReferenceCount("Configs/A"), 1) << "no load was started for a cached address";
}

TEST_F(GameAssetManagerTest, AsynchronousFormsCacheOnSuccess) {
  auto task = manager->LoadAssetAsync<TextAsset>("Configs/A");
  EXPECT_FALSE(task.IsCompleted());
  std::shared_ptr<TextAsset> calledBack;
  manager->LoadAssetAsync<TextAsset>("Configs/B", [&](std::shared_ptr<TextAsset> a) { calledBack = a; });
  EXPECT_EQ(calledBack, nullptr);
  // Waits for both loads, since nothing fixes which of them finishes first.
  StepUntil([&] { return task.IsCompleted() && calledBack; });
  EXPECT_EQ(task.Result()->Text(), "alpha");
  EXPECT_EQ(calledBack->Text(), "beta");
  EXPECT_TRUE(manager->IsAddressCached("Configs/A"));
  EXPECT_TRUE(manager->IsAddressCached("Configs/B"));
  EXPECT_EQ(manager->LoadAsset<TextAsset>("Configs/B"), calledBack);
}

TEST_F(GameAssetManagerTest, LoadsOfOneAddressInFlightTogetherEndWithOneHandle) {
  auto awaited = manager->LoadAssetAsync<TextAsset>("Configs/A");
  std::shared_ptr<TextAsset> calledBack;
  manager->LoadAssetAsync<TextAsset>("Configs/A", [&](std::shared_ptr<TextAsset> a) { calledBack = a; });
  // A blocking load overtakes the two still in flight. When those finish they must hand out this
  // same asset.
  auto now = manager->LoadAsset<TextAsset>("Configs/A");
  ASSERT_NE(now, nullptr);
  StepUntil([&] { return awaited.IsCompleted() && calledBack; });
  EXPECT_EQ(awaited.Result(), now);
  EXPECT_EQ(calledBack, now);
  EXPECT_EQ(manager->CachedAddressCount(), 1u);
  // Three loads were started but the cache keeps one handle, so a single release below brings the
  // count to 0. A forgotten duplicate would keep the asset loaded.
  EXPECT_EQ(Catalogue().ReferenceCount("Configs/A"), 1) << "displaced and duplicate handles are given back";
  manager->ReleaseAsset("Configs/A");
  EXPECT_EQ(Catalogue().ReferenceCount("Configs/A"), 0);
}

TEST_F(GameAssetManagerTest, ACachedAssetAskedForAsAnotherTypeIsTheCallersError) {
  ASSERT_NE(manager->LoadAsset<TextAsset>("Configs/A"), nullptr);
  // The blocking form throws straight at the caller; the awaited form below carries the error in
  // its task instead.
  EXPECT_THROW(manager->LoadAsset<engine::Sprite>("Configs/A"), InvalidCastException);
  auto task = manager->LoadAssetAsync<engine::Sprite>("Configs/A");
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_TRUE(task.IsFaulted());

  bool called = false;
  // With neither a return value nor a task to carry the error, this form logs and reports it and
  // skips the callback.
  manager->LoadAssetAsync<engine::Sprite>("Configs/A", [&](std::shared_ptr<engine::Sprite>) { called = true; });
  EXPECT_FALSE(called);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[GameAssetManager]::Addressable from Configs/A Load engine.Sprite Asset Fail"))
      << "callback form logs the conversion failure";
  // Crash reporting is not enabled in this test, so the report is found among the held ones.
  EXPECT_EQ(FirebaseExtension::PendingCount(), 1u) << "and reports it to crash reporting";
  EXPECT_TRUE(manager->IsAddressCached("Configs/A")) << "the cache is not touched";
}

TEST_F(GameAssetManagerTest, AFailedLoadLeavesNoEntryAndTheNextRequestLoadsAgain) {
  // Only the next load fails, so the retry at the end of this part succeeds if no failed entry was
  // cached.
  Catalogue().FailNextLoads(1);
  EXPECT_EQ(manager->LoadAsset<TextAsset>("Configs/A"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "LoadAsset Addressable from Configs/A Load engine.TextAsset Asset Fail"));
  EXPECT_FALSE(manager->IsAddressCached("Configs/A"));
  EXPECT_EQ(Catalogue().ReferenceCount("Configs/A"), 0) << "the failed handle is given back";
  EXPECT_NE(manager->LoadAsset<TextAsset>("Configs/A"), nullptr);

  // The blocking failure above has already logged "Asset Fail", which would spoil the check that
  // the awaited form logs nothing.
  log.Clear();
  auto missing = manager->LoadAssetAsync<TextAsset>("Configs/Nowhere");
  StepUntil([&] { return missing.IsCompleted(); });
  EXPECT_EQ(missing.Result(), nullptr);
  EXPECT_FALSE(log.Contains("Asset Fail")) << "the awaitable form only returns null";

  bool called = false;
  manager->LoadAssetAsync<TextAsset>("Configs/Nowhere", [&](std::shared_ptr<TextAsset>) { called = true; });
  // Runs a fixed number of frames because the test waits for something that must not happen, and
  // StepUntil would have no condition to stop on.
  for (int i = 0; i < 5; ++i) {
    engine.DrainWorkers();
    engine.Step(0.016f);
  }
  EXPECT_FALSE(called) << "a failed callback load never calls back";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Addressable from Configs/Nowhere Load engine.TextAsset Asset Fail"));
  EXPECT_FALSE(manager->IsAddressCached("Configs/Nowhere"));
}

TEST_F(GameAssetManagerTest, TypedRecordsDecodeThroughTheCatalogue) {
  auto record = manager->LoadAsset<ProbeRecord>("Configs/Probe");
  ASSERT_NE(record, nullptr);
  // The 7 comes from the file and replaces the default 3.
  EXPECT_EQ(record->grade, 7);
  EXPECT_EQ(record->title, "default") << "members left out keep the record's defaults";
  EXPECT_EQ(manager->LoadAsset<ProbeRecord>("Configs/Probe"), record);

  // A record that cannot be decoded looks to the caller like a failed load: null and an error
  // line.
  EXPECT_EQ(manager->LoadAsset<ProbeRecord>("Configs/Broken"), nullptr);
  EXPECT_TRUE(log.Contains("LoadAsset Addressable from Configs/Broken Load ProbeRecord Asset Fail"));
}

TEST_F(GameAssetManagerTest, ReleasingGivesTheReferenceBack) {
  // The returned pointers are thrown away on purpose; the cache alone keeps the references alive.
  manager->LoadAsset<TextAsset>("Configs/A");
  manager->LoadAsset<TextAsset>("Configs/B");
  manager->ReleaseAsset("Configs/A");
  // Releasing an address that was never loaded must do nothing and must not disturb the others.
  manager->ReleaseAsset("Configs/Unknown");
  EXPECT_EQ(Catalogue().ReferenceCount("Configs/A"), 0);
  EXPECT_FALSE(manager->IsAddressCached("Configs/A"));
  EXPECT_EQ(Catalogue().ReferenceCount("Configs/B"), 1);
  manager->UnloadAllAddressableAssets();
  EXPECT_EQ(manager->CachedAddressCount(), 0u);
  EXPECT_EQ(Catalogue().ReferenceCount("Configs/B"), 0);
}

TEST_F(GameAssetManagerTest, LabelLoadsCacheEveryResolvedAddress) {
  bool ended = false;
  // State is passed as parameters instead of captures: a coroutine copies its parameters into its
  // frame, while captures stay in the lambda object and could be gone when it resumes.
  auto run = [](GameAssetManager* m, bool* flag) -> engine::Routine {
    // The label already covers A and B, and A is named again by key, so the union has two
    // addresses, not three.
    co_yield m->CacheLoadLabelAssets<TextAsset>({"texts", "Configs/A"});
    *flag = true;
  };
  manager->StartCoroutine(run(manager, &ended));
  StepUntil([&] { return ended; });
  EXPECT_EQ(GameAssetManager::GetAddressAsset<TextAsset>("Configs/A")->Text(), "alpha");
  EXPECT_EQ(GameAssetManager::GetAddressAsset<TextAsset>("Configs/B")->Text(), "beta");
  EXPECT_EQ(manager->CachedAddressCount(), 2u);
  EXPECT_EQ(Catalogue().ReferenceCount("Configs/A"), 1) << "the union holds each address once";
}

TEST_F(GameAssetManagerTest, TheEventLibraryIsLoadedWithoutWaiting) {
  Write("Configs/Event/JXEventLibraryLevelConfig.json", "[]");
  // The entry goes into a second catalogue file, so the one written in SetUp stays as it is.
  Write("catalogue/zz.json", R"({"entries": [{"key": "Configs/Event/JXEventLibraryLevelConfig",
      "path": "Configs/Event/JXEventLibraryLevelConfig.json", "type": "json"}]})");
  // The catalogue has to be read again, or the new entry would not be known.
  engine::AssetCatalogue::ResetDefault();
  manager->CacheEventJxLibraryConfig();
  StepUntil([&] { return manager->IsAddressCached(GameAssetManager::kEventJxLibrary); });
  // Waits on the constant but reads through the member, so the test also requires both to name the
  // same address.
  EXPECT_EQ(GameAssetManager::GetAddressAsset<TextAsset>(manager->EventJxLibrary)->Text(), "[]");
}

TEST_F(GameAssetManagerTest, DestroyingTheLoaderGivesEverythingBack) {
  manager->LoadAsset<TextAsset>("Configs/A");
  auto bundle = manager->LoadAssetBundle(WriteBundle("one", "1").string());
  ASSERT_NE(bundle, nullptr);
  // The manager pointer must not be used after this, so the checks go through the catalogue and
  // the bundle pointer kept above.
  GameAssetManager::DestroyInstance(true);
  engine.Step(0.016f);
  EXPECT_EQ(Catalogue().ReferenceCount("Configs/A"), 0);
  EXPECT_FALSE(bundle->IsLoaded());
}

// --- Bundle cache ----------------------------------------------------------------

TEST_F(GameAssetManagerTest, ABundlePathLoadsOnceUntilItsBundleIsUnloadedElsewhere) {
  const std::string path = WriteBundle("pic", "data").string();
  auto bundle = manager->LoadAssetBundle(path);
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(manager->LoadAssetBundle(path), bundle);
  // Unloads behind the manager's back, leaving a cache entry whose bundle is no longer loaded. The
  // next request must notice that and not return the dead bundle.
  bundle->Unload(false);
  auto again = manager->LoadAssetBundle(path);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, bundle);
  EXPECT_TRUE(again->IsLoaded());
  EXPECT_EQ(manager->LoadAssetBundle(path), again) << "the reloaded bundle is cached again";
}

TEST_F(GameAssetManagerTest, BundlePathsThatDoNotLoadGiveNullAndNoEntry) {
  EXPECT_EQ(manager->LoadAssetBundle(""), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "abFilePath is null or empty"));

  // The file exists but is not a bundle, which is a different failure from the empty path above.
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(dir / "not-a-bundle", std::string_view("plain text")));
  const std::string bad = (dir / "not-a-bundle").string();
  EXPECT_EQ(manager->LoadAssetBundle(bad), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "请确认" + bad + "确实是AssetBundle资源文件"));
  EXPECT_EQ(manager->CachedBundleCount(), 0u);

  // The asynchronous form must end with null in the same case instead of staying incomplete.
  auto task = manager->LoadAssetBundleAsync(bad);
  StepUntil([&] { return task.IsCompleted(); });
  EXPECT_EQ(task.Result(), nullptr);
  EXPECT_EQ(manager->CachedBundleCount(), 0u);
}

TEST_F(GameAssetManagerTest, AsynchronousBundleLoadsShareThePathCache) {
  const std::string path = WriteBundle("async", "data").string();
  auto task = manager->LoadAssetBundleAsync(path);
  StepUntil([&] { return task.IsCompleted(); });
  auto bundle = task.Result();
  ASSERT_NE(bundle, nullptr);
  // The asynchronous load filled the same cache, so the blocking form finds the bundle under its
  // path.
  EXPECT_EQ(manager->LoadAssetBundle(path), bundle);
  auto cached = manager->LoadAssetBundleAsync(path);
  ASSERT_TRUE(cached.IsCompleted());
  EXPECT_EQ(cached.Result(), bundle);
}

TEST_F(GameAssetManagerTest, RemovingBundles) {
  const std::string a = WriteBundle("a", "a").string();
  const std::string b = WriteBundle("b", "b").string();
  auto bundleA = manager->LoadAssetBundle(a);
  auto bundleB = manager->LoadAssetBundle(b);
  // Removes by path; further down the bundle itself is passed and the cache has to find its entry
  // from that.
  manager->RemoveAssetBundle(a, true);
  EXPECT_FALSE(manager->IsBundleCached(a));
  EXPECT_FALSE(bundleA->IsLoaded());
  manager->RemoveAssetBundle(std::string("never-loaded"), true);
  manager->RemoveAssetBundle(bundleB, false);
  EXPECT_FALSE(manager->IsBundleCached(b));
  // The bundle is unloaded even with false, so the flag does not decide whether unloading takes
  // place.
  EXPECT_FALSE(bundleB->IsLoaded());

  // Loaded directly, without the manager, so no cache entry exists for it.
  auto stranger = engine::AssetBundle::LoadFromFile(WriteBundle("c", "c"));
  ASSERT_NE(stranger, nullptr);
  manager->RemoveAssetBundle(stranger, false);
  EXPECT_FALSE(stranger->IsLoaded()) << "a bundle the cache never held is still unloaded";
  // The typed empty pointer selects the bundle form; the call has nothing to remove and must
  // simply return.
  manager->RemoveAssetBundle(std::shared_ptr<engine::AssetBundle>(), false);
}

TEST_F(GameAssetManagerTest, UnloadingAllBundlesKeepsTakenAssetsAndReloadsFromFiles) {
  const std::string path = WriteBundle("keep", "data").string();
  auto bundle = manager->LoadAssetBundle(path);
  // Taken before the unload, since what matters is whether an asset already in use survives it.
  auto sprite = bundle->LoadAsset<engine::Sprite>("1");
  ASSERT_NE(sprite, nullptr);
  manager->UnloadAllABAssets();
  EXPECT_EQ(manager->CachedBundleCount(), 0u);
  EXPECT_FALSE(bundle->IsLoaded());
  ASSERT_NE(sprite->GetTexture(), nullptr);
  EXPECT_EQ(sprite->GetTexture()->Width(), 4) << "sprites taken before stay usable";
  // The old bundle is unloaded and its entry gone, so this has to read the file again.
  auto again = manager->LoadAssetBundle(path);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->LoadAsset<TextAsset>("Data")->Text(), "data");
  manager->UnloadAll();
  EXPECT_EQ(manager->CachedBundleCount(), 0u);
}

}  // namespace
}  // namespace game
