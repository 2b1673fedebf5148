// The embedded document store: merge writes, updates, generated ids, queries, hostile input,
// and the asynchronous front end's failure, cancel and worker completion.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/testing/TempDir.h"
#include "platform/firestore/EmbeddedDocumentBackend.h"
#include "platform/firestore/FirebaseFirestore.h"

namespace platform::firebase {
namespace {

// The name is derived from the level, so Player("US", 20) is called "n20" and a query by name can
// single out one document.
engine::Json Player(const std::string& country, int level) {
  return engine::Json{{"_country", country}, {"_level", level}, {"_name", "n" + std::to_string(level)}};
}

// Each test gets a store of its own in a fresh directory. The directory is declared before the
// store because members are built in order and destroyed in reverse: the folder must exist when
// the database file is opened and must outlive it.
class EmbeddedStoreTest : public ::testing::Test {
 protected:
  engine::TempDir dir{"embedded-store"};
  EmbeddedDocumentBackend store{dir.Path() / "store.sqlite"};
};

TEST_F(EmbeddedStoreTest, MergeWriteKeepsFieldsTheDataDoesNotCarryAndOverwriteDropsThem) {
  store.Set("users", "u1", {{"_level", 3}, {"extra", "kept"}}, SetOptions::Overwrite);
  // This write carries only _level, so "extra" can come back below only if the merge left the
  // stored field alone.
  store.Set("users", "u1", {{"_level", 4}}, SetOptions::MergeAll);
  DocumentSnapshot merged = store.Get("users", "u1");
  ASSERT_TRUE(merged.exists);
  EXPECT_EQ(merged.data["_level"], 4);
  EXPECT_EQ(merged.data["extra"], "kept");

  // The same single-field data as the merge above, told apart only by the option: an overwrite
  // replaces the whole document, so "extra" goes.
  store.Set("users", "u1", {{"_level", 5}}, SetOptions::Overwrite);
  EXPECT_FALSE(store.Get("users", "u1").data.contains("extra"));
}

TEST_F(EmbeddedStoreTest, MissingDocumentReadsAsNotExistingAndCannotBeUpdated) {
  DocumentSnapshot none = store.Get("users", "nobody");
  EXPECT_FALSE(none.exists);
  // The snapshot of a missing document still carries the id that was asked for, so a caller can
  // tell which read came back empty.
  EXPECT_EQ(none.id, "nobody");
  EXPECT_THROW(store.Update("users", "nobody", {{"_level", 1}}), FirestoreException);
  // The refused update must not leave an empty document behind, hence the second read after the
  // throw.
  EXPECT_FALSE(store.Get("users", "nobody").exists);
}

// Two documents are added to one collection; if the generated ids collided, the second would
// replace the first and the size would be 1 instead of 2.
TEST_F(EmbeddedStoreTest, AddGivesDistinctGeneratedIds) {
  const std::string a = store.Add("events", {{"k", 1}});
  const std::string b = store.Add("events", {{"k", 2}});
  EXPECT_NE(a, b);
  EXPECT_EQ(store.Get("events", a).data["k"], 1);
  EXPECT_EQ(store.GetCollection("events").size(), 2u);
}

TEST_F(EmbeddedStoreTest, QueryFiltersOrdersDescendingAndLimits) {
  store.Set("users", "a", Player("US", 10), SetOptions::Overwrite);
  store.Set("users", "b", Player("BR", 30), SetOptions::Overwrite);
  store.Set("users", "c", Player("US", 20), SetOptions::Overwrite);
  store.Set("users", "d", Player("US", 5), SetOptions::Overwrite);
  // Level 99 is the highest of all but lies in another collection, so it would head the results
  // below if a query reached past its own collection.
  store.Set("other", "e", Player("US", 99), SetOptions::Overwrite);

  // An empty filter field means no filter, and the last two values are the descending flag and the
  // limit. Levels 30, 20 and 10 fill the three places as b, c, a; d with level 5 is cut off.
  DocumentQuery world{"users", "", nullptr, "_level", true, 3};
  std::vector<std::string> ids;
  for (const auto& d : store.RunQuery(world)) ids.push_back(d.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"b", "c", "a"}));

  // The filter drops b although it has the highest level, which leaves 20, 10 and 5: c, a, d. The
  // limit of 100 is never reached.
  DocumentQuery country{"users", "_country", "US", "_level", true, 100};
  ids.clear();
  for (const auto& d : store.RunQuery(country)) ids.push_back(d.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"c", "a", "d"}));

  // A field without an index goes through the generic road with the same results.
  DocumentQuery byName{"users", "_name", "n20", "", true, 0};
  // The limit here is 0 and the match still comes back, so zero stands for no limit and not for no
  // rows. The empty order field is accepted as well.
  ASSERT_EQ(store.RunQuery(byName).size(), 1u);
  EXPECT_EQ(store.RunQuery(byName)[0].id, "c");
}

// Values and names are held to different rules: a value may contain quotes and SQL and is matched
// literally, while a collection, document id or field name with such characters is refused with an
// exception.
TEST_F(EmbeddedStoreTest, HostileValuesAreDataAndHostileNamesAreRefused) {
  store.Set("users", "a", Player("US", 10), SetOptions::Overwrite);
  store.Set("users", "x", {{"_country", "' OR 1=1 --"}, {"_level", 1}}, SetOptions::Overwrite);
  DocumentQuery injected{"users", "_country", "' OR 1=1 --", "_level", true, 100};
  // Only x has this text as its country. Were the value read as SQL, the condition would hold for
  // every row and a would be returned too.
  ASSERT_EQ(store.RunQuery(injected).size(), 1u);
  EXPECT_EQ(store.RunQuery(injected)[0].id, "x");

  struct Case {
    const char* collection;
    const char* document;
    const char* field;
  };
  // In order: quotes in the id, a slash in the collection, an empty id, a quote in the field name,
  // and a field that looks like a JSON path. Each case spoils one name and keeps the other two
  // ordinary, so a missing throw points at one check.
  for (const Case& c : {Case{"users", "a'; DROP TABLE documents; --", "_level"}, Case{"users/x", "a", "_level"},
                        Case{"users", "", "_level"}, Case{"users", "a", "_le\"vel"}, Case{"users", "a", "$.x"}}) {
    SCOPED_TRACE(std::string(c.collection) + " " + c.document + " " + c.field);
    EXPECT_THROW(store.Set(c.collection, c.document, {{c.field, 1}}, SetOptions::Overwrite), FirestoreException);
  }
  // Queries check field names too, not just writes; the value and the order field here are
  // ordinary.
  DocumentQuery badField{"users", "x') OR 1=1 --", "US", "_level", true, 100};
  EXPECT_THROW(store.RunQuery(badField), FirestoreException);
  // Two documents, a and x, are what the valid writes made, so none of the refused ones left
  // anything behind or removed anything.
  EXPECT_EQ(store.GetCollection("users").size(), 2u);
}

TEST_F(EmbeddedStoreTest, ADocumentCommittedBeforeTheStoreClosesIsThereAfterReopening) {
  store.Set("users", "u1", Player("US", 42), SetOptions::MergeAll);
  // The fixture's store is still open while this second one reads the same file, so the document
  // must have been committed by the time Set returned, not at closing.
  EmbeddedDocumentBackend reopened(dir.Path() / "store.sqlite");
  EXPECT_EQ(reopened.Get("users", "u1").data["_level"], 42);
}

// The front end is one instance for the whole process, so it is reset on both sides of a test and
// given a backend on a file of that test alone.
class FirestoreFrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FirebaseFirestore::DefaultInstance().Reset();
    FirebaseFirestore::DefaultInstance().SetBackend(std::make_shared<EmbeddedDocumentBackend>(dir.Path() / "s.sqlite"));
  }
  void TearDown() override {
    // Work still in flight finishes first, while the engine and the directory exist; only then is
    // the shared instance reset.
    engine.Settle();
    FirebaseFirestore::DefaultInstance().Reset();
  }
  engine::TempDir dir{"firestore-front"};
  engine::Engine engine;
};

TEST_F(FirestoreFrontTest, CallsCompleteOnAWorkerWithTheStoresAnswer) {
  auto& store = FirebaseFirestore::DefaultInstance();
  auto write = store.SetAsync("users", "u1", Player("US", 7), SetOptions::MergeAll);
  // Runs the workers without the main queue, which splits a call into its two halves: the document
  // is already stored while the task still counts as incomplete.
  engine.DrainWorkers();
  EXPECT_TRUE(store.Backend()->Get("users", "u1").exists) << "the worker wrote it";
  EXPECT_FALSE(write.IsCompleted()) << "the task completes on the main thread";
  engine.FlushMainQueue();
  ASSERT_TRUE(write.IsSucceeded());
  auto read = store.GetDocumentAsync("users", "u1");
  bool onMain = true;
  read.OnCompleted([&] { onMain = engine.IsMainThread(); });
  engine.Settle();
  ASSERT_TRUE(read.IsSucceeded());
  EXPECT_EQ(read.Result().data["_level"], 7);
  EXPECT_TRUE(onMain);

  // A reset cancels what is still pending; its answer reaches nobody.
  auto pending = store.GetDocumentAsync("users", "u1");
  // The read has been started but not settled, so the reset finds it pending. The check is
  // repeated after Settle because the worker's late result must not turn a canceled task into a
  // finished one.
  store.Reset();
  EXPECT_TRUE(pending.IsCanceled());
  engine.Settle();
  EXPECT_TRUE(pending.IsCanceled());
}

// All three writes aim at the same document, so the single read at the end proves that none of
// them reached the store.
TEST_F(FirestoreFrontTest, ScriptedFailureCancelAndACanceledTokenWriteNothing) {
  auto& store = FirebaseFirestore::DefaultInstance();
  store.SetNextOutcome(FirebaseFirestore::Outcome::Fail);
  auto failed = store.SetAsync("users", "u1", Player("US", 1));
  store.SetNextOutcome(FirebaseFirestore::Outcome::Cancel);
  auto canceled = store.SetAsync("users", "u1", Player("US", 2));
  // Back to Normal, so that the third write can be canceled by its token alone, which was canceled
  // before the call.
  store.SetNextOutcome(FirebaseFirestore::Outcome::Normal);
  engine::CancellationTokenSource source;
  source.Cancel();
  auto tokenCanceled = store.SetAsync("users", "u1", Player("US", 3), SetOptions::Overwrite, source.Token());
  engine.Settle();
  EXPECT_TRUE(failed.IsFaulted());
  EXPECT_TRUE(canceled.IsCanceled());
  EXPECT_TRUE(tokenCanceled.IsCanceled());
  EXPECT_FALSE(store.Backend()->Get("users", "u1").exists);
}

}  // namespace
}  // namespace platform::firebase
