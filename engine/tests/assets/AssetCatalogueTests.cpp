/*
 * Loads assets by key from a small assets folder and checks what comes back: the object, the state
 * of its handle, the log lines and the reference count. A test usually writes its files under
 * `root`, builds the catalogue with `Catalogue(...)` from a list of JSON entries, and then loads
 * either in one call or through an `AssetLoadHandle`. An asynchronous load finishes inside a
 * stepped frame, so tests check the handle before and after `Frame()`, or call
 * `WaitForCompletion()` to finish it on the spot. Messages logged while the catalogue is built are
 * caught only if the `LogCapture` exists before `Catalogue(...)` is called. Loaders registered by
 * a test stay registered after it, so they keep their records in statics.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/PrefabAsset.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Async.h"
#include "engine/core/Log.h"
#include "engine/storage/Paths.h"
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

TEST_F(Asset, SynchronousLoadsGiveEachBuiltInType) {
  auto& assets = Catalogue(kEntries);

  auto hello = assets.LoadAsset<TextAsset>("Texts/Hello");
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->Text(), "hello");
  // The name is the lower-case "hello" and not the last part of the key, "Hello": an asset is not
  // named after its key.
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
  // Comparing all pixels with the generated 6 by 4 checker shows that decoding keeps their values
  // and order, which the size alone would not.
  EXPECT_EQ(coin->GetTexture()->Pixels(), Checker(6, 4, 0).Pixels());
  // A texture entry also loads as a sprite over the whole texture, and a sprite entry as its texture.
  EXPECT_TRUE(assets.LoadAsset<Sprite>("Icons/CoinTexture"));
  EXPECT_TRUE(assets.LoadAsset<Texture>("Icons/Coin"));
  // A key asked for as a type it cannot give yields an empty result, not an exception.
  EXPECT_FALSE(assets.LoadAsset<Sprite>("Texts/Hello"));
}

TEST_F(Asset, PartListsAddTheirEntriesAndCannotRedefineAKey) {
  // b.json is written before a.json on purpose: the order of the entries checked below can then
  // not come from the order in which the files were created. Its first entry reuses a key of the
  // main list, its second one is new.
  Write(root / "catalogue/b.json", R"({"entries": [{"key": "Texts/Hello", "path": "Data/blob.bytes", "type": "bytes"},
    {"key": "Data/Blob", "path": "Data/blob.bytes", "type": "bytes"}]})");
  Write(root / "catalogue/a.json", R"({"entries": [{"key": "Levels/abc", "path": "Texts/level.json", "type": "json"}]})");
  // Holds no JSON, so it would show up as a problem if files other than the .json ones were read
  // as parts.
  Write(root / "catalogue/notes.txt", "not a list");
  // Must exist before the catalogue is built, since the refusal of the duplicate is logged during
  // that step.
  engine::LogCapture log;
  auto& assets = Catalogue(R"({"key": "Texts/Hello", "path": "Texts/hello.txt", "type": "text"})");

  // One entry from the main list, one from a.json and one of the two in b.json make 3. A refused
  // entry drops out alone and the rest of its part still counts.
  ASSERT_EQ(assets.Entries().size(), 3u);
  EXPECT_EQ(assets.Entries()[1].key, "Levels/abc") << "parts are read in name order after the main list";
  EXPECT_EQ(assets.LoadAsset<TextAsset>("Texts/Hello")->Text(), "hello") << "the first definition of a key stays";
  EXPECT_TRUE(assets.LoadAsset<TextAsset>("Data/Blob"));
  EXPECT_TRUE(log.Contains("b.json entry 0 refused: the key 'Texts/Hello' is listed twice"));
}

// Pins down the frame in which a load may finish: never the one that started it, even if the
// workers are already through, so a caller can attach its callback after the call and not miss the
// completion.
TEST_F(Asset, AsynchronousLoadCompletesOnALaterFrame) {
  auto& assets = Catalogue(kEntries);
  AssetLoadHandle handle;
  int completions = 0;
  bool started = false;
  // Starting the load from an Update hook puts the start in the middle of a frame. The `started`
  // flag keeps a later frame from replacing the handle under test.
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
  // With the workers drained, the file work can no longer be the reason for an unfinished handle.
  // What is missing is only the step that a later frame takes.
  engine.DrainWorkers();
  EXPECT_FALSE(handle.IsDone()) << "finished in the frame that started it";
  // Taken while the load is still open, so the checks after the next step show that a task handed
  // out early is completed along with its handle.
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
  // Running the main queue by hand does not stand in for a frame either; the load completes in the
  // `Frame()` below.
  engine.FlushMainQueue();
  EXPECT_FALSE(between.IsDone());
  Frame();
  EXPECT_TRUE(between.ResultAs<Sprite>());
}

// Destroying the catalogue has to settle its open loads. Otherwise a coroutine awaiting one would
// never resume and its frame would stay allocated.
TEST_F(Asset, ALoadStillOnItsWayWhenTheCatalogueGoesFailsAndReleasesItsWaiter) {
  auto& assets = Catalogue(kEntries);
  auto handle = assets.LoadAssetAsync<TextAsset>("Texts/Hello");
  bool resumed = false;
  // The task and the flag are passed as parameters and not captured. The lambda is a temporary
  // that dies at the end of this statement, while parameters live in the coroutine's own frame and
  // are still valid when it resumes.
  auto waiter = [](engine::Task<engine::AssetObject> load, bool& flag) -> engine::Task<void> {
    co_await load;
    flag = true;
  }(handle.GetTask(), resumed);
  // `assets` refers to the object destroyed here and must not be used below. The handle stays
  // usable and carries the error.
  catalogue.reset();
  EXPECT_TRUE(handle.IsDone());
  EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(handle.Error(), "the asset catalogue went before 'Texts/Hello' loaded");
  EXPECT_TRUE(resumed) << "the waiter still holds its frame";
  Frame();  // the load's own finishing step finds it done
  EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
}

// Runs one table of failures through the same checks, with causes from different stages: an
// unknown key, a wrong type, a missing file, bad content and an injected failure.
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
    // This overload takes the wanted type as a run-time value, which lets the table mix types
    // without a template call for each row.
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
    // A failed load does not fail its task: the task succeeds with an empty result. Code that
    // awaits it must test the result and take the reason from the handle.
    ASSERT_TRUE(task.IsSucceeded());
    EXPECT_FALSE(task.Result());
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("AssetCatalogue: cannot load '") + c.key));
    // A failed handle is still a valid one and has to be released like any other; the release is
    // accepted.
    EXPECT_TRUE(assets.Release(handle));
  }

  // Nothing was cached: once the cause is gone, the same key loads.
  Write(root / "Texts/missing.txt", "here now");
  // Needed for the Icons/Coin check below: the injected failure goes by key pattern and has no
  // count, so it would refuse that load again.
  assets.ClearInjectedFailures();
  EXPECT_EQ(assets.LoadAsset<TextAsset>("Texts/Missing")->Text(), "here now");
  EXPECT_TRUE(assets.LoadAsset<Sprite>("Icons/Coin"));
}

// The failure count is used up by loads whatever their key: with 2 set, attempts 0 and 1 fail and
// attempt 2 succeeds.
TEST_F(Asset, InjectedFailuresCanTakeTheNextLoads) {
  auto& assets = Catalogue(kEntries);
  assets.FailNextLoads(2);
  std::vector<AsyncOperationStatus> statuses;
  for (int attempt = 0; attempt < 3; ++attempt) {
    AssetLoadHandle handle = assets.LoadAssetAsync<TextAsset>("Texts/Hello");
    Frame();
    statuses.push_back(handle.Status());
    // Given back before the next attempt, so that no handle from this one is still held when the
    // same key is loaded again.
    assets.Release(handle);
  }
  EXPECT_EQ(statuses, (std::vector<AsyncOperationStatus>{AsyncOperationStatus::Failed, AsyncOperationStatus::Failed,
                                                         AsyncOperationStatus::Succeeded}));
}

TEST_F(Asset, ReleaseCountsReferencesPerLoad) {
  auto& assets = Catalogue(kEntries);
  AssetLoadHandle first = assets.LoadAssetAsync<TextAsset>("Texts/Hello");
  AssetLoadHandle second = assets.LoadAssetAsync<TextAsset>("Texts/Hello");  // joins the load in flight
  Frame();
  ASSERT_TRUE(first.Result());
  // Both handles lead to one shared object, yet each load call took a reference of its own, hence
  // the count of 2 below.
  EXPECT_TRUE(first.Result().SameObject(second.Result()));
  EXPECT_EQ(assets.ReferenceCount("Texts/Hello"), 2);

  // While referenced, a load is answered from the cache, not from the file.
  Write(root / "Texts/hello.txt", "changed");
  // Release also invalidates the handle it is given, which keeps one holder from giving back the
  // same reference twice.
  EXPECT_TRUE(assets.Release(first));
  EXPECT_FALSE(first.IsValid());
  EXPECT_EQ(assets.ReferenceCount("Texts/Hello"), 1);
  // The file already says "changed", but the reference held by `second` keeps the old object
  // cached. This direct load adds no lasting reference: the count is 0 after the one release that
  // follows.
  EXPECT_EQ(assets.LoadAsset<TextAsset>("Texts/Hello")->Text(), "hello");

  EXPECT_TRUE(assets.Release(second));
  EXPECT_EQ(assets.ReferenceCount("Texts/Hello"), 0);
  EXPECT_FALSE(second.Result());
  // At a count of 0 the cached object is gone, so the file is read anew.
  EXPECT_EQ(assets.LoadAsset<TextAsset>("Texts/Hello")->Text(), "changed");

  engine::LogCapture log;
  // A handle already released and one that never loaded anything are both refused with an error,
  // and the count stays at 0 instead of going negative.
  EXPECT_FALSE(assets.Release(first));
  EXPECT_FALSE(assets.Release(AssetLoadHandle{}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "release of an invalid handle"));
  EXPECT_EQ(assets.ReferenceCount("Texts/Hello"), 0);
}

TEST_F(Asset, WaitForCompletionFinishesAnAsynchronousLoadAtOnce) {
  auto& assets = Catalogue(kEntries);
  AssetLoadHandle handle = assets.LoadAssetAsync<Sprite>("Icons/Coin");
  int completions = 0;
  // The callback runs inside the wait, not in the next frame. The count must still be 1 after
  // `Frame()`, as the normal finishing step must not notify a second time.
  handle.OnCompleted([&](const AssetLoadHandle&) { ++completions; });
  ASSERT_TRUE(handle.WaitForCompletion().As<Sprite>());
  EXPECT_TRUE(handle.IsDone());
  EXPECT_EQ(completions, 1);
  Frame();
  EXPECT_EQ(completions, 1);
}

// Covers two separate barriers. The written path is checked when the catalogue is built, and where
// the file really lies, with links followed, is checked when it loads.
TEST_F(Asset, CataloguePathsCannotLeaveTheAssetsFolder) {
  Write(dir / "outside.txt", "secret");
  fs::create_directories(root / "Links");
  fs::create_symlink(dir / "outside.txt", root / "Links/file.txt");
  fs::create_directory_symlink(dir.Path(), root / "Links/folder");
  engine::LogCapture log;
  auto& assets = Catalogue(R"(
    {"key": "Up", "path": "../outside.txt", "type": "text"},
    {"key": "Absolute", "path": ")" +
                           (dir / "outside.txt").string() + R"(", "type": "text"},
    {"key": "Sneaky", "path": "Texts/../../outside.txt", "type": "text"},
    {"key": "FileLink", "path": "Links/file.txt", "type": "text"},
    {"key": "FolderLink", "path": "Links/folder/outside.txt", "type": "text"},
    {"key": "Fine", "path": "Texts/./hello.txt", "type": "text"})");
  // Up, Absolute and Sneaky are refused by their text alone. Texts/../../outside.txt starts inside
  // the folder, but its two steps up outweigh the one step down.
  EXPECT_EQ(log.Count("leaves the assets folder"), 3);
  for (const char* key : {"Up", "Absolute", "Sneaky", "FileLink", "FolderLink"}) {
    SCOPED_TRACE(key);
    AssetLoadHandle handle = assets.LoadAssetAsync<TextAsset>(key);
    EXPECT_FALSE(handle.WaitForCompletion());
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
  }
  // The two link paths look harmless as text, so they pass the first check and are caught only
  // once the link is resolved.
  EXPECT_EQ(log.Count("leads outside the assets folder"), 2);
  // A "." step inside the folder is no reason to refuse a path.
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
  EXPECT_EQ(keys(assets.ResolveLocations({"texts"}, MergeMode::Union, typeid(TextAsset))),
            (V{"Texts/Hello", "Levels/abc"}));
  // Without a type the label also brings in the sprite Icons/Coin, which the TextAsset filter
  // above left out.
  EXPECT_EQ(keys(assets.ResolveLocations({"texts"}, MergeMode::Union)), (V{"Texts/Hello", "Levels/abc", "Icons/Coin"}));
  // Labels and plain keys can be mixed in one request: "greeting" is a label, "Data/Blob" a key.
  EXPECT_EQ(keys(assets.ResolveLocations({"greeting", "Data/Blob"}, MergeMode::Union)),
            (V{"Texts/Hello", "Data/Blob"}));
  EXPECT_EQ(keys(assets.ResolveLocations({"texts", "greeting"}, MergeMode::Intersection)), (V{"Texts/Hello"}));
  // UseFirst takes the first name that matches something. "nothing" matches no entry, "greeting"
  // gives Texts/Hello, and the three entries of "texts" are then not added.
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
  Frame();
  Frame();
  ASSERT_EQ(group.Status(), AsyncOperationStatus::Succeeded);
  auto list = group.ResultAs<engine::AssetList>();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  // The results keep the order of the resolved locations. The entry with the key Levels/abc is
  // named "level" here, again not after its key.
  EXPECT_EQ(list->at(1).As<TextAsset>()->Name(), "level");
  EXPECT_EQ(seen, (V{"hello", "level"}));
  EXPECT_EQ(assets.ReferenceCount("Levels/abc"), 1);
  // The group holds one reference on each member, and releasing the group gives them back; the
  // members need no release of their own.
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
  // The failure of the group leaves the caller's own handles alone, so `good` can still be used.
  EXPECT_TRUE(good.IsValid());
}

TEST_F(Asset, SceneKeysLoadTheScenesTheyName) {
  auto& assets =
      Catalogue(std::string(kEntries) + R"(, {"key": "Assets/Scenes/Level.scene", "type": "scene", "scene": "Level"})");
  // The catalogue knows the key, but no scene is registered under "Level" yet. The load therefore
  // fails through its handle.
  AssetLoadHandle unknown = assets.LoadSceneAsync("Assets/Scenes/Level.scene");
  Frame();
  EXPECT_EQ(unknown.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(unknown.Error().find("not registered"), std::string::npos);
  EXPECT_EQ(assets.LoadAssetAsync<engine::SceneAsset>("Assets/Scenes/Level.scene").WaitForCompletion().Type(),
            typeid(void));

  int built = 0;
  engine.Scenes().RegisterScene("Level", [&](engine::Scene&) { ++built; });
  // Loading the entry as an asset yields only a description with the scene's key. The builder does
  // not run, so `built` stays 0.
  EXPECT_EQ(assets.LoadAsset<engine::SceneAsset>("Assets/Scenes/Level.scene")->sceneKey, "Level");
  EXPECT_EQ(built, 0);
  AssetLoadHandle load = assets.LoadSceneAsync("Assets/Scenes/Level.scene");
  EXPECT_FALSE(load.IsDone());
  EXPECT_EQ(built, 0);
  // The scene is built during the frame, not in the call that asked for it, and is the active
  // scene afterwards.
  Frame();
  EXPECT_EQ(load.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(engine.Scenes().ActiveScene().Name(), "Level");
  EXPECT_FALSE(assets.LoadSceneAsync("Texts/Hello").WaitForCompletion());
}

// Counts its `Awake` calls, which tells a dormant template (0) from a live copy (1).
struct Marker : engine::Behaviour<Marker> {
  void Awake() override { ++awakened; }
  int awakened = 0;
};

TEST_F(Asset, LoaderTypesArePluggable) {
  static std::thread::id loadedOn;  // the registry outlives the test: nothing of the test is captured
  engine::AssetLoaders::Register({"test-template",
                                  {typeid(engine::PrefabAsset)},
                                  {"tpl"},
                                  /*mainThreadOnly=*/true,
                                  /*needsFile=*/true,
                                  [](const engine::AssetLoadRequest& request) -> engine::AssetObject {
                                    loadedOn = std::this_thread::get_id();
                                    auto text = engine::FileSystem::ReadText(request.file);
                                    // Creating the object under the holder keeps it inactive in
                                    // the hierarchy, so adding the Marker does not wake it.
                                    auto* root = engine::GameObject::Create(*text, engine::PrefabAsset::Holder());
                                    root->AddComponent<Marker>();
                                    return std::make_shared<engine::PrefabAsset>(root);
                                  }});
  Write(root / "Views/Main.tpl", "MainView");
  auto& assets = Catalogue(R"({"key": "Views/MainView", "path": "Views/Main.tpl", "type": "test-template"})");

  AssetLoadHandle handle = assets.LoadAssetAsync("Views/MainView");
  Frame();
  // `Frame()` steps on the test's thread, so equal ids prove that the main-thread-only flag kept
  // this loader off the workers.
  EXPECT_EQ(loadedOn, std::this_thread::get_id());
  auto prefab = handle.ResultAs<engine::PrefabAsset>();
  ASSERT_TRUE(prefab);
  ASSERT_TRUE(prefab->Template());
  EXPECT_EQ(prefab->Template()->Name(), "MainView");
  EXPECT_FALSE(prefab->Template()->ActiveInHierarchy());
  EXPECT_EQ(prefab->Template()->GetComponent<Marker>()->awakened, 0);

  // The copy is active and awake at once, although the template it came from is not.
  engine::GameObject* copy = prefab->Instantiate();
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->ActiveInHierarchy());
  EXPECT_EQ(copy->GetComponent<Marker>()->awakened, 1);
}

TEST_F(Asset, AMainThreadLoaderWithAPrepareHalfRunsItOnAWorkerFirst) {
  // The registry outlives the test: nothing of the test is captured.
  static std::thread::id preparedOn, loadedOn;
  // Counts runs of the main-thread half only; the prepare half leaves it alone.
  static int loads = 0;
  engine::AssetLoader loader{"test-split",
                             {typeid(engine::PrefabAsset)},
                             {"split"},
                             /*mainThreadOnly=*/true,
                             /*needsFile=*/true,
                             [](const engine::AssetLoadRequest& request) -> engine::AssetObject {
                               loadedOn = std::this_thread::get_id();
                               ++loads;
                               // The prepared value travels as a `shared_ptr<const void>` without
                               // its type. The cast must name exactly the type that `prepare`
                               // returned, here `const std::string`.
                               auto name = std::static_pointer_cast<const std::string>(request.prepared);
                               auto* made = engine::GameObject::Create(*name, engine::PrefabAsset::Holder());
                               return std::make_shared<engine::PrefabAsset>(made);
                             }};
  loader.prepare = [](const engine::AssetLoadRequest& request) -> std::shared_ptr<const void> {
    preparedOn = std::this_thread::get_id();
    auto text = engine::FileSystem::ReadText(request.file);
    if (!text || *text == "broken") throw std::runtime_error("unreadable view");
    return std::make_shared<const std::string>(*text);
  };
  // The loader is moved into the registry, so `prepare` has to be set before this line.
  engine::AssetLoaders::Register(std::move(loader));
  Write(root / "Views/Main.split", "MainView");
  Write(root / "Views/Broken.split", "broken");
  engine::LogCapture log;
  auto& assets = Catalogue(R"({"key": "Views/MainView", "path": "Views/Main.split", "type": "test-split"},
                              {"key": "Views/Broken", "path": "Views/Broken.split", "type": "test-split"})");

  AssetLoadHandle handle = assets.LoadAssetAsync("Views/MainView");
  Frame();
  EXPECT_NE(preparedOn, std::this_thread::get_id());
  EXPECT_EQ(loadedOn, std::this_thread::get_id());
  auto prefab = handle.ResultAs<engine::PrefabAsset>();
  ASSERT_TRUE(prefab);
  EXPECT_EQ(prefab->Template()->Name(), "MainView");

  // A failed prepare fails the load with its reason, and the main-thread half never runs.
  AssetLoadHandle broken = assets.LoadAssetAsync("Views/Broken");
  Frame();
  EXPECT_EQ(broken.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(broken.Error().find("unreadable view"), std::string::npos) << broken.Error();
  EXPECT_EQ(loads, 1);
  // A wait for completion runs both halves at once.
  assets.Release(broken);
  EXPECT_FALSE(assets.LoadAsset<engine::PrefabAsset>("Views/Broken"));
  EXPECT_EQ(loads, 1);
  // Drops the reference to the first load, so the next one has to run the loader again instead of
  // using the cache; `loads` goes from 1 to 2.
  assets.Release(handle);
  auto again = assets.LoadAsset<engine::PrefabAsset>("Views/MainView");
  ASSERT_TRUE(again);
  EXPECT_EQ(loads, 2);
}

// Checks the real assets folder instead of a made-up one, so a mistake in the shipped catalogue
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
    // Entries without a path, such as a scene entry that only names its scene, have no file to
    // resolve.
    if (entry.path.empty()) continue;
    std::string why;
    EXPECT_TRUE(AssetCatalogue::ResolveAssetPath(shipped, entry.path, &why)) << entry.key << ": " << why;
  }
}

}  // namespace
