/*
 * Works out from the local clock whether a scheduled event runs, and takes its bundle from
 * download to a parsed title. Create sets the status first, because TryUpdateRes acts on a running
 * event only: a whole file goes straight to LoadAb, anything else through TryDow, whose success
 * callback leads back to LoadAb. The loaded bundle then passes to ABLoadeComplete and its text to
 * OnIlData, which marks the resource ready. Downloads sit in a shared table keyed by file path and
 * can outlive the resources, so callbacks look their entry up by path and hold resources weakly.
 */
#include "game/collections/EventResource.h"

#include <cctype>
#include <map>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/TimerOwner.h"
#include "engine/storage/DownloadLedger.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/NetworkTools.h"
#include "game/collections/EventAssetBundleMgr.h"
#include "game/foundation/FileTools.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/SerializeTools.h"

namespace game {

namespace {

constexpr const char* kTag = "EventResource";

// This launch's download of one bundle file, shared by every resource of that bundle.
struct BundleDownload {
  std::shared_ptr<DownLoadTask> task;
  // Weak, so the table does not keep a replaced resource alive; if it is gone when the download
  // ends, nothing is loaded.
  std::weak_ptr<EventResource> waiting;  // the newest resource that asked for the bundle
  std::size_t timedRetries = 0;  // queueings again so far
  engine::TimerOwner retries;    // the timed retry goes with the entry
  bool resting = false;          // failed with no frame clock to wait on; a later schedule read asks again
  bool refetchedDamaged = false; // a file that did not load was fetched again
};

struct State {
  std::shared_ptr<EventResource> needLoadEventResource;
  // A std::map keeps its entries at fixed addresses, which the retry timer's reference to its own
  // entry relies on.
  std::map<std::string, BundleDownload> downloads;  // by bundle file
};

State& S() {
  static State state;
  // A function-local static, so the reset hook is registered once, at the first use of the state.
  static const bool registered = engine::ResetRegistry::Register([] { EventResource::Reset(); });
  (void)registered;
  return state;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Expects digits already checked by AllDigits; "125" builds up as 1, 12, 125. Both callers pass at
// most four digits, so the int cannot overflow.
int Number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// Checks the fields before building the time, so a month 13 gives none instead of reaching
// FromCivil.
std::optional<DateTime> Local(int year, int month, int day, int hour, int minute, int second) {
  if (!DateTime::IsValidCivil(year, month, day, hour, minute, second)) return std::nullopt;
  return DateTime::FromCivil(year, month, day, hour, minute, second, DateTimeKind::Local);
}

void OnDownloadSucceeded(const std::string& path) {
  auto it = S().downloads.find(path);
  if (it == S().downloads.end()) return;
  if (std::shared_ptr<EventResource> resource = it->second.waiting.lock()) resource->LoadAb();
}

void OnDownloadFailed(const std::string& path, const std::string& error) {
  GameLog::LogError(kTag, error);
  // The entry can be gone by now, since Reset empties the table while a task may still be under
  // way.
  auto it = S().downloads.find(path);
  if (it == S().downloads.end()) return;
  BundleDownload& download = it->second;
  engine::Engine* engine = engine::Engine::TryCurrent();
  if (!engine) {
    download.resting = true;
    return;
  }
  // The increment comes after the read: the first failure passes 0 and waits 16 s, the second
  // passes 1 and waits 32 s, the third and later ones wait 64 s.
  const double delay = EventResource::RetryDelaySeconds(download.timedRetries++);
  download.retries.After(delay, [&download] {
    if (download.task) download.task->Redeploy();
  }, engine::TimeKind::Unscaled);
}

}  // namespace

EventResource::EventResource(PostcardEvent postcardEvent, bool isTest)
    : postcardEvent(std::move(postcardEvent)), isTest(isTest) {}

std::shared_ptr<EventResource> EventResource::Create(PostcardEvent postcardEvent, bool isTest) {
  std::shared_ptr<EventResource> resource(new EventResource(std::move(postcardEvent), isTest));
  resource->UpStatus();
  // A resource that is not running leaves the previous running one in place.
  if (resource->postcardStatus == PostcardStatus::Run) S().needLoadEventResource = resource;
  return resource;
}

const std::shared_ptr<EventResource>& EventResource::NeedLoadEventResource() { return S().needLoadEventResource; }

bool EventResource::IsShow() {
  UpStatus();
  return postcardStatus == PostcardStatus::Run;
}

std::string EventResource::AbFilePath() const {
  const AssetConfig& bundle = postcardEvent.assetConfig;
  // Both parts come from the schedule and end up in a file path, so they are checked before being
  // joined. An empty generation is accepted and gives "<name>_generation_.ab".
  if (!content::IsSafeContentName(bundle.name) || (!bundle.a_g.empty() && !content::IsSafeContentName(bundle.a_g)))
    return {};
  const std::string file = bundle.name + "_generation_" + bundle.a_g + ".ab";
  return (EventAssetBundleMgr::BundleFolder() / file).string();
}

std::string EventResource::Url() const {
  const AssetConfig& bundle = postcardEvent.assetConfig;
  // Does not check the name itself; TryDow calls it only after AbFilePath has returned a path.
  return content::PostcardBundlePath(bundle.name) + "?generation=" + bundle.a_g;
}

std::optional<DateTime> EventResource::ParseDataTime(const std::string& text) {
  // "yyyyMMddTHHmmss"
  if (text.size() == 15 && text[8] == 'T' && AllDigits(std::string_view(text).substr(0, 8)) &&
      AllDigits(std::string_view(text).substr(9))) {
    // With the T at index 8 the hour starts at 9: "093015" after it reads as 9, 30 and 15.
    const std::string_view t = text;
    return Local(Number(t.substr(0, 4)), Number(t.substr(4, 2)), Number(t.substr(6, 2)), Number(t.substr(9, 2)),
                 Number(t.substr(11, 2)), Number(t.substr(13, 2)));
  }
  // year/month/day/hour/minute
  std::vector<std::string_view> parts;
  std::string_view rest = text;
  for (;;) {
    const std::size_t slash = rest.find('/');
    // On the last part slash is npos, and substr then takes all that remains. An empty text gives
    // one empty part and fails the count below.
    parts.push_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  if (parts.size() != 5) return std::nullopt;
  // AllDigits refuses an empty part, so two slashes in a row make the text unreadable; the length
  // limit keeps Number within int.
  for (std::string_view part : parts)
    if (!AllDigits(part) || part.size() > 4) return std::nullopt;
  return Local(Number(parts[0]), Number(parts[1]), Number(parts[2]), Number(parts[3]), Number(parts[4]), 0);
}

DateTime EventResource::GetDataTime(const std::string& text) {
  if (std::optional<DateTime> time = ParseDataTime(text)) return *time;
  GameLog::LogError(kTag, "not a time: \"" + text + "\"");
  return DateTime::Now();
}

void EventResource::UpStatus() {
  if (isTest) {
    postcardStatus = PostcardStatus::Run;
    return;
  }
  const DateTime now = DateTime::Now();
  std::optional<DateTime> end = ParseDataTime(postcardEvent.endData);
  startDataTime = GetDataTime(postcardEvent.startData);
  if (!end) {
    // An event whose end cannot be read would otherwise never end.
    GameLog::LogError(kTag, postcardEvent.GetEventID() + ": the end time \"" + postcardEvent.endData +
                                "\" cannot be read; the event is over");
    endDateTime = now;
    postcardStatus = PostcardStatus::End;
    return;
  }
  endDateTime = *end;
  // Both comparisons are strict: at the exact end time the event still runs, at the exact start
  // time it is still Setout.
  if (endDateTime < now) {
    postcardStatus = PostcardStatus::End;
  } else if (startDataTime < now) {
    postcardStatus = PostcardStatus::Run;
  } else {
    postcardStatus = PostcardStatus::Setout;
  }
}

void EventResource::TryUpdateRes() {
  // Uses the status as last evaluated; it does not look at the clock again.
  if (postcardStatus != PostcardStatus::Run) return;
  const std::string path = AbFilePath();
  if (path.empty()) {
    GameLog::LogError(kTag, "the bundle name \"" + postcardEvent.assetConfig.name + "\" or its generation \"" +
                                postcardEvent.assetConfig.a_g + "\" is not a safe file name");
    return;
  }
  if (engine::DownloadLedger::IsWhole(path)) {
    LoadAb();
  } else {
    TryDow();
  }
}

void EventResource::TryDow() {
  const std::string path = AbFilePath();
  if (path.empty()) return;
  BundleDownload& download = S().downloads[path];
  download.waiting = weak_from_this();
  if (!download.task) {
    // The callbacks are added before the task is queued, so no result can be missed, and they
    // capture the path rather than this resource, which may be gone by then.
    download.task = std::make_shared<DownLoadTask>(path, Url(), NetworkTools::LowPriority, std::string{}, 0, 2, false, true);
    download.task->failCallBack.Add([path](const std::shared_ptr<DownLoadTask>&, const std::string& error) {
      OnDownloadFailed(path, error);
    });
    download.task->succeedCallBack.Add([path](const std::shared_ptr<DownLoadTask>&) { OnDownloadSucceeded(path); });
    downLoadTasks = download.task;
    NetworkTools::AddTask(download.task, false);
    return;
  }
  downLoadTasks = download.task;
  // A completed task gets here when its file is no longer whole or was deleted as damaged, so the
  // same task is run again.
  if (download.task->status() == DownLoadTaskStatus::Complete) {
    download.task->Redeploy();
  } else if (download.resting) {
    download.resting = false;
    // Counts from 0 again, so the next failure waits 16 s.
    download.timedRetries = 0;
    download.task->Redeploy();
  }
  // Otherwise it is queued, running, or waiting for its next retry, and tells this resource when done.
}

void EventResource::LoadAb() {
  GameAssetManager* loader = GameAssetManager::Instance();
  if (!loader) return;
  std::weak_ptr<EventResource> weak = weak_from_this();
  const std::string path = AbFilePath();
  // The lambda captures nothing: parameters are copied into the coroutine frame, while captures
  // would die with the closure when LoadAb returns, before the load is done.
  auto load = [](GameAssetManager* loader, std::weak_ptr<EventResource> weak, std::string path) -> engine::Task<void> {
    engine::Task<std::shared_ptr<engine::AssetBundle>> loading = loader->LoadAssetBundleAsync(path);
    std::shared_ptr<engine::AssetBundle> bundle = co_await loading;
    std::shared_ptr<EventResource> self = weak.lock();
    if (!self) co_return;
    if (bundle) {
      self->ABLoadeComplete(bundle);
      co_return;
    }
    // A damaged file: deleted, and fetched again once in this launch.
    try {
      FileTools::DeleteFile(path);
    } catch (const std::exception& e) {
      FirebaseExtension::LogException(e);
    }
    // Creates the entry when the file was already on disk and nothing was downloaded in this
    // launch, so the flag has a place to stay.
    BundleDownload& download = S().downloads[path];
    if (download.refetchedDamaged) {
      GameLog::LogError(kTag, path + " does not load again; not fetched again before the next launch");
      co_return;
    }
    // Set before the new download, whose success runs LoadAb again: a second bad file is deleted
    // and the cycle stops there.
    download.refetchedDamaged = true;
    self->TryDow();
  };
  engine::Forget(load(loader, std::move(weak), path));
}

void EventResource::ABLoadeComplete(const std::shared_ptr<engine::AssetBundle>& bundle) {
  std::weak_ptr<EventResource> weak = weak_from_this();
  EventAssetBundleMgr::SetRunEventsAsset<engine::TextAsset>(
      postcardEvent.GetEventID(), bundle, IlDataFileName, [weak](std::shared_ptr<engine::TextAsset> text) {
        std::shared_ptr<EventResource> self = weak.lock();
        if (!self) return;
        if (!text) {
          GameLog::LogError(kTag, self->postcardEvent.GetEventID() + ": the bundle has no il_data");
          return;
        }
        self->OnIlData(text->Text());
      });
}

void EventResource::OnIlData(const std::string& text) {
  // The raw text goes to the history before it is parsed, so the copy is requested even when the
  // title turns out unreadable.
  EventAssetBundleMgr::CopySpriteFileToHistoryEventRes(postcardEvent, std::string_view(text), IlDataFileName);
  try {
    ilData = SerializeTools::StringToObj<LTow>(text);
  } catch (const std::exception& e) {
    GameLog::LogError(kTag, postcardEvent.GetEventID() + ": il_data is not a title: " + e.what());
    return;
  }
  // Reached only with a parsed title, so a ready resource has its ilData.
  isReady = true;
}

// A download that ends after this finds no entry for its path, so it neither loads a bundle nor
// plans a retry.
void EventResource::Reset() {
  // The entries take their retries with them.
  S() = State{};
}

}  // namespace game
