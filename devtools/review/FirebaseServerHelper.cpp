/*
 * Asks the review server for lists and sends verdicts, with one process-wide client holding the
 * current list. Address builds the URL, CreateRequest sends it and sorts the answer into data or a
 * reason for failure, and LoadList or SetLevelOKMeta applies the data to the stored list. Screens
 * are reached only through the callbacks in ScreensStore, so this code does not depend on the view
 * classes. Configure has to set a host before the first request.
 */
#include "devtools/review/FirebaseServerHelper.h"

#include <stdexcept>

#include "engine/net/WebRequest.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "game/catalogue/DifferenceLibraryPic.h"
#include "game/foundation/GameLog.h"
#include "game/progression/UserInfoManager.h"
#include "engine/core/ResetRegistry.h"

namespace devtools::review {

namespace {

// Allocated on first use and never freed, so it works during static initialisation and for answers
// that arrive while the process exits. ScreensStore follows the same pattern.
FirebaseServerHelper::Settings& SettingsStore() {
  static auto* settings = new FirebaseServerHelper::Settings();
  return *settings;
}

FirebaseServerHelper::Screens& ScreensStore() {
  static auto* screens = new FirebaseServerHelper::Screens();
  return *screens;
}

FirebaseServerHelper*& InstanceSlot() {
  static FirebaseServerHelper* instance = nullptr;
  return instance;
}

// An unset callback is skipped, so requests also work before SetScreens has been called.
void OpenLoading() {
  if (auto& open = ScreensStore().openLoading) open();
}

void CloseLoadingWith(const std::string& tip) {
  if (auto& close = ScreensStore().closeLoading) close();
  if (auto& show = ScreensStore().showTip) show(tip);
}

// The registration runs as a side effect of initialising this constant, whose value nobody reads.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { FirebaseServerHelper::Reset(); });

}  // namespace

void FirebaseServerHelper::Configure(Settings settings) {
  while (!settings.host.empty() && settings.host.back() == '/') settings.host.pop_back();
  SettingsStore() = std::move(settings);
}

const FirebaseServerHelper::Settings& FirebaseServerHelper::CurrentSettings() { return SettingsStore(); }

void FirebaseServerHelper::SetScreens(Screens screens) { ScreensStore() = std::move(screens); }

FirebaseServerHelper& FirebaseServerHelper::Instance() {
  // Never destroyed: answers in flight at exit find it still there.
  FirebaseServerHelper*& instance = InstanceSlot();
  if (!instance) instance = new FirebaseServerHelper();
  return *instance;
}

// The instance itself stays, because callers may hold the reference from Instance(). Settings and
// screens are kept too; only the list and the requests in flight are dropped.
void FirebaseServerHelper::Reset() {
  if (FirebaseServerHelper* instance = InstanceSlot()) {
    instance->_allAcceptanceLevelDatas.reset();
    instance->_alive = std::make_shared<bool>(true);  // answers of earlier requests are dropped
  }
}

std::string FirebaseServerHelper::PercentEncode(const std::string& value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned: with a signed char, bytes from 0x80 up would be negative and index
  // outside the hex table. A space (0x20) becomes "%20", and the UTF-8 pair C3 A9 becomes
  // "%C3%A9".
  for (unsigned char c : value) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

std::string FirebaseServerHelper::Address(const std::string& action,
                                          const std::vector<std::pair<std::string, std::string>>& parameters) {
  std::string url = SettingsStore().host + "/mavo/fs?action=" + PercentEncode(action);
  // Only values are encoded, so parameter names must already be URL-safe. {"state", "1"} adds
  // "&state=1".
  for (const auto& [key, value] : parameters) url += "&" + key + "=" + PercentEncode(value);
  return url;
}

void FirebaseServerHelper::CreateRequest(const std::string& url, const std::string& method,
                                         std::function<void(const std::string&)> onData,
                                         std::function<void(const std::string&)> onError) {
  // Thrown before anything is sent, so neither callback runs in this case; the caller has to
  // handle the exception.
  if (SettingsStore().host.empty()) throw std::invalid_argument("no review server address is set (--review)");
  // A POST has an empty body, since the parameters already travel in the URL. Any method other
  // than "POST" is sent as a GET.
  auto request = method == "POST" ? engine::WebRequest::Post(url, "", "application/x-www-form-urlencoded")
                                  : engine::WebRequest::Get(url);
  request->SetTimeout(kTimeoutSeconds);
  if (!SettingsStore().caFile.empty()) request->SetCaFile(SettingsStore().caFile);
  // The request holds only a weak reference, so replacing _alive in Reset expires it.
  std::weak_ptr<bool> alive = _alive;
  request->Send([alive, onData = std::move(onData), onError = std::move(onError)](const engine::WebResponse& response) {
    // After a Reset neither onData nor onError is called for this answer.
    if (alive.expired()) return;
    auto fail = [&](const std::string& reason) {
      if (onError) onError(reason);
    };
    // Only failures without a usable HTTP answer end here. An HTTP error status goes on, so that
    // its body is logged before the status check rejects it.
    if (!response.Succeeded() && response.errorKind != engine::WebError::HttpStatus) {
      game::GameLog::LogError(kTag, "Firebase Storage 网络错误: " + response.error);
      fail(response.error);
      return;
    }
    SPOTDIFF_LOG(kTag, "Firebase Storage 接收成功: " + response.body);
    // An error status is a failure whatever its body says.
    if (response.status < 200 || response.status > 299) {
      game::GameLog::LogError(kTag, "review server answered HTTP " + std::to_string(response.status));
      fail("HTTP " + std::to_string(response.status));
      return;
    }
    std::string error;
    std::optional<CommonAck> ack = CommonAck::Parse(response.body, &error);
    if (!ack) {
      game::GameLog::LogError(kTag, "review server answer is no envelope: " + error);
      fail(error);
      return;
    }
    if (ack->err_code != 0) {
      game::GameLog::LogError(kTag, "review server refused: err_code " + std::to_string(ack->err_code) + " " + ack->msg);
      fail("err_code " + std::to_string(ack->err_code));
      return;
    }
    if (onData) onData(ack->data);
  });
}

void FirebaseServerHelper::InitAcceptanceLevelList() { LoadList("get_acceptance_list"); }

void FirebaseServerHelper::InitAllLevelList() { LoadList("get_list"); }

void FirebaseServerHelper::LoadList(const std::string& action) {
  // Emptied before the request, so a failed load leaves an empty list and not the previous one.
  ClearLevelList();
  OpenLoading();
  try {
    CreateRequest(
        Address(action), "GET",
        [this](const std::string& data) {
          std::string error;
          std::optional<AcceptanceLevelConfig> config = AcceptanceLevelConfig::Parse(data, &error);
          // The envelope can be good while its data is not a readable list, so this failure has to
          // close the loading screen itself.
          if (!config) {
            game::GameLog::LogError(kTag, "review list unreadable: " + error);
            CloseLoadingWith("Operation Fail");
            return;
          }
          // Stored before the gallery opens, so a gallery that reads the list through
          // AllAcceptanceLevelDatas finds the new records.
          _allAcceptanceLevelDatas = std::move(config->datas);
          if (auto& open = ScreensStore().openGallery) open(*_allAcceptanceLevelDatas);
          CloseLoadingWith("Operation Success");
          // The reviewer plays without ads and sees where the differences are; both stay.
          game::UserInfoManager& users = game::UserInfoManager::Instance();
          // Without loaded user data both settings are skipped; the list is shown all the same.
          if (users.IsLoaded()) {
            users.Data().SetPlayerNoAD(true, true);
            users.LocalUserData().SetIsLevelCheatShowFrame(true);
          }
        },
        [](const std::string&) { CloseLoadingWith("Operation Fail"); });
  } catch (const std::exception& e) {
    // The loading screen is already open here and no answer will come to close it.
    game::GameLog::LogError(kTag, std::string("review list request not started: ") + e.what());
    CloseLoadingWith("Operation Exception Fail");
  }
}

// Replaces the whole list with this one picture, and makes it non-null even if nothing was loaded
// before.
void FirebaseServerHelper::SetLevelList(const game::DifferenceLibraryPic& pic) {
  _allAcceptanceLevelDatas = std::vector<AcceptanceItemConfig>{AcceptanceItemConfig(pic)};
}

void FirebaseServerHelper::ClearLevelList() {
  // A loaded list becomes empty but stays non-null; a list that never arrived stays null.
  if (_allAcceptanceLevelDatas) _allAcceptanceLevelDatas->clear();
}

void FirebaseServerHelper::RemoveAllLevelAsset() {
  const auto folder = engine::Paths::PersistentDataPath() / "Acceptance";
  if (!engine::FileSystem::IsDirectory(folder)) return;
  auto files = engine::FileSystem::ListFiles(folder);
  if (!files.Ok()) return;
  for (const auto& file : *files) {
    // The marker may stand anywhere in the file name.
    if (file.filename().string().find("_thum_") != std::string::npos) continue;
    std::string error;
    // A file that cannot be deleted is logged and the loop goes on with the rest.
    if (!engine::FileSystem::DeleteFile(file, &error)) game::GameLog::LogError(kTag, error);
  }
}

// An exception from CreateRequest passes to the caller without running fail.
void FirebaseServerHelper::SetLevelOKMeta(const std::string& id, int result, std::function<void()> success,
                                          std::function<void()> fail) {
  const std::string url = Address("set_state", {{"platform", "Android"}, {"filename", id}, {"state", std::to_string(result)}});
  CreateRequest(
      url, "POST",
      [this, id, result, success = std::move(success)](const std::string&) {
        // The verdict counts as a success even when no list is held.
        if (_allAcceptanceLevelDatas) {
          for (auto& item : *_allAcceptanceLevelDatas) {
            // The loop does not stop at the first match, so duplicate records of one id all
            // change.
            if (item.id != id) continue;
            item.android_state = GetAcceptanceState(result);
            item.ios_state = GetAcceptanceState(result);
          }
        }
        if (success) success();
      },
      [fail = std::move(fail)](const std::string&) {
        if (fail) fail();
      });
}

}  // namespace devtools::review
