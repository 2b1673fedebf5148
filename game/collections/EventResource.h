#pragma once
// One scheduled postcard event: its status by the device's local clock, its bundle (downloaded
// into "<persistent>/postcard_resource/Android/<name>_generation_<a_g>.ab" and loaded), and its
// title. NeedLoadEventResource is the running event everything else asks: whether it runs
// (IsShow) and whether its bundle is loaded (IsReady).
//
// The bundle download is one per bundle file and launch, shared by every resource of that bundle:
// a failed download (two attempts) is queued again after 16, 32, then 64 s between every later
// try, for as long as the game runs, so a bundle the server gains later is still fetched in that
// launch; a bundle file that does not load is deleted and fetched again once per launch. Event names and generations become file names only when they are safe
// content names. Main thread only.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "game/collections/LTow.h"
#include "game/collections/PostcardEvent.h"
#include "game/foundation/DateTime.h"

namespace engine {
class AssetBundle;
}

namespace game {

class DownLoadTask;

enum class PostcardStatus { None = 0, Setout = 1, Run = 2, End = 3 };

class EventResource : public std::enable_shared_from_this<EventResource> {
 public:
  static constexpr const char* IlDataFileName = "il_data";
  // Seconds before the `retry`-th (from 0) queueing again of a failed bundle download: 16, 32,
  // then 64 without end.
  static constexpr double RetryDelaySeconds(std::size_t retry) { return retry >= 2 ? 64.0 : 16.0 * double(1u << retry); }

  // Evaluates the status; a resource running now becomes NeedLoadEventResource. A test resource
  // runs whatever its times.
  static std::shared_ptr<EventResource> Create(PostcardEvent postcardEvent, bool isTest = false);

  // The running event's resource: null until a running event was seen, then the newest one.
  static const std::shared_ptr<EventResource>& NeedLoadEventResource();

  // Re-evaluates the status; true while the event runs.
  bool IsShow();
  bool IsReady() const { return isReady; }
  bool IsTest() const { return isTest; }
  const PostcardEvent& GetPostcardEvent() const { return postcardEvent; }
  const std::optional<LTow>& IlData() const { return ilData; }
  PostcardStatus Status() const { return postcardStatus; }
  const DateTime& EndDateTime() const { return endDateTime; }
  const DateTime& StartDataTime() const { return startDataTime; }
  const std::shared_ptr<DownLoadTask>& DownLoadTasks() const { return downLoadTasks; }

  // Empty when the bundle name or generation is not a safe content name.
  std::string AbFilePath() const;
  // "jix/postcard_resource/Android/<name>.ab?generation=<a_g>"
  std::string Url() const;

  void UpStatus();
  // A time text as local time; an unreadable one is logged and gives now.
  static DateTime GetDataTime(const std::string& text);
  // The two forms; none for a text that is neither.
  static std::optional<DateTime> ParseDataTime(const std::string& text);

  // A running event's bundle: loaded when its file is there, else downloaded.
  void TryUpdateRes();
  void TryDow();
  // Loads the bundle file without waiting for it.
  void LoadAb();
  void ABLoadeComplete(const std::shared_ptr<engine::AssetBundle>& bundle);

  // Forgets the running resource and this launch's bundle downloads (tests).
  static void Reset();

 private:
  EventResource(PostcardEvent postcardEvent, bool isTest);
  void OnIlData(const std::string& text);

  PostcardEvent postcardEvent;
  std::shared_ptr<DownLoadTask> downLoadTasks;
  PostcardStatus postcardStatus = PostcardStatus::None;
  bool isTest = false;
  std::optional<LTow> ilData;
  DateTime endDateTime;
  DateTime startDataTime;
  bool isReady = false;
};

}  // namespace game
