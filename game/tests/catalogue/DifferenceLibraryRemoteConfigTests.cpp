// [Catalogue] the update check of the downloaded library lists: a new address downloads the
// list through the queue once (its one attempt goes to the fallback host); a broken download leaves the list and the address as they were.
#include <gtest/gtest.h>

#include "engine/storage/Preferences.h"
#include "game/catalogue/DifferenceIgnoreRemoteConfig.h"
#include "game/catalogue/DifferenceLibraryIgnoreConfig.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/DifferenceLibraryRemoteConfig.h"
#include "game/catalogue/NetworkTools.h"
#include "game/foundation/LocalStorageKit.h"
#include "game/tests/catalogue/DownloadFixture.h"

namespace game {
namespace {

// Takes update records through a whole download: the address is compared with the one remembered
// in preferences, a new one goes through the request queue to the loopback server, and the
// received list is checked before it replaces the file in use. Only after that does the callback
// run and the new address count as remembered. Transfers move on only while frames are stepped, so
// each test steps until a callback or a log message arrives. The id inside each served list shows
// which download is in use.
class LibraryUpdateTest : public testing::DownloadTest {
 protected:
  static std::string ListOf(const std::string& id) {
    DifferenceLibraryConfig list;
    list.datas.push_back(DifferenceLibraryPic{{id, "1", "", 15}});
    return list.ToJson();
  }
  // Both counts matter: a request leaves the waiting count when it starts running, so either one
  // alone could read zero with work still open.
  bool Drained() { return StepUntil([] { return NetworkTools::WaitingCount() == 0 && NetworkTools::RunningCount() == 0; }); }
  // The fallback text tells a key that was never written from one that holds an address.
  static std::string Pref(const char* key) { return engine::Preferences::Instance().GetString(key, "unset"); }
  engine::LogCapture log;
};

TEST_F(LibraryUpdateTest, ANewReleaseAddressDownloadsTheListOnceAndABrokenOneChangesNothing) {
  const std::string link = std::string(kOrigin) + "/difference-picture-library/15_v2.json";
  server.Route("/fb/difference-picture-library/15_v2.json", {200, ListOf("15_1_new")});
  Difference15LibraryRemoteConfig record;
  record.release = link;
  int updates = 0;
  record.CheckConfigUpdate(true, [&] { ++updates; });
  ASSERT_TRUE(StepUntil([&] { return updates == 1; }));
  EXPECT_EQ(Pref(PrefKeys::Difference15LibraryRemoteConfig_release), link);
  auto list = DifferenceLibraryManager::Instance().LoadDifferenceLibraryConfig(15);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->datas.at(0).id, "15_1_new");

  record.CheckConfigUpdate(true, [&] { ++updates; });  // the remembered address: nothing to do
  // Checked straight after the call, with no frame stepped, so a request it had queued would still
  // show up in one of the counts.
  EXPECT_EQ(NetworkTools::WaitingCount() + NetworkTools::RunningCount(), 0u);

  // This address differs from the remembered one, so the check does start a download; the text
  // served for it is cut off and cannot be parsed.
  const std::string broken = std::string(kOrigin) + "/difference-picture-library/15_v3.json";
  server.Route("/fb/difference-picture-library/15_v3.json", {200, "{\"datas\": [ oops"});
  record.release = broken;
  record.CheckConfigUpdate(true, [&] { ++updates; });
  // A refused list never runs the callback, so the error message is the only sign to wait for.
  ASSERT_TRUE(StepUntil([&] { return log.Contains(engine::LogLevel::Error, "downloaded list refused"); }));
  // Lets the queue run empty first, so that a late callback would still be seen in the count
  // below.
  Drained();
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(Pref(PrefKeys::Difference15LibraryRemoteConfig_release), link) << "tried again in a later run";
  EXPECT_EQ(DifferenceLibraryManager::Instance().LoadDifferenceLibraryConfig(15)->datas.at(0).id, "15_1_new");
  // The list arrives under a temporary name beside the real file, and a refusal must not leave
  // that behind.
  EXPECT_FALSE(engine::FileSystem::Exists(DifferenceLibraryManager::GetDifferenceLibraryPersistentPath(15).string() +
                                          ".download"));
}

TEST_F(LibraryUpdateTest, ANewInstallationDownloadsTheDefaultIgnoreListOnce) {
  DifferenceIgnoreRemoteConfig record;
  record.InitConfig();
  // The remembered value starts as the address plus a suffix, so it differs from the plain address
  // and the first check downloads. Afterwards the plain address is remembered, and the second
  // check finds nothing new.
  EXPECT_EQ(DifferenceIgnoreRemoteConfig::PrefIgnoreValue(), record.url + "?generation=1732499210502645");
  server.Route("/fb/difference-picture-library/library_ignore.json", {200, R"({"datas": [{"type": "id", "id": "x"}]})"});
  int updates = 0;
  record.CheckConfigUpdate([&] { ++updates; });
  ASSERT_TRUE(StepUntil([&] { return updates == 1; }));
  EXPECT_EQ(DifferenceIgnoreRemoteConfig::PrefIgnoreValue(), record.url);
  EXPECT_TRUE(engine::FileSystem::IsFile(DifferenceLibraryManager::GetDifferenceIgnorePersistentPath()));
  record.CheckConfigUpdate([&] { ++updates; });
  EXPECT_EQ(NetworkTools::WaitingCount() + NetworkTools::RunningCount(), 0u);
  // Counts what the server received over both checks, so a repeated download would show as 2.
  EXPECT_EQ(Hits("/fb/difference-picture-library/library_ignore.json"), 1);

  DifferenceIgnoreRemoteConfig unset;  // a remote value without "url" downloads nothing
  unset.CheckConfigUpdate([&] { ++updates; });
  EXPECT_EQ(NetworkTools::WaitingCount(), 0u);
}

TEST_F(LibraryUpdateTest, ADownloadedListOverItsSizeIsRefusedBeforeItIsReadAndTheListInUseStays) {
  DifferenceIgnoreRemoteConfig record;
  record.url = std::string(kOrigin) + "/difference-picture-library/huge_ignore.json";
  // Blanks between the brackets are legal JSON, so the size alone can cause the refusal: 11
  // characters before them and 2 after make the text 13 bytes longer than the limit.
  std::string huge = R"({"datas": [)" + std::string(DifferenceLibraryIgnoreConfig::kMaxTextBytes, ' ') + "]}";
  server.Route("/fb/difference-picture-library/huge_ignore.json", {200, huge});
  int updates = 0;
  record.CheckConfigUpdate([&] { ++updates; });
  ASSERT_TRUE(StepUntil([&] { return log.Contains(engine::LogLevel::Error, "downloaded list refused"); }));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "bytes is over the limit of " + std::to_string(DifferenceLibraryIgnoreConfig::kMaxTextBytes)));
  EXPECT_EQ(updates, 0);
  // No ignore list was downloaded earlier in this test, so after the refusal there must be no file
  // at its path.
  EXPECT_FALSE(engine::FileSystem::Exists(DifferenceLibraryManager::GetDifferenceIgnorePersistentPath()));
}

}  // namespace
}  // namespace game
