// [MavoAnalyticsLibrary] the uploader's Java class as the framework calls it: the queue on the
// device, batches to the collection address, back-off on the frame clock, the error messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"
#include "engine/testing/HttpsTestServer.h"
#include "engine/testing/TempDir.h"
#include "platform/mavoanalytics/MavoAnalyticsLibrary.h"
#include "platform/mavoanalytics/UploadQueue.h"
#include "platform/native/JavaObject.h"
#include "platform/native/NativeMessageReceiver.h"

namespace platform::mavoanalytics {
namespace {

using native::JavaClass;

// Stands in for the game object that receives the library's messages, and keeps the error code of
// each in order of arrival.
class Messenger : public engine::Behaviour<Messenger>, public native::NativeMessageReceiver {
 public:
  // Returning false leaves a message for another method unhandled, so only OnCallback adds a code.
  // The code sits in the message under data, then code.
  bool OnNativeMessage(std::string_view method, const std::string& text) override {
    if (method != "OnCallback") return false;
    codes.push_back(engine::ParseJson(text).value()["data"]["code"].get<int>());
    return true;
  }
  std::vector<int> codes;
};

class MavoAnalyticsLibraryTest : public ::testing::Test {
 protected:
  // The members, engine and server included, are already built when this body runs. The library
  // gets the server's CA file so that it can accept the test certificate, and the batch path
  // answers 200 until a test replaces the route.
  MavoAnalyticsLibraryTest() {
    engine::ResetRegistry::ResetAll();
    previous = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(dir.Path());
    engine.SetLockstep(true);
    MavoAnalyticsLibrary::Apply({server.CaFile()});
    server.Route(MavoAnalyticsLibrary::kBatchPath, engine::TestRoute(200, R"({"code":0})"));
  }
  // The body runs before the members are destroyed, so the library is reset while the engine, the
  // server and the folder still exist. Applying empty settings drops the CA file, which would
  // otherwise carry over to later tests.
  ~MavoAnalyticsLibraryTest() override {
    engine::ResetRegistry::ResetAll();
    MavoAnalyticsLibrary::Apply({});
    engine::Paths::SetPersistentDataPath(previous);
  }
  JavaClass Library() { return JavaClass::Find(MavoAnalyticsLibrary::kClassName); }
  // Only the base address and the fallback addresses vary between tests. An empty list means there
  // is no fallback.
  void Init(const std::string& baseUrl, const std::string& addresses = "") {
    Library().CallStatic<void>("init", std::string("app"), std::string("{}"), std::string("pkg"), true, baseUrl,
                               addresses, true, false, std::string("1.0.0"));
  }
  void Log(const std::string& name, const std::string& json = "") {
    Library().CallStatic<void>("logEvent", name, json, int32_t{10});
  }
  // Advances the frame clock in steps of 0.1 s without waiting in real time. The step count is cut
  // to a whole number, so 0.2 gives 2 steps and 4.5 gives 45.
  void Frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 10); ++i) engine.Step(0.1f);
  }
  // Returns the body of each request the server has received, in order, whatever answer it gave.
  std::vector<engine::Json> Batches() const {
    std::vector<engine::Json> out;
    for (const auto& request : server.Requests()) out.push_back(engine::ParseJson(request.body).value());
    return out;
  }

  // Members are destroyed in reverse order: the server first, then the engine, and the folder
  // last.
  engine::TempDir dir{"mavo-analytics-library"};
  std::filesystem::path previous;
  engine::Engine engine;
  engine::HttpsTestServer server;
};

// Four calls make three records: the device id becomes a field of the batch and not a record of
// its own.
TEST_F(MavoAnalyticsLibraryTest, WhatWasQueuedBeforeInitGoesInOneBatchInOrderAndLeavesTheQueue) {
  Log("first", R"({"level":3,"name":"x"})");
  Library().CallStatic<void>("setUserProperty", std::string("coin"), std::string("10"));
  Library().CallStatic<void>("setDeviceId", std::string("device-1"));
  Log("second");
  Frames(6);
  EXPECT_EQ(server.RequestCount(), 0u) << "nothing goes out before init";

  Init(server.Url(""));
  MavoAnalyticsLibrary::UploadNow();
  Frames(0.2);
  const auto batches = Batches();
  ASSERT_EQ(batches.size(), 1u);
  const engine::Json& batch = batches[0];
  EXPECT_EQ(batch["app_id"], "app");
  EXPECT_EQ(batch["device"], "device-1");
  ASSERT_EQ(batch["records"].size(), 3u);
  EXPECT_EQ(batch["records"][0]["name"], "first");
  EXPECT_EQ(batch["records"][0]["params"], engine::ParseJson(R"({"level":3,"name":"x"})").value());
  EXPECT_EQ(batch["records"][1]["type"], "property");
  EXPECT_EQ(batch["records"][1]["value"], "10");
  EXPECT_EQ(batch["records"][2]["params"], engine::Json::object()) << "no parameters ride as an empty object";
  // The ids must differ between records, even within one batch.
  EXPECT_NE(batch["records"][0]["id"], batch["records"][2]["id"]);
  EXPECT_EQ(server.Requests()[0].Header("X-APP-ID"), "app");
  EXPECT_EQ(MavoAnalyticsLibrary::CurrentStatus().queued, 0u);
  // The property went out in the same batch but isn't counted as an event, so both counters read 2
  // and not 3.
  EXPECT_EQ(Library().CallStatic<int32_t>("getEventCountAll"), 2);
  EXPECT_EQ(Library().CallStatic<int32_t>("getEventCountUploaded"), 2);
}

// The periodic pump's batches are built off the main thread and sent on a later frame: a backlog
// larger than a batch leaves in order, whole, each batch after the last one's answer.
TEST_F(MavoAnalyticsLibraryTest, ABacklogLeavesInOrderedBatchesOnThePeriodicPump) {
  // 1200 records need two full batches of 500 and one of 200. UploadNow isn't called, so the pump
  // alone has to send them within the 6 seconds.
  constexpr int kRecords = 1200;
  for (int i = 0; i < kRecords; ++i) Log("e" + std::to_string(i));
  Init(server.Url(""));
  Frames(6);
  const auto batches = Batches();
  ASSERT_EQ(batches.size(), 3u);
  std::vector<std::size_t> sizes;
  // Runs on across the batches, so a lost, repeated or swapped record shifts the names after it
  // and fails.
  int next = 0;
  for (const auto& batch : batches) {
    sizes.push_back(batch["records"].size());
    for (const auto& record : batch["records"]) EXPECT_EQ(record["name"], "e" + std::to_string(next++));
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{500, 500, 200}));
  EXPECT_EQ(MavoAnalyticsLibrary::CurrentStatus().queued, 0u);
  EXPECT_EQ(Library().CallStatic<int32_t>("getEventCountUploaded"), kRecords);
}

// The wait goes from 5 s to 10 s after the second failure and back to 0 on success. The record
// stays queued throughout and leaves with the third request.
TEST_F(MavoAnalyticsLibraryTest, AFailingServerIsRetriedWithADoublingBackOffOnTheFrameClock) {
  auto* messenger = engine::GameObject::Create("Messenger")->AddComponent<Messenger>();
  // The callback is addressed by the game object's name and the method's name, so both must match
  // the Messenger made above.
  Library().CallStatic<void>("initCallback", std::string("Messenger"), std::string("OnCallback"));
  Library().CallStatic<void>("setEnableErrorLog", true);
  server.Route(MavoAnalyticsLibrary::kBatchPath, engine::TestRoute(503, "busy"));
  Init(server.Url(""));
  Log("e1");
  MavoAnalyticsLibrary::UploadNow();
  Frames(0.2);
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_DOUBLE_EQ(MavoAnalyticsLibrary::CurrentStatus().backoffSeconds, 5);
  // At most 4.7 s have passed since the failure, short of the 5 s wait. The further second below
  // takes the clock past it.
  Frames(4.5);
  EXPECT_EQ(server.RequestCount(), 1u) << "nothing during the back-off";
  Frames(1);
  EXPECT_EQ(server.RequestCount(), 2u);
  EXPECT_DOUBLE_EQ(MavoAnalyticsLibrary::CurrentStatus().backoffSeconds, 10);
  // The route changes during the 10 s wait, so the third attempt is the first to meet a working
  // server.
  server.Route(MavoAnalyticsLibrary::kBatchPath, engine::TestRoute(200, "{}"));
  Frames(10.5);
  EXPECT_EQ(server.RequestCount(), 3u);
  EXPECT_EQ(MavoAnalyticsLibrary::CurrentStatus().queued, 0u);
  EXPECT_DOUBLE_EQ(MavoAnalyticsLibrary::CurrentStatus().backoffSeconds, 0);
  // One code 14 for each of the two failed attempts, and none for the success.
  EXPECT_EQ(messenger->codes, (std::vector<int>{14, 14}));
  const auto audit = engine::ParseJson(Library().CallStatic<std::string>("getAuditSnapshot")).value();
  EXPECT_EQ(audit["batches_failed"], 2);
  EXPECT_EQ(audit["batches_sent"], 1);
}

// With the server stopped nothing answers at either address. The move replaces the host alone, and
// the record stays queued because no batch was accepted.
TEST_F(MavoAnalyticsLibraryTest, AnUnreachableServerMovesToTheFallbackAddressWithTheSamePortAndPath) {
  const int port = server.Port();
  server.Stop();
  Init("https://localhost:" + std::to_string(port), "127.0.0.1");
  Log("e1");
  MavoAnalyticsLibrary::UploadNow();
  Frames(0.5);
  EXPECT_EQ(MavoAnalyticsLibrary::CurrentStatus().currentAddress, "https://127.0.0.1:" + std::to_string(port));
  EXPECT_EQ(MavoAnalyticsLibrary::CurrentStatus().queued, 1u) << "kept for later";
}

// A 400 is final, unlike the 503 above: the record leaves the queue without being accepted, and
// code 102 reports it. Keeping it would put the same refused batch in front of everything queued
// later.
TEST_F(MavoAnalyticsLibraryTest, ABatchTheServerRefusesIsDroppedAndReported) {
  auto* messenger = engine::GameObject::Create("Messenger")->AddComponent<Messenger>();
  Library().CallStatic<void>("initCallback", std::string("Messenger"), std::string("OnCallback"));
  Library().CallStatic<void>("setEnableErrorLog", true);
  server.Route(MavoAnalyticsLibrary::kBatchPath, engine::TestRoute(400, R"({"message":"records[0].name: missing"})"));
  Init(server.Url(""));
  Log("bad");
  MavoAnalyticsLibrary::UploadNow();
  Frames(0.2);
  EXPECT_EQ(MavoAnalyticsLibrary::CurrentStatus().queued, 0u);
  EXPECT_EQ(messenger->codes, std::vector<int>{102});
}

TEST_F(MavoAnalyticsLibraryTest, TheIdsAreMadeOnceAndKeptWithTheQueue) {
  const std::string unique = Library().CallStatic<std::string>("getUniqueUid");
  const std::string constant = Library().CallStatic<std::string>("getConstUid");
  EXPECT_EQ(unique.size(), 36u);
  EXPECT_EQ(constant.size(), 16u);
  // The reset comes between the two readings, and the data path is set to the same folder again,
  // so equal ids show that they outlast the reset.
  engine::ResetRegistry::ResetAll();
  engine::Paths::SetPersistentDataPath(dir.Path());
  EXPECT_EQ(Library().CallStatic<std::string>("getUniqueUid"), unique);
  EXPECT_EQ(Library().CallStatic<std::string>("getConstUid"), constant);
}

// The port is the running server's, so what holds the record back is the http scheme and not an
// unreachable address.
TEST_F(MavoAnalyticsLibraryTest, WithoutAnHttpsAddressNothingIsSentAndEverythingStaysQueued) {
  Init("http://127.0.0.1:" + std::to_string(server.Port()));
  Log("e1");
  MavoAnalyticsLibrary::UploadNow();
  Frames(6);
  EXPECT_EQ(server.RequestCount(), 0u);
  // The queue is read from the folder, apart from the running library, so it is flushed first.
  // Reading takes nothing out: the second call still finds the record.
  MavoAnalyticsLibrary::Flush();
  ASSERT_EQ(UploadQueue::Read(dir.Path(), 10).size(), 1u);
  EXPECT_EQ(UploadQueue::Read(dir.Path(), 10)[0].name, "e1");
}

}  // namespace
}  // namespace platform::mavoanalytics
