/*
 * Exercises asset loading end to end against real files in a temporary folder, with a live engine
 * stepped by hand. The Asset fixture writes a small assets folder and loads from it through a JSON
 * catalogue, AssetResources points the process-wide Resources lookup at that same folder, and
 * Bundle builds bundle files and opens them again. The asynchronous tests share one rhythm: start
 * a load, drain the workers so the file work is finished, check that nothing is reported yet, then
 * step a frame and read the result. Log capture backs up the failure cases, which are expected to
 * return empty results and leave a message.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/BundleBuilder.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/media/ImageCodec.h"
#include "engine/scene/Singleton.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetCatalogue;
using engine::AssetLoadHandle;
using engine::AsyncOperationStatus;
using engine::LogLevel;
using engine::Sprite;
using engine::TextAsset;
using engine::Texture;

constexpr float kFrame = 1.0f / 60;

// Builds a picture that can be computed again, so a test compares loaded pixels with a second call
// instead of a stored file. The seed shifts the red channel and tells pictures of one size apart:
// pixel (1, 0) is 200, 9, 0, 255 with seed 0 and 202, 9, 0, 255 with seed 2.
Texture Checker(int width, int height, uint8_t seed) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The cast wraps at 256, so seeds up to 55 keep the bright squares brighter than the dark
      // ones. The tests stay at 9 or below.
      const uint8_t v = static_cast<uint8_t>(((x + y) % 2 ? 200 : 20) + seed);
      pixels.insert(pixels.end(), {v, static_cast<uint8_t>(x * 9), static_cast<uint8_t>(y * 5), 255});
    }
  return Texture(width, height, std::move(pixels));
}

// A failed ASSERT returns from this helper alone; the test that called it records the failure and
// carries on. Callers also rely on the write creating parent folders, since nothing else makes
// "Texts" or "Data".
void Write(const fs::path& file, std::string_view content) {
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(file, content));
}

// A private assets folder and a live engine; files and catalogue are written per test.
class Asset : public testing::Test {
 protected:
  // Texts/missing.txt is deliberately left out here, because the catalogue entry that names it has
  // to fail until a test writes the file.
  void SetUp() override {
    Write(root / "Texts/hello.txt", "hello");
    Write(root / "Texts/level.json", R"({"ID": "abc", "DiffPos": [{"x": 1, "y": 2}]})");
    // The JSON stops right after a colon, so the file exists and can be read but does not parse.
    Write(root / "Texts/broken.json", R"({"ID": )");
    // The explicit length keeps the zero byte in the middle. Built from the bare literal, the
    // string would end after one byte and the size check of 3 would fail.
    Write(root / "Data/blob.bytes", std::string("\x01\x00\x02", 3));
    // The folder is made by hand before SavePng writes into it.
    fs::create_directories(root / "Icons");
    ASSERT_TRUE(engine::ImageCodec::SavePng(Checker(6, 4, 0), root / "Icons/coin.png"));
  }

  // Takes the inside of the "entries" array as comma-separated JSON objects. The list must be on
  // disk before the catalogue is constructed, as entries are read and refused during construction.
  // A second call replaces the object, which ends the life of the reference returned by the first.
  AssetCatalogue& Catalogue(const std::string& entries) {
    Write(root / "catalogue.json", "{\"entries\": [" + entries + "]}");
    catalogue = std::make_unique<AssetCatalogue>(root);
    return *catalogue;
  }

  // Order and labels matter here: "texts" is carried by Texts/Hello, Levels/abc and Icons/Coin,
  // and the label test expects them in that order. Two keys share coin.png, one as a sprite and
  // one as a texture. Levels/broken and Texts/Missing are well-formed entries whose loads fail
  // because of their files.
  static constexpr const char* kEntries = R"(
    {"key": "Texts/Hello", "path": "Texts/hello.txt", "type": "text", "labels": ["greeting", "texts"]},
    {"key": "Levels/abc", "path": "Texts/level.json", "type": "json", "labels": ["texts"]},
    {"key": "Levels/broken", "path": "Texts/broken.json", "type": "json"},
    {"key": "Data/Blob", "path": "Data/blob.bytes", "type": "bytes"},
    {"key": "Icons/Coin", "path": "Icons/coin.png", "type": "sprite", "pivot": [0, 1], "border": [1, 2, 3, 0],
     "labels": ["texts"]},
    {"key": "Icons/CoinTexture", "path": "Icons/coin.png", "type": "texture"},
    {"key": "Texts/Missing", "path": "Texts/missing.txt", "type": "text"})";

  // One frame after the workers are done.
  void Frame() {
    // Without the drain, a load might still be running on a worker when the frame is stepped, and
    // the checks after it would depend on timing.
    engine.DrainWorkers();
    engine.Step(kFrame);
  }

  // Declaration order counts: root is computed from dir, so dir comes first. Destruction runs
  // backwards, so the catalogue goes before the folder is deleted, and the engine outlives both.
  engine::Engine engine;
  engine::TempDir dir;
  fs::path root = dir / "assets";
  std::unique_ptr<AssetCatalogue> catalogue;
};

// No frame is stepped in this test: each LoadAsset call has to return a finished asset or an empty
// pointer by itself.
TEST_F(Asset, SynchronousLoadsGiveEachBuiltInType) {
  auto& assets = Catalogue(kEntries);

  auto hello = assets.LoadAsset<TextAsset>("Texts/Hello");
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->Text(), "hello");
  // The key is "Texts/Hello" with a capital, so the lower-case name shows that it comes from the
  // file, not from the key.
  EXPECT_EQ(hello->Name(), "hello");
  ASSERT_TRUE(assets.LoadAsset<TextAsset>("Levels/abc"));
  auto blob = assets.LoadAsset<TextAsset>("Data/Blob");
  ASSERT_TRUE(blob);
  EXPECT_EQ(blob->Size(), 3u);

  auto coin = assets.LoadAsset<Sprite>("Icons/Coin");
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->Size().x, 6);
  EXPECT_EQ(coin->Size().y, 4);
  EXPECT_EQ(coin->Pivot(), (engine::Vector2{0, 1}));
  EXPECT_EQ(coin->Border(), (engine::Vector4{1, 2, 3, 0}));
  // PNG is lossless, so the pixels must match the generated picture exactly after the trip through
  // the file.
  EXPECT_EQ(coin->GetTexture()->Pixels(), Checker(6, 4, 0).Pixels());
  // A texture entry also loads as a sprite over the whole texture, and a sprite entry as its texture.
  EXPECT_TRUE(assets.LoadAsset<Sprite>("Icons/CoinTexture"));
  EXPECT_TRUE(assets.LoadAsset<Texture>("Icons/Coin"));
  EXPECT_FALSE(assets.LoadAsset<Sprite>("Texts/Hello"));
}

TEST_F(Asset, PartListsAddTheirEntriesAndCannotRedefineAKey) {
  // b.json is written before a.json so that the order of creation cannot pass for name order. Its
  // first entry repeats a key of the main list, while its second is new and must survive the
  // refusal of the first.
  Write(root / "catalogue/b.json", R"({"entries": [{"key": "Texts/Hello", "path": "Data/blob.bytes", "type": "bytes"},
    {"key": "Data/Blob", "path": "Data/blob.bytes", "type": "bytes"}]})");
  Write(root / "catalogue/a.json", R"({"entries": [{"key": "Levels/abc", "path": "Texts/level.json", "type": "json"}]})");
  Write(root / "catalogue/notes.txt", "not a list");
  // Capture starts before the catalogue is built, so the messages logged while the lists are read
  // are included.
  engine::LogCapture log;
  auto& assets = Catalogue(R"({"key": "Texts/Hello", "path": "Texts/hello.txt", "type": "text"})");

  // One entry from the main list, one from a.json and one from b.json; the repeated key and
  // notes.txt add nothing.
  ASSERT_EQ(assets.Entries().size(), 3u);
  EXPECT_EQ(assets.Entries()[1].key, "Levels/abc") << "parts are read in name order after the main list";
  EXPECT_EQ(assets.LoadAsset<TextAsset>("Texts/Hello")->Text(), "hello") << "the first definition of a key stays";
  EXPECT_TRUE(assets.LoadAsset<TextAsset>("Data/Blob"));
  EXPECT_TRUE(log.Contains("b.json entry 0 refused: the key 'Texts/Hello' is listed twice"));
}

TEST_F(Asset, AsynchronousLoadCompletesOnALaterFrame) {
  auto& assets = Catalogue(kEntries);
  AssetLoadHandle handle;
  int completions = 0;
  bool started = false;
  // The load is started from inside a frame's Update phase, to show that the same frame does not
  // complete it even if a worker is quick.
  int hook = engine.AddFrameHook(engine::FramePhase::Update, [&] {
    if (started) return;
    started = true;
    handle = assets.LoadAssetAsync<TextAsset>("Texts/Hello");
    handle.OnCompleted([&](const AssetLoadHandle& done) {
      ++completions;
      EXPECT_EQ(done.Status(), AsyncOperationStatus::Succeeded);
    });
    EXPECT_FALSE(handle.IsDone());
  });
  engine.Step(kFrame);
  engine.RemoveFrameHook(hook);
  // The file work is now over, yet the handle must stay pending, because completion is delivered
  // by a frame and not by the worker.
  engine.DrainWorkers();
  EXPECT_FALSE(handle.IsDone()) << "finished in the frame that started it";
  // The task is taken while the load is still pending, so the checks below also prove that a
  // waiting task is completed along with the handle.
  auto task = handle.GetTask();
  EXPECT_FALSE(task.IsCompleted());

  engine.Step(kFrame);
  ASSERT_TRUE(handle.IsDone());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(handle.PercentComplete(), 1.0f);
  ASSERT_TRUE(task.IsSucceeded());
  EXPECT_EQ(task.Result().As<TextAsset>()->Text(), "hello");

  // Started between frames: the workers finishing is not enough either.
  auto between = assets.LoadAssetAsync<Sprite>("Icons/Coin");
  engine.DrainWorkers();
  // Flushing the main queue by hand does not stand in for a frame either; the handle completes in
  // the Frame call that follows.
  engine.FlushMainQueue();
  EXPECT_FALSE(between.IsDone());
  Frame();
  EXPECT_TRUE(between.ResultAs<Sprite>());
}

// Each case breaks a load for a different reason: an unknown key, a type the entry cannot give, an
// absent file, unparsable content and an injected failure. All of them must look the same to the
// caller, through status, error text, exception, callback and log.
TEST_F(Asset, FailedLoadsReportThroughTheHandleAndLeaveNothingCached) {
  auto& assets = Catalogue(kEntries);
  assets.FailKeysMatching("Icons/*", "the disk is on fire");
  struct Case {
    const char* key;
    std::type_index type;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"No/Such/Key", typeid(TextAsset), "no asset has this key"},
      {"Texts/Hello", typeid(Sprite), "it is a text asset"},
      {"Texts/Missing", typeid(TextAsset), "missing file"},
      {"Levels/broken", typeid(TextAsset), "not valid JSON"},
      {"Icons/Coin", typeid(Sprite), "the disk is on fire"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    engine::LogCapture log;
    // This overload takes the type as a runtime value, which lets one loop cover cases of
    // different types.
    AssetLoadHandle handle = assets.LoadAssetAsync(c.key, c.type);
    bool notified = false;
    handle.OnCompleted([&](const AssetLoadHandle&) { notified = true; });
    auto task = handle.GetTask();
    EXPECT_FALSE(handle.IsDone());
    Frame();
    ASSERT_TRUE(handle.IsDone());
    EXPECT_TRUE(notified);
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(handle.Error().find(c.reason), std::string::npos) << handle.Error();
    EXPECT_TRUE(handle.OperationException());
    EXPECT_FALSE(handle.Result());
    // The task succeeds even though the load failed: it reports that the operation ended, and its
    // empty result carries the failure. Code that waits on the task has to check the result or the
    // handle's status.
    ASSERT_TRUE(task.IsSucceeded());
    EXPECT_FALSE(task.Result());
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("AssetCatalogue: cannot load '") + c.key));
    // A failed handle is still valid and is released like any other.
    EXPECT_TRUE(assets.Release(handle));
  }

  // Nothing was cached: once the cause is gone, the same key loads.
  Write(root / "Texts/missing.txt", "here now");
  assets.ClearInjectedFailures();
  EXPECT_EQ(assets.LoadAsset<TextAsset>("Texts/Missing")->Text(), "here now");
  EXPECT_TRUE(assets.LoadAsset<Sprite>("Icons/Coin"));
}

// The injected count is used up one load at a time: with 2, attempts 0 and 1 fail and attempt 2
// succeeds.
TEST_F(Asset, InjectedFailuresCanTakeTheNextLoads) {
  auto& assets = Catalogue(kEntries);
  assets.FailNextLoads(2);
  std::vector<AsyncOperationStatus> statuses;
  for (int attempt = 0; attempt < 3; ++attempt) {
    AssetLoadHandle handle = assets.LoadAssetAsync<TextAsset>("Texts/Hello");
    // Every attempt is finished and released before the next begins, so none of them joins a load
    // already in flight and each takes its own turn at the counter.
    Frame();
    statuses.push_back(handle.Status());
    assets.Release(handle);
  }
  EXPECT_EQ(statuses, (std::vector<AsyncOperationStatus>{AsyncOperationStatus::Failed, AsyncOperationStatus::Failed,
                                                         AsyncOperationStatus::Succeeded}));
}

// Follows the count through one key's life: two asynchronous loads make 2, the first release 1,
// the second 0. The file is changed in between, so the text returned shows whether the cache or
// the disk answered.
TEST_F(Asset, ReleaseCountsReferencesPerLoad) {
  auto& assets = Catalogue(kEntries);
  AssetLoadHandle first = assets.LoadAssetAsync<TextAsset>("Texts/Hello");
  AssetLoadHandle second = assets.LoadAssetAsync<TextAsset>("Texts/Hello");  // joins the load in flight
  Frame();
  ASSERT_TRUE(first.Result());
  EXPECT_TRUE(first.Result().SameObject(second.Result()));
  EXPECT_EQ(assets.ReferenceCount("Texts/Hello"), 2);

  // While referenced, a load is answered from the cache, not from the file.
  Write(root / "Texts/hello.txt", "changed");
  EXPECT_TRUE(assets.Release(first));
  // Release also invalidates the caller's handle, which is why releasing it again further down is
  // refused.
  EXPECT_FALSE(first.IsValid());
  EXPECT_EQ(assets.ReferenceCount("Texts/Hello"), 1);
  // The synchronous load adds no reference: the count is 1 before it, and a single release
  // afterwards brings it to 0.
  EXPECT_EQ(assets.LoadAsset<TextAsset>("Texts/Hello")->Text(), "hello");

  EXPECT_TRUE(assets.Release(second));
  EXPECT_EQ(assets.ReferenceCount("Texts/Hello"), 0);
  EXPECT_FALSE(second.Result());
  // At zero the cached object was let go, so this load reads the file again and sees the new text.
  EXPECT_EQ(assets.LoadAsset<TextAsset>("Texts/Hello")->Text(), "changed");

  engine::LogCapture log;
  // Neither a handle released before nor an empty one may touch the count, which is still 0 at the
  // end instead of going negative.
  EXPECT_FALSE(assets.Release(first));
  EXPECT_FALSE(assets.Release(AssetLoadHandle{}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "release of an invalid handle"));
  EXPECT_EQ(assets.ReferenceCount("Texts/Hello"), 0);
}

TEST_F(Asset, WaitForCompletionFinishesAnAsynchronousLoadAtOnce) {
  auto& assets = Catalogue(kEntries);
  AssetLoadHandle handle = assets.LoadAssetAsync<Sprite>("Icons/Coin");
  int completions = 0;
  handle.OnCompleted([&](const AssetLoadHandle&) { ++completions; });
  // Waiting completes the load inside the call, callback included, with no frame stepped. The
  // Frame below checks that the callback is not run a second time.
  ASSERT_TRUE(handle.WaitForCompletion().As<Sprite>());
  EXPECT_TRUE(handle.IsDone());
  EXPECT_EQ(completions, 1);
  Frame();
  EXPECT_EQ(completions, 1);
}

TEST_F(Asset, CataloguePathsCannotLeaveTheAssetsFolder) {
  // The target really exists, so the loads below cannot fail merely because there is no file to
  // read.
  Write(dir / "outside.txt", "secret");
  fs::create_directories(root / "Links");
  fs::create_symlink(dir / "outside.txt", root / "Links/file.txt");
  fs::create_directory_symlink(dir.Path(), root / "Links/folder");
  engine::LogCapture log;
  // Three paths leave the folder by their text alone: "Texts/../../outside.txt" reduces to
  // "../outside.txt". The two link paths look harmless as text, and "Texts/./hello.txt" stays
  // inside despite its dot segment.
  auto& assets = Catalogue(R"(
    {"key": "Up", "path": "../outside.txt", "type": "text"},
    {"key": "Absolute", "path": ")" +
                           (dir / "outside.txt").string() + R"(", "type": "text"},
    {"key": "Sneaky", "path": "Texts/../../outside.txt", "type": "text"},
    {"key": "FileLink", "path": "Links/file.txt", "type": "text"},
    {"key": "FolderLink", "path": "Links/folder/outside.txt", "type": "text"},
    {"key": "Fine", "path": "Texts/./hello.txt", "type": "text"})");
  // Counted before any load, so these three are refused while the catalogue is read. The two links
  // are caught later, when their keys are loaded and the real location is known.
  EXPECT_EQ(log.Count("leaves the assets folder"), 3);
  for (const char* key : {"Up", "Absolute", "Sneaky", "FileLink", "FolderLink"}) {
    SCOPED_TRACE(key);
    AssetLoadHandle handle = assets.LoadAssetAsync<TextAsset>(key);
    EXPECT_FALSE(handle.WaitForCompletion());
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
  }
  EXPECT_EQ(log.Count("leads outside the assets folder"), 2);
  EXPECT_EQ(assets.LoadAsset<TextAsset>("Fine")->Text(), "hello");
}

TEST_F(Asset, LabelsGatherEveryKeyThatCarriesThem) {
  auto& assets = Catalogue(kEntries);
  auto keys = [](const engine::LocationList& locations) {
    std::vector<std::string> out;
    for (const auto& l : locations) out.push_back(l.primaryKey);
    return out;
  };
  using V = std::vector<std::string>;
  using engine::MergeMode;
  // The type filter drops Icons/Coin, which carries the label but is a sprite; the next check
  // leaves the type out and gets it back.
  EXPECT_EQ(keys(assets.ResolveLocations({"texts"}, MergeMode::Union, typeid(TextAsset))),
            (V{"Texts/Hello", "Levels/abc"}));
  EXPECT_EQ(keys(assets.ResolveLocations({"texts"}, MergeMode::Union)), (V{"Texts/Hello", "Levels/abc", "Icons/Coin"}));
  // A name in the request may be a label or a key: "greeting" is a label, "Data/Blob" a key.
  EXPECT_EQ(keys(assets.ResolveLocations({"greeting", "Data/Blob"}, MergeMode::Union)),
            (V{"Texts/Hello", "Data/Blob"}));
  EXPECT_EQ(keys(assets.ResolveLocations({"texts", "greeting"}, MergeMode::Intersection)), (V{"Texts/Hello"}));
  // UseFirst passes over "nothing", which matches no entry, and stops at "greeting". The "texts"
  // label would have added two more keys.
  EXPECT_EQ(keys(assets.ResolveLocations({"nothing", "greeting", "texts"}, MergeMode::UseFirst)), (V{"Texts/Hello"}));

  auto locations = assets.LoadResourceLocationsAsync({"texts"}, MergeMode::Union, typeid(TextAsset));
  EXPECT_FALSE(locations.IsDone());
  Frame();
  ASSERT_TRUE(locations.ResultAs<engine::LocationList>());
  EXPECT_EQ(keys(*locations.ResultAs<engine::LocationList>()), (V{"Texts/Hello", "Levels/abc"}));

  std::vector<std::string> seen;
  auto group =
      assets.LoadAssetsAsync({"texts"}, MergeMode::Union, typeid(TextAsset),
                             [&](const engine::AssetObject& asset) { seen.push_back(asset.As<TextAsset>()->Name()); });
  EXPECT_FALSE(group.IsDone());
  // Two frames are allowed, because the group depends on member loads that themselves need a frame
  // to complete.
  Frame();
  Frame();
  ASSERT_EQ(group.Status(), AsyncOperationStatus::Succeeded);
  auto list = group.ResultAs<engine::AssetList>();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ(list->at(1).As<TextAsset>()->Name(), "level");
  EXPECT_EQ(seen, (V{"hello", "level"}));
  // The group holds one reference on each member, and releasing the group gives them back.
  EXPECT_EQ(assets.ReferenceCount("Levels/abc"), 1);
  assets.Release(group);
  EXPECT_EQ(assets.ReferenceCount("Levels/abc"), 0);

  // A group over the caller's own handles fails when one of them fails.
  auto good = assets.LoadAssetAsync<TextAsset>("Texts/Hello");
  auto bad = assets.LoadAssetAsync<TextAsset>("Texts/Missing");
  auto both = assets.CreateGroupOperation({good, bad});
  Frame();
  Frame();
  EXPECT_EQ(both.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(both.Error().find("missing file"), std::string::npos);
  // The failure of the group does not take the caller's own handles with it; the good one stays
  // valid.
  EXPECT_TRUE(good.IsValid());
}

TEST_F(Asset, SceneKeysLoadTheScenesTheyName) {
  auto& assets =
      Catalogue(std::string(kEntries) + R"(, {"key": "Assets/Scenes/Level.scene", "type": "scene", "scene": "Level"})");
  // The catalogue entry is valid, but no scene called "Level" is registered with the engine yet,
  // so the load fails with that reason.
  AssetLoadHandle unknown = assets.LoadSceneAsync("Assets/Scenes/Level.scene");
  Frame();
  EXPECT_EQ(unknown.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(unknown.Error().find("not registered"), std::string::npos);
  EXPECT_EQ(assets.LoadAssetAsync<engine::SceneAsset>("Assets/Scenes/Level.scene").WaitForCompletion().Type(),
            typeid(void));

  int built = 0;
  engine.Scenes().RegisterScene("Level", [&](engine::Scene&) { ++built; });
  // Loading the key as an asset yields just the scene's name. The builder runs only through
  // LoadSceneAsync, and then not before the next frame.
  EXPECT_EQ(assets.LoadAsset<engine::SceneAsset>("Assets/Scenes/Level.scene")->sceneKey, "Level");
  EXPECT_EQ(built, 0);
  AssetLoadHandle load = assets.LoadSceneAsync("Assets/Scenes/Level.scene");
  EXPECT_FALSE(load.IsDone());
  EXPECT_EQ(built, 0);
  Frame();
  EXPECT_EQ(load.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(engine.Scenes().ActiveScene().Name(), "Level");
  EXPECT_FALSE(assets.LoadSceneAsync("Texts/Hello").WaitForCompletion());
}

// Counts Awake calls, which tells a dormant template (0) from a live copy (1).
struct Marker : engine::Behaviour<Marker> {
  void Awake() override { ++awakened; }
  int awakened = 0;
};

TEST_F(Asset, LoaderTypesArePluggable) {
  static std::thread::id loadedOn;  // the registry outlives the test: nothing of the test is captured
  // The loader handles the type name used in the catalogue entry below, produces PrefabAsset and
  // asks for the main thread, since it creates game objects.
  engine::AssetLoaders::Register({"test-template",
                                  {typeid(engine::PrefabAsset)},
                                  {"tpl"},
                                  /*mainThreadOnly=*/true,
                                  /*needsFile=*/true,
                                  [](const engine::AssetLoadRequest& request) -> engine::AssetObject {
                                    loadedOn = std::this_thread::get_id();
                                    auto text = engine::FileSystem::ReadText(request.file);
                                    // The file's text becomes the object's name. Creating it under
                                    // the holder keeps the template inactive in the hierarchy, so
                                    // adding Marker does not wake it.
                                    auto* root = engine::GameObject::Create(*text, engine::PrefabAsset::Holder());
                                    root->AddComponent<Marker>();
                                    return std::make_shared<engine::PrefabAsset>(root);
                                  }});
  Write(root / "Views/Main.tpl", "MainView");
  auto& assets = Catalogue(R"({"key": "Views/MainView", "path": "Views/Main.tpl", "type": "test-template"})");

  AssetLoadHandle handle = assets.LoadAssetAsync("Views/MainView");
  Frame();
  // The test itself runs on the main thread, so equal ids prove that the loader was not handed to
  // a worker.
  EXPECT_EQ(loadedOn, std::this_thread::get_id());
  auto prefab = handle.ResultAs<engine::PrefabAsset>();
  ASSERT_TRUE(prefab);
  ASSERT_TRUE(prefab->Template());
  EXPECT_EQ(prefab->Template()->Name(), "MainView");
  EXPECT_FALSE(prefab->Template()->ActiveInHierarchy());
  EXPECT_EQ(prefab->Template()->GetComponent<Marker>()->awakened, 0);

  engine::GameObject* copy = prefab->Instantiate();
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->ActiveInHierarchy());
  EXPECT_EQ(copy->GetComponent<Marker>()->awakened, 1);
}

// Reads the real assets folder instead of the fixture's, so a bad entry in the shipped catalogue
// fails here.
TEST_F(Asset, ShippedCatalogueNamesTheGameScene) {
  const fs::path shipped = engine::Paths::DefaultAssetsPath();
  AssetCatalogue assets(shipped);
  const engine::AssetEntry* game =
      assets.Find(std::string("Assets/Scenes/Game") + std::string(engine::kSceneFileExtension));
  ASSERT_TRUE(game);
  EXPECT_EQ(game->type, "scene");
  EXPECT_EQ(game->scene, "Game");
  for (const auto& entry : assets.Entries()) {
    // An entry without a path, as a scene entry may be, has no file to resolve.
    if (entry.path.empty()) continue;
    std::string why;
    EXPECT_TRUE(AssetCatalogue::ResolveAssetPath(shipped, entry.path, &why)) << entry.key << ": " << why;
  }
}

// The attribute makes the singleton come from the resource template "Managers/Templated". The
// default of 0 matters: a value of 7 can only have come from that template.
struct TemplatedManager : engine::MonoSingleton<TemplatedManager> {
  static engine::MonoSingletonAttribute SingletonAttribute() {
    return {engine::EMonoSingletonType::LoadedFromResources, false, "Managers/Templated", false};
  }
  int configured = 0;
};

// The assets path and Resources are shared by the whole process, so the fixture saves the old
// path, points it at the private folder and puts it back afterwards. Clearing Resources keeps
// loaded objects from reaching the next test.
class AssetResources : public Asset {
 protected:
  void SetUp() override {
    Asset::SetUp();
    previous = engine::Paths::AssetsPath();
    engine::Paths::SetAssetsPath(root);
  }
  void TearDown() override {
    engine::Paths::SetAssetsPath(previous);
    engine::Resources::Clear();
  }
  fs::path previous;
};

TEST_F(AssetResources, LoadByPathWithoutExtension) {
  Write(root / "Resources/build_info.txt", "1.2.0-100");
  fs::create_directories(root / "Resources/Icons");
  ASSERT_TRUE(engine::ImageCodec::SavePng(Checker(3, 3, 1), root / "Resources/Icons/star.png"));

  auto info = engine::Resources::Load<TextAsset>("build_info");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Text(), "1.2.0-100");
  // Compares pointers: a repeated load must return the same object, not an equal one.
  EXPECT_EQ(engine::Resources::Load<TextAsset>("build_info"), info);
  ASSERT_TRUE(engine::Resources::Load<Sprite>("Icons/star"));
  EXPECT_FALSE(engine::Resources::Load<TextAsset>("Icons/star"));
  EXPECT_FALSE(engine::Resources::Load<TextAsset>("nothing"));

  engine::LogCapture log;
  // The file sits one level above Resources, exactly where "../secret" would lead, so the refusal
  // is due to the path and not to an absent file.
  Write(root / "secret.txt", "no");
  EXPECT_FALSE(engine::Resources::Load<TextAsset>("../secret"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "leaves the resources folder"));
}

TEST_F(AssetResources, TemplatesBackResourceSingletons) {
  engine::Resources::RegisterTemplate(
      "Managers/Templated", [](engine::GameObject& root) { root.AddComponent<TemplatedManager>()->configured = 7; });
  TemplatedManager* manager = TemplatedManager::Instance();
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->configured, 7);
  EXPECT_TRUE(manager->GetGameObject()->ActiveInHierarchy());
  // The singleton is a copy: the template stays a separate, inactive object that can be
  // instantiated again.
  const engine::GameObject* original = engine::Resources::LoadTemplate("Managers/Templated");
  ASSERT_TRUE(original);
  EXPECT_NE(original, manager->GetGameObject());
  EXPECT_FALSE(original->ActiveInHierarchy());
  // The instance is held statically and would otherwise outlive this test.
  TemplatedManager::DestroyInstance(true);
}

// --- Bundles -------------------------------------------------------------------

class Bundle : public testing::Test {
 protected:
  // Loaded bundles are tracked for the whole process. Unloading them here happens while the
  // fixture's engine and folder still exist.
  void TearDown() override { engine::AssetBundle::UnloadAllAssetBundles(true); }

  // A picture bundle: the level record, the base picture, one patch and one frame per difference.
  fs::path BuildPicture(const std::string& name, int differences = 2) {
    // The order of the Add calls is the order the assets are stored in, and the tests rely on it:
    // Data, base, then mix_n and mix_n_frame for each difference. That makes 2 + 2 * differences
    // assets, 6 by default. EXPECT is used because ASSERT cannot return from a function that gives
    // back a value.
    engine::BundleBuilder builder;
    EXPECT_TRUE(builder.AddText("Data", R"({"ID": ")" + name + R"(", "DiffPos": []})"));
    EXPECT_TRUE(builder.AddSprite("base", Checker(8, 6, 0)));
    for (int n = 1; n <= differences; ++n) {
      const fs::path patch = dir / ("p" + std::to_string(n) + ".png");
      // The difference number doubles as the seed, so a test can tell from the pixels that it
      // received the right patch.
      EXPECT_TRUE(engine::ImageCodec::SavePng(Checker(4, 3, static_cast<uint8_t>(n)), patch));
      EXPECT_TRUE(builder.AddSpriteFile("mix_" + std::to_string(n), patch));
      EXPECT_TRUE(builder.AddSprite("mix_" + std::to_string(n) + "_frame", Checker(5, 5, 9),
                                    {{0.5f, 0.0f}, {1, 1, 1, 1}, 50.0f}));
    }
    const fs::path out = dir / "bundles" / name;
    EXPECT_TRUE(builder.Write(out));
    return out;
  }

  engine::Engine engine;
  engine::TempDir dir;
};

TEST_F(Bundle, BuiltBundleGivesItsTextAndSpritesInStoredOrder) {
  auto bundle = engine::AssetBundle::LoadFromFile(BuildPicture("abc"));
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->Name(), "abc");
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
  EXPECT_EQ(bundle->LoadAsset<Texture>("base")->Width(), 8);

  auto all = bundle->LoadAllAssets();
  ASSERT_EQ(all.size(), 6u);
  EXPECT_TRUE(all[0].Is<TextAsset>());
  EXPECT_TRUE(all[3].SameObject(bundle->LoadAsset("mix_1_frame")));
  // Six assets less the text record.
  EXPECT_EQ(bundle->LoadAllAssets<Sprite>().size(), 5u);

  engine::LogCapture log;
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
  // A zip archive keeps its directory at the end, so losing the last third makes the file
  // unreadable as a whole.
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * 2 / 3));
  struct Case {
    const char* what;
    fs::path file;
    const char* reason;
  };
  const std::string text = "not a bundle at all";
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
    engine::LogCapture log;
    EXPECT_FALSE(engine::AssetBundle::LoadFromFile(c.file));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AssetBundle: cannot load '" + c.file.string() + "'"));
    EXPECT_TRUE(log.Contains(c.reason));

    // The same file goes through the asynchronous route, which must also finish, with no bundle,
    // instead of staying pending.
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
  // The match starts at the four letters of the chunk type, so index 8 is the fifth byte of the
  // compressed image data. Names and archive structure are untouched, which is why the bundle
  // still opens.
  png[8] ^= 0xFF;
  auto bundle = engine::AssetBundle::LoadFromFile(write("damaged", damaged));
  ASSERT_TRUE(bundle);
  engine::LogCapture log;
  EXPECT_FALSE(bundle->LoadAsset<Sprite>("base"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot load 'base'"));
  EXPECT_TRUE(bundle->LoadAsset<TextAsset>("Data"));
}

TEST_F(Bundle, HostileNamesAreNeitherWrittenNorRead) {
  engine::BundleBuilder builder;
  engine::LogCapture log;
  // Covers climbing out, an absolute path, an empty name, an empty segment, a backslash and a dot
  // segment. Each is refused outright instead of being tidied into a usable name.
  for (const char* name : {"../x", "/abs", "a/../../x", "", "a//b", "back\\slash", "ok/./x"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(builder.AddText(name, "payload"));
  }
  EXPECT_FALSE(builder.AddSprite("Data/../../x", Checker(2, 2, 0)));
  EXPECT_EQ(builder.Count(), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "refused the asset name '../x'"));
  EXPECT_TRUE(builder.AddText("folder/name", "fine"));
  EXPECT_FALSE(builder.AddText("folder/name", "twice"));

  // A bundle crafted by hand with such names: they are ignored, never looked up or written out.
  const fs::path crafted = dir / "inner" / "crafted";
  // The extra "inner" folder keeps "../x" within the temporary folder, where the checks at the end
  // can look for a stray file.
  fs::create_directories(crafted.parent_path());
  int code = 0;
  zip_t* archive = zip_open(crafted.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_TRUE(archive);
  // Asset 0 has a refused name, "ghost" points at an entry the archive does not contain, and the
  // second "good" tries to redirect a name already taken. Just the first "good" may remain.
  const std::string manifest = R"({"format": "spotdiff-bundle", "version": 1, "assets": [
      {"name": "../x", "type": "text", "entry": "../x"},
      {"name": "good", "type": "text", "entry": "assets/0.txt"},
      {"name": "ghost", "type": "text", "entry": "assets/404.txt"},
      {"name": "good", "type": "text", "entry": "../x"}]})";
  const std::string payload = "payload";
  // The final 0 leaves the buffers owned by the strings above. libzip reads them when the archive
  // is closed, so both strings must live until zip_close.
  zip_file_add(archive, "manifest.json", zip_source_buffer(archive, manifest.data(), manifest.size(), 0), 0);
  zip_file_add(archive, "../x", zip_source_buffer(archive, payload.data(), payload.size(), 0), 0);
  zip_file_add(archive, "assets/0.txt", zip_source_buffer(archive, payload.data(), payload.size(), 0), 0);
  ASSERT_EQ(zip_close(archive), 0);

  auto bundle = engine::AssetBundle::LoadFromFile(crafted);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"good"}));
  EXPECT_FALSE(bundle->LoadAsset<TextAsset>("../x"));
  EXPECT_FALSE(bundle->LoadAsset<TextAsset>("ghost"));
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("good")->Text(), "payload");
  // Everything is read once before the file checks, so an asset written out during loading would
  // be noticed.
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
  // The same file spelled with a "." segment must be recognised, so the comparison cannot rest on
  // the raw path text.
  EXPECT_FALSE(engine::AssetBundle::LoadFromFile(file.parent_path() / "." / "once"));
  auto async = engine::AssetBundle::LoadFromFileAsync(file);
  engine.DrainWorkers();
  engine.Step(kFrame);
  EXPECT_FALSE(async->GetAssetBundle());
  // Two synchronous attempts and one asynchronous.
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
  // The old sprite is still held by base, so its address cannot have been reused and a different
  // pointer really means a new object.
  EXPECT_NE(again->LoadAsset<Sprite>("base"), base);
  again.reset();  // dropped without Unload: the file is free again
  EXPECT_TRUE(engine::AssetBundle::LoadFromFile(file));
}

TEST_F(Bundle, AsynchronousOpenAndReadsCompleteOnALaterFrame) {
  const fs::path file = BuildPicture("async", 10);
  auto request = engine::AssetBundle::LoadFromFileAsync(file);
  bool notified = false;
  // The flag is set only when a bundle arrives, so a callback with an empty pointer would fail the
  // check below.
  request->OnCompleted([&](const std::shared_ptr<engine::AssetBundle>& bundle) { notified = bundle != nullptr; });
  auto task = request->GetTask();
  engine.DrainWorkers();
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(request->Progress(), 0.0f);
  engine.Step(kFrame);
  ASSERT_TRUE(request->IsDone());
  EXPECT_TRUE(notified);
  ASSERT_TRUE(task.IsSucceeded());
  auto bundle = task.Result();
  ASSERT_TRUE(bundle);

  // Both requests are in flight together and both cover mix_7, which tests that overlapping reads
  // settle on one object.
  auto one = bundle->LoadAssetAsync<Sprite>("mix_7");
  auto all = bundle->LoadAllAssetsAsync(typeid(Sprite));
  engine.DrainWorkers();
  EXPECT_FALSE(one->IsDone());
  engine.Step(kFrame);
  ASSERT_TRUE(one->IsDone());
  ASSERT_TRUE(all->IsDone());
  EXPECT_EQ(one->Asset().As<Sprite>()->GetTexture()->Pixels(), Checker(4, 3, 7).Pixels());
  // Ten differences give 22 assets, of which Data is not a sprite. Among the sprites base is at 0
  // and mix_n at 2n - 1, so mix_7 is at index 13.
  ASSERT_EQ(all->AllAssets().size(), 21u);
  EXPECT_TRUE(all->AllAssets()[13].SameObject(one->Asset())) << "both reads give one object";
  EXPECT_TRUE(bundle->LoadAsset("mix_7").SameObject(one->Asset()));

  auto missing = bundle->LoadAssetAsync<Sprite>("Data");
  // The workers are not drained here: a request for the wrong type has to be finished, with no
  // asset, after a single step.
  engine.Step(kFrame);
  EXPECT_TRUE(missing->IsDone());
  EXPECT_FALSE(missing->Asset());
}

}  // namespace
