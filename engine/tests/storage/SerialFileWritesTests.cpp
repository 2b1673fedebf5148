// Saves of one file made on the main thread and on workers land in the order they were made,
// and a failed background save is reported on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/SerialFileWrites.h"
#include "engine/testing/TempDir.h"

using namespace engine;

namespace {

std::string Read(const std::filesystem::path& path) {
  auto text = FileSystem::ReadText(path);
  return text ? *text : std::string("<missing>");
}

TEST(SerialFileWritesTest, AnEarlierBackgroundSaveNeverOverwritesALaterOne) {
  TempDir dir;
  const auto path = dir / "record.json";
  Engine engine(EngineOptions{1});
  // The only worker is held, so the background save is still queued when the later one is made.
  std::promise<void> release;
  engine.Workers().Post([held = release.get_future().share()] { held.wait(); });
  SerialFileWrites::WriteInBackground(path, "first", nullptr);
  ASSERT_TRUE(SerialFileWrites::Write(path, "second"));
  release.set_value();
  engine.DrainWorkers();
  EXPECT_EQ(Read(path), "second");
  SerialFileWrites::WriteInBackground(path, "third", nullptr);
  SerialFileWrites::WriteInBackground(path, "fourth", nullptr);
  engine.DrainWorkers();
  EXPECT_EQ(Read(path), "fourth");
  ASSERT_TRUE(SerialFileWrites::Write(path, "fifth"));
  EXPECT_EQ(Read(path), "fifth");
}

TEST(SerialFileWritesTest, AFailedBackgroundSaveIsReportedOnTheMainThreadAndAWaitingFrameWaitsForIt) {
  TempDir dir;
  ASSERT_TRUE(FileSystem::WriteFileAtomic(dir / "file", std::string_view("x")));
  const auto path = dir / "file" / "record.json";  // under a regular file: cannot be written
  Engine engine;
  engine.SetLockstep(true);
  std::string reported;
  std::thread::id reportedOn;
  SerialFileWrites::WriteInBackground(path, "text", [&](const std::string& error) {
    reported = error.empty() ? "<no reason>" : error;
    reportedOn = std::this_thread::get_id();
  });
  engine.Step(1.0f / 60);  // waits for the save, then runs what it posted
  EXPECT_FALSE(reported.empty());
  EXPECT_EQ(reportedOn, std::this_thread::get_id());
  EXPECT_FALSE(FileSystem::IsFile(path));
}

TEST(SerialFileWritesTest, WithoutAnEngineABackgroundSaveIsWrittenAtOnce) {
  TempDir dir;
  const auto path = dir / "sub" / "record.json";
  bool failed = false;
  SerialFileWrites::WriteInBackground(path, "now", [&](const std::string&) { failed = true; });
  EXPECT_FALSE(failed);
  EXPECT_EQ(Read(path), "now");
}

}  // namespace
