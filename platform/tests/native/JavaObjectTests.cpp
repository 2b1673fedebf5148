// [JavaObject] the native-class seam: classes called by name with typed arguments, class facts,
// handles and their count, attached threads, proxies called from the Java side's own threads, the
// engine's player class and its message channel.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/CurrentThread.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Paths.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaProxy.h"
#include "platform/native/JavaThread.h"
#include "platform/native/JavaVm.h"
#include "platform/native/NativeMessageReceiver.h"

namespace platform::native {
namespace {

// A small Java-side class of every shape the seam carries.
struct Counter : JavaState {
  explicit Counter(int32_t start) : count(start) {}
  // Answers the new total, so a later read of count shows whether a call that failed had already
  // run.
  int32_t Add(int32_t amount) { return count += amount; }
  int32_t count;
  // Registered below with false as the last argument, which makes it final to Java callers: it can
  // be read but not set.
  std::string label = "counter";
};

struct Base : JavaState {
  std::string Describe() { return "base"; }
};
// Has no method of its own, so a describe call on it can only succeed through the superclass named
// at registration.
struct Child : Base {};

// Calls a listener proxy from a thread of its own, as a library's callback would.
struct Notifier : JavaState {
  // The lambda copies the handle and the text because the thread goes on after this call has
  // returned and its arguments may be gone.
  void NotifyLater(const JavaObject& listener, const std::string& text) {
    thread = std::make_unique<JavaThread>("TestNotifier", [listener, text] { listener.Call("onEvent", text); });
  }
  // Destroying the JavaThread waits for its body to end, so whatever the listener wrote can be
  // read after this.
  void Join() { thread.reset(); }
  std::unique_ptr<JavaThread> thread;
};

void RegisterTestClasses() {
  // The two put methods differ only in argument kind, and the two constructors only in argument
  // count, so a call has to pick by its arguments. greet takes a plain string and refuses null,
  // while maybe takes an optional and accepts it. fail throws a C++ exception to show how one
  // reaches the caller.
  JavaClassBuilder<Counter>("test.Counter")
      .Constructor([](int32_t start) { return std::make_shared<Counter>(start); })
      .Constructor([] { return std::make_shared<Counter>(0); })
      .Method("add", &Counter::Add)
      .Method("put", [](Counter&, const std::string&) { return std::string("String"); })
      .Method("put", [](Counter&, int32_t) { return std::string("int"); })
      .Method("greet", [](Counter&, const std::string& name) { return "hello " + name; })
      .Method("maybe", [](Counter&, const std::optional<std::string>& text) { return text.value_or("<null>"); })
      .Method("count",
              [](Counter&, const std::vector<std::string>& items) { return static_cast<int32_t>(items.size()); })
      .Method("echo", [](Counter&, const JavaValue& value) { return value; })
      .Method("same", [](Counter&, const JavaObject& object) { return object; })
      .Method("twice",
              [](Counter&, int64_t a, double b, float c, bool d) { return d ? a * 2 + static_cast<int64_t>(b + c) : 0; })
      .Method("fail", [](Counter&) -> void { throw std::runtime_error("disk full"); })
      .Field("count", &Counter::count)
      .Field("label", &Counter::label, false)
      .StaticMethod("version", [] { return int64_t{7}; })
      .Register();
  JavaClassBuilder<Base>("test.Base").Method("describe", &Base::Describe).Register();
  JavaClassBuilder<Child>("test.Child")
      .Extends("test.Base")
      .Implements("test.IThing")
      .Constructor([] { return std::make_shared<Child>(); })
      .Register();
  JavaClassBuilder<Notifier>("test.Notifier")
      .Constructor([] { return std::make_shared<Notifier>(); })
      .Method("notifyLater", &Notifier::NotifyLater)
      .Method("join", &Notifier::Join)
      .Register();
}

class JavaObjectTest : public ::testing::Test {
 protected:
  // The reset has to come first, because it also removes the test classes; registering before it
  // would leave the tests without them.
  void SetUp() override {
    engine::ResetRegistry::ResetAll();
    RegisterTestClasses();
  }
  void TearDown() override { engine::ResetRegistry::ResetAll(); }

  // The Java exception class a call fails with, or "" when it does not fail.
  static std::string FailureOf(const std::function<void()>& call) {
    // Catches only JavaException. Another kind of C++ exception passes through and fails the test
    // instead of being taken for a Java failure.
    try {
      call();
    } catch (const JavaException& e) {
      return e.ClassName();
    }
    return "";
  }
};

TEST_F(JavaObjectTest, MethodsAreFoundByNameAndArgumentKindsAndAnswerTypedResults) {
  JavaObject counter = JavaObject::New("test.Counter", 10);
  EXPECT_EQ(counter.Call<int32_t>("add", 5), 15);
  EXPECT_EQ(counter.Get<int32_t>("count"), 15);
  // Writes the same C++ member that add works on, so the next add of 1 answers 2 and not 16.
  counter.SetField("count", 1);
  EXPECT_EQ(counter.Call<int32_t>("add", 1), 2);
  EXPECT_EQ(counter.Call<std::string>("put", "x"), "String");
  EXPECT_EQ(counter.Call<std::string>("put", 3), "int");
  EXPECT_EQ(counter.Call<std::string>("maybe", nullptr), "<null>");
  EXPECT_EQ(counter.Call<int32_t>("count", std::vector<std::string>{"a", "b", "c"}), 3);
  // The integer is doubled and the sum of the two fractions is cut to a whole number: 20 * 2 +
  // (1.5 + 1.5) = 43. Each of the four arguments has to arrive in its own kind.
  EXPECT_EQ(counter.Call<int64_t>("twice", int64_t{20}, 1.5, 1.5f, true), 43);
  EXPECT_EQ(counter.Call<std::string>("echo", "text"), "text");
  EXPECT_TRUE(counter.Call<JavaValue>("echo", nullptr).IsNull());
  // Compares the object behind the handles, not the handles, since the call returns a new handle
  // to the same counter.
  EXPECT_TRUE(counter.Call<JavaObject>("same", counter).IsSameObject(counter));
  EXPECT_EQ(JavaObject::New("test.Counter").Get<int32_t>("count"), 0) << "the constructor without arguments";
  EXPECT_EQ(JavaClass::Find("test.Counter").CallStatic<int64_t>("version"), 7);
}

TEST_F(JavaObjectTest, WrongCallsFailWithTheJavaExceptionOfTheirKind) {
  JavaObject counter = JavaObject::New("test.Counter", 1);
  // The rows run in order against one counter, so a row that changes it affects the total checked
  // after the loop. Wrong argument kinds and counts fail as a missing method, because the lookup
  // finds no match for them.
  const struct {
    const char* what;
    std::function<void()> call;
    const char* failure;
  } cases[] = {
      {"unknown method", [&] { counter.Call("nothing"); }, "java.lang.NoSuchMethodError"},
      {"long for an int", [&] { counter.Call("add", int64_t{5}); }, "java.lang.NoSuchMethodError"},
      {"too many arguments", [&] { counter.Call("add", 1, 2); }, "java.lang.NoSuchMethodError"},
      {"null for a String that may not be null", [&] { counter.Call("greet", nullptr); },
       "java.lang.NullPointerException"},
      {"result of another type", [&] { counter.Call<std::string>("add", 1); }, "java.lang.ClassCastException"},
      {"null String result", [&] { counter.Call<std::string>("echo", nullptr); }, "java.lang.NullPointerException"},
      {"unknown field", [&] { counter.GetField("nope"); }, "java.lang.NoSuchFieldError"},
      {"final field", [&] { counter.SetField("label", "x"); }, "java.lang.IllegalAccessException"},
      {"field of another type", [&] { counter.SetField("count", "x"); }, "java.lang.ClassCastException"},
      {"unknown constructor", [] { JavaObject::New("test.Counter", "x"); }, "java.lang.NoSuchMethodError"},
      {"unknown class", [] { JavaClass::Find("test.Missing"); }, "java.lang.ClassNotFoundException"},
      {"call on null", [] { JavaObject().Call("add", 1); }, "java.lang.NullPointerException"},
      {"native method that throws", [&] { counter.Call("fail"); }, "java.lang.RuntimeException"},
      {"static as instance", [&] { counter.Call("version"); }, "java.lang.NoSuchMethodError"},
  };
  for (const auto& c : cases) EXPECT_EQ(FailureOf(c.call), c.failure) << c.what;
  // Only the call whose result was refused ran.
  EXPECT_EQ(counter.Call<int32_t>("add", 1), 3) << "the object still works after failed calls";
}

TEST_F(JavaObjectTest, AHandleKnowsItsClassInterfacesAndSuperclassChain) {
  JavaObject child = JavaObject::New("test.Child");
  EXPECT_EQ(child.ClassName(), "test.Child");
  EXPECT_EQ(child.Interfaces(), std::vector<std::string>{"test.IThing"});
  // The chain runs from the nearest superclass outwards and leaves out the class itself.
  EXPECT_EQ(child.Superclasses(), (std::vector<std::string>{"test.Base", "java.lang.Object"}));
  for (const char* type : {"test.Child", "test.Base", "test.IThing", "java.lang.Object"})
    EXPECT_TRUE(child.IsInstanceOf(type)) << type;
  EXPECT_FALSE(child.IsInstanceOf("test.Counter"));
  EXPECT_EQ(child.Call<std::string>("describe"), "base") << "methods are inherited";
  EXPECT_TRUE(JavaObject::New("test.Counter", 1).Superclasses() == std::vector<std::string>{"java.lang.Object"});
}

TEST_F(JavaObjectTest, ReleasedHandlesBringTheLiveCountBack) {
  // The count covers handles held elsewhere too, so the test compares against this starting value
  // and not against zero.
  const int64_t before = JavaVm::LiveHandleCount();
  {
    JavaObject counter = JavaObject::New("test.Counter", 1);
    JavaClass type = JavaClass::Find("test.Counter");
    EXPECT_EQ(JavaVm::LiveHandleCount(), before + 2);
    JavaObject copy = counter;
    // The copy is the third handle and the vector holds two more, which makes five. The
    // temporaries used to fill the vector are gone when this statement ends, so they don't count.
    std::vector<JavaValue> values{JavaValue(counter), JavaValue(counter.Call<JavaObject>("same", counter))};
    EXPECT_EQ(JavaVm::LiveHandleCount(), before + 5) << "every copy is one more reference";
    // Gives up one reference early. The original handle and the two in the vector still hold the
    // counter, so only the count and this handle change.
    copy.Release();
    EXPECT_TRUE(copy.IsNull());
    EXPECT_EQ(JavaVm::LiveHandleCount(), before + 4);
    // The four that remain are the class handle, the two values and this one, which takes the
    // place of the emptied original.
    JavaObject moved = std::move(counter);
    EXPECT_EQ(JavaVm::LiveHandleCount(), before + 4) << "a move hands the reference over";
  }
  EXPECT_EQ(JavaVm::LiveHandleCount(), before);
}

TEST_F(JavaObjectTest, AThreadMustBeAttachedBeforeItCalls) {
  JavaObject counter = JavaObject::New("test.Counter", 1);
  std::string unattached, attached, scoped, afterScope;
  // The outcomes are kept as strings and checked after the join, so the main thread reads them
  // only when the worker has finished writing.
  std::thread worker([&] {
    unattached = FailureOf([&] { counter.Call("add", 1); });
    {
      ScopedJavaAttach attach;
      scoped = FailureOf([&] { counter.Call("add", 1); });
    }
    // Finding a class needs an attached thread just as calling a method does.
    afterScope = FailureOf([&] { JavaClass::Find("test.Counter"); });
    // Attaching by hand needs its own detach before the thread ends, which the scoped form does by
    // itself.
    JavaVm::AttachCurrentThread();
    attached = FailureOf([&] { counter.Call("add", 1); });
    JavaVm::DetachCurrentThread();
  });
  worker.join();
  EXPECT_EQ(unattached, "java.lang.IllegalStateException");
  EXPECT_EQ(scoped, "");
  EXPECT_EQ(afterScope, "java.lang.IllegalStateException") << "the scope detaches what it attached";
  EXPECT_EQ(attached, "");
  // Starts at 1 and grows by the scoped and the attached call only, so the unattached call was
  // refused before the method ran.
  EXPECT_EQ(counter.Get<int32_t>("count"), 3);
  EXPECT_TRUE(JavaVm::IsCurrentThreadAttached()) << "the main thread is attached from the start";
}

// Notes what was received and from which thread. The members have no lock, so they may be read
// only after the calling thread has been joined.
class Listener : public JavaProxy {
 public:
  Listener() : JavaProxy("test.IListener") {
    Implement("onEvent", [this](const std::string& text) {
      received = text;
      thread = engine::CurrentThread::Name();
      attached = JavaVm::IsCurrentThreadAttached();
    });
  }
  std::string received, thread;
  bool attached = false;
};

TEST_F(JavaObjectTest, AProxyReceivesCallsMadeOnTheJavaSidesOwnThread) {
  auto listener = std::make_shared<Listener>();
  JavaObject handle = JavaObject::ForProxy(listener);
  EXPECT_TRUE(handle.IsInstanceOf("test.IListener"));
  EXPECT_EQ(handle.Interfaces(), std::vector<std::string>{"test.IListener"});
  JavaObject notifier = JavaObject::New("test.Notifier");
  notifier.Call("notifyLater", handle, "loaded");
  // Must come before the checks below: it waits for the notifier's thread, without which the
  // listener might not have been called yet.
  notifier.Call("join");
  EXPECT_EQ(listener->received, "loaded");
  EXPECT_EQ(listener->thread, "TestNotifier");
  EXPECT_TRUE(listener->attached);
  EXPECT_EQ(FailureOf([&] { handle.Call("onOther"); }), "java.lang.NoSuchMethodError");
  // A handler's argument kinds are part of the match, so an int for the String fails in the same
  // way as an unknown name.
  EXPECT_EQ(FailureOf([&] { handle.Call("onEvent", 1); }), "java.lang.NoSuchMethodError");
  // The listener implements neither toString nor equals; the proxy answers both by itself.
  EXPECT_EQ(handle.Call<std::string>("toString"), "test.IListener proxy");
  EXPECT_TRUE(handle.Call<bool>("equals", handle));
}

TEST_F(JavaObjectTest, TheCurrentActivityIsOneActivityThatKnowsTheDataFolder) {
  JavaClass player = JavaClass::Find(EnginePlayer::kClassName);
  JavaObject activity = player.GetStatic<JavaObject>("currentActivity");
  ASSERT_FALSE(activity.IsNull());
  EXPECT_TRUE(activity.IsInstanceOf("android.app.Activity"));
  // Each read returns a new handle, but the activity behind it is the same one.
  EXPECT_TRUE(activity.IsSameObject(player.GetStatic<JavaObject>("currentActivity")));
  EXPECT_EQ(activity.Call<std::string>("getFilesDir"), engine::Paths::PersistentDataPath().string());
  EXPECT_EQ(FailureOf([&] { player.SetStaticField("currentActivity", nullptr); }), "java.lang.IllegalAccessException");
}

class Messenger : public engine::Behaviour<Messenger>, public NativeMessageReceiver {
 public:
  // Returning false says that the method is unknown here, which ends in the warning about a
  // missing receiver. The text is stored only for the one method it accepts.
  bool OnNativeMessage(std::string_view method, const std::string& text) override {
    if (method != "OnCallback") return false;
    texts.push_back(text);
    // The test takes thread number 1 to be the main thread.
    onMainThread = engine::CurrentThread::Id() == 1;
    return true;
  }
  std::vector<std::string> texts;
  bool onMainThread = false;
};

TEST_F(JavaObjectTest, MessagesToANamedObjectArriveOnTheMainThreadInTheFrame) {
  engine::Engine engine;
  engine::LogCapture log;
  // The object's name is the address that messages are sent to, so it must match the first
  // argument of sendMessage exactly.
  auto* messenger = engine::GameObject::Create("MavoConsentMessenger")->AddComponent<Messenger>();
  {
    // The inner scope ends the library thread before the checks, so all three messages are already
    // sent when the test looks. The first is for a known method, the second for an unknown one and
    // the third for an object that does not exist.
    JavaThread library("ConsentLibrary", [] {
      JavaClass player = JavaClass::Find(EnginePlayer::kClassName);
      player.CallStatic("sendMessage", "MavoConsentMessenger", "OnCallback", R"({"action":"gdpr"})");
      player.CallStatic("sendMessage", "MavoConsentMessenger", "OnOther", "x");
      player.CallStatic("sendMessage", "Nobody", "OnCallback", "y");
    });
  }
  EXPECT_TRUE(messenger->texts.empty()) << "nothing arrives outside the frame";
  // One frame delivers everything that waits. The two messages that cannot be delivered leave a
  // warning each and don't stop the one that can.
  engine.Step(1.0f / 60);
  EXPECT_EQ(messenger->texts, std::vector<std::string>{R"({"action":"gdpr"})"});
  EXPECT_TRUE(messenger->onMainThread);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "OnOther has no receiver on MavoConsentMessenger"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "object Nobody not found"));
}

TEST_F(JavaObjectTest, AClassRegisteredOverAnotherServesNewObjectsUntilTheReset) {
  JavaObject old = JavaObject::New("test.Counter", 1);
  // The replacement multiplies the start by 100, so New with 1 followed by add of 0 answers 100
  // and shows which registration served it. It has no put method, so the put on the older object
  // can only come from the earlier class.
  JavaClassBuilder<Counter>("test.Counter")
      .Constructor([](int32_t start) { return std::make_shared<Counter>(start * 100); })
      .Method("add", &Counter::Add)
      .Register();
  EXPECT_EQ(JavaObject::New("test.Counter", 1).Call<int32_t>("add", 0), 100);
  EXPECT_EQ(old.Call<std::string>("put", 1), "int") << "an object keeps the class it was made with";
  // Drops both registrations of the test class, while the engine's player class is there again
  // afterwards.
  engine::ResetRegistry::ResetAll();
  EXPECT_FALSE(JavaVm::HasClass("test.Counter"));
  EXPECT_TRUE(JavaVm::HasClass(EnginePlayer::kClassName)) << "the project's libraries load again";
}

}  // namespace
}  // namespace platform::native
