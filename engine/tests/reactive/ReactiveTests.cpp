/*
 * Exercises push streams: subjects that deliver values to subscribers, holders that replay their
 * current value, operators chained between source and subscriber, and the handles that end a
 * subscription. A typical test builds a source, subscribes a recorder or a lambda, pushes values
 * and compares what arrived; many also check the observer count or an expired weak_ptr to see that
 * nothing is still held. Timed and main-thread operators deliver as an Engine is stepped, so their
 * tests count frames instead of waiting. A handle must stay in scope for as long as values are
 * expected, because destroying it ends the subscription.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/reactive/Reactive.h"

using namespace engine;

namespace {

// Rethrows to get at the message, as an exception_ptr can't be read directly. The pointer must not
// be null, and an exception not derived from std::exception passes through the handler to the
// caller.
std::string What(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  }
}

// Everything one observer saw.
template <typename T>
struct Recorder {
  std::vector<T> values;
  std::vector<std::string> errors;
  int completions = 0;

  // The callbacks hold a pointer to this recorder, so it must stay in place and outlive the
  // subscription. The tests declare the recorder before the handle, which makes the handle go
  // first.
  Observer<T> Observe() {
    return {[this](const T& value) { values.push_back(value); },
            [this](std::exception_ptr error) { errors.push_back(What(error)); }, [this] { ++completions; }};
  }
};

}  // namespace

// ---- subjects ----------------------------------------------------------------

TEST(ReactiveSubject, DeliversToEverySubscriberInOrderUntilDisposed) {
  Subject<int> subject;
  std::vector<std::string> trace;
  auto a = subject.Subscribe([&](int v) { trace.push_back("a" + std::to_string(v)); });
  auto b = subject.Subscribe([&](int v) { trace.push_back("b" + std::to_string(v)); });
  subject.OnNext(1);
  a.Dispose();
  // A second Dispose must do nothing; in particular it must not take b off the list.
  a.Dispose();
  subject.OnNext(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"a1", "b1", "b2"}));
  EXPECT_EQ(subject.ObserverCount(), 1u);
  b = Subscription();  // assigning over a handle disposes it
  EXPECT_EQ(subject.ObserverCount(), 0u);
}

TEST(ReactiveSubject, DisposingDuringDeliveryStopsOnlyThoseSubscribers) {
  Subject<int> subject;
  std::vector<std::string> trace;
  // Declared ahead of the lambda that captures them by reference, and both assigned before the
  // first value is pushed.
  Subscription self, later;
  self = subject.Subscribe([&](int v) {
    trace.push_back("self" + std::to_string(v));
    self.Dispose();
    later.Dispose();
  });
  later = subject.Subscribe([&](int v) { trace.push_back("later" + std::to_string(v)); });
  auto other = subject.Subscribe([&](int v) { trace.push_back("other" + std::to_string(v)); });
  // While value 1 is being delivered, the first callback removes itself and the one due next. So
  // "later" records nothing at all, and "other" still gets both values.
  subject.OnNext(1);
  subject.OnNext(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"self1", "other1", "other2"}));
}

TEST(ReactiveSubject, SubscriberAddedDuringDeliveryGetsTheNextValue) {
  Subject<int> subject;
  Recorder<int> added;
  Subscription addedSubscription;
  auto first = subject.Subscribe([&](int) {
    // An empty handle counts as disposed, which makes it a "not yet subscribed" flag. Value 1 adds
    // the recorder, value 2 finds the handle live and adds no second one.
    if (addedSubscription.IsDisposed()) addedSubscription = subject.Subscribe(added.Observe());
  });
  subject.OnNext(1);
  subject.OnNext(2);
  EXPECT_EQ(added.values, std::vector<int>{2});
}

TEST(ReactiveSubject, EndingTheStreamReleasesSubscribersAndIgnoresLaterValues) {
  for (bool withError : {false, true}) {
    SCOPED_TRACE(withError ? "error" : "completion");
    Subject<int> subject;
    Recorder<int> seen;
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    auto subscription = subject.Subscribe([&seen, token](int v) { seen.values.push_back(v); },
                                          [&seen](std::exception_ptr e) { seen.errors.push_back(What(e)); },
                                          [&seen] { ++seen.completions; });
    // The copy captured by the onNext lambda is now the sole owner, so watch expires exactly when
    // the subject destroys that callback.
    token.reset();
    subject.OnNext(1);
    if (withError) {
      subject.OnError(std::make_exception_ptr(std::runtime_error("boom")));
    } else {
      subject.OnCompleted();
    }
    subject.OnNext(2);
    // Comes after the end in both rounds: it must not raise completions to 2, nor to 1 after an
    // error.
    subject.OnCompleted();
    EXPECT_TRUE(watch.expired()) << "the ended stream still holds its subscriber while the handle lives";
    EXPECT_EQ(subject.ObserverCount(), 0u);
    EXPECT_EQ(seen.values, std::vector<int>{1});
    EXPECT_EQ(seen.completions, withError ? 0 : 1);
    EXPECT_EQ(seen.errors, withError ? std::vector<std::string>{"boom"} : std::vector<std::string>{});

    Recorder<int> late;
    auto lateSubscription = subject.Subscribe(late.Observe());
    // Subscribing to an ended stream reports the ending at once: one completion or one error,
    // never both, and no old value.
    EXPECT_EQ(late.completions + static_cast<int>(late.errors.size()), 1);
    EXPECT_TRUE(late.values.empty());
  }
}

TEST(ReactiveSubject, ErrorWithoutHandlerIsLogged) {
  LogCapture log;
  Subject<int> subject;
  // With no onError callback given, the error has nowhere to go but the log.
  auto subscription = subject.Subscribe([](int) {});
  subject.OnError(std::make_exception_ptr(std::runtime_error("disk on fire")));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "disk on fire"));
}

TEST(ReactiveSubject, ThrowingSubscriberStopsThatDeliveryButStaysSubscribed) {
  Subject<int> subject;
  std::vector<std::string> trace;
  auto thrower = subject.Subscribe([&](int v) {
    trace.push_back("thrower" + std::to_string(v));
    if (v == 1) throw std::runtime_error("bad value");
  });
  auto after = subject.Subscribe([&](int v) { trace.push_back("after" + std::to_string(v)); });
  // The exception leaves OnNext and reaches the pusher, so delivery of 1 stops before the second
  // subscriber: "after1" is missing from the trace. The thrower is not removed, and value 2
  // reaches both.
  EXPECT_THROW(subject.OnNext(1), std::runtime_error);
  subject.OnNext(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"thrower1", "thrower2", "after2"}));
}

TEST(ReactiveSubject, DestroyingTheSubjectReleasesSubscribersAndItsStreams) {
  auto subject = std::make_unique<Subject<int>>();
  auto stream = subject->AsObservable().Select([](int v) { return v * 2; });
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  auto subscription = stream.Subscribe([token](int) {});
  token.reset();
  // The handle and the derived stream both outlive the subject here. Its destruction alone must
  // free the callback, and with it the token.
  subject.reset();
  EXPECT_TRUE(watch.expired());
  // Disposing a handle whose subject is gone must be harmless.
  subscription.Dispose();
  int calls = 0;
  // A stream whose subject no longer exists stays silent: neither a value nor a completion is
  // delivered, so calls remains 0.
  auto late = stream.Subscribe({.onNext = [&](int) { ++calls; }, .onCompleted = [&] { ++calls; }});
  EXPECT_EQ(calls, 0);
}

TEST(ReactiveSubject, ConcurrentPushesWhileSubscribersComeAndGo) {
  Subject<int> subject;
  std::atomic<int> counted{0};
  // Subscribed before any pusher starts and kept to the end, so it must see each push exactly
  // once: 4 × 2000 = 8000.
  auto steady = subject.Subscribe([&](int) { counted.fetch_add(1); });
  constexpr int kThreads = 4, kValues = 2000;
  std::vector<std::thread> pushers;
  for (int t = 0; t < kThreads; ++t) {
    pushers.emplace_back([&] {
      for (int i = 0; i < kValues; ++i) subject.OnNext(i);
    });
  }
  std::atomic<int> churn{0};
  for (int i = 0; i < 500; ++i) {
    // The handle dies at the end of each pass, so 500 subscribes and unsubscribes run against the
    // pushes. How many values these subscribers catch depends on timing, which is why churn is
    // never compared with a number.
    auto transient = subject.AsObservable().Where([](int v) { return v % 2 == 0; }).Subscribe([&](int) {
      churn.fetch_add(1);
    });
  }
  // Joining makes the count final, and it must come before the subject and counters that the
  // threads use by reference are destroyed.
  for (auto& pusher : pushers) pusher.join();
  EXPECT_EQ(counted.load(), kThreads * kValues);
  EXPECT_EQ(subject.ObserverCount(), 1u);
}

// ---- value holders -------------------------------------------------------------

TEST(ReactiveProperty, ReplaysCurrentValueAndDeliversOnlyChanges) {
  ReactiveProperty<int> property(3);
  Recorder<int> first;
  auto a = property.Subscribe(first.Observe());
  EXPECT_EQ(first.values, std::vector<int>{3}) << "the current value is delivered inside Subscribe";
  // Set returns whether the value changed. An equal value is refused and delivered to nobody, so
  // the first recorder ends with 3 and 4 only.
  EXPECT_FALSE(property.Set(3));
  EXPECT_TRUE(property.Set(4));
  Recorder<int> second;
  auto b = property.Subscribe(second.Observe());
  EXPECT_EQ(first.values, (std::vector<int>{3, 4}));
  EXPECT_EQ(second.values, std::vector<int>{4});
  EXPECT_EQ(property.Value(), 4);
}

TEST(ReactiveProperty, BehaviorSubjectReplaysAndDeliversEqualValuesToo) {
  BehaviorSubject<std::string> subject("idle");
  Recorder<std::string> seen;
  auto subscription = subject.Subscribe(seen.Observe());
  // Equal to the current value, yet delivered: the recorder gets one "idle" from the replay and
  // one from this push.
  subject.OnNext("idle");
  subject.OnNext("busy");
  EXPECT_EQ(seen.values, (std::vector<std::string>{"idle", "idle", "busy"}));
  EXPECT_EQ(subject.Value(), "busy");
}

TEST(ReactiveProperty, CustomEqualityDecidesWhatIsAChange) {
  // Numbers in the same group of ten count as equal. From 0, 7 is no change (0 and 0), 12 is one
  // (0 and 1), and 19 is compared with 12 and dropped (1 and 1).
  ReactiveProperty<int> bucket(0, [](int a, int b) { return a / 10 == b / 10; });
  Recorder<int> seen;
  auto subscription = bucket.Subscribe(seen.Observe());
  bucket.Set(7);
  bucket.Set(12);
  bucket.Set(19);
  EXPECT_EQ(seen.values, (std::vector<int>{0, 12}));
  EXPECT_EQ(bucket.Value(), 12) << "an equal value is not stored either";
}

TEST(ReactiveProperty, DisposeCompletesEachSubscriberOnceAndKeepsTheValue) {
  ReactiveProperty<int> property(1);
  Recorder<int> a, b;
  auto sa = property.Subscribe(a.Observe());
  auto sb = property.Subscribe(b.Observe());
  property.Set(2);
  property.Dispose();
  // The repeated call must not complete the subscribers a second time.
  property.Dispose();
  EXPECT_EQ(a.completions, 1);
  EXPECT_EQ(b.completions, 1);
  EXPECT_TRUE(property.IsDisposed());
  EXPECT_FALSE(property.Set(5));
  EXPECT_EQ(property.Value(), 2);
  Recorder<int> late;
  // After disposal there is no replay: a late subscriber gets only the completion, although
  // Value() still returns 2.
  auto sl = property.Subscribe(late.Observe());
  EXPECT_TRUE(late.values.empty());
  EXPECT_EQ(late.completions, 1);
}

// ---- operators -----------------------------------------------------------------

TEST(ReactiveOperators, WhereAndSelectChain) {
  Subject<int> numbers;
  Recorder<std::string> seen;
  auto subscription = numbers.AsObservable()
                          .Where([](int v) { return v % 2 == 0; })
                          .Select([](int v) { return "#" + std::to_string(v); })
                          .Subscribe(seen.Observe());
  for (int i = 1; i <= 5; ++i) numbers.OnNext(i);
  numbers.OnCompleted();
  EXPECT_EQ(seen.values, (std::vector<std::string>{"#2", "#4"}));
  EXPECT_EQ(seen.completions, 1);
}

TEST(ReactiveOperators, CountingOperators) {
  struct Case {
    const char* name;
    std::function<Observable<int>(Observable<int>)> apply;
    std::vector<int> input;
    std::vector<int> expected;
    bool completesEarly;
  };
  // Distinct compares only with the value just before, so the 1 that follows 2 passes again. In
  // "skip then take" the 1 is skipped, 2 and 3 use up the two places, and 4 arrives after the end.
  const std::vector<Case> cases{
      {"distinct", [](Observable<int> s) { return s.DistinctUntilChanged(); }, {1, 1, 2, 2, 1, 3, 3}, {1, 2, 1, 3},
       false},
      {"skip", [](Observable<int> s) { return s.Skip(2); }, {1, 2, 3, 4}, {3, 4}, false},
      {"take", [](Observable<int> s) { return s.Take(2); }, {1, 2, 3, 4}, {1, 2}, true},
      {"skip then take", [](Observable<int> s) { return s.Skip(1).Take(2); }, {1, 2, 3, 4}, {2, 3}, true},
      {"take none", [](Observable<int> s) { return s.Take(0); }, {1, 2}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Subject<int> source;
    Recorder<int> seen;
    auto subscription = c.apply(source.AsObservable()).Subscribe(seen.Observe());
    for (int v : c.input) source.OnNext(v);
    EXPECT_EQ(seen.values, c.expected);
    // The source itself never completes here, so a completion can come only from Take reaching its
    // count.
    EXPECT_EQ(seen.completions, c.completesEarly ? 1 : 0);
    EXPECT_EQ(source.ObserverCount(), c.completesEarly ? 0u : 1u) << "a finished Take keeps its upstream";
  }
}

TEST(ReactiveOperators, TakeOfAReplayingSourceCanFinishInsideSubscribe) {
  ReactiveProperty<int> property(7);
  Recorder<int> seen;
  // The property replays 7 while Subscribe is still running, so Take(1) is finished before its
  // caller has a handle to dispose. The upstream must be released all the same, hence the observer
  // count of 0.
  auto subscription = property.AsObservable().Take(1).Subscribe(seen.Observe());
  EXPECT_EQ(seen.values, std::vector<int>{7});
  EXPECT_EQ(seen.completions, 1);
  EXPECT_EQ(property.ObserverCount(), 0u);
}

TEST(ReactiveOperators, DisposingAChainReleasesEverythingUpstream) {
  Engine engine;
  Subject<int> source;
  BehaviorSubject<bool> gate(true);
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  {
    auto subscription = CombineLatest(source.AsObservable().Select([](int v) { return v + 1; }), gate.AsObservable())
                            .Where([](const auto& t) { return std::get<1>(t); })
                            .Debounce(0.2)
                            .Take(3)
                            .ObserveOnMainThread()
                            .Subscribe([token](const auto&) {});
    token.reset();
    source.OnNext(1);
    // Three steps make 0.3 s, past the 0.2 s debounce. That is one value at most for Take(3), so
    // the chain is still subscribed to its source.
    engine.RunFrames(3, 0.1f);
    EXPECT_EQ(source.ObserverCount(), 1u);
  }
  // Leaving the block destroyed the handle, which must detach both sources feeding CombineLatest,
  // not just the first.
  EXPECT_EQ(source.ObserverCount(), 0u);
  EXPECT_EQ(gate.ObserverCount(), 0u);
  // Work already queued for a later frame may still hold the callback, so frames are run before
  // watch is checked.
  engine.RunFrames(2, 0.1f);
  EXPECT_TRUE(watch.expired());
}

// ---- combine latest --------------------------------------------------------------

TEST(ReactiveCombineLatest, EmitsOnceEverySourceHasAValueThenOnEachChange) {
  Subject<int> count;
  Subject<std::string> name;
  Recorder<std::tuple<int, std::string>> seen;
  auto subscription = CombineLatest(count.AsObservable(), name.AsObservable()).Subscribe(seen.Observe());
  count.OnNext(1);
  // Replaces the 1, which is never seen: nothing is emitted while name has no value, and the first
  // tuple pairs "a" with the latest count, 2.
  count.OnNext(2);
  EXPECT_TRUE(seen.values.empty());
  name.OnNext("a");
  count.OnNext(3);
  name.OnNext("b");
  using R = std::tuple<int, std::string>;
  EXPECT_EQ(seen.values, (std::vector<R>{{2, "a"}, {3, "a"}, {3, "b"}}));
}

TEST(ReactiveCombineLatest, ReplayingSourcesCombineAtSubscription) {
  ReactiveProperty<bool> resumed(true), foreground(true);
  BehaviorSubject<std::string> route("home");
  std::vector<std::string> seen;
  // Each source replays its value during Subscribe, yet only one combination comes out, once the
  // last of the three has reported.
  auto subscription = CombineLatest(route.AsObservable(), resumed.AsObservable(), foreground.AsObservable())
                          .Select([](const auto& t) {
                            const auto& [r, res, fg] = t;
                            return r + (res ? "+resumed" : "") + (fg ? "+fg" : "");
                          })
                          .Subscribe([&](const std::string& s) { seen.push_back(s); });
  foreground.Set(false);
  EXPECT_EQ(seen, (std::vector<std::string>{"home+resumed+fg", "home+resumed"}));
}

TEST(ReactiveCombineLatest, VectorFormCombinesAnyNumberOfSources) {
  // Held by pointer so that growth of the vector doesn't move the properties already handed out as
  // sources.
  std::vector<std::unique_ptr<ReactiveProperty<int>>> properties;
  std::vector<Observable<int>> sources;
  for (int i = 0; i < 3; ++i) {
    properties.push_back(std::make_unique<ReactiveProperty<int>>(i));
    sources.push_back(properties.back()->AsObservable());
  }
  Recorder<std::vector<int>> seen;
  auto subscription = CombineLatest(sources).Subscribe(seen.Observe());
  properties[1]->Set(9);
  EXPECT_EQ(seen.values, (std::vector<std::vector<int>>{{0, 1, 2}, {0, 9, 2}}));

  Recorder<std::vector<int>> none;
  // With no sources no combination can ever form, so the stream completes at once instead of
  // staying open forever.
  auto empty = CombineLatest(std::vector<Observable<int>>{}).Subscribe(none.Observe());
  EXPECT_EQ(none.completions, 1);
}

TEST(ReactiveCombineLatest, EndsWithAnErrorOrWhenNoCombinationCanFollow) {
  using Pair = std::tuple<int, int>;
  {
    SCOPED_TRACE("all complete");
    Subject<int> a, b;
    Recorder<Pair> seen;
    auto s = CombineLatest(a.AsObservable(), b.AsObservable()).Subscribe(seen.Observe());
    a.OnNext(1);
    b.OnNext(2);
    // The completed side keeps its last value in play: b's 3 still combines with a's 1 to give {1,
    // 3}. Completion waits until b ends too.
    a.OnCompleted();
    b.OnNext(3);
    EXPECT_EQ(seen.completions, 0);
    b.OnCompleted();
    EXPECT_EQ(seen.values, (std::vector<Pair>{{1, 2}, {1, 3}}));
    EXPECT_EQ(seen.completions, 1);
  }
  {
    SCOPED_TRACE("one completes without a value");
    Subject<int> a, b;
    Recorder<Pair> seen;
    auto s = CombineLatest(a.AsObservable(), b.AsObservable()).Subscribe(seen.Observe());
    a.OnNext(1);
    // b ends without ever having a value, so no pair is possible any more. The result completes
    // right away and lets go of a, which is still running.
    b.OnCompleted();
    EXPECT_EQ(seen.completions, 1);
    EXPECT_EQ(a.ObserverCount(), 0u);
  }
  {
    SCOPED_TRACE("error");
    Subject<int> a, b;
    Recorder<Pair> seen;
    auto s = CombineLatest(a.AsObservable(), b.AsObservable()).Subscribe(seen.Observe());
    // One failing source ends the whole combination, and the healthy one is released.
    a.OnError(std::make_exception_ptr(std::runtime_error("lost")));
    EXPECT_EQ(seen.errors, std::vector<std::string>{"lost"});
    EXPECT_EQ(b.ObserverCount(), 0u);
  }
}

// ---- timing on the frame clock -------------------------------------------------------

namespace {

// Fixture for operators that wait on the engine's clock. Run turns a list of push frames into a
// list of emissions with the frame each came out on, so expected timings can be written as plain
// tables.
class ReactiveTiming : public ::testing::Test {
 protected:
  struct Emission {
    int frame;
    int value;
    bool operator==(const Emission&) const = default;
  };

  // Steps 0.1 s frames; after each listed frame (0: before the first step) pushes
  // that frame's number, and records the frame of every emission.
  std::vector<Emission> Run(const std::function<Observable<int>(Observable<int>)>& apply,
                            const std::vector<int>& pushFrames, int frames = 20) {
    Subject<int> source;
    std::vector<Emission> emitted;
    int frame = 0;
    // Captures frame by reference, so an emission made inside Step n is recorded under n, as is
    // one made directly by a push in that frame.
    auto subscription = apply(source.AsObservable()).Subscribe([&](int v) { emitted.push_back({frame, v}); });
    for (; frame <= frames; ++frame) {
      // The step comes before the push, so a value pushed on frame 2 gains time from frame 3 on
      // and a 0.5 s window ends on frame 7. Frame 0 has no step: its pushes come before any time
      // has passed.
      if (frame > 0) engine.Step(0.1f);
      for (int push : pushFrames)
        if (push == frame) source.OnNext(frame);
    }
    return emitted;
  }

  void SetUp() override {
    // The operators run on unscaled time; a scaled clock would put every emission elsewhere.
    engine.SetTimeScale(0.25f);
  }

  Engine engine;
};

}  // namespace

TEST_F(ReactiveTiming, ThrottleDebounceAndThrottleLastOnFrames) {
  struct Case {
    const char* name;
    std::function<Observable<int>(Observable<int>)> apply;
    std::vector<int> pushes;
    std::vector<Emission> expected;
  };
  auto debounce = [](Observable<int> s) { return s.Debounce(0.5); };
  auto throttle = [](Observable<int> s) { return s.Throttle(0.5); };
  auto throttleLast = [](Observable<int> s) { return s.ThrottleLast(0.5); };
  // A 0.5 s window is five frames. Debounce restarts it with each value: pushes on 0, 1 and 2 give
  // 2 + 5 = 7. ThrottleLast opens it with the first value that finds none open: the one from frame
  // 0 closes on 5 with the value 3, the next opens on 8 and closes on 13.
  const std::vector<Case> cases{
      {"debounce: the last value once 0.5 s passed since it", debounce, {0, 1, 2}, {{7, 2}}},
      {"debounce: a later burst emits again", debounce, {0, 1, 2, 10, 11}, {{7, 2}, {16, 11}}},
      {"throttle: first passes, the rest of the window is dropped", throttle,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {{0, 0}, {5, 5}, {10, 10}}},
      {"throttle: the window counts from the value that passed", throttle, {0, 3, 6, 7, 12}, {{0, 0}, {6, 6}, {12, 12}}},
      {"throttle last: the last value of each window", throttleLast, {0, 1, 3, 8}, {{5, 3}, {13, 8}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.apply, c.pushes), c.expected);
  }
}

TEST_F(ReactiveTiming, AWindowOfOneFrameFiresOnThatFrameDespiteFloatSteps) {
  // 0.7f is a hair below 0.7, so a strict comparison would wait a frame more.
  Subject<int> source;
  std::vector<int64_t> emittedAt;
  auto subscription = source.AsObservable().Debounce(0.7).Subscribe([&](int) {
    emittedAt.push_back(engine.Time().frameCount);
  });
  source.OnNext(1);
  // The second frame is there to expose a late timer, which would record 2 instead of 1.
  engine.RunFrames(2, 0.7f);
  EXPECT_EQ(emittedAt, std::vector<int64_t>{1});
}

TEST_F(ReactiveTiming, DebounceFlushesAPendingValueOnCompletion) {
  Subject<int> source;
  Recorder<int> seen;
  auto subscription = source.AsObservable().Debounce(1.0).Subscribe(seen.Observe());
  source.OnNext(5);
  // No frame is run, so the 5 can only have come from the completion, and it must arrive before
  // the stream ends.
  source.OnCompleted();
  EXPECT_EQ(seen.values, std::vector<int>{5});
  EXPECT_EQ(seen.completions, 1);
}

TEST_F(ReactiveTiming, DisposedTimerNeverFiresAndANewOneStillDoes) {
  Subject<int> source;
  std::vector<int> seen;
  auto first = source.AsObservable().Debounce(0.2).Subscribe([&](int v) { seen.push_back(v); });
  source.OnNext(1);
  // Disposed with a value still waiting; the 0.5 s that follow are well past its 0.2 s window.
  first.Dispose();
  engine.RunFrames(5, 0.1f);
  EXPECT_TRUE(seen.empty());

  auto second = source.AsObservable().Debounce(0.2).Subscribe([&](int v) { seen.push_back(v); });
  source.OnNext(2);
  engine.RunFrames(5, 0.1f);
  EXPECT_EQ(seen, std::vector<int>{2});
}

TEST_F(ReactiveTiming, SubscribedInsideAFrameStartsTimingAtOnce) {
  Subject<int> source;
  std::vector<int64_t> emittedAt;
  Subscription subscription;
  // The callback runs during frame 1, so subscription and push both happen inside that frame. Its
  // own 0.1 s must not count, but the next one must: frames 2, 3 and 4 make 0.3 s. Counting frame
  // 1 would give 3, starting a frame late would give 5.
  engine.PostToMain([&] {
    subscription = source.AsObservable().Debounce(0.3).Subscribe([&](int) {
      emittedAt.push_back(engine.Time().frameCount);
    });
    source.OnNext(1);
  });
  engine.RunFrames(6, 0.1f);
  EXPECT_EQ(emittedAt, std::vector<int64_t>{4});
}

TEST_F(ReactiveTiming, ValuesFromAWorkerAreTimedFromTheNextFrame) {
  Subject<int> source;
  std::vector<int64_t> emittedAt;
  auto subscription = source.AsObservable().Debounce(0.3).Subscribe([&](int) {
    emittedAt.push_back(engine.Time().frameCount);
  });
  // Pushed off the main thread, the value starts its window at frame 1 and comes out on 4. The
  // same push made on the main thread before the first step would come out on 3.
  engine.Workers().Post([&] { source.OnNext(1); });
  engine.DrainWorkers();
  engine.RunFrames(6, 0.1f);
  EXPECT_EQ(emittedAt, std::vector<int64_t>{4});
}

TEST_F(ReactiveTiming, ThrowingTimedSubscriberIsLoggedAndTheFrameGoesOn) {
  LogCapture log;
  Subject<int> source;
  std::vector<int> seen;
  auto subscription = source.AsObservable().Debounce(0.1).Subscribe([&](int v) {
    seen.push_back(v);
    // Thrown inside an engine step, where no pusher is left to catch it. It must be logged without
    // ending the step or the subscription, so value 2 still arrives.
    if (v == 1) throw std::runtime_error("subscriber broke");
  });
  source.OnNext(1);
  engine.RunFrames(2, 0.1f);
  source.OnNext(2);
  engine.RunFrames(2, 0.1f);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "subscriber broke"));
}

// ---- main thread ------------------------------------------------------------------

TEST(ReactiveMainThread, WorkerValuesArriveOnTheMainThreadInOrderNextFrame) {
  Engine engine;
  Subject<int> source;
  Recorder<int> seen;
  std::vector<std::thread::id> threads;
  auto subscription = source.AsObservable().ObserveOnMainThread().Subscribe(
      [&](int v) {
        seen.values.push_back(v);
        threads.push_back(std::this_thread::get_id());
      },
      {}, [&] { ++seen.completions; });
  engine.Workers().Post([&] {
    for (int i = 0; i < 100; ++i) source.OnNext(i);
    source.OnCompleted();
  });
  // All 100 pushes and the completion are done by now, yet nothing may have been delivered: the
  // worker only queues.
  engine.DrainWorkers();
  EXPECT_TRUE(seen.values.empty());
  // A single step must empty the whole queue, with the completion after the last value.
  engine.Step(0.016f);
  ASSERT_EQ(seen.values.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen.values[i], i);
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(seen.completions, 1);
}

TEST(ReactiveMainThread, MainThreadValuesWaitForTheNextQueuePhase) {
  Engine engine;
  ReactiveProperty<bool> debugMode(false);
  std::vector<bool> seen;
  auto subscription = debugMode.AsObservable().DistinctUntilChanged().ObserveOnMainThread().Subscribe(
      [&](bool v) { seen.push_back(v); });
  EXPECT_TRUE(seen.empty()) << "even the replayed value goes through the queue";
  engine.Step(0.016f);
  EXPECT_EQ(seen, std::vector<bool>{false});
  // Even a change made on the main thread is not delivered on the spot; the recorder stays at
  // {false} until the next step.
  debugMode.Set(true);
  EXPECT_EQ(seen, std::vector<bool>{false});
  engine.Step(0.016f);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(ReactiveMainThread, DisposingBeforeTheQueueRunsDropsQueuedValues) {
  Engine engine;
  Subject<int> source;
  std::vector<int> seen;
  auto subscription = source.AsObservable().ObserveOnMainThread().Subscribe([&](int v) { seen.push_back(v); });
  source.OnNext(1);
  // The value is already in the queue, so the check for a disposed subscription has to happen when
  // the queue runs, not when the value is pushed.
  subscription.Dispose();
  engine.Step(0.016f);
  EXPECT_TRUE(seen.empty());
}

// ---- disposables --------------------------------------------------------------------

TEST(ReactiveDisposables, CompositeDisposesEverythingAndLaterAdditionsAtOnce) {
  std::vector<int> disposed;
  CompositeDisposable composite;
  composite.Add(Subscription([&] { disposed.push_back(1); }));
  composite.Add(Subscription([&] { disposed.push_back(2); }));
  // Clear disposes what is held, in the order added, but leaves the composite open, so the third
  // entry is kept until Dispose.
  composite.Clear();
  EXPECT_EQ(disposed, (std::vector<int>{1, 2}));
  EXPECT_FALSE(composite.IsDisposed());
  composite.Add(Subscription([&] { disposed.push_back(3); }));
  composite.Dispose();
  composite.Dispose();
  // The composite is already disposed, so the entry is undone during Add and not stored: 4 is
  // recorded and the count stays 0.
  composite.Add(Subscription([&] { disposed.push_back(4); }));
  EXPECT_EQ(disposed, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(composite.Count(), 0u);
}

TEST(ReactiveDisposables, SubscriptionUndoesOnceWhateverHappensToIt) {
  int undone = 0;
  {
    Subscription a([&] { ++undone; });
    // Moving hands the undo action to b and leaves a empty, so disposing a below changes nothing.
    Subscription b = std::move(a);
    a.Dispose();
    EXPECT_EQ(undone, 0);
    b.Dispose();
    b.Dispose();
    EXPECT_EQ(undone, 1);
    Subscription c([&] { ++undone; });
    // Assignment first runs the action c held (1 + 1 = 2); the new one runs when c leaves the
    // block (2 + 10 = 12).
    c = Subscription([&] { undone += 10; });
    EXPECT_EQ(undone, 2);
  }
  EXPECT_EQ(undone, 12);
}
