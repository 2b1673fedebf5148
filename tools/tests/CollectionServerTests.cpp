// [Collection] the development collection service of the analytics uploader: batch checks, one
// copy of each record however often it is sent, reads per device; and the uploader's native
// library against the server, across a server restart.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "platform/mavoanalytics/MavoAnalyticsLibrary.h"
#include "platform/native/JavaObject.h"
#include "tools/backend-server/BackendServer.h"
#include "tools/backend-server/CollectionStore.h"

namespace backendserver {
namespace {

using engine::Json;

// Puts the device in the body unchecked, so a caller can send a malformed name such as
// "bad/device" and leave the refusal to the store.
std::string Batch(const std::string& device, const Json& records) {
  return engine::DumpJson(Json{{"app_id", "app"}, {"device", device}, {"records", records}});
}

// A record that passes the batch checks. The id matters most: the store recognises a repeat by it,
// so tests vary it to make a new record and reuse it to make a duplicate.
Json Event(const std::string& id, const std::string& name) {
  return {{"id", id}, {"type", "event"}, {"name", name}, {"params", {{"level", 1}}}, {"ts", 5}};
}

// Expected messages carry the zero-based index of the faulty record: a good record followed by one
// without a name gives "records[1].name". The oversized body is all spaces, which is not JSON
// either, so its message also pins the size check ahead of the parse. The timestamp cases sit
// outside 0 to 2^53, including 18446744073709551615, which would wrap to -1 if it were read as a
// signed 64-bit number.
TEST(CollectionStoreTest, AFaultyBatchIsRefusedWholeWithAMessageNamingTheFault) {
  engine::TempDir dir("collection-store");
  CollectionStore store(dir.Path() / "collection.sqlite");
  const Json good = Event("a1", "level_end");
  const struct {
    std::string body;
    std::string message;
  } cases[] = {
      {"not json", "body: not a JSON object"},
      {R"({"device":"d","records":[]})", "app_id: missing"},
      {Batch("bad/device", Json::array()), "device: missing or not a plain token"},
      {R"({"app_id":"app","device":"d"})", "records: missing"},
      {Batch("d", Json::array({good, Json{{"id", "a2"}, {"type", "event"}}})), "records[1].name: missing or longer than 256"},
      {Batch("d", Json::array({Json{{"id", "a2"}, {"type", "click"}, {"name", "x"}}})), "records[0].type: event, property or screen"},
      {Batch("d", Json::array({Json{{"type", "event"}, {"name", "x"}}})), "records[0].id: missing"},
      {Batch("d", Json::array({Json{{"id", "a2"}, {"type", "event"}, {"name", "x"}, {"params", 3}}})), "records[0].params: not an object"},
      {Batch("d", Json(std::vector<Json>(CollectionStore::kMaxRecords + 1, good))), "records: at most 1000 a batch"},
      {std::string(CollectionStore::kMaxBodyBytes + 1, ' '), "body: at most 4194304 bytes"},
      {R"({"app_id":"app","device":"d","records":[{"id":"a","type":"event","name":"x","ts":1e300}]})",
       "records[0].ts: milliseconds from 0 to 9007199254740992"},
      {R"({"app_id":"app","device":"d","records":[{"id":"a","type":"event","name":"x","ts":-1}]})",
       "records[0].ts: milliseconds from 0 to 9007199254740992"},
      {R"({"app_id":"app","device":"d","records":[{"id":"a","type":"event","name":"x","ts":18446744073709551615}]})",
       "records[0].ts: milliseconds from 0 to 9007199254740992"},
      {R"({"app_id":"app","device":"d","records":[{"id":"a","type":"event","name":"x","priority":1.5}]})",
       "records[0].priority: a whole number from -1000 to 1000"},
      {R"({"app_id":"app","device":"d","records":[{"id":"a","type":"event","name":"x","priority":"high"}]})",
       "records[0].priority: a whole number from -1000 to 1000"},
  };
  for (const auto& c : cases) {
    const CollectionAnswer answer = store.Handle("POST", "/collect/v1/batch", {}, c.body);
    EXPECT_EQ(answer.status, 400) << c.message;
    EXPECT_EQ(engine::ParseJson(answer.body).value()["message"], c.message);
  }
  // The cases share one store, so a single look after the loop covers them together. The case with
  // a good record ahead of a nameless one is the one that would leave a device here if records
  // were stored as they were checked.
  const auto devices = engine::ParseJson(store.Handle("GET", "/collect/v1/devices", {}, "").body).value();
  EXPECT_TRUE(devices["data"]["devices"].empty()) << "a refused batch stores nothing, not even its good records";
}

// Device d1 sends a and b, then b and c: the second answer counts one accepted and one duplicate,
// and three records remain. Device d2 then sends its own "a", which must be kept, because an id is
// unique within a device and not across the store.
TEST(CollectionStoreTest, ARecordSentAgainIsKeptOnceAndReadsGoPerDeviceInArrivalOrder) {
  engine::TempDir dir("collection-store");
  CollectionStore store(dir.Path() / "collection.sqlite");
  auto post = [&](const std::string& device, const Json& records) {
    return engine::ParseJson(store.Handle("POST", "/collect/v1/batch", {}, Batch(device, records)).body).value();
  };
  EXPECT_EQ(post("d1", Json::array({Event("a", "one"), Event("b", "two")}))["data"]["accepted"], 2);
  const Json again = post("d1", Json::array({Event("b", "two"), Event("c", "three")}));
  EXPECT_EQ(again["data"]["accepted"], 1);
  EXPECT_EQ(again["data"]["duplicates"], 1);
  post("d2", Json::array({Event("a", "other device, same id")}));

  const auto read = [&](const std::string& device, std::map<std::string, std::string> params) {
    const CollectionAnswer answer = store.Handle("GET", "/collect/v1/devices/" + device + "/events", params, "");
    return engine::ParseJson(answer.body).value();
  };
  const Json events = read("d1", {})["data"]["events"];
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["name"], "one");
  EXPECT_EQ(events[2]["name"], "three");
  EXPECT_EQ(events[0]["params"]["level"], 1);
  // "after" is exclusive: given the sequence number of "one", the read starts at "two", and the
  // limit of 1 holds back "three".
  const Json after = read("d1", {{"after", std::to_string(events[0]["seq"].get<int64_t>())}, {"limit", "1"}})["data"]["events"];
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0]["name"], "two");
  EXPECT_EQ(read("d2", {})["data"]["events"].size(), 1u);
  // A limit of zero is refused, not answered with an empty list.
  EXPECT_EQ(store.Handle("GET", "/collect/v1/devices/d1/events", {{"limit", "0"}}, "").status, 400);
  // The device name in the path is held to a plain token too: encoded slashes around ".." must end
  // in a refusal.
  EXPECT_EQ(store.Handle("GET", "/collect/v1/devices/x%2F..%2Fy/events", {}, "").status, 400);
}

// The native library of the app uploading to the development server, which stops mid-run.
class CollectionRoundTripTest : public ::testing::Test {
 protected:
  // The server has to be running before Apply, which hands the library that server's CA file and
  // app token. The app and the server keep their data in separate folders under one temporary
  // directory.
  CollectionRoundTripTest() {
    engine::ResetRegistry::ResetAll();
    previous = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(dir.Path() / "app");
    engine.SetLockstep(true);
    server = std::make_unique<BackendServer>(BackendServerOptions{dir.Path() / "server", dir.Path() / "server-tls"});
    port = server->Port();
    platform::mavoanalytics::MavoAnalyticsLibrary::Apply({server->CaFile().string(), server->CollectionAppToken()});
  }
  // This body runs before the members are destroyed, so the library is reset while the server and
  // the temporary folder still exist.
  ~CollectionRoundTripTest() override {
    engine::ResetRegistry::ResetAll();
    platform::mavoanalytics::MavoAnalyticsLibrary::Apply({});
    engine::Paths::SetPersistentDataPath(previous);
  }
  platform::native::JavaClass Library() {
    return platform::native::JavaClass::Find(platform::mavoanalytics::MavoAnalyticsLibrary::kClassName);
  }
  // The range is half open: Log(0, 30) sends e0 to e29, with the number repeated in the
  // parameters. Consecutive calls therefore continue the numbering without a gap or an overlap.
  void Log(int from, int to) {
    for (int i = from; i < to; ++i) {
      Library().CallStatic<void>("logEvent", "e" + std::to_string(i), std::string(R"({"n":)") + std::to_string(i) + "}",
                                 int32_t{10});
    }
  }
  // Advances engine time in steps of a tenth of a second, so 5.5 becomes 55 steps. A remainder
  // below a tenth is dropped.
  void Frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 10); ++i) engine.Step(0.1f);
  }

  // Declared first and so destroyed last, after the engine and the server that use folders inside
  // it.
  engine::TempDir dir{"collection-round-trip"};
  std::filesystem::path previous;
  engine::Engine engine;
  std::unique_ptr<BackendServer> server;
  // Kept outside the server object because the restart needs it after that object is gone.
  int port = 0;
};

// Thirty events go out while the server runs and thirty are logged during the outage; after the
// restart the stored list must hold sixty, in logging order.
TEST_F(CollectionRoundTripTest, EventsLoggedWhileTheServerIsDownArriveAfterItsRestartNoneTwice) {
  Library().CallStatic<void>("setDeviceId", std::string("device-9"));
  Library().CallStatic<void>("init", std::string("app"), std::string("{}"), std::string("pkg"), true, server->Url(),
                             std::string(""), true, false, std::string("1.0.0"));
  Log(0, 30);
  Frames(5.5);
  server->Stop();
  server.reset();
  Log(30, 60);
  Frames(12);
  // Exactly 30 shows two things: the first batch was acknowledged and left the queue before the
  // stop, and the outage neither dropped nor duplicated the second.
  EXPECT_EQ(platform::mavoanalytics::MavoAnalyticsLibrary::CurrentStatus().queued, 30u);

  // The library was initialised once, with the first server's address, so the new server must take
  // the same port. Reusing the data folder keeps the thirty records already stored, and the TLS
  // folder is shared because the library still holds the first CA file.
  BackendServerOptions options{dir.Path() / "server", dir.Path() / "server-tls"};
  options.port = port;
  server = std::make_unique<BackendServer>(options);
  Frames(25);
  EXPECT_EQ(platform::mavoanalytics::MavoAnalyticsLibrary::CurrentStatus().queued, 0u);

  // Reads the server's database file through a store of its own, so the check does not depend on
  // the upload connection. No limit is given, so the default page has to hold at least sixty
  // records.
  CollectionStore store(dir.Path() / "server" / "collection.sqlite");
  const Json events = engine::ParseJson(store.Handle("GET", "/collect/v1/devices/device-9/events", {}, "").body)
                          .value()["data"]["events"];
  ASSERT_EQ(events.size(), 60u);
  std::set<std::string> names;
  for (std::size_t i = 0; i < events.size(); ++i) {
    // Position and number must agree across the restart: e29, delivered before it, is followed
    // directly by e30 from the queue.
    EXPECT_EQ(events[i]["name"], "e" + std::to_string(i)) << "in logging order";
    names.insert(events[i]["name"].get<std::string>());
  }
  EXPECT_EQ(names.size(), 60u);
}

}  // namespace
}  // namespace backendserver
