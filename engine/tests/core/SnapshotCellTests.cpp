/*
 * Drives a cell that holds a shared pointer to a constant value: Publish swaps the pointer, and
 * Read hands out a raw pointer whose value the reading thread keeps alive. The tests move from
 * plain reads and empty cells, through how long a replaced value lives, to three readers racing
 * one publisher.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/SnapshotCell.h"

using engine::SnapshotCell;

namespace {
std::shared_ptr<const std::string> Text(const char* text) { return std::make_shared<const std::string>(text); }
}  // namespace

TEST(SnapshotCell, AReadSeesEachPublishAndCellsOfOneTypeKeepTheirOwnValues) {
  SnapshotCell<std::string> first(Text("a"));
  SnapshotCell<std::string> second(Text("x"));
  SnapshotCell<std::string> empty;
  EXPECT_EQ(*first.Read(), "a");
  EXPECT_EQ(*second.Read(), "x");
  EXPECT_EQ(empty.Read(), nullptr);
  first.Publish(Text("b"));
  EXPECT_EQ(*first.Read(), "b");
  EXPECT_EQ(*second.Read(), "x");
  EXPECT_EQ(*first.Load(), "b");
  first.Publish(nullptr);
  EXPECT_EQ(first.Read(), nullptr);
  // A cell made where another stood never answers with the other's kept value.
  auto made = std::make_unique<SnapshotCell<std::string>>(Text("old"));
  EXPECT_EQ(*made->Read(), "old");
  made.reset();
  made = std::make_unique<SnapshotCell<std::string>>(Text("new"));
  EXPECT_EQ(*made->Read(), "new");
}

TEST(SnapshotCell, AValueInUseOutlivesItsReplacementAndOneNestedRead) {
  SnapshotCell<std::string> cell(Text("first"));
  // The weak pointer watches the value without extending its life. Load's temporary is gone by the
  // end of this statement, so from here the value lives through the cell and through what this
  // thread has read.
  std::weak_ptr<const std::string> firstAlive = cell.Load();
  const std::string* inUse = cell.Read();
  cell.Publish(Text("second"));
  EXPECT_FALSE(firstAlive.expired()) << "this thread still holds what it read";
  EXPECT_EQ(*cell.Read(), "second");
  EXPECT_EQ(*inUse, "first") << "the read one before stays alive";
  cell.Publish(Text("third"));
  EXPECT_EQ(*cell.Read(), "third");
  EXPECT_TRUE(firstAlive.expired()) << "two reads on, the first value is let go";
}

TEST(SnapshotCell, ReadersOnOtherThreadsSeeOnlyWholePublishedValues) {
  SnapshotCell<std::vector<int>> cell(std::make_shared<const std::vector<int>>(64, 0));
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const std::vector<int>& values = *cell.Read();
        // Every published vector holds 64 equal numbers, so an element unlike the first would mean
        // two publishes were mixed; each such element adds one to the count.
        for (int v : values) torn += v != values.front();
      }
    });
  }
  for (int i = 1; i <= 2000; ++i) cell.Publish(std::make_shared<const std::vector<int>>(64, i));
  stop = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(*cell.Read(), std::vector<int>(64, 2000));
}
