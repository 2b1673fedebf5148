// The cloud copy of the player record: the document form, the two front ends, the upload with
// its guards and retries, and the restore.
#include <gtest/gtest.h>

#include <memory>

#include <mutex>

#include <condition_variable>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/TimeUtility.h"
#include "game/integration/Analytics.h"
#include "game/progression/FireStoreUserData.h"
#include "game/progression/FirebaseFireStoreUtil.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/FoundationFixture.h"
#include "platform/auth/FirebaseAuth.h"
#include "platform/firestore/FirebaseFirestore.h"

namespace game {
namespace {

namespace fb = platform::firebase;

// Drives uploads and restores of the player record through the manager, then checks the document
// that the backend holds. SetUp meets the conditions an upload looks at: a reachable network,
// Firebase enabled, a signed-in user and a loaded local record, so a test can take one away and
// see what changes. A call into the manager finishes later, so the tests run engine.Settle()
// before they look at the result. They then read the store directly, along with the upload stamp
// in the local data, the callbacks and the captured log. The manager, the sign-in and the
// Firestore instance are shared singletons, which is why the looping tests rebuild their state
// before each case.
class CloudCopyTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::DeviceInfo::Instance().SetCountry("BR");
    engine::DeviceInfo::Instance().SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    Analytics::InitAnalytics();
    FirebaseExtension::Enable();
    fb::FirebaseAuth::Instance().SignIn("uid-1");
    Manager().InitLocalUserData();
  }

  static UserInfoManager& Manager() { return UserInfoManager::Instance(); }
  static fb::IDocumentBackend& Store() { return *fb::FirebaseFirestore::DefaultInstance().Backend(); }
  // Gives nullopt when no document exists, so a test can tell "nothing was written" from a
  // document with few fields. It reads through whatever backend is set at that moment.
  static std::optional<engine::Json> CloudDoc() {
    auto snapshot = Store().Get("users", "uid-1");
    if (!snapshot.exists) return std::nullopt;
    return snapshot.data;
  }
  // Collects lines for the whole test, so a loop over cases has to clear it or a line from an
  // earlier case would satisfy a later check.
  engine::LogCapture log;
};

TEST_F(CloudCopyTest, RecordToDocumentAndBackKeepsTheCloudFieldsOnly) {
  UserData record;
  record.SetPlayerID("id-9", false);
  record.SetPlayerName("Ana", false);
  record.SetPlayerCountry("PT", false);
  record.SetPlayerGold(77, false);
  record.SetPlayerChestBonusFinishLevel(5, false);
  record.SetPlayerLevel(12, false);
  record.SetPlayerNoAD(true, false);
  record.SetPlayerHasBuyProp(true, false);
  record.DebugPlayLevel(30, false);
  // This flag and the next have no place in the document. They are set to true so that the false
  // values read back below show that the trip through the cloud form dropped them.
  record.SetIsNoUesTaskButton(true);
  record.SetIsEventNewOld(true);
  record.AddPurchasedAtlas("atlas_3");

  const engine::Json document = FireStoreUserData::FromUserData(record).ToDocument();
  // Both special-level fields are written as 0 even though nothing above sets them.
  EXPECT_EQ(document["_specialLevel"], 0);
  EXPECT_EQ(document["_specialLevelState"], 0);
  UserData back = FireStoreUserData::FromDocument(document)->ToUserData();
  EXPECT_EQ(back.UDID(), "id-9");
  EXPECT_EQ(back.Name(), "Ana");
  EXPECT_EQ(back.Country(), "PT");
  EXPECT_EQ(back.Gold(), 77);
  EXPECT_EQ(back.ChestBonusFinishLevel(), 5);
  EXPECT_EQ(back.Level(), 12);
  EXPECT_TRUE(back.NoAD());
  EXPECT_TRUE(back.HasBuyProp());
  EXPECT_EQ(back.PlayLevel(), 30);
  EXPECT_EQ(back.PurchasedAtlas(), std::vector<std::string>{"atlas_3"});
  EXPECT_FALSE(back.IsNoUseTaskButton());
  EXPECT_FALSE(back.IsEventNewOld());

  // Missing fields are zero values, not the record's defaults.
  FireStoreUserData empty = *FireStoreUserData::FromDocument(engine::Json::object());
  EXPECT_EQ(empty.ToUserData().Gold(), 0);
  EXPECT_EQ(empty.ToUserData().Level(), 0);
  EXPECT_FALSE(empty.ToUserData().HasPurchasedAtlasList());
  // A root that is not an object gives no value at all, unlike the empty object above, which gives
  // a record of zeros.
  EXPECT_FALSE(FireStoreUserData::FromDocument(engine::Json::array()).has_value());
}

TEST_F(CloudCopyTest, AMissingDocumentIsNoneForTheUtilAndAFailureForTheExtension) {
  // The outer optional tells whether the callback ran, the inner one whether a document was found.
  // A callback that never came therefore cannot pass for a missing document.
  std::optional<std::optional<FireStoreUserData>> utilGot;
  FirebaseFireStoreUtil::GetDocumentData<FireStoreUserData>(
      "users", "uid-1", [&](std::optional<FireStoreUserData> v) { utilGot = v; }, {}, "FireStoreUserData");
  std::string extensionFail;
  FirebaseExtension::FireStore_GetDocumentData<FireStoreUserData>(
      "users", "uid-1", [](const FireStoreUserData&) { ADD_FAILURE(); },
      [&](const std::string& text) { extensionFail = text; });
  engine.Settle();
  ASSERT_TRUE(utilGot.has_value());
  EXPECT_FALSE(utilGot->has_value());
  // The line says True although no document was found, so it must not be read as proof that the
  // document exists.
  EXPECT_TRUE(log.Contains("DocumentSnapshot:FireStoreUserData => True,Document:uid-1"));
  // Two reads were requested, one through each front end, and together they leave exactly two of
  // these lines.
  EXPECT_EQ(log.Count("Collect:users,Document:uid-1"), 2);
  EXPECT_EQ(extensionFail, "no document exist");
}

// The cloud level 50 is above the local 40, so the upload stops after its read. The unchanged name
// shows that no other field was merged in either. The time is stamped all the same, which makes
// the next tick wait a full interval, but the completion callback does not run because nothing was
// uploaded.
TEST_F(CloudCopyTest, CloudAheadWritesNothingAndStampsTheTime) {
  Store().Set("users", "uid-1", {{"_level", 50}, {"_name", "cloud"}}, fb::SetOptions::Overwrite);
  Manager().Data().SetPlayerLevel(40, false);
  bool called = false;
  Manager().UploadUserData([&] { called = true; });
  engine.Settle();
  EXPECT_EQ((*CloudDoc())["_level"], 50);
  EXPECT_EQ((*CloudDoc())["_name"], "cloud");
  EXPECT_EQ(Manager().LocalUserData().LastUploadUserTime, TimeUtility::GetCurrentTimeStamp());
  EXPECT_TRUE(log.Contains("[上传用户数据失败] 远端进度比本地进度高"));
  EXPECT_FALSE(called);
  EXPECT_FALSE(Manager().IsUploading());
}

TEST_F(CloudCopyTest, NoDocumentWritesTheRecordMergedIntoWhatTheStoreHolds) {
  Manager().Data().SetPlayerLevel(40, false);
  bool called = false;
  Manager().UploadUserData([&] { called = true; });
  engine.Settle();
  ASSERT_TRUE(CloudDoc());
  EXPECT_EQ((*CloudDoc())["_level"], 40);
  EXPECT_EQ((*CloudDoc())["_specialLevel"], 0);
  EXPECT_EQ((*CloudDoc())["_country"], "BR");
  EXPECT_TRUE(called);
  EXPECT_EQ(Manager().LocalUserData().LastUploadUserTime, TimeUtility::GetCurrentTimeStamp());

  // A field this record does not carry survives the next merge write.
  Store().Update("users", "uid-1", {{"_level", 39}, {"foreign", true}});
  Manager().UploadUserData();
  engine.Settle();
  EXPECT_EQ((*CloudDoc())["_level"], 40);
  EXPECT_EQ((*CloudDoc())["foreign"], true);
}

TEST_F(CloudCopyTest, RefusedUploadsLogTheirLineAndChangeNothing) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture anything and change the state
    // through the singletons instead.
    void (*arrange)();
    const char* line;
  };
  const Case cases[] = {
      {"offline", [] { engine::DeviceInfo::Instance().SetInternetReachability(engine::NetworkReachability::NotReachable); },
       "网络异常无法上传"},
      {"cloud off", [] { FirebaseExtension::Reset(); }, "firebase初始化异常，无法上传"},
      {"nobody signed in", [] { fb::FirebaseAuth::Instance().SignOut(); }, "firebase auth异常，无法上传"},
      {"record not read yet", [] { UserInfoManager::Reset(); }, "用户数据为空"},
      {"beyond the levels", [] { UserInfoManager::Instance().Data().SetPlayerLevel(100001, false); },
       "超出配置最大关卡数不上传"},
  };
  // Each pass first restores the working state and then breaks one condition, so the expected line
  // can come from that condition alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::DeviceInfo::Instance().SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    FirebaseExtension::Reset();  // the signed-in id is remembered once read
    FirebaseExtension::Enable();
    fb::FirebaseAuth::Instance().SignIn("uid-1");
    // The case that resets the manager leaves it without a record, and the cases after it need one
    // again.
    if (!Manager().IsLoaded()) Manager().InitLocalUserData();
    Manager().Data().SetPlayerLevel(3, false);
    c.arrange();
    // Cleared after arranging and just before the call, so the line found below was logged by this
    // upload.
    log.Clear();
    Manager().UploadUserData();
    engine.Settle();
    EXPECT_TRUE(log.Contains(std::string("[上传用户数据失败] ") + c.line));
    EXPECT_FALSE(CloudDoc());
    // These refusals come before the cloud copy is compared and leave the stamp at 0, unlike the
    // refusal for a cloud copy that is ahead, which sets it.
    EXPECT_EQ(Manager().LocalUserData().LastUploadUserTime, 0);
  }
}

// Reads wait until the test opens the gate, so an upload is surely in flight when the second call comes.
class GatedBackend : public fb::IDocumentBackend {
 public:
  // Shares ownership of the real backend and forwards to it. Reads are the one operation held
  // back; writes and queries pass straight through.
  explicit GatedBackend(std::shared_ptr<fb::IDocumentBackend> inner) : _inner(std::move(inner)) {}
  // Opens for good, as nothing closes the gate again. A read that arrives later finds the flag set
  // and does not wait.
  void Open() {
    std::lock_guard lock(_mutex);
    _open = true;
    _changed.notify_all();
  }
  fb::DocumentSnapshot Get(const std::string& collection, const std::string& document) override {
    std::unique_lock lock(_mutex);
    // The predicate is tested before sleeping and after each wake-up, so neither an early Open()
    // nor a spurious wake-up breaks the wait.
    _changed.wait(lock, [this] { return _open; });
    // Released before the inner read, so that a slow read does not hold up Open() or other waiting
    // readers.
    lock.unlock();
    return _inner->Get(collection, document);
  }
  void Set(const std::string& collection, const std::string& document, const engine::Json& data,
           fb::SetOptions options) override {
    _inner->Set(collection, document, data, options);
  }
  void Update(const std::string& collection, const std::string& document, const engine::Json& fields) override {
    _inner->Update(collection, document, fields);
  }
  std::string Add(const std::string& collection, const engine::Json& data) override { return _inner->Add(collection, data); }
  std::vector<fb::DocumentSnapshot> GetCollection(const std::string& collection) override {
    return _inner->GetCollection(collection);
  }
  std::vector<fb::DocumentSnapshot> RunQuery(const fb::DocumentQuery& query) override { return _inner->RunQuery(query); }

 private:
  std::shared_ptr<fb::IDocumentBackend> _inner;
  std::mutex _mutex;
  std::condition_variable _changed;
  // Read and written under _mutex.
  bool _open = false;
};

TEST_F(CloudCopyTest, ASecondCallDuringAnUploadIsDropped) {
  auto& store = fb::FirebaseFirestore::DefaultInstance();
  auto gated = std::make_shared<GatedBackend>(store.Backend());
  store.SetBackend(gated);
  Manager().UploadUserData();
  // The first upload cannot get past its read while the gate is shut, so this call surely finds it
  // in progress. The log is checked before Open(), which shows that the second call is refused at
  // once and not queued.
  Manager().UploadUserData();
  EXPECT_TRUE(log.Contains("[上传用户数据失败] 之前上传操作未完成"));
  gated->Open();
  engine.Settle();
  EXPECT_FALSE(Manager().IsUploading());
  // This check also reads through the gated backend, so it would block forever if it came before
  // Open().
  EXPECT_TRUE(CloudDoc());
}

TEST_F(CloudCopyTest, TheTickUploadsWhenTheIntervalHasPassedAndRetriesAfterAFailure) {
  auto& store = fb::FirebaseFirestore::DefaultInstance();
  store.SetNextOutcome(fb::FirebaseFirestore::Outcome::Fail);
  Manager().OnLoopUploadUserData();  // a new install: stamp 0, due at once
  engine.Settle();
  // The in-progress mark must be cleared after a failure too, or the retry below would be dropped
  // as a second call.
  EXPECT_FALSE(Manager().IsUploading());
  EXPECT_EQ(Manager().LocalUserData().LastUploadUserTime, 0) << "a failed read leaves the stamp";

  store.SetNextOutcome(fb::FirebaseFirestore::Outcome::Normal);
  Manager().OnLoopUploadUserData();
  engine.Settle();
  ASSERT_TRUE(CloudDoc());
  const int stamp = Manager().LocalUserData().LastUploadUserTime;
  EXPECT_EQ(stamp, TimeUtility::GetCurrentTimeStamp());

  // The cloud still holds level 1 from the upload above, so the level found there shows whether a
  // later tick wrote.
  Manager().Data().SetPlayerLevel(8, false);
  // The stamp was taken at 17:08:09. At 21:08:08 only 14399 of the 14400 seconds have passed and
  // the tick does nothing; at 21:08:09 exactly 14400 have passed and it uploads, so the limit
  // itself counts as due.
  SetNow(2024, 3, 5, 21, 8, 8);  // 4 h less a second (the default interval)
  Manager().OnLoopUploadUserData();
  engine.Settle();
  EXPECT_EQ((*CloudDoc())["_level"], 1);
  SetNow(2024, 3, 5, 21, 8, 9);
  Manager().OnLoopUploadUserData();
  engine.Settle();
  EXPECT_EQ((*CloudDoc())["_level"], 8);
}

TEST_F(CloudCopyTest, RestoreMergesTheCloudCopy) {
  Store().Set("users", "uid-1",
              {{"_level", 50}, {"_gold", 500}, {"_playLevel", 61}, {"_noAD", true}, {"_purchasedAtlas", {"a1"}}},
              fb::SetOptions::Overwrite);
  // Counters instead of flags, so a callback that runs twice fails the test as well.
  int success = 0, fail = 0;
  Manager().SyncUserData([&] { ++success; }, [&] { ++fail; });
  engine.Settle();
  EXPECT_EQ(success, 1);
  EXPECT_EQ(fail, 0);
  EXPECT_EQ(Manager().Level(), 50);
  EXPECT_EQ(Manager().Gold(), 500);
  EXPECT_TRUE(Manager().IsNoAD());
  // The document's _playLevel of 61 comes back as the local count of successful level ends.
  EXPECT_EQ(Manager().LocalUserData().LevelEndSuccessCount(), 61);
}

TEST_F(CloudCopyTest, RestoreWithNothingToRestoreOrNoCloudReportsFailure) {
  struct Case {
    const char* name;
    void (*arrange)();
  };
  const Case cases[] = {
      {"no document", [] {}},
      {"read fails", [] { fb::FirebaseFirestore::DefaultInstance().SetNextOutcome(fb::FirebaseFirestore::Outcome::Fail); }},
      {"cloud off", [] { FirebaseExtension::Reset(); }},
      {"nobody signed in", [] { fb::FirebaseAuth::Instance().SignOut(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FirebaseExtension::Reset();
    FirebaseExtension::Enable();
    fb::FirebaseAuth::Instance().SignIn("uid-1");
    // The outcome is put back to Normal because the case with the failing read changes it on the
    // shared instance, and the cases after it must fail for their own reason.
    fb::FirebaseFirestore::DefaultInstance().SetNextOutcome(fb::FirebaseFirestore::Outcome::Normal);
    c.arrange();
    int success = 0, fail = 0;
    Manager().SyncUserData([&] { ++success; }, [&] { ++fail; });
    engine.Settle();
    EXPECT_EQ(success, 0);
    EXPECT_EQ(fail, 1);
    // Level 1 is the starting level, so a failed restore has left the local record as it was.
    EXPECT_EQ(Manager().Level(), 1);
  }
}

}  // namespace
}  // namespace game
