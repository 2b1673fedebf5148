// [SqlitePlugin] the SQLite plug-in on the Java side: its methods and typed answers, bound
// arguments, error codes, statements waiting for another caller's transaction, recovered
// connections and the forced rollback.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/CurrentThread.h"
#include "engine/core/ResetRegistry.h"
#include "engine/testing/TempDir.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaProxy.h"
#include "platform/native/JavaStandardLibrary.h"
#include "platform/sqliteplugin/SqlitePluginLibrary.h"

namespace platform::sqliteplugin {
namespace {

using native::JavaClass;
using native::JavaObject;
using native::JavaProxy;
using native::JavaValue;
namespace jdk = native::jdk;

// One answer as the callback saw it.
struct Answer {
  // Result is also the default, so the empty Answer that At returns after a timeout reads as a
  // result with a null value; At has failed the test by then.
  enum class Kind { Result, Error, NotImplemented } kind = Kind::Result;
  JavaValue value;  // the result, or the error's details
  std::string code, message, thread;

  std::string Text() const { return jdk::ToString(value); }
  bool IsError(const std::string& expected) const { return kind == Kind::Error && code == expected; }
};

// Collects answers that arrive on the plug-in's thread while the test thread waits for them. The
// methods take _mutex and hand out copies, so callers hold nothing that a later answer could
// change. Answers are keyed by call index because calls can be answered in another order than they
// were sent.
class Answers {
 public:
  void Add(std::size_t index, Answer answer) {
    {
      std::lock_guard lock(_mutex);
      // If a call is answered twice, emplace keeps the first answer but _order still gets a second
      // entry, so the double answer shows in Order and not in Count.
      _answers.emplace(index, std::move(answer));
      _order.push_back(index);
    }
    _signal.notify_all();
  }
  // The answer of the call with that index (from 0), waiting for it.
  Answer At(std::size_t index) {
    std::unique_lock lock(_mutex);
    // The predicate is checked before the first sleep, so an answer that came before At was called
    // is found at once. The limit turns a call that is never answered into a failed test instead
    // of a hang.
    const bool arrived = _signal.wait_for(lock, std::chrono::seconds(10), [&] { return _answers.count(index) > 0; });
    EXPECT_TRUE(arrived) << "no answer for call " << index;
    return arrived ? _answers.at(index) : Answer{};
  }
  std::size_t Count() {
    std::lock_guard lock(_mutex);
    return _answers.size();
  }
  // The calls in the order they were answered.
  std::vector<std::size_t> Order() {
    std::lock_guard lock(_mutex);
    return _order;
  }

 private:
  std::mutex _mutex;
  std::condition_variable _signal;
  std::map<std::size_t, Answer> _answers;
  std::vector<std::size_t> _order;
};

// The callback of one call: it records which call it answers.
class Recorder : public JavaProxy {
 public:
  Recorder(std::shared_ptr<Answers> answers, std::size_t index) : JavaProxy(SqlitePluginLibrary::kCallbackInterface) {
    // The handlers capture by value: the shared pointer keeps the Answers alive for a late
    // callback, and the index ties the answer to its call. The thread's name is read inside the
    // handler, so it names the thread that delivered the answer.
    Implement("onResult", [=](const JavaValue& value) {
      answers->Add(index, {Answer::Kind::Result, value, "", "", engine::CurrentThread::Name()});
    });
    Implement("onError", [=](const std::optional<std::string>& code, const std::optional<std::string>& message,
                             const JavaValue& details) {
      answers->Add(index, {Answer::Kind::Error, details, code.value_or(""), message.value_or(""), engine::CurrentThread::Name()});
    });
    Implement("onNotImplemented", [=] {
      answers->Add(index, {Answer::Kind::NotImplemented, {}, "", "", engine::CurrentThread::Name()});
    });
  }
};

// Each test gets a new fixture, and with it a new plug-in, an empty answer list and indexes that
// start at 0. Send only posts a call, Call also waits for its answer, and Open is a Call that
// returns the connection's id.
class SqlitePluginTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetRegistry::ResetAll(); }
  void TearDown() override {
    plugin.Release();  // stops its thread before the registry goes
    engine::ResetRegistry::ResetAll();
  }

  // Sends a call; its answer is `answers->At(returned index)`.
  std::size_t Send(const std::string& method, std::vector<std::pair<JavaValue, JavaValue>> arguments) {
    // Calls made through Call and Open use up an index too, so tests that compare Count or Order
    // must include them.
    const std::size_t index = sent++;
    JavaObject call = JavaObject::New(SqlitePluginLibrary::kMethodCallClass, method, JavaValue(jdk::NewHashMap(arguments)));
    JavaObject result = JavaObject::New(SqlitePluginLibrary::kResultClass,
                                        JavaObject::ForProxy(std::make_shared<Recorder>(answers, index)));
    plugin.Call("invoke", call, result);
    return index;
  }
  // Blocks the test until the answer is there. A call that has to wait for a transaction must go
  // through Send, or the test could not go on to send the commit that lets it run.
  Answer Call(const std::string& method, std::vector<std::pair<JavaValue, JavaValue>> arguments) {
    return answers->At(Send(method, std::move(arguments)));
  }
  int32_t Open(const std::string& path, bool singleInstance = true) {
    Answer answer = Call("openDatabase", {{"path", path}, {"singleInstance", jdk::Box(singleInstance)}});
    EXPECT_EQ(answer.kind, Answer::Kind::Result) << answer.message;
    return Id(answer, "id");
  }
  // Finds an entry of the answer's map by name and unboxes it with intValue. A missing entry fails
  // the test but does not stop it: the caller goes on with 0.
  static int32_t Id(const Answer& answer, const char* key) {
    const auto entries = jdk::EntriesOf(answer.value.As<JavaObject>());
    for (const auto& [k, v] : *entries)
      if (k.As<std::string>() == key) return v.As<JavaObject>().Call<int32_t>("intValue");
    ADD_FAILURE() << "no " << key << " in " << answer.Text();
    return 0;
  }
  static JavaValue Args(std::vector<JavaValue> values) { return jdk::NewArrayList(std::move(values)); }

  engine::TempDir dir{"sqlite-plugin-test"};
  JavaObject plugin = JavaObject::New(
      SqlitePluginLibrary::kPluginClass,
      JavaClass::Find(native::EnginePlayer::kClassName).GetStatic<JavaObject>("currentActivity"));
  std::shared_ptr<Answers> answers = std::make_shared<Answers>();
  std::size_t sent = 0;
};

TEST_F(SqlitePluginTest, StatementsAnswerTypedValuesOnThePluginsOwnThread) {
  const std::filesystem::path file = dir / "missing" / "folder" / "app.db";
  const int32_t id = Open(file.string());
  EXPECT_TRUE(std::filesystem::exists(file)) << "the parent folder is created";

  EXPECT_EQ(Call("execute", {{"sql", "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT UNIQUE, score REAL)"},
                             {"id", jdk::Box(id)}})
                .value.IsNull(),
            true);
  Answer inserted = Call("insert", {{"sql", "INSERT INTO t (name, score) VALUES (?, ?)"},
                                    {"arguments", Args({JavaValue("ann"), jdk::Box(1.5)})},
                                    {"id", jdk::Box(id)}});
  EXPECT_EQ(jdk::ClassNameOf(inserted.value), "java.lang.Long");
  EXPECT_EQ(inserted.Text(), "1");
  EXPECT_EQ(inserted.thread, "SqlitePlugin");
  // The name ann is taken, so OR IGNORE skips the row. SQLite's last insert id is still 1 from the
  // call before; the null shows that this old id is not passed off as a new one.
  Answer ignored = Call("insert", {{"sql", "INSERT OR IGNORE INTO t (name) VALUES (?)"},
                                   {"arguments", Args({JavaValue("ann")})},
                                   {"id", jdk::Box(id)}});
  EXPECT_TRUE(ignored.value.IsNull()) << "no row inserted: no id";
  Call("insert", {{"sql", "INSERT INTO t (name, score) VALUES (?, ?)"},
                  {"arguments", Args({JavaValue("bob"), JavaValue()})},
                  {"id", jdk::Box(id)}});

  // true is bound as 1. The score of ann is 1.5, neither NULL nor below 1, while bob's NULL
  // matches, so one row changes. The integer 2 goes into a REAL column and reads back as 2.0.
  Answer changed = Call("update", {{"sql", "UPDATE t SET score = ? WHERE score IS NULL OR score < ?"},
                                   {"arguments", Args({jdk::Box(int32_t{2}), jdk::Box(true)})},
                                   {"id", jdk::Box(id)}});
  EXPECT_EQ(jdk::ClassNameOf(changed.value), "java.lang.Integer");
  EXPECT_EQ(changed.Text(), "1");

  Answer rows = Call("query", {{"sql", "SELECT id, name, score, NULL AS missing FROM t ORDER BY id"}, {"id", jdk::Box(id)}});
  EXPECT_EQ(jdk::ClassNameOf(rows.value), "java.util.HashMap");
  EXPECT_EQ(rows.Text(), "{columns=[id, name, score, missing], rows=[[1, ann, 1.5, null], [2, bob, 2.0, null]]}");
  // The map lists columns first and rows second, as its text above shows, so entries[1] holds the
  // rows and item 0 of it is ann's row. Small integers still arrive as Long.
  const auto entries = *jdk::EntriesOf(rows.value.As<JavaObject>());
  const auto firstRow = (*jdk::ItemsOf((*jdk::ItemsOf(entries[1].second.As<JavaObject>()))[0].As<JavaObject>()));
  EXPECT_EQ(jdk::ClassNameOf(firstRow[0]), "java.lang.Long");
  EXPECT_EQ(jdk::ClassNameOf(firstRow[2]), "java.lang.Double");

  EXPECT_TRUE(Call("closeDatabase", {{"id", jdk::Box(id)}, {"force", jdk::Box(false)}}).value.IsNull());
  EXPECT_TRUE(Call("query", {{"sql", "SELECT 1"}, {"id", jdk::Box(id)}}).IsError("sqlite_error"));
}

TEST_F(SqlitePluginTest, APackedQueryAnswersEveryCellInOneDirectBuffer) {
  const int32_t id = Open(":memory:");
  Answer rows = Call("query", {{"sql", "SELECT -2 AS n, 0.5 AS x, 'h\u00e9' AS t, NULL AS z, x'00ff' AS b UNION ALL "
                                       "SELECT 3, NULL, '', NULL, NULL"},
                               {"id", jdk::Box(id)},
                               {"packed", jdk::Box(true)}});
  ASSERT_EQ(rows.kind, Answer::Kind::Result) << rows.message;
  const auto entries = *jdk::EntriesOf(rows.value.As<JavaObject>());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(jdk::ToString(entries[0].second), "[n, x, t, z, b]");
  EXPECT_EQ(jdk::ToString(entries[1].second), "2") << "rowCount";
  EXPECT_EQ(jdk::ClassNameOf(entries[2].second), "java.nio.DirectByteBuffer");
  // Cells follow each other row by row without separators, so a reader needs the column count and
  // rowCount to find where a row ends. A cell starts with a type byte: 1 and 2 are followed by
  // eight bytes, 3 by a four-byte length and that many bytes, 0 by nothing. Numbers have their
  // lowest byte first. The literals give their length because a plain C string would end at the
  // first zero byte.
  const std::string expected = std::string("\x01\xfe\xff\xff\xff\xff\xff\xff\xff", 9) +    // -2
                               std::string("\x02\0\0\0\0\0\0\xe0\x3f", 9) +                // 0.5
                               std::string("\x03\x03\0\0\0h\xc3\xa9", 8) +                    // a text of 3 bytes
                               std::string("\0", 1) +                                           // null
                               std::string("\x03\x02\0\0\0\0\xff", 7) +                      // a blob's bytes
                               std::string("\x01\x03\0\0\0\0\0\0\0\0\x03\0\0\0\0\0\0", 17);  // 3, null, "", null, null
  EXPECT_EQ(*jdk::BufferView(entries[2].second.As<JavaObject>()), expected);
  // packed has to be a Boolean; a string is refused, neither read as true nor ignored.
  EXPECT_TRUE(Call("query", {{"sql", "SELECT 1"}, {"id", jdk::Box(id)}, {"packed", "yes"}}).IsError("bad_param"));
}

TEST_F(SqlitePluginTest, ArgumentsAreBoundNeverSplicedAndMustMatchTheStatement) {
  const int32_t id = Open(":memory:");
  Call("execute", {{"sql", "CREATE TABLE t (name TEXT)"}, {"id", jdk::Box(id)}});
  const std::string hostile = "x'); DROP TABLE t; --";
  Call("insert", {{"sql", "INSERT INTO t (name) VALUES (?)"}, {"arguments", Args({JavaValue(hostile)})}, {"id", jdk::Box(id)}});
  EXPECT_EQ(Call("query", {{"sql", "SELECT name FROM t"}, {"id", jdk::Box(id)}}).Text(), "{columns=[name], rows=[[" + hostile + "]]}");

  const struct {
    const char* what;
    std::string sql;
    JavaValue arguments;
  } refused[] = {
      {"too few arguments", "INSERT INTO t (name) VALUES (?)", Args({})},
      {"too many arguments", "SELECT 1", Args({jdk::Box(int32_t{1})})},
      {"an argument of no bindable type", "INSERT INTO t (name) VALUES (?)", Args({jdk::NewHashMap()})},
      {"arguments that are no list", "SELECT 1", JavaValue("1")},
      {"two statements", "SELECT 1; DROP TABLE t", JavaValue()},
  };
  for (const auto& c : refused) {
    Answer answer = Call("query", {{"sql", c.sql}, {"arguments", c.arguments}, {"id", jdk::Box(id)}});
    EXPECT_TRUE(answer.IsError("bad_param")) << c.what << ": " << answer.code << " " << answer.message;
  }
  // The one row is the hostile text: neither refused INSERT added another, and the DROP TABLE
  // behind the first statement did not run, or the table would be gone.
  EXPECT_EQ(Call("query", {{"sql", "SELECT count(*) AS n FROM t"}, {"id", jdk::Box(id)}}).Text(), "{columns=[n], rows=[[1]]}");
}

TEST_F(SqlitePluginTest, FailuresAnswerTheirErrorCodes) {
  const int32_t id = Open(":memory:");
  const std::string readOnlyMissing = (dir / "absent.db").string();
  // bad_param answers a malformed call, such as a missing path or an id of the wrong type;
  // sqlite_error answers a well-formed one that fails in SQLite or names a connection or
  // transaction that does not exist.
  const struct {
    const char* what;
    std::string method;
    std::vector<std::pair<JavaValue, JavaValue>> arguments;
    const char* code;  // nullptr: not implemented
  } cases[] = {
      {"read-only open of a missing file", "openDatabase", {{"path", readOnlyMissing}, {"readOnly", jdk::Box(true)}}, "open_failed"},
      {"open without a path", "openDatabase", {}, "bad_param"},
      {"SQL that does not parse", "execute", {{"sql", "CREATE TABLE"}, {"id", jdk::Box(id)}}, "sqlite_error"},
      {"a statement without sql", "query", {{"id", jdk::Box(id)}}, "bad_param"},
      {"an unknown connection", "query", {{"sql", "SELECT 1"}, {"id", jdk::Box(int32_t{999})}}, "sqlite_error"},
      {"an id of the wrong type", "query", {{"sql", "SELECT 1"}, {"id", "1"}}, "bad_param"},
      {"a transaction id nothing opened", "query", {{"sql", "SELECT 1"}, {"id", jdk::Box(id)}, {"transactionId", jdk::Box(int32_t{42})}}, "sqlite_error"},
      {"an unknown method", "vacuumEverything", {}, nullptr},
  };
  for (const auto& c : cases) {
    Answer answer = Call(c.method, c.arguments);
    if (c.code) {
      EXPECT_TRUE(answer.IsError(c.code)) << c.what << ": " << answer.code << " " << answer.message;
    } else {
      EXPECT_EQ(answer.kind, Answer::Kind::NotImplemented) << c.what;
    }
  }
  Answer syntax = Call("execute", {{"sql", "SELEC 1"}, {"id", jdk::Box(id)}});
  EXPECT_EQ(syntax.Text(), "{sql=SELEC 1}") << "the details name the statement, never argument values";
  EXPECT_FALSE(std::filesystem::exists(readOnlyMissing));

  const std::string file = (dir / "ro.db").string();
  // A writable connection makes the file first, since a read-only open does not create one. The
  // second open carries no singleInstance entry and gets its own connection on the same file,
  // hence another id.
  const int32_t writable = Open(file, false);
  Call("execute", {{"sql", "CREATE TABLE t (a)"}, {"id", jdk::Box(writable)}});
  Answer readOnly = Call("openDatabase", {{"path", file}, {"readOnly", jdk::Box(true)}});
  const int32_t reader = Id(readOnly, "id");
  EXPECT_NE(reader, writable);
  EXPECT_TRUE(Call("insert", {{"sql", "INSERT INTO t (a) VALUES (1)"}, {"id", jdk::Box(reader)}}).IsError("sqlite_error"));
}

TEST_F(SqlitePluginTest, StatementsWithoutTheTransactionIdWaitUntilAnotherCallersTransactionEnds) {
  // The call indexes in this test are 0 open, 1 create, 2 begin, 3 outside, 4 closing, 5 inside, 6
  // commit and 7 stale.
  const int32_t id = Open((dir / "tx.db").string());
  Call("execute", {{"sql", "CREATE TABLE t (v INTEGER)"}, {"id", jdk::Box(id)}});
  // inTransactionChange set to true marks the statement that starts a transaction; execute then
  // answers a map with the transactionId instead of null.
  Answer begun = Call("execute", {{"sql", "BEGIN IMMEDIATE"}, {"id", jdk::Box(id)}, {"inTransactionChange", jdk::Box(true)}});
  const int32_t transaction = Id(begun, "transactionId");

  const std::size_t outside = Send("insert", {{"sql", "INSERT INTO t VALUES (1)"}, {"id", jdk::Box(id)}});
  const std::size_t closing = Send("closeDatabase", {{"id", jdk::Box(id)}, {"force", jdk::Box(false)}});
  const std::size_t inside = Send("insert", {{"sql", "INSERT INTO t VALUES (2)"}, {"id", jdk::Box(id)}, {"transactionId", jdk::Box(transaction)}});
  EXPECT_EQ(answers->At(inside).Text(), "1") << "the transaction's own statement runs at once";
  // Answered so far are open, create, begin and inside. Waiting for inside first gives the count
  // its meaning: it was sent after the two held calls and still overtook them.
  EXPECT_EQ(answers->Count(), 4u) << "the other caller's calls wait";

  const std::size_t commit = Send("execute", {{"sql", "COMMIT"}, {"id", jdk::Box(id)}, {"transactionId", jdk::Box(transaction)},
                                              {"inTransactionChange", jdk::Box(false)}});
  EXPECT_TRUE(answers->At(commit).value.IsNull());
  // The outside insert ran after the transaction's own, so it gets row id 2. Both held calls are
  // awaited before Order is read, or the list could still be short.
  EXPECT_EQ(answers->At(outside).Text(), "2");
  EXPECT_TRUE(answers->At(closing).value.IsNull());
  EXPECT_EQ(answers->Order(), (std::vector<std::size_t>{0, 1, 2, 5, 6, 3, 4})) << "waiting calls run after the commit, in their order";

  const std::size_t stale = Send("query", {{"sql", "SELECT 1"}, {"id", jdk::Box(id)}, {"transactionId", jdk::Box(transaction)}});
  EXPECT_TRUE(answers->At(stale).IsError("sqlite_error")) << "a closed database";
}

TEST_F(SqlitePluginTest, AReopenedConnectionInATransactionIsRecoveredAndTheForcedRollbackTakesBothForms) {
  const std::string file = (dir / "recover.db").string();
  const int32_t id = Open(file);
  Call("execute", {{"sql", "CREATE TABLE t (v INTEGER)"}, {"id", jdk::Box(id)}});
  // The force marker is either the string or -1. Both rounds use the same connection, so the first
  // rollback must really end its transaction, or the second BEGIN would fail.
  for (JavaValue force : {JavaValue("force"), JavaValue(jdk::Box(int32_t{-1}))}) {
    SCOPED_TRACE(jdk::ToString(force));
    const int32_t transaction =
        Id(Call("execute", {{"sql", "BEGIN EXCLUSIVE"}, {"id", jdk::Box(id)}, {"inTransactionChange", jdk::Box(true)}}),
           "transactionId");
    Call("insert", {{"sql", "INSERT INTO t VALUES (7)"}, {"id", jdk::Box(id)}, {"transactionId", jdk::Box(transaction)}});

    // The file is still open in the middle of a transaction. A single-instance open gives back
    // that connection under its old id and says so in two entries. Neither searched text contains
    // the other, so each entry is checked by itself.
    Answer reopened = Call("openDatabase", {{"path", file}, {"singleInstance", jdk::Box(true)}});
    EXPECT_EQ(Id(reopened, "id"), id);
    EXPECT_NE(reopened.Text().find("recovered=true"), std::string::npos) << reopened.Text();
    EXPECT_NE(reopened.Text().find("recoveredInTransaction=true"), std::string::npos) << reopened.Text();

    const std::size_t waiting = Send("query", {{"sql", "SELECT count(*) FROM t"}, {"id", jdk::Box(id)}});
    // The marker stands in for the transaction id, so a caller that no longer has the real id can
    // still end the transaction.
    Answer rolledBack = Call("execute", {{"sql", "ROLLBACK"}, {"id", jdk::Box(id)}, {"transactionId", force},
                                         {"inTransaction", jdk::Box(false)}});
    EXPECT_EQ(rolledBack.kind, Answer::Kind::Result) << rolledBack.message;
    // The insert of 7 was undone, so the count is 0 in both rounds.
    EXPECT_NE(answers->At(waiting).Text().find("rows=[[0]]"), std::string::npos) << "rolled back, and the waiting call ran";
  }
  Answer fresh = Call("openDatabase", {{"path", file}, {"singleInstance", jdk::Box(false)}});
  EXPECT_NE(Id(fresh, "id"), id) << "without single instance a new connection";
  // Both entries' names begin with this word, so finding it nowhere rules out both.
  EXPECT_EQ(fresh.Text().find("recovered"), std::string::npos);
}

}  // namespace
}  // namespace platform::sqliteplugin
