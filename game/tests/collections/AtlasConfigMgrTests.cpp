// [Collections] the catalogue: the list from its cache or the packaged copy, its coalesced
// cache save, its order after purchases, and its hot update from the remote record's address.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Preferences.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/GameDefine.h"
#include "game/collections/AltasRemoteConfig.h"
#include "game/collections/AtlasConfigMgr.h"
#include "game/collections/AtlasLocalData.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/collections/CollectionsFixture.h"

namespace game {
namespace {

using Names = std::vector<std::string>;

// Runs the catalogue manager singleton against a routed test server and stepped time. Tests seed a
// packaged list with Package or a server route with Serve, move time on with Seconds or StepUntil,
// then judge by the order of ids, the cache file, the stored address, the request count and the
// log. AtlasConfigMgr::Reset stands in for a new process: the next access has to load the list
// again. Delays are checked from both sides of their limit, so changing one in the manager means
// changing the step lengths here.
class AtlasConfigMgrTest : public testing::CollectionsTest {
 protected:
  AtlasConfigMgr& Mgr() { return AtlasConfigMgr::Instance(); }
  static bool CacheExists() { return engine::FileSystem::IsFile(AtlasConfig::CacheFilePath()); }
  // A missing key reads as "", so an unset address and an empty one look alike here.
  static std::string Pref(const std::string& key) { return engine::Preferences::Instance().GetString(key, ""); }
  // Routes are keyed with "/main" ahead of the path, so "/jix/atlas/atlas_release.json" is served
  // as "/main/jix/atlas/atlas_release.json".
  void Serve(const std::string& path, const std::string& body) { server.Route("/main" + path, {200, body}); }
  std::string ReleaseUrl() const { return std::string(kOrigin) + "/jix/atlas/atlas_release.json"; }
};

TEST_F(AtlasConfigMgrTest, AFirstLaunchReadsThePackagedListInFileOrderAndCachesIt3sLater) {
  // The ids are out of alphabetical order, so a list sorted by id would fail the check.
  Package(ListOf({"c", "a", "b"}));
  engine::LogCapture log;
  ASSERT_NE(Mgr().GetAtlasConfig(), nullptr);
  EXPECT_EQ(Ids(*Mgr().GetAtlasConfig()), (Names{"c", "a", "b"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "AtlasConfig从包内读取配置"));
  // 2.9 s and then 0.2 s more bracket the 3 s save delay: no file at 2.9, a file at 3.1.
  Seconds(2.9);
  EXPECT_FALSE(CacheExists());
  Seconds(0.2);
  ASSERT_TRUE(CacheExists());

  // The next process reads the cache, not the packaged copy.
  auto cached = AtlasConfig::Parse(*engine::FileSystem::ReadText(AtlasConfig::CacheFilePath()));
  ASSERT_TRUE(cached);
  // Shortening the cache to "c", "a" makes it differ from the packaged list, so the ids show which
  // source was read.
  cached->datas.pop_back();
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(AtlasConfig::CacheFilePath(), cached->ToJson()));
  AtlasConfigMgr::Reset();
  log.Clear();
  EXPECT_EQ(Ids(*Mgr().GetAtlasConfig()), (Names{"c", "a"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "本地缓存文件读取配置"));

  // A cache that does not parse falls back to the packaged list.
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(AtlasConfig::CacheFilePath(), std::string_view("{\"datas\": 7}")));
  AtlasConfigMgr::Reset();
  EXPECT_EQ(Ids(*Mgr().GetAtlasConfig()), (Names{"c", "a", "b"}));
}

TEST_F(AtlasConfigMgrTest, SortsWithinThreeSecondsAreOneWrite) {
  Package(ListOf({"a", "b"}));
  Mgr().GetAtlasConfig();
  for (int i = 0; i < 3; ++i) {
    Seconds(0.5);
    Mgr().SortAtlasItemConfig();
  }
  // The load asks for a save at 0 s and the sorts at 0.5, 1.0 and 1.5 s; this step ends at 3.1 s.
  // If each request restarted the delay, the write would come only at 4.5 s and the next check
  // would fail.
  Seconds(1.6);
  ASSERT_TRUE(CacheExists()) << "written 3 s after the first request";
  // With the file removed, a second write would show up as a new file; waiting until 7.1 s goes
  // well past 4.5 s, when the last sort's own delay would end.
  ASSERT_TRUE(engine::FileSystem::DeleteFile(AtlasConfig::CacheFilePath()));
  Seconds(4);
  EXPECT_FALSE(CacheExists()) << "the later requests were covered by that write";
  Mgr().SortAtlasItemConfig();
  Seconds(3.1);
  EXPECT_TRUE(CacheExists()) << "a request after the write is a write of its own";
}

TEST_F(AtlasConfigMgrTest, BoughtCollectionsComeFirstEachGroupKeepingItsOrder) {
  Package(ListOf({"a", "b", "c"}));
  // Touched before the capture begins, so whatever a first access logs stays out of the count
  // below.
  AtlasLocalData::Instance();
  engine::LogCapture log;
  AtlasLocalData::Instance().UnlockAtlasItem("b");
  EXPECT_EQ(Ids(*Mgr().GetAtlasConfig()), (Names{"b", "a", "c"}));
  EXPECT_TRUE(engine::FileSystem::IsFile(AtlasLocalData::Instance().LocalPath())) << "saved at once";
  AtlasLocalData::Instance().UnlockAtlasItem("a");
  // The sort works on the current order b, a, c, not the packaged one: both bought ids keep their
  // places, where a fresh sort of a, b, c would put "a" first.
  EXPECT_EQ(Ids(*Mgr().GetAtlasConfig()), (Names{"b", "a", "c"}));
  EXPECT_EQ(UserInfoManager::Instance().Data().PurchasedAtlas(), (Names{"b", "a"}));
  // Each new purchase asks for an upload of the player record (refused here: no cloud services).
  AtlasLocalData::Instance().UnlockAtlasItem("a");
  // Three more-or-less equal calls, but only "b" and the first "a" are new purchases, hence 2.
  EXPECT_EQ(log.Count("[上传用户数据失败]"), 2);

  // A listed collection without a progress record counts as not bought rather than stopping the sort.
  auto list = std::make_shared<AtlasConfig>(ListOf({"x", "c", "a"}));
  Mgr().SetAtlasConfig(list);
  // Only "a" is bought in this list, so it moves ahead, while "x" and "c" keep their order behind
  // it.
  EXPECT_EQ(Ids(*Mgr().GetAtlasConfig()), (Names{"a", "x", "c"}));
  // Index 3 is one past the end of three items and gives null; "b" is bought but not in this list,
  // so its index is -1.
  EXPECT_EQ(Mgr().GetAtlasConfig()->GetAtlasItemConfig(3), nullptr);
  EXPECT_EQ(Mgr().GetAtlasConfig()->GetAtlasItemIndex("b"), -1);
}

TEST_F(AtlasConfigMgrTest, TheRemoteRecordStartsTheHotUpdateOnceAfterTheFirstFetch) {
  const AtlasConfig served = ListOf({"n1", "n2"});
  Serve("/jix/atlas/atlas_release.json", served.ToJson());
  mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{
      {"atlas_config", R"({"debug_url": "", "release_url": ")" + ReleaseUrl() + R"("})"}});
  AtlasLocalData::Instance().Init();  // the start-up step reads the record before the fetch
  EXPECT_EQ(server.RequestCount(), 0u);
  mavo::sdk::framework::LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Invoke(true);
  // The stored address is the signal that the update is done. The list is read right after it, so
  // it must already be in place when the address is stored.
  ASSERT_TRUE(StepUntil([&] { return Pref(std::string(GameDefine::AtlasConfigUrlKey)) == ReleaseUrl(); }));
  EXPECT_EQ(Ids(*Mgr().GetAtlasConfig()), (Names{"n1", "n2"}));
  EXPECT_NE(AtlasLocalData::Instance().GetAtlasItemPlayerData("n2", nullptr), nullptr) << "records for new collections";
  Seconds(3.1);
  EXPECT_EQ(Ids(*AtlasConfig::Parse(*engine::FileSystem::ReadText(AtlasConfig::CacheFilePath()))), (Names{"n1", "n2"}));

  // The same address again downloads nothing.
  const auto requests = server.RequestCount();
  // The address now equals the stored one, so the call must stop before any request; the second
  // that follows gives a stray download time to reach the server.
  Mgr().OnFetchRemoteSuccess(ReleaseUrl());
  Seconds(1);
  EXPECT_EQ(server.RequestCount(), requests);
}

TEST_F(AtlasConfigMgrTest, OfflineTheHotUpdateWaits16_32_64_64Seconds) {
  engine::DeviceInfo::Instance().SetInternetReachability(engine::NetworkReachability::NotReachable);
  engine::LogCapture log;
  Mgr().OnFetchRemoteSuccess(ReleaseUrl());
  std::vector<double> waits;
  double elapsed = 0, last = 0;
  int seen = log.Count("断网,无法热更主题配置");
  // No time has passed yet, so the first attempt has to log within the call itself.
  ASSERT_EQ(seen, 1);
  // The four waits end at 16, 48, 112 and 176 s. The loop stops at 177 s, long before a fifth wait
  // of 64 s would end at 240 s.
  while (elapsed < 16 + 32 + 64 + 64 + 1) {
    Seconds(0.25);
    elapsed += 0.25;
    if (int now = log.Count("断网,无法热更主题配置"); now != seen) {
      seen = now;
      waits.push_back(elapsed - last);
      last = elapsed;
    }
  }
  const std::vector<double> expected{16, 32, 64, 64};
  ASSERT_EQ(waits.size(), expected.size());
  // Time is sampled every 0.25 s, so a measured wait can be off by up to one sample; 0.3 allows
  // for that.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(waits[i], expected[i], 0.3) << i;
  EXPECT_EQ(Mgr().Retry(), 8);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(AtlasConfigMgrTest, AListThatFailsOrDoesNotParseChangesNothing) {
  Package(ListOf({"a"}));
  // This value differs from both addresses, so neither counts as already fetched, and an overwrite
  // would be seen.
  engine::Preferences::Instance().SetString(GameDefine::AtlasConfigUrlKey, "before");
  server.Route("/main/jix/atlas/atlas_release.json", {200, "{\"datas\": [{\"id\": 5}]}"});
  server.Route("/main/jix/atlas/missing.json", {404, "no"});
  engine::LogCapture log;
  Mgr().OnFetchRemoteSuccess(ReleaseUrl());
  Mgr().OnFetchRemoteSuccess(std::string(kOrigin) + "/jix/atlas/missing.json");
  // One failure line is enough to pass this wait, so the extra half second lets the other download
  // finish before the state is checked.
  ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 2u && log.Contains("热更失败error:"); }));
  Seconds(0.5);
  EXPECT_EQ(Ids(*Mgr().GetAtlasConfig()), (Names{"a"}));
  EXPECT_EQ(Pref(std::string(GameDefine::AtlasConfigUrlKey)), "before");
}

TEST_F(AtlasConfigMgrTest, TheLevelListHotUpdateFetchesOnlyListsDownloadedBeforeUnderAnotherAddress) {
  AtlasConfig list = ListOf({"seen", "same", "never"});
  // The manager gets a copy, so sorting there cannot move the entries that list.datas[0] and
  // list.datas[1] refer to below.
  Mgr().SetAtlasConfig(std::make_shared<AtlasConfig>(list));
  // Any text other than the current config_url will do: "seen" counts as outdated, "same" as up to
  // date, and "never" has no stored address at all.
  AtlasConfigMgr::SetLastFetchAtlasItemConfigUrl("seen", "an older address");
  AtlasConfigMgr::SetLastFetchAtlasItemConfigUrl("same", list.datas[1].config_url);
  Serve(LevelListPath("seen"), LevelsOf("seen", 4).ToJson());
  Mgr().HotUpAtlasItemConfig();
  ASSERT_TRUE(StepUntil([&] { return Mgr().GetAtlasLevelConfig("seen") != nullptr; }));
  EXPECT_EQ(Mgr().GetAtlasLevelConfig("seen")->GetPicCount(), 4);
  EXPECT_EQ(AtlasConfigMgr::GetLastFetchAtlasItemConfigUrl("seen"), list.datas[0].config_url);
  EXPECT_TRUE(engine::FileSystem::IsFile(Atlas() / "Configs" / "seen.json"));
  EXPECT_EQ(server.RequestCount(), 1u) << "neither the unchanged nor the never-fetched list";
  EXPECT_EQ(Mgr().GetAtlasLevelConfig("never"), nullptr);
}

}  // namespace
}  // namespace game
