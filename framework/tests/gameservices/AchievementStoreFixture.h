#pragma once
// What the achievement-store tests share: the engine in lockstep (each frame waits for the
// database's answers), tasks run to their end on the frame clock, and files of the achievement
// database written as earlier builds or damaged writes left them.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <string>

#include "engine/core/Async.h"
#include "framework/core/log/Log.h"
#include "framework/gameservices/GameServiceDatabase.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/sqlite/SqliteDatabase.h"

namespace mavo::sdk::framework::gameservices::testing {

class AchievementStoreTest : public FrameworkTest {
 protected:
  AchievementStoreTest() { engine.SetLockstep(true); }

  // Frames until the task ends; a task still running after 60 frames fails the test.
  template <class T>
  bool Finish(const engine::Task<T>& task) {
    for (int i = 0; i < 60 && !task.IsCompleted(); ++i) engine.Step(1.0f / 60);
    EXPECT_TRUE(task.IsCompleted());
    return task.IsCompleted();
  }
  // The task's result (it must succeed).
  template <class T>
  T Run(engine::Task<T> task) {
    if (!Finish(task)) return T{};
    if (task.IsFaulted()) {
      ADD_FAILURE() << engine::DescribeException(task.Exception());
      return T{};
    }
    return task.Result();
  }
  void Run(engine::Task<void> task) {
    if (Finish(task) && task.IsFaulted()) ADD_FAILURE() << engine::DescribeException(task.Exception());
  }
  // The message of the error the task failed with; "" when it succeeded.
  template <class T>
  std::string Failure(const engine::Task<T>& task) {
    if (!Finish(task) || !task.IsFaulted()) return "";
    try {
      std::rethrow_exception(task.Exception());
    } catch (const std::exception& e) {
      return e.what();
    }
  }

  static std::shared_ptr<GameServiceDatabase> Db() { return GameServiceDatabase::Instance(); }
  static std::filesystem::path DatabaseFile() { return Db()->GetDatabasePath(); }
  void Open() { Run(Db()->InitDatabase()); }

  // A file as the builds before version 2 left it: the table without indexes, keys "local/<id>".
  static void WriteVersion1File(const char* rows) {
    std::filesystem::create_directories(DatabaseFile().parent_path());
    platform::sqlite::SqliteDatabase old(DatabaseFile());
    old.ExecFixed(
        "CREATE TABLE achievements (key TEXT PRIMARY KEY,plid TEXT NOT NULL DEFAULT '',uid TEXT NOT NULL DEFAULT '',"
        "pvd TEXT NOT NULL DEFAULT '',aid TEXT NOT NULL DEFAULT '',pfm TEXT NOT NULL DEFAULT '',"
        "ttl TEXT NOT NULL DEFAULT '',des TEXT NOT NULL DEFAULT '',typ INTEGER NOT NULL DEFAULT 0,"
        "hid INTEGER NOT NULL DEFAULT 0,pts INTEGER NOT NULL DEFAULT 0,prog INTEGER NOT NULL DEFAULT 0,"
        "tgt INTEGER NOT NULL DEFAULT 1,ulk INTEGER NOT NULL DEFAULT 0,syn INTEGER NOT NULL DEFAULT 0,"
        "upd INTEGER NOT NULL DEFAULT 0,meta TEXT NOT NULL DEFAULT '');");
    old.ExecFixed(rows);
    old.ExecFixed("PRAGMA user_version = 1;");
  }
  // Runs fixed statements on the file through a connection of its own.
  static void Exec(const char* sql) {
    platform::sqlite::SqliteDatabase other(DatabaseFile());
    other.ExecFixed(sql);
  }
  // Whether a log line of the tag holds the text.
  static bool Logged(const std::string& tag, const std::string& text) {
    for (const auto& record : Log::DumpRecords())
      if (record.Tag() == tag && record.Message().find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace mavo::sdk::framework::gameservices::testing
