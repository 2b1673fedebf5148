/*
 * Tests how StorageTool keeps records and texts in files, and how loading copes with cut, damaged
 * or foreign data. A record class lists its members in DescribeRecord; the schema turns an object
 * into an NrbfDocument, NrbfWriter makes the bytes, and a worker writes them to a file named after
 * the record. Saving returns before the file is written, so a test that looks at the file itself
 * must call DrainWorkers first, while a load through StorageTool also sees saves still on their
 * way. Failures show up as a false result and a tagged log line, which the tests count.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "game/foundation/NrbfReader.h"
#include "game/foundation/NrbfWriter.h"
#include "game/foundation/StorageTool.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

using engine::LogLevel;

// On is 7 and not 1, so a round trip has to keep the real value and not just zero or nonzero.
enum class Mode : int { Off = 0, On = 7 };

// A record used inside another one, both as a plain member and as a list item. The defaulted
// comparison lets the tests compare whole records at once.
struct TestPic {
  std::string id;
  int diff = 0;
  bool operator==(const TestPic&) const = default;
  static void DescribeRecord(RecordSchema<TestPic>& schema) {
    schema.Name("TestPic").Field("id", &TestPic::id).Field("diff", &TestPic::diff);
  }
};

// Every field kind the stored records use, private fields included.
class TestRecord {
 public:
  std::string _name = "Player";
  int _gold = 10;
  bool _noAD = false;
  std::int64_t _big = 0;
  std::uint8_t _small = 0;
  double _ratio = 0;
  float _volume = 0;
  Mode _mode = Mode::Off;
  DateTime _lastGameTime;
  std::vector<std::string> _purchasedAtlas;
  std::vector<int> _scores;
  TestPic _pic;
  std::vector<TestPic> _pics;
  std::optional<TestPic> _maybe;
  std::vector<std::vector<int>> _grid;
  int Secret() const { return _secret; }
  void SetSecret(int v) { _secret = v; }
  bool operator==(const TestRecord&) const = default;

  // The strings are the member names that go into the file, so changing one affects files already
  // written. A new member has to be added here too, or it is neither saved nor loaded. As a static
  // member, the function can also reach the private _secret.
  static void DescribeRecord(RecordSchema<TestRecord>& schema) {
    schema.Name("TestRecord")
        .Field("_name", &TestRecord::_name)
        .Field("_gold", &TestRecord::_gold)
        .Field("_noAD", &TestRecord::_noAD)
        .Field("_big", &TestRecord::_big)
        .Field("_small", &TestRecord::_small)
        .Field("_ratio", &TestRecord::_ratio)
        .Field("_volume", &TestRecord::_volume)
        .Field("_mode", &TestRecord::_mode)
        .Field("_lastGameTime", &TestRecord::_lastGameTime)
        .Field("_purchasedAtlas", &TestRecord::_purchasedAtlas)
        .Field("_scores", &TestRecord::_scores)
        .Field("_pic", &TestRecord::_pic)
        .Field("_pics", &TestRecord::_pics)
        .Field("_maybe", &TestRecord::_maybe)
        .Field("_grid", &TestRecord::_grid)
        .Field("_secret", &TestRecord::_secret);
  }

 private:
  int _secret = 0;
};

// Sets no name in its schema, so the class name is used: its file and the error message below both
// say OtherRecord.
struct OtherRecord {
  int level = 1;
  static void DescribeRecord(RecordSchema<OtherRecord>& schema) { schema.Field("level", &OtherRecord::level); }
};

// Small enough for the test to spell out its whole file byte by byte.
struct Small {
  int a = 5;
  std::string s = "hi";
  static void DescribeRecord(RecordSchema<Small>& schema) { schema.Name("Small").Field("a", &Small::a).Field("s", &Small::s); }
};

// Gives every member a value other than its default, so that one lost on the way shows up in the
// comparison. Several sit at awkward spots: 200 does not fit a signed byte, -(1 << 40) does not
// fit 32 bits, the name is not ASCII, and there is an empty string and an empty inner list. The
// fractions are exact in binary, so they can be compared with ==.
TestRecord FullRecord() {
  TestRecord r;
  r._name = "名字 ünïcode";
  r._gold = -250;
  r._noAD = true;
  r._big = -(std::int64_t{1} << 40);
  r._small = 200;
  r._ratio = 0.125;
  r._volume = 0.5f;
  r._mode = Mode::On;
  r._lastGameTime = DateTime::FromCivil(2024, 3, 5, 17, 8, 9, DateTimeKind::Local);
  r._purchasedAtlas = {"atlas_1", "", "atlas_3"};
  r._scores = {3, 1, 4, 1, 5};
  r._pic = {"5_0001", 5};
  r._pics = {{"7_0002", 7}, {"9_0003", 9}};
  r._maybe = TestPic{"maybe", 1};
  r._grid = {{1, 2}, {}, {3}};
  r.SetSecret(99);
  return r;
}

class StorageToolTest : public testing::FoundationTest {
 protected:
  engine::LogCapture log;

  // Must follow the naming used by StorageTool, since planted files are found only under the same
  // name.
  std::filesystem::path FileOf(const std::string& name) { return dir / (name + "_RELEASE.data"); }
  // Saves, waits for the worker and returns the file's bytes. The wait is needed because the file
  // may not exist before it, and the result is dereferenced without a check.
  engine::Bytes Saved(const TestRecord& record) {
    StorageTool::SaveClassToLocal(record);
    engine.DrainWorkers();
    return *engine::FileSystem::ReadBytes(FileOf("TestRecord"));
  }
  // A plain write: planted files need no crash safety, and thousands are planted.
  void Plant(const std::string& name, const engine::Bytes& bytes) {
    std::ofstream out(FileOf(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good());
  }
  // Counts since the log was last cleared, so a test with several cases clears it before each.
  int ReadFailures() const { return log.Count(StorageTool::kLoadFailedTag); }
};

TEST_F(StorageToolTest, ARecordRoundTripsEveryFieldKindThroughItsFile) {
  TestRecord saved = FullRecord();
  StorageTool::SaveClassToLocal(saved);
  engine.DrainWorkers();
  ASSERT_TRUE(engine::FileSystem::IsFile(FileOf("TestRecord")));

  TestRecord loaded;
  ASSERT_TRUE(StorageTool::LoadClassFromLocal(loaded));
  EXPECT_EQ(loaded, saved);
  EXPECT_EQ(loaded.Secret(), 99);
  EXPECT_EQ(loaded._lastGameTime.Kind(), DateTimeKind::Local);
  EXPECT_TRUE(log.Contains(LogLevel::Info, std::string("[") + StorageTool::kLoadTag + "]::" + FileOf("TestRecord").string()));
  EXPECT_EQ(ReadFailures(), 0);
}

TEST_F(StorageToolTest, TheFileIsOneBinaryRecordStream) {
  StorageTool::SaveClassToLocal(Small{});
  engine.DrainWorkers();
  auto bytes = *engine::FileSystem::ReadBytes(FileOf("Small"));
  std::string library = NrbfWriter::kLibraryName;
  engine::Bytes expected = {0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0,  // header, root 1
                            0x0C, 2, 0, 0, 0, static_cast<std::uint8_t>(library.size())};     // library 2
  expected.insert(expected.end(), library.begin(), library.end());
  const engine::Bytes rest = {
      0x05, 1, 0, 0, 0, 5, 'S', 'm', 'a', 'l', 'l', 2, 0, 0, 0, 1, 'a', 1, 's',  // class, two members
      0x00, 0x01, 0x08, 2, 0, 0, 0,                                             // Int32, String; library 2
      5, 0, 0, 0,                                                               // a
      0x06, 3, 0, 0, 0, 2, 'h', 'i',                                            // s
      0x0B};
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(bytes, expected);
}

TEST_F(StorageToolTest, ANeverSavedRecordLoadsAsFalseSilently) {
  TestRecord model;
  // Differs from the default of 10, so the check below shows that the model was not touched at
  // all.
  model._gold = 123;
  EXPECT_FALSE(StorageTool::LoadClassFromLocal(model));
  EXPECT_EQ(model._gold, 123);
  // Having no file yet is normal for a new player, so it must not be logged as a failure.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StorageToolTest, AShorterSaveReplacesTheWholeFile) {
  TestRecord record = FullRecord();
  auto first = Saved(record);
  record._scores.clear();
  record._pics.clear();
  auto second = Saved(record);
  // The old file was longer; if its tail stayed behind the new content, the size would not go
  // down.
  EXPECT_LT(second.size(), first.size());
  TestRecord loaded;
  ASSERT_TRUE(StorageTool::LoadClassFromLocal(loaded));
  EXPECT_TRUE(loaded._scores.empty());
  EXPECT_TRUE(loaded._pics.empty());
}

TEST_F(StorageToolTest, EveryCutOfAFileLoadsAsAFailure) {
  auto bytes = Saved(FullRecord());
  int failures = 0;
  // Tries each length from 0 to one byte short of the whole, so every cut has to be noticed, even
  // one that loses only the end marker.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    TestRecord model;
    model._gold = 1;
    if (!StorageTool::ReadClassFromBytes(std::span(bytes.data(), length), model)) ++failures;
    // The saved value is -250 and the default 10, so a 1 that stays means that a failed read
    // writes nothing into the model, not even the members it had already got through.
    EXPECT_EQ(model._gold, 1);
  }
  EXPECT_EQ(failures, static_cast<int>(bytes.size()));
  EXPECT_EQ(ReadFailures(), failures);

  // The same through the file itself.
  log.Clear();
  Plant("TestRecord", engine::Bytes(bytes.begin(), bytes.end() - 9));
  TestRecord model;
  EXPECT_FALSE(StorageTool::LoadClassFromLocal(model));
  EXPECT_EQ(ReadFailures(), 1);
  // A file that cannot be read is left where it is, not deleted.
  EXPECT_TRUE(engine::FileSystem::IsFile(FileOf("TestRecord")));
}

// Hand-made streams: the header, the library, then the given records, then the end.
engine::Bytes Stream(const engine::Bytes& body) {
  // The header names object 1 as the root, which is why the bodies below give their first object
  // the id 1.
  engine::Bytes bytes = {0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0x0C, 2, 0, 0, 0, 1, 'L'};
  bytes.insert(bytes.end(), body.begin(), body.end());
  bytes.push_back(0x0B);
  return bytes;
}

TEST_F(StorageToolTest, HostileOrForeignFilesLoadAsFailures) {
  const std::string process = "System.Diagnostics.Process";
  engine::Bytes foreign = {0x05, 1, 0, 0, 0, static_cast<std::uint8_t>(process.size())};
  foreign.insert(foreign.end(), process.begin(), process.end());
  foreign.insert(foreign.end(), {0, 0, 0, 0, 2, 0, 0, 0});
  struct Case {
    const char* name;
    engine::Bytes bytes;
  };
  // Sizes are little-endian: FF FF FF 7F is 2,147,483,647 and four times FF is -1. The string
  // length uses seven bits a byte, so FF FF FF FF 07 also comes to 2,147,483,647, with a single
  // letter behind it. A reader that reserved memory by such numbers would ask for gigabytes before
  // noticing that the data had ended.
  const std::vector<Case> cases = {
      {"a class the store does not know", foreign},
      {"a huge string length",
       Stream({0x05, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'T'})},
      {"a huge member count",
       Stream({0x05, 1, 0, 0, 0, 10, 'T', 'e', 's', 't', 'R', 'e', 'c', 'o', 'r', 'd', 0xFF, 0xFF, 0xFF, 0x7F})},
      {"a huge array length", Stream({0x0F, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0x08})},
      {"a negative array length", Stream({0x11, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"a run of nulls longer than its array", Stream({0x10, 1, 0, 0, 0, 2, 0, 0, 0, 0x0E, 0xFF, 0xFF, 0, 0})},
      {"an unknown record", Stream({0x63})},
      {"no header", engine::Bytes{0x0B}},
      {"an empty file", engine::Bytes{}},
  };
  for (const auto& c : cases) {
    log.Clear();
    Plant("TestRecord", c.bytes);
    TestRecord model;
    EXPECT_FALSE(StorageTool::LoadClassFromLocal(model)) << c.name;
    EXPECT_EQ(model, TestRecord{}) << c.name;
    // Exactly one line for each load, so a failure is not reported again at every level it passes
    // through.
    EXPECT_EQ(ReadFailures(), 1) << c.name;
  }
}

TEST_F(StorageToolTest, AFileOfAnotherRecordClassLoadsAsAFailure) {
  StorageTool::SaveClassToLocal(OtherRecord{});
  engine.DrainWorkers();
  // Now the file name fits and only the class name inside is wrong, so the load has to compare the
  // name in the stream with the record asked for.
  std::filesystem::rename(FileOf("OtherRecord"), FileOf("TestRecord"));
  TestRecord model;
  EXPECT_FALSE(StorageTool::LoadClassFromLocal(model));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "the file holds OtherRecord, not TestRecord"));
}

TEST_F(StorageToolTest, BadSizesInsideAValidStreamLoadAsFailures) {
  TestRecord record;
  record._scores = {1, 2, 3};
  NrbfDocument doc;
  // Builds the document by hand so that it can be altered before writing. The stream stays well
  // formed, and the mistake can be noticed only when the list is rebuilt.
  doc.rootId = RecordSchema<TestRecord>::Get().AddTo(doc, record);
  for (auto& [id, node] : doc.nodes) {
    // The second value of a list is its size. It becomes 4 while the array behind it holds three
    // items. Only _scores matches, since _grid is empty in a default record and has no inner
    // lists.
    if (node.className.rfind("System.Collections.Generic.List`1[[System.Int32", 0) == 0) node.values[1].integer = 4;
  }
  Plant("TestRecord", NrbfWriter::Write(doc));
  TestRecord model;
  EXPECT_FALSE(StorageTool::LoadClassFromLocal(model));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "a list size beyond its items"));
}

TEST_F(StorageToolTest, DamagedBytesNeverCrashTheReader) {
  auto bytes = Saved(FullRecord());
  // A fixed seed: the standard fixes this generator's sequence, so a failing round can be
  // repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 400; ++round) {
    engine::Bytes damaged = bytes;
    int flips = 1 + static_cast<int>(random() % 4);
    // One to four bytes are overwritten. A draw may hit the same place twice or repeat the old
    // value, so a round can change fewer and may still load.
    for (int i = 0; i < flips; ++i) damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
    TestRecord model;
    std::string error;
    // A refused stream must come with a reason.
    if (!NrbfReader::Read(damaged, &error)) EXPECT_FALSE(error.empty());
    StorageTool::ReadClassFromBytes(damaged, model);  // either outcome, never a crash
  }
}

TEST_F(StorageToolTest, ASaveInterruptedBeforeItsRenameLeavesThePreviousRecord) {
  TestRecord record = FullRecord();
  // Puts a good record in place first, with _gold at -250; the next save is the one that fails.
  Saved(record);
  // The new content is written under another name and renamed at the end. Failing that last step
  // leaves the old file as it was.
  engine::FileSystem::InjectWriteFault(engine::WriteFault::Rename, dir.Path());
  record._gold = 1;
  StorageTool::SaveClassToLocal(record);
  engine.DrainWorkers();
  EXPECT_EQ(log.Count(StorageTool::kSaveFailedTag), 1);
  engine::FileSystem::ClearWriteFault();

  TestRecord loaded;
  ASSERT_TRUE(StorageTool::LoadClassFromLocal(loaded));
  // The old value also shows that the failed save is no longer held as pending, or the load would
  // have returned its 1.
  EXPECT_EQ(loaded._gold, -250);

  StorageTool::SaveClassToLocal(record);  // a later save goes through
  engine.DrainWorkers();
  ASSERT_TRUE(StorageTool::LoadClassFromLocal(loaded));
  EXPECT_EQ(loaded._gold, 1);
}

TEST_F(StorageToolTest, SavesOfOneFrameAllCompleteInOrder) {
  TestRecord record;
  // Forty saves in one go, two record classes in turn, so the order has to hold for each file
  // while the other's writes lie in between.
  for (int i = 1; i <= 20; ++i) {
    record._gold = i;
    StorageTool::SaveClassToLocal(record);
    StorageTool::SaveClassToLocal(OtherRecord{i});
  }
  TestRecord inFlight;
  ASSERT_TRUE(StorageTool::LoadClassFromLocal(inFlight));  // sees the newest save, written or not
  EXPECT_EQ(inFlight._gold, 20);
  engine.DrainWorkers();
  EXPECT_EQ(StorageTool::PendingWriteCount(), 0u);
  TestRecord loaded;
  OtherRecord other;
  ASSERT_TRUE(StorageTool::LoadClassFromLocal(loaded));
  ASSERT_TRUE(StorageTool::LoadClassFromLocal(other));
  EXPECT_EQ(loaded._gold, 20);
  EXPECT_EQ(other.level, 20);
  EXPECT_EQ(log.Count(StorageTool::kSaveFailedTag), 0);
}

// A load while the worker writes the same file sees the save being written, never the file's
// older content: each round saves a new value and reads it back at once.
TEST_F(StorageToolTest, ALoadDuringAWriteSeesTheSaveBeingWritten) {
  TestRecord record;
  // Counts failed loads and old values alike. Such a race shows up only now and then, hence the
  // many rounds, and a single check at the end replaces thousands of messages.
  int stale = 0;
  for (int i = 1; i <= 3000; ++i) {
    record._gold = i;
    StorageTool::SaveClassToLocal(record);
    // There is no wait for the worker before this load, so it can fall before, during or after the
    // write.
    TestRecord loaded;
    if (!StorageTool::LoadClassFromLocal(loaded) || loaded._gold != i) ++stale;
  }
  engine.DrainWorkers();
  EXPECT_EQ(stale, 0);
}

TEST_F(StorageToolTest, TextsFileNamesAndDeletion) {
  StorageTool::SaveFileToLocal("Notes", "some text");
  engine.DrainWorkers();
  std::string text;
  ASSERT_TRUE(StorageTool::LoadFileFromLocal("Notes", text));
  EXPECT_EQ(text, "some text");
  EXPECT_TRUE(StorageTool::FileExtsts("Notes"));
  // A name that leads out of the storage folder finds nothing, both here and in the load below.
  EXPECT_FALSE(StorageTool::FileExtsts("../Notes"));
  EXPECT_FALSE(StorageTool::LoadFileFromLocal("../../etc/passwd", text));

  Saved(TestRecord{});
  std::string name;
  // Read as text, the file of a class record gives the name of its class instead of its content.
  ASSERT_TRUE(StorageTool::LoadFileFromLocal("TestRecord", name));
  EXPECT_EQ(name, "TestRecord");
  // The object only tells which class is meant; its values play no part. ClearLocalData below gets
  // the class as a template argument instead. Both have removed the file by the time they return,
  // with no wait for a worker.
  StorageTool::DeleteLocal(TestRecord{});
  EXPECT_FALSE(StorageTool::FileExtsts("TestRecord"));
  StorageTool::SaveClassToLocal(OtherRecord{});
  engine.DrainWorkers();
  StorageTool::ClearLocalData<OtherRecord>();
  EXPECT_FALSE(StorageTool::FileExtsts("OtherRecord"));
}

}  // namespace
}  // namespace game
