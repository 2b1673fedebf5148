// [Databases] damaged and locked database files: a damaged file set aside and made anew gives its
// descriptors back however often, and a store waiting for a lock held elsewhere holds up no frame.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "framework/core/storage/MavoDatabase.h"
#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/GameServiceDatabase.h"
#include "framework/gameservices/GameServicePackage.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/sqlite/SqliteDatabase.h"

namespace mavo::sdk::framework {
namespace {

using gameservices::Achievements;
using gameservices::GameServiceDatabase;
using gameservices::GameServicePackage;

std::size_t OpenFileDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

class DatabaseFaultsTest : public FrameworkTest {
 protected:
  // Each frame waits for the database's answers.
  DatabaseFaultsTest() { engine.SetLockstep(true); }

  template <class T>
  bool Finish(const engine::Task<T>& task) {
    for (int i = 0; i < 60 && !task.IsCompleted(); ++i) engine.Step(1.0f / 60);
    return task.IsCompleted();
  }
  static std::shared_ptr<GameServicePackage> Build() {
    return GameServicePackage::Builder().UseLocalAchievements(Achievements::AllAchievements()).Build();
  }

  struct Damage {
    const char* name;
    std::string bytes;
  };
  // Files a damaged or foreign write leaves where a database belongs.
  static std::vector<Damage> Damages() {
    std::string badHeader("SQLite format 3", 16);
    badHeader += std::string(4096 - badHeader.size(), '\xff');
    return {{"not a database", std::string(4096, 'x')}, {"a database header over garbage", badHeader}};
  }
  static void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
};

// Each failed open used to keep its file open, until saves failed for want of descriptors; a
// damaged file is now set aside and the database made anew, however often, keeping none either.
TEST_F(DatabaseFaultsTest, DamagedFilesSetAsideAgainAndAgainKeepNoDescriptor) {
  constexpr int kAttempts = 50;
  const std::function<storage::AppDatabase&()> stores[] = {
      [] { return std::ref(*GameServiceDatabase::Instance()); },
      [] { return std::ref<storage::AppDatabase>(storage::MavoDatabase::Instance()); },
  };
  for (const Damage& damage : Damages()) {
    for (const auto& store : stores) {
      storage::AppDatabase& db = store();
      SCOPED_TRACE(db.DbName() + ": " + damage.name);
      const auto attempt = [&] {
        if (auto open = db.GetDatabase()) {
          auto closed = open->Close();
          if (!Finish(closed)) return false;
          db.Forget();
        }
        Write(db.GetDatabasePath(), damage.bytes);
        auto opened = db.InitDatabase();
        return Finish(opened) && !opened.IsFaulted() && db.GetDatabase() != nullptr;
      };
      ASSERT_TRUE(attempt()) << "the first attempt starts what stays (the database thread)";
      const std::size_t before = OpenFileDescriptors();
      for (int i = 0; i < kAttempts; ++i) ASSERT_TRUE(attempt()) << i;
      EXPECT_EQ(OpenFileDescriptors(), before);
    }
  }
}

// The store's work runs on the database thread: while another connection holds the write lock,
// frames go on and the call waits for its turn, then lands.
TEST_F(DatabaseFaultsTest, AStoreWaitingForALockHeldElsewhereHoldsUpNoFrame) {
  auto package = Build();
  auto first = package->Increment(Achievements::Perseverance_I, 1);
  ASSERT_TRUE(Finish(first) && first.Result());

  platform::sqlite::SqliteDatabase other(GameServiceDatabase::Instance()->GetDatabasePath());
  other.ExecFixed("BEGIN EXCLUSIVE");
  // The app's loop: a frame waits for no database answer.
  engine.SetLockstep(false);
  auto waiting = package->Increment(Achievements::Perseverance_I, 1);
  const auto framesBefore = engine.Time().frameCount;
  const double timeBefore = engine.Time().time;
  engine.RunFrames(30, 1.0f / 60);
  EXPECT_EQ(engine.Time().frameCount, framesBefore + 30);
  EXPECT_NEAR(engine.Time().time - timeBefore, 0.5, 1e-4);
  EXPECT_FALSE(waiting.IsCompleted()) << "the call waits for the lock off the frame loop";

  other.ExecFixed("COMMIT");
  engine.SetLockstep(true);
  ASSERT_TRUE(Finish(waiting));
  EXPECT_TRUE(waiting.Result()) << "the write lands once the lock is let go";
  auto record = package->GetLocalRecord("Perseverance_I");
  ASSERT_TRUE(Finish(record));
  ASSERT_TRUE(record.Result());
  EXPECT_EQ(record.Result()->progress, 2);
}

}  // namespace
}  // namespace mavo::sdk::framework
