/*
 * Drives an Engine frame by frame and checks scene objects, components, routines and singletons by
 * the traces they leave. Recorder components push "tag:hook" strings into the shared gEvents list,
 * which tests compare with the exact order expected. The fixture holds the Engine and empties the
 * list before each of its tests; GameObject::Create takes no engine argument, yet its objects are
 * stepped by that engine. Adding a component to an active object already records awake and enable,
 * so tests that care only about later events clear the list again after their set-up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Singleton.h"

using namespace engine;

namespace {

std::vector<std::string> gEvents;

// Hooks that run on a change are recorded, but Update is only counted, so the expected lists do
// not depend on how many frames a test steps.
class Recorder : public Behaviour<Recorder> {
 public:
  // Read at the moment a hook runs. A test can set it only after AddComponent has returned, so on
  // an active object awake and enable are still recorded under "r" and later hooks under the new
  // tag.
  std::string tag = "r";
  void Awake() override { gEvents.push_back(tag + ":awake"); }
  void OnEnable() override { gEvents.push_back(tag + ":enable"); }
  void Start() override { gEvents.push_back(tag + ":start"); }
  void Update() override { ++updates; }
  void OnDisable() override { gEvents.push_back(tag + ":disable"); }
  void OnDestroy() override { gEvents.push_back(tag + ":destroy"); }
  void OnApplicationPause(bool paused) override { gEvents.push_back(tag + (paused ? ":pause" : ":resume")); }
  void OnApplicationQuit() override { gEvents.push_back(tag + ":quit"); }
  int updates = 0;
};

class Linker : public Behaviour<Linker> {
 public:
  Ref<GameObject> target;
  // A target inside the cloned tree comes back as its copy, while one outside the tree comes back
  // unchanged, so the result can be stored without a check.
  void OnCloned(const CloneMap& map) override { target = map.Remap(target); }
};

class SceneTest : public ::testing::Test {
 protected:
  // Clearing at the start also drops anything pushed after the body of the previous test. The
  // engine is a plain member, so it already exists here and outlives the test body.
  void SetUp() override { gEvents.clear(); }
  Engine engine;
};

}  // namespace

TEST_F(SceneTest, LifecycleHooksRunInOrder) {
  auto* object = GameObject::Create("a");
  auto* recorder = object->AddComponent<Recorder>();
  // Awake and enable run inside AddComponent, before any frame. Start waits for the first step,
  // and that same step already counts one Update.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"r:awake", "r:enable"}));
  engine.Step(0.1f);
  EXPECT_EQ(gEvents.back(), "r:start");
  EXPECT_EQ(recorder->updates, 1);
  recorder->SetEnabled(false);
  engine.Step(0.1f);
  EXPECT_EQ(recorder->updates, 1);
  recorder->SetEnabled(true);
  engine.SetApplicationPause(true);
  engine.Quit();
  Destroy(object);
  EXPECT_FALSE(object->IsDestroyed());  // takes effect at the end of the frame
  engine.Step(0.1f);
  // Start is there once although the component was enabled twice, and destroying an enabled object
  // records disable before destroy.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"r:awake", "r:enable", "r:start", "r:disable", "r:enable", "r:pause",
                                                "r:quit", "r:disable", "r:destroy"}));
}

TEST_F(SceneTest, InactiveParentsDeferAwakeAndDisableTheirSubtree) {
  auto* parent = GameObject::Create("parent");
  // Switched off before the child exists, so AddComponent below runs no hook. The child's own flag
  // stays true; only its state in the hierarchy is false.
  parent->SetActive(false);
  auto* child = GameObject::Create("child", parent);
  auto* recorder = child->AddComponent<Recorder>();
  EXPECT_TRUE(gEvents.empty());
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_FALSE(child->ActiveInHierarchy());
  engine.Step(0.1f);
  EXPECT_EQ(recorder->updates, 0);
  parent->SetActive(true);
  // The deferred awake and enable run inside SetActive itself, not in the next frame.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"r:awake", "r:enable"}));
  engine.Step(0.1f);
  EXPECT_EQ(recorder->updates, 1);
  parent->SetActive(false);
  EXPECT_EQ(gEvents.back(), "r:disable");
}

TEST_F(SceneTest, DestroyedHandlesReadEmpty) {
  auto* object = GameObject::Create("gone");
  auto* recorder = object->AddComponent<Recorder>();
  Ref<GameObject> objectRef(object);
  Ref<Recorder> recorderRef(recorder);
  auto keepAlive = object->shared_from_this();  // memory held elsewhere must not make the handle live
  EXPECT_TRUE(objectRef);
  Destroy(object);
  engine.Step(0.1f);
  EXPECT_FALSE(objectRef);
  // Only the object was passed to Destroy, but the handle to its component empties with it.
  EXPECT_FALSE(recorderRef);
  EXPECT_EQ(objectRef.Get(), nullptr);
  EXPECT_EQ(FindObject("gone"), nullptr);
}

// A hook that reshapes the tree while it is torn down: every part still goes, children first and
// each list front to back, and what a hook adds to a dying object goes with it.
TEST_F(SceneTest, DestroyingATreeTakesWhatItsHooksChange) {
  class Hook : public Behaviour<Hook> {
   public:
    // Assigned after AddComponent and empty until then. The hook tests it first, because calling
    // an empty std::function throws.
    std::function<void()> onDestroy;
    void OnDestroy() override {
      if (onDestroy) onDestroy();
    }
  };
  auto* root = GameObject::Create("Root");
  auto* a = GameObject::Create("A", root);
  auto* b = GameObject::Create("B", root);
  auto* c = GameObject::Create("C", root);
  for (auto [object, tag] : {std::pair{a, "a"}, {b, "b"}, {c, "c"}})
    object->AddComponent<Recorder>()->tag = tag;
  GameObject* late = nullptr;
  Recorder* added = nullptr;
  // Added after A's Recorder, so "a:destroy" is recorded before this hook runs. The lambda holds
  // locals by reference, so it has to fire before the test returns, which the step after
  // Destroy(root) sees to.
  a->AddComponent<Hook>()->onDestroy = [&] {
    DestroyImmediate(c);                   // a later sibling, at once
    late = GameObject::Create("Late", root);  // a new child of the dying root
    late->AddComponent<Recorder>()->tag = "late";
  };
  root->AddComponent<Recorder>()->tag = "root";
  root->AddComponent<Hook>()->onDestroy = [&] { (added = root->AddComponent<Recorder>())->tag = "added"; };
  engine.Step(0.1f);
  gEvents.clear();
  Destroy(root);
  engine.Step(0.1f);
  std::vector<std::string> destroyed;
  // Teardown also records disable entries; dropping them leaves the order of destruction alone to
  // be compared.
  for (const auto& event : gEvents)
    if (event.ends_with(":destroy")) destroyed.push_back(event);
  // A goes first and its hook takes C at once, so C precedes B. Late was appended to root's
  // children and is reached after B. Only then come root's own components: its Recorder, then the
  // one its Hook added meanwhile.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"a:destroy", "c:destroy", "b:destroy", "late:destroy", "root:destroy",
                                                 "added:destroy"}));
  EXPECT_EQ(FindObject("Root"), nullptr);
  EXPECT_EQ(FindObject("Late"), nullptr);
  // Shows that root's hook really ran. The pointer is only compared, never followed, since its
  // component has been destroyed.
  ASSERT_NE(added, nullptr);
}

// Hooks that reshape the tree while it is switched off and on: each component and child the walk
// began with is visited once, in order, also when a hook destroys a later one, switches another
// object (a walk inside the walk) or adds a component.
TEST_F(SceneTest, SwitchingATreeVisitsWhatItHeldWhenTheWalkBegan) {
  class Hook : public Behaviour<Hook> {
   public:
    std::function<void()> onDisable, onEnable;
    void OnDisable() override {
      if (onDisable) onDisable();
    }
    void OnEnable() override {
      if (onEnable) onEnable();
    }
  };
  auto* root = GameObject::Create("Root");
  auto* other = GameObject::Create("Other");
  other->AddComponent<Recorder>()->tag = "other";
  auto* a = GameObject::Create("A", root);
  auto* b = GameObject::Create("B", root);
  auto* c = GameObject::Create("C", root);
  root->AddComponent<Recorder>()->tag = "root";
  // Placed between two Recorders, so what it changes falls in the middle of the walk: "root" has
  // been visited by then and "root2" has not.
  Hook* hook = root->AddComponent<Hook>();
  root->AddComponent<Recorder>()->tag = "root2";
  for (auto [object, tag] : {std::pair{a, "a"}, {b, "b"}, {c, "c"}})
    object->AddComponent<Recorder>()->tag = tag;
  const Ref<GameObject> cRef(c);
  hook->onDisable = [&] {
    DestroyImmediate(c);   // a later child, at once
    other->SetActive(false);  // a walk inside this one
  };
  engine.Step(0.1f);
  gEvents.clear();
  root->SetActive(false);
  // The walk records root, then the hook takes C down and switches Other off, and the walk resumes
  // with root2, A and B. C is not visited a second time.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"root:disable", "c:disable", "c:destroy", "other:disable",
                                               "root2:disable", "a:disable", "b:disable"}));
  EXPECT_FALSE(cRef);

  // This hook refers to C, which no longer exists, so it is removed before root is switched again.
  hook->onDisable = nullptr;
  hook->onEnable = [&] {
    root->AddComponent<Recorder>();  // on an object being switched on: woken and enabled by its own adding
    other->SetActive(true);
  };
  gEvents.clear();
  root->SetActive(true);
  // The added Recorder keeps the default tag "r". Its enable appears once, so the walk already
  // under way does not visit it again after its own adding enabled it.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"root:enable", "r:awake", "r:enable", "other:enable",
                                               "root2:enable", "a:enable", "b:enable"}));
  EXPECT_EQ(root->ChildCount(), 2);
}

TEST_F(SceneTest, TreeFindPathsAndSiblingOrder) {
  auto* root = GameObject::Create("Root");
  auto* a = GameObject::Create("A", root);
  auto* b = GameObject::Create("B", root);
  auto* leaf = GameObject::Create("Leaf", b);
  // Find takes a path relative to the object it is called on, without that object's name.
  // FindObject takes a path starting at a root, or a bare name at any depth.
  EXPECT_EQ(root->Find("B/Leaf"), leaf);
  EXPECT_EQ(FindObject("Root/B/Leaf"), leaf);
  EXPECT_EQ(FindObject("Leaf"), leaf);
  EXPECT_EQ(leaf->Path(), "Root/B/Leaf");
  b->SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), b);
  // Moving B to the front shifts A from index 0 to 1.
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  EXPECT_TRUE(leaf->SetParent(a));
  EXPECT_EQ(root->Find("A/Leaf"), leaf);
  // Leaf now sits under A, which sits under Root, so this would put Root below itself. The call
  // returns false.
  EXPECT_FALSE(root->SetParent(leaf));  // no cycles
  b->SetActive(false);
  EXPECT_EQ(FindObject("B"), nullptr);  // only active objects by name
  EXPECT_EQ(root->Find("B"), b);         // child lookup sees inactive ones
}

TEST_F(SceneTest, InstantiateClonesComponentsAndRemapsInternalHandles) {
  auto* original = GameObject::Create("Item");
  auto* icon = GameObject::Create("Icon", original);
  auto* outside = GameObject::Create("Outside");
  auto* linker = original->AddComponent<Linker>();
  // Icon lies inside the tree to be cloned and Outside does not, so the two linkers cover both
  // outcomes of Remap.
  linker->target = Ref<GameObject>(icon);
  auto* outsideLinker = icon->AddComponent<Linker>();
  outsideLinker->target = Ref<GameObject>(outside);
  original->AddComponent<Recorder>()->tag = "template";
  gEvents.clear();

  auto* parent = GameObject::Create("Parent");
  GameObject* copy = Instantiate(original, parent);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "Item(Clone)");
  EXPECT_EQ(copy->Parent(), parent);
  GameObject* copyIcon = copy->Find("Icon");
  ASSERT_NE(copyIcon, nullptr);
  EXPECT_EQ(copy->GetComponent<Linker>()->target.Get(), copyIcon);            // into the copy
  EXPECT_EQ(copyIcon->GetComponent<Linker>()->target.Get(), outside);         // outside refs stay
  // The copy's awake already carries "template" and not the default "r", so field values are
  // copied before its hooks run.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"template:awake", "template:enable"}));
}

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsSurvivors) {
  // The callback fills the scene when it is loaded; registering it creates no object.
  engine.Scenes().RegisterScene("Game", [](Scene& scene) { GameObject::Create("GameRoot")->AddComponent<Recorder>(); });
  auto* survivor = GameObject::Create("Survivor");
  DontDestroyOnLoad(survivor);
  GameObject::Create("Doomed")->AddComponent<Recorder>()->tag = "doomed";
  gEvents.clear();
  ASSERT_TRUE(engine.Scenes().LoadScene("Game"));
  EXPECT_EQ(engine.Scenes().ActiveScene().Name(), "Game");
  EXPECT_NE(FindObject("Survivor"), nullptr);
  EXPECT_EQ(FindObject("Doomed"), nullptr);
  EXPECT_NE(FindObject("GameRoot"), nullptr);
  // The old scene is torn down before the new one is filled, and both are finished when LoadScene
  // returns.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"doomed:disable", "doomed:destroy", "r:awake", "r:enable"}));

  LogCapture log;
  EXPECT_FALSE(engine.Scenes().LoadScene("Missing"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Missing"));

  Task<bool> async = engine.Scenes().LoadSceneAsync("Game");
  // The asynchronous load does not complete within the call; one step is enough to finish it.
  EXPECT_FALSE(async.IsCompleted());
  engine.Step(0.1f);
  EXPECT_TRUE(async.IsCompleted() && async.Result());
}

TEST_F(SceneTest, FindObjectsOfTypeSeesEveryLoadedScene) {
  GameObject::Create("one")->AddComponent<Recorder>();
  auto* hidden = GameObject::Create("two");
  hidden->AddComponent<Recorder>();
  hidden->SetActive(false);
  // Moves the object out of the active scene, so the counts below also cover the scene that
  // survives loads.
  DontDestroyOnLoad(GameObject::Create("three"));
  FindObject("three")->AddComponent<Recorder>();
  // The default search leaves out the inactive "two" and finds "one" and "three". Passing true
  // adds it, which makes three.
  EXPECT_EQ(engine.Scenes().FindObjectsOfType<Recorder>().size(), 2u);
  EXPECT_EQ(engine.Scenes().FindObjectsOfType<Recorder>(true).size(), 3u);
}

TEST_F(SceneTest, AFailingHookIsLoggedAndTheFrameGoesOn) {
  struct Thrower : Behaviour<Thrower> {
    void Update() override { throw std::runtime_error("update broke"); }
  };
  LogCapture log;
  // Created before the good component and so updated first, since updates follow creation order.
  // The good one still gets its Update, so an exception ends only the hook that threw it.
  GameObject::Create("bad")->AddComponent<Thrower>();
  auto* good = GameObject::Create("good")->AddComponent<Recorder>();
  engine.Step(0.1f);
  EXPECT_EQ(good->updates, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "update broke"));
}

// --- Routines ---------------------------------------------------------------

namespace {
// Never returns, so it ends only when the scheduler drops it. A coroutine keeps a reference
// parameter as a reference, so the caller's counter must outlive the routine.
Routine Counter(int& ticks) {
  for (;;) {
    ++ticks;
    co_yield nullptr;
  }
}
Routine Inner(std::vector<std::string>& trace) {
  trace.push_back("inner-start");
  co_yield WaitForSeconds(1);
  trace.push_back("inner-end");
}
Routine Outer(std::vector<std::string>& trace) {
  trace.push_back("outer-start");
  // Yielding a Routine suspends this one until the inner routine has run to its end.
  co_yield Inner(trace);
  trace.push_back("outer-end");
}
}  // namespace

TEST_F(SceneTest, RoutineStopsWithItsHost) {
  auto* host = GameObject::Create("host");
  auto* recorder = host->AddComponent<Recorder>();
  int ticks = 0;
  recorder->StartCoroutine(Counter(ticks));
  EXPECT_EQ(ticks, 1);  // the first step runs at once
  engine.RunFrames(2, 0.1f);
  // One tick at the start plus one for each of the two frames.
  EXPECT_EQ(ticks, 3);
  Destroy(host);
  engine.RunFrames(3, 0.1f);
  EXPECT_EQ(ticks, 4);  // stepped in the frame of the destroy, never after
  EXPECT_EQ(engine.GetScheduler().RunningRoutines(), 0u);

  int deactivatedTicks = 0;
  auto* other = GameObject::Create("other")->AddComponent<Recorder>();
  other->StartCoroutine(Counter(deactivatedTicks));
  // Switched off before any frame has run, so the only tick is the one made inside StartCoroutine.
  // Four more frames, two of them active again, add none.
  other->GetGameObject()->SetActive(false);
  engine.RunFrames(2, 0.1f);
  other->GetGameObject()->SetActive(true);
  engine.RunFrames(2, 0.1f);
  EXPECT_EQ(deactivatedTicks, 1);  // deactivation stops routines for good
}

TEST_F(SceneTest, NestedRoutinesRunToTheirEndBeforeTheParentGoesOn) {
  std::vector<std::string> trace;
  auto* host = GameObject::Create("host")->AddComponent<Recorder>();
  host->StartCoroutine(Outer(trace));
  EXPECT_EQ(trace, (std::vector<std::string>{"outer-start", "inner-start"}));
  // Nine steps of 0.1 s come to 0.9 s, short of the one-second wait, so the trace stays at two
  // entries. The tenth ends the wait, and Outer goes on within that same step.
  engine.RunFrames(9, 0.1f);
  EXPECT_EQ(trace.size(), 2u);
  engine.Step(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));
}

TEST_F(SceneTest, InactiveObjectsCannotStartRoutines) {
  LogCapture log;
  auto* object = GameObject::Create("sleeping");
  auto* recorder = object->AddComponent<Recorder>();
  object->SetActive(false);
  int ticks = 0;
  // Calling Counter only builds a suspended routine. Its body first runs when StartCoroutine
  // accepts it, so a refusal leaves ticks at 0.
  EXPECT_FALSE(recorder->StartCoroutine(Counter(ticks)));
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "inactive"));
}

// --- Singletons ---------------------------------------------------------------

namespace {

class Manager : public Singleton<Manager> {
 public:
  int initCalls = 0;
 protected:
  void Init() override { ++initCalls; }
};

// Instance() makes its own object when none exists, unlike SceneHost, for which a component must
// already have been placed in a scene.
class AutoHost : public MonoSingleton<AutoHost> {
 public:
  static MonoSingletonAttribute SingletonAttribute() { return {EMonoSingletonType::CreateOnNewObject, false, "", false}; }
};

class SceneHost : public MonoSingleton<SceneHost> {
 public:
  static MonoSingletonAttribute SingletonAttribute() { return {EMonoSingletonType::ExitsInScene, true, "", true}; }
};

// Declares no SingletonAttribute. This still compiles; the failure shows at run time as a null
// Instance() and a logged error.
class Unmarked : public MonoSingleton<Unmarked> {};

}  // namespace

TEST(Singleton, CreatedOnceAcrossThreadsWithInitRunOnce) {
  Manager::Reset();
  std::vector<std::thread> threads;
  // Sized up front so that each thread writes its own element without a lock or a reallocation.
  // The elements are read only after every thread has been joined.
  std::vector<Manager*> seen(8);
  // The index is captured by value because the loop changes it while the threads run.
  for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = &Manager::Instance(); });
  for (auto& t : threads) t.join();
  for (auto* m : seen) EXPECT_EQ(m, seen[0]);
  EXPECT_EQ(Manager::Instance().initCalls, 1);
  ResetRegistry::ResetAll();
  // ResetAll reaches Manager without naming it. HasInstance is asked here because Instance() would
  // create a new one.
  EXPECT_FALSE(Manager::HasInstance());
}

TEST_F(SceneTest, MonoSingletonCreatesOnANewObjectThatSurvivesLoads) {
  AutoHost* host = AutoHost::Instance();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->GetGameObject()->Name(), "(Singleton)AutoHost");
  // This is the scene that single loads leave alone, so the object needs no DontDestroyOnLoad call
  // from the test.
  EXPECT_EQ(host->GetGameObject()->GetScene(), &engine.Scenes().DontDestroyScene());
  EXPECT_EQ(AutoHost::Instance(), host);
}

TEST_F(SceneTest, ADuplicateMonoSingletonDestroysItsOwnObject) {
  AutoHost* first = AutoHost::Instance();
  auto* duplicate = GameObject::Create("duplicate");
  Ref<GameObject> duplicateRef(duplicate);
  // The first instance already holds the place, so this one gives way and takes its whole object
  // with it, not just the component. The handle is read after a step because Destroy takes effect
  // at the end of the frame.
  duplicate->AddComponent<AutoHost>();
  engine.Step(0.1f);
  EXPECT_FALSE(duplicateRef);
  EXPECT_EQ(AutoHost::Instance(), first);
  EXPECT_FALSE(first->IsDestroyed());
}

TEST_F(SceneTest, MonoSingletonErrors) {
  LogCapture log;
  EXPECT_EQ(Unmarked::Instance(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot find MonoSingleton attribute on Unmarked"));
  EXPECT_EQ(SceneHost::Instance(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot find an object with a SceneHost .  Please add one to the scene."));
  AutoHost::SetInstance(nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "AutoHost is not allowed to set instances.  Please set the allowSetInstace flag to true to "
                           "enable this feature."));
  auto* placed = GameObject::Create("placed")->AddComponent<SceneHost>();
  // The earlier miss is not remembered: once a component is placed, the next call finds it.
  EXPECT_EQ(SceneHost::Instance(), placed);
}
