#include "platform/analytics/AnalyticsSinkFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "platform/facebook/FacebookAppEvents.h"
#include "platform/firebase/FirebaseAnalytics.h"

namespace platform::analytics {
namespace {

namespace fs = std::filesystem;

// A file that is missing or can't be opened gives an empty vector, not an error, so the callers'
// size checks also cover existence.
std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class AnalyticsSinkFileTest : public ::testing::Test {
 protected:
  // The path is process-wide, so the old one is kept for TearDown. The temporary folders are
  // members and outlive TearDown, so the path has left them before they are destroyed.
  void SetUp() override {
    previous = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(first.Path());
  }
  void TearDown() override { engine::Paths::SetPersistentDataPath(previous); }
  engine::TempDir first{"sink-first"};
  engine::TempDir second{"sink-second"};
  fs::path previous;
};

TEST_F(AnalyticsSinkFileTest, EachLineIsOnDiskAtAFlushAndFollowsTheDataFolderAndRemovals) {
  AnalyticsSinkFile sink("firebase");
  sink.Append({{"kind", "event"}, {"name", "a"}});
  sink.Append({{"kind", "event"}, {"name", "b"}});
  AnalyticsSinkFile::FlushAll();
  const fs::path file = first.Path() / "analytics" / "firebase.jsonl";
  ASSERT_EQ(Lines(file).size(), 2u) << "read while the sink still holds the file";
  EXPECT_NE(Lines(file)[1].find(R"("channel":"firebase")"), std::string::npos);

  // The next append has to make the folder and the file again. A sink that went on writing to its
  // open handle would lose "c" without an error.
  fs::remove_all(first.Path() / "analytics");  // taken away under the open file
  sink.Append({{"name", "c"}});
  AnalyticsSinkFile::FlushAll();
  // One line, not three: "a" and "b" went with the removed folder and are not written again.
  ASSERT_EQ(Lines(file).size(), 1u);

  // The same sink object must notice the new path by itself. "d" lands in the second folder, and
  // the first file keeps its single line.
  engine::Paths::SetPersistentDataPath(second.Path());
  sink.Append({{"name", "d"}});
  AnalyticsSinkFile::FlushAll();
  EXPECT_EQ(Lines(second.Path() / "analytics" / "firebase.jsonl").size(), 1u);
  EXPECT_EQ(Lines(file).size(), 1u);
}

TEST_F(AnalyticsSinkFileTest, PastTheLimitTheFileMovesToOldAndANewOneStarts) {
  AnalyticsSinkFile sink("facebook");
  const std::string big(4096, 'x');
  std::size_t written = 0;
  // The loop stops once the estimated total passes the limit. The 40 is an allowance for what
  // surrounds the name in each line, so written is an estimate and not the file's exact size.
  while (written <= AnalyticsSinkFile::kMaxFileBytes) {
    sink.Append({{"name", big}});
    written += big.size() + 40;
  }
  sink.Append({{"name", "after"}});
  AnalyticsSinkFile::FlushAll();
  const fs::path file = first.Path() / "analytics" / "facebook.jsonl";
  ASSERT_TRUE(fs::exists(fs::path(file.string() + ".old")));
  // The moved file may overshoot the limit by about one record, the 4096 characters of the name
  // and up to 100 for the rest of its line.
  EXPECT_LE(fs::file_size(file.string() + ".old"), AnalyticsSinkFile::kMaxFileBytes + big.size() + 100);
  // The new file must start nearly empty. A copy that left the old lines in place would fail here.
  EXPECT_LT(fs::file_size(file), AnalyticsSinkFile::kMaxFileBytes / 2);
  EXPECT_NE(Lines(file).back().find("after"), std::string::npos);
}

// The lines are written on the writer thread; each flush point must leave every line queued
// before it on disk, in the order queued, whichever sink queued it.
TEST_F(AnalyticsSinkFileTest, EachFlushPointLeavesTheQueuedLinesOfEverySinkOnDiskInOrder) {
  struct Case {
    // The name goes into the failure messages, because all cases share one loop.
    const char* name;
    // The owners are passed by reference so that a case can destroy the engine or the sink as its
    // flush point.
    std::function<void(std::unique_ptr<engine::Engine>&, std::unique_ptr<AnalyticsSinkFile>&)> flush;
  };
  const std::vector<Case> cases = {
      {"FlushAll", [](auto&, auto&) { AnalyticsSinkFile::FlushAll(); }},
      {"Settle", [](auto& engine, auto&) { engine->Settle(); }},
      {"pause", [](auto& engine, auto&) { engine->SetApplicationPause(true); }},
      {"quit", [](auto& engine, auto&) { engine->Quit(); }},
      {"engine stop", [](auto& engine, auto&) { engine.reset(); }},
      {"sink gone", [](auto&, auto& sink) { sink.reset(); }},
      {"reset", [](auto&, auto&) { engine::ResetRegistry::ResetAll(); }},
  };
  for (const Case& c : cases) {
    // Each case gets an empty folder, so the 300 lines can't include those of an earlier case.
    // Declared first, it is destroyed after both sinks.
    engine::TempDir data{"sink-flush"};
    engine::Paths::SetPersistentDataPath(data.Path());
    auto engine = std::make_unique<engine::Engine>();
    auto a = std::make_unique<AnalyticsSinkFile>("a");
    AnalyticsSinkFile b("b");
    // The two sinks take turns, one with finished records and one with functions that make the
    // record later. The function copies i, since it may run after the loop has moved on.
    for (int i = 0; i < 300; ++i) {
      a->Append({{"n", i}});
      b.AppendLater([i] { return nlohmann::json{{"n", i}}; });
    }
    // The "sink gone" case destroys only a, yet the lines of b are checked as well: one sink's end
    // has to flush what the other queued before it.
    c.flush(engine, a);
    for (const char* channel : {"a", "b"}) {
      const auto lines = Lines(data.Path() / "analytics" / (std::string(channel) + ".jsonl"));
      // The count must be right before the loop below indexes lines up to 299.
      ASSERT_EQ(lines.size(), 300u) << c.name << " " << channel;
      for (int i = 0; i < 300; ++i) {
        const auto line = nlohmann::json::parse(lines[i]);
        ASSERT_EQ(line["n"], i) << c.name << " " << channel;
        EXPECT_EQ(line["channel"], channel);
      }
    }
    // Either pointer may already be empty, after "sink gone" or "engine stop", and resetting it
    // again does nothing.
    a.reset();
    engine.reset();
  }
}

// The stand-ins make their lines on the writer thread from the calls they keep, each line as the
// JSON library would dump its record.
TEST_F(AnalyticsSinkFileTest, TheStandInsLinesHoldTheirCalls) {
  engine::ResetRegistry::ResetAll();
  auto& firebase = firebase::FirebaseAnalytics::Instance();
  firebase.LogEvent("level_start", {{"level", std::int64_t{3}}, {"mode", std::string("daily")}, {"x", 1.5}});
  firebase.SetUserProperty("vip", "true");
  firebase.SetScreenName("Play");
  firebase.SetUserId("u1");
  firebase.SetConsent({{firebase::FirebaseAnalytics::ConsentType::AdStorage, firebase::FirebaseAnalytics::ConsentStatus::Denied}});
  auto& facebook = facebook::FacebookAppEvents::Instance();
  // The missing value leaves no "value" key in the expected line. The purchase below has its 1.99
  // there, beside params, and its currency inside params.
  facebook.LogEvent("level_start", std::nullopt, {{"level", "3"}});
  facebook.LogPurchase(1.99, "USD", {});
  AnalyticsSinkFile::FlushAll();
  // Parsing a line and dumping it again must give the same bytes, which pins key order, spacing
  // and number format. Only then is the time removed, as it differs from run to run.
  auto withoutTime = [](const fs::path& file) {
    std::vector<std::string> out;
    for (const auto& line : Lines(file)) {
      auto record = nlohmann::json::parse(line);
      EXPECT_EQ(record.dump(), line);
      EXPECT_TRUE(record["ts"].is_number_integer()) << line;
      record.erase("ts");
      out.push_back(record.dump());
    }
    return out;
  };
  EXPECT_EQ(withoutTime(first.Path() / "analytics" / "firebase.jsonl"),
            (std::vector<std::string>{
                R"({"channel":"firebase","kind":"event","name":"level_start","params":{"level":3,"mode":"daily","x":1.5}})",
                R"({"channel":"firebase","kind":"user_property","name":"vip","value":"true"})",
                R"({"channel":"firebase","kind":"screen","name":"Play"})",
                R"({"channel":"firebase","kind":"user_id","value":"u1"})",
                R"({"channel":"firebase","kind":"consent","params":{"ad_storage":"denied"}})"}));
  EXPECT_EQ(withoutTime(first.Path() / "analytics" / "facebook.jsonl"),
            (std::vector<std::string>{
                R"({"channel":"facebook","kind":"event","name":"level_start","params":{"level":"3"}})",
                R"({"channel":"facebook","kind":"purchase","name":"purchase","params":{"currency":"USD"},"value":1.99})"}));
  engine::ResetRegistry::ResetAll();
}

}  // namespace
}  // namespace platform::analytics
