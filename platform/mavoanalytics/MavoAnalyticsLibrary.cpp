#include "platform/mavoanalytics/MavoAnalyticsLibrary.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <condition_variable>
#include <utility>
#include <vector>

#include "engine/core/AwaitedWork.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/TimerOwner.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"
#include "platform/mavoanalytics/UploadQueue.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaLibraries.h"
#include "platform/native/JavaObject.h"

namespace platform::mavoanalytics {
namespace {

// The codes the managed side knows (its AnalyticsCode).
constexpr std::size_t kWriteBatch = 64;
constexpr double kPumpRetrySeconds = 0.001;  // the next frame
constexpr int kUploadFail = 14;
constexpr int kNetworkLost = 22;
constexpr int kErrorResponse = 102;

std::string RandomHex(int digits) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  static const char* hex = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < digits; ++i) text += hex[random() % 16];
  return text;
}

std::string MakeUniqueUid() {
  std::string h = RandomHex(32);
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
}
std::string MakeConstUid() { return RandomHex(16); }

int64_t NowMs() {
  if (engine::Engine* live = engine::Engine::TryCurrent()) return live->GetClock().UtcNowMs();
  static engine::Clock systemClock;
  return systemClock.UtcNowMs();
}

double FrameNow() {
  engine::Engine* live = engine::Engine::TryCurrent();
  return live ? live->Time().unscaledTime : 0;
}

std::vector<std::string> SplitAddresses(const std::string& joined) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= joined.size()) {
    const std::size_t at = std::min(joined.find(',', start), joined.size());
    std::string part = joined.substr(start, at - start);
    if (!part.empty()) out.push_back(std::move(part));
    start = at + 1;
  }
  return out;
}

// The base address with its host replaced by a fallback IPv4 address (scheme, port and path kept).
std::string WithHost(const std::string& base, const std::string& host) {
  const std::size_t schemeEnd = base.find("://");
  if (schemeEnd == std::string::npos) return base;
  const std::size_t hostStart = schemeEnd + 3;
  const std::size_t hostEnd = base.find_first_of(":/", hostStart);
  return base.substr(0, hostStart) + host + (hostEnd == std::string::npos ? "" : base.substr(hostEnd));
}

struct Message {
  std::string object, method, text;
};

// What a batch's body names besides its records, copied so the body builds without the state's lock.
struct Sender {
  std::string appId, packageName, sdkVersion, deviceInfo;
  bool isDebug = false;
  std::map<std::string, std::string> ids;
};

// A batch ready to send: its body and what its answer settles.
struct Batch {
  std::string body;
  int64_t lastSeq = 0;
  int32_t events = 0;
  std::size_t count = 0;
};

struct Uploader {
  std::mutex dbMutex;  // the queue file; taken before `mutex` when both are needed
  std::mutex mutex;    // everything else
  std::condition_variable wake;
  std::vector<QueuedRecord> pending;  // appended, not yet on disk (the writer thread takes them)
  // An answered batch's records, up to this seq, still to be removed (0 none): the writer thread
  // removes them, so the main thread never waits for that write; the next batch waits for it.
  int64_t removeThrough = 0;
  bool pumpLaterArmed = false;  // a later frame's pump is on the timers
  // The next batch is read and built by the writer thread (reading 500 records and writing their
  // body takes milliseconds), then sent by the next frame's pump. A lockstep frame waits for the
  // build: what uploads by a frame must not depend on the disk's speed.
  bool batchWanted = false;
  std::optional<Batch> ready;
  engine::AwaitedWork::Ticket batchTicket;
  bool writerStarted = false;
  std::map<std::string, std::string> uids;  // the ids kept with the queue, once read
  std::size_t sincePump = 0;
  MavoAnalyticsLibrary::Settings settings;
  bool initialized = false;
  std::string appId, deviceInfo, packageName, baseUrl, sdkVersion;
  std::vector<std::string> addresses;
  bool isDebug = false, serialUpload = false;
  std::map<std::string, std::string> ids;  // the ids and the screen sent with each batch
  std::unique_ptr<UploadQueue> queue;
  std::filesystem::path queueFolder;
  int32_t eventTotal = 0, eventUploaded = 0, batchesSent = 0, batchesFailed = 0, recordsDropped = 0;
  std::string lastError;
  std::string callbackObject, callbackMethod;
  bool errorLog = false;
  bool uploading = false;
  double backoff = 0;
  double nextAttemptAt = 0;
  std::size_t addressIndex = 0;  // 0 the base address, then the fallbacks
  engine::TimerOwner timers;
  engine::TimerHandle periodic;
  engine::TimerHandle writeTimer;
  std::shared_ptr<const char> life = std::make_shared<const char>('\0');  // answers of an earlier life are dropped

  // The queue of the current data folder with everything appended so far, opened on first use;
  // null when it cannot be opened. Both mutexes held.
  // An answered batch's records are removed first, so what it reports is exact.
  UploadQueue* Queue() {
    UploadQueue* queue = OpenQueue();
    if (queue) ApplyRemoval(*queue, removeThrough);
    if (queue && !pending.empty()) Write(*queue, std::exchange(pending, {}));
    return queue;
  }
  // Both mutexes held.
  void ApplyRemoval(UploadQueue& queue, int64_t through) {
    if (through == 0) return;
    try {
      queue.RemoveThrough(through);
    } catch (const std::exception& e) {
      lastError = e.what();  // sent again later: the server knows each record by its id
    }
    if (removeThrough == through) removeThrough = 0;
  }
  void Write(UploadQueue& queue, const std::vector<QueuedRecord>& records) {
    try {
      recordsDropped += static_cast<int32_t>(queue.AppendAll(records));
    } catch (const std::exception& e) {
      lastError = e.what();
      engine::Log::Error(std::string("mavo analytics: records not kept: ") + e.what());
    }
  }
  UploadQueue* OpenQueue() {
    const std::filesystem::path folder = engine::Paths::PersistentDataPath();
    if (!queue || folder != queueFolder) {
      if (queue) ApplyRemoval(*queue, removeThrough);  // the answered records were that folder's
      removeThrough = 0;
      queue.reset();
      try {
        queue = std::make_unique<UploadQueue>(folder);
        queueFolder = folder;
      } catch (const std::exception& e) {
        lastError = e.what();
        engine::Log::Error(std::string("mavo analytics: the queue cannot be opened: ") + e.what());
      }
    }
    return queue.get();
  }

  std::string CurrentAddress() const {
    if (addressIndex == 0 || addressIndex > addresses.size()) return baseUrl;
    return WithHost(baseUrl, addresses[addressIndex - 1]);
  }

  Sender CurrentSender() const { return {appId, packageName, sdkVersion, deviceInfo, isDebug, ids}; }

  std::optional<Message> ErrorMessage(int code, const std::string& text) {
    lastError = text;
    if (!errorLog || callbackObject.empty()) return std::nullopt;
    engine::Json message = {{"action", "logger_error"}, {"data", {{"code", code}, {"msg", text}}}};
    return Message{callbackObject, callbackMethod, engine::DumpJson(message)};
  }
};

Uploader& Shared() {
  static Uploader* uploader = new Uploader();  // never destroyed: answers may arrive during teardown
  return *uploader;
}

void Deliver(const std::optional<Message>& message) {
  if (!message) return;
  try {
    native::JavaClass::Find(native::EnginePlayer::kClassName)
        .CallStatic<void>("sendMessage", message->object, message->method, message->text);
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("mavo analytics: message not delivered: ") + e.what());
  }
}

void Pump(bool ignoreBackoff);
void StartWriter(Uploader& u);
std::optional<Batch> BuildBatch(const Sender& sender, UploadQueue& queue);

// The state's lock held: the batch asked for is settled (built, empty or failed).
void SettleBatch(Uploader& u, std::optional<Batch> batch) {
  u.batchWanted = false;
  u.ready = std::move(batch);
  if (!u.ready) u.uploading = false;
  u.batchTicket.End();
  u.batchTicket = {};
}

void WriterLoop() {
  Uploader& u = Shared();
  while (true) {
    {
      std::unique_lock lock(u.mutex);
      if (u.removeThrough == 0 && !u.batchWanted) u.wake.wait(lock);
      if (u.pending.empty() && u.removeThrough == 0 && !u.batchWanted) continue;
    }
    std::lock_guard db(u.dbMutex);
    std::vector<QueuedRecord> batch;
    UploadQueue* queue = nullptr;
    std::optional<Sender> sender;  // set when a batch is asked for
    std::shared_ptr<const char> life;
    {
      std::lock_guard lock(u.mutex);
      queue = u.OpenQueue();
      if (!queue) {
        if (u.batchWanted) SettleBatch(u, std::nullopt);
        continue;
      }
      // Removed under the state's lock: the queue's count is read under it; the frame that
      // answered the batch did not wait for this.
      u.ApplyRemoval(*queue, u.removeThrough);
      batch.swap(u.pending);
      if (u.batchWanted) {
        sender = u.CurrentSender();
        life = u.life;
      }
      if (batch.empty() && !sender) continue;
    }
    // Written and read outside the state's lock, so logging never waits for the disk.
    std::size_t dropped = 0;
    std::string error;
    try {
      if (!batch.empty()) dropped = queue->AppendAll(batch);
    } catch (const std::exception& e) {
      error = e.what();
    }
    std::optional<Batch> built;
    if (sender) {
      try {
        built = BuildBatch(*sender, *queue);
      } catch (const std::exception& e) {
        error = e.what();
      }
    }
    // The ids are read here once, so asking for them later does not wait for the file.
    std::map<std::string, std::string> uids;
    try {
      uids["unique_uid"] = queue->MetaOnce("unique_uid", &MakeUniqueUid);
      uids["const_uid"] = queue->MetaOnce("const_uid", &MakeConstUid);
    } catch (const std::exception& e) {
      error = e.what();
      uids.clear();
    }
    std::lock_guard lock(u.mutex);
    u.recordsDropped += static_cast<int32_t>(dropped);
    if (!error.empty()) u.lastError = error;
    if (u.uids.empty()) u.uids = std::move(uids);
    if (sender && u.batchWanted && u.life == life) SettleBatch(u, std::move(built));  // else a reset came between
  }
}

// The state's lock held.
void StartWriter(Uploader& u) {
  if (u.writerStarted) return;
  u.writerStarted = true;
  std::thread(&WriterLoop).detach();  // lives for the process, like the uploader itself
}

void Append(std::string_view type, std::string_view name, std::string_view payload, int32_t priority) {
  bool full = false;
  {
    Uploader& u = Shared();
    std::lock_guard lock(u.mutex);
    QueuedRecord record;
    record.type = type;
    record.name = name;
    record.payload = payload;
    record.priority = priority;
    record.timeMs = NowMs();
    if (u.pending.empty()) u.pending.reserve(2 * kWriteBatch);  // the writer took the last batch's vector
    u.pending.push_back(std::move(record));
    if (type == "event") ++u.eventTotal;
    full = u.initialized && !u.uploading && ++u.sincePump >= MavoAnalyticsLibrary::kBatchSize;
    StartWriter(u);
    // Written in batches: when enough wait, and each second of the frame clock.
    if (u.pending.size() >= kWriteBatch) u.wake.notify_one();
    if (!u.writeTimer && engine::Engine::TryCurrent()) {
      u.writeTimer = u.timers.Every(1, [] { Shared().wake.notify_one(); }, engine::TimeKind::Unscaled);
    }
  }
  if (full) Pump(false);
}

engine::Json BatchBody(const Sender& sender, UploadQueue& queue, const std::vector<QueuedRecord>& records) {
  engine::Json list = engine::Json::array();
  for (const auto& record : records) {
    engine::Json item = {{"id", record.id},     {"seq", record.seq}, {"type", record.type},
                         {"name", record.name}, {"priority", record.priority}, {"ts", record.timeMs}};
    if (record.type == "event") {
      std::optional<engine::Json> params =
          record.payload.empty() ? std::optional<engine::Json>(engine::Json::object()) : engine::ParseJson(record.payload);
      item["params"] = params && params->is_object() ? *params : engine::Json::object();
    } else {
      item["value"] = record.payload;
    }
    list.push_back(std::move(item));
  }
  const std::string uniqueUid = queue.MetaOnce("unique_uid", &MakeUniqueUid);
  const std::string constUid = queue.MetaOnce("const_uid", &MakeConstUid);
  const auto deviceId = sender.ids.find("device_id");
  engine::Json ids = engine::Json::object();
  for (const auto& [key, value] : sender.ids) ids[key] = value;
  return {{"app_id", sender.appId},
          {"package", sender.packageName},
          {"sdk_version", sender.sdkVersion},
          {"device", deviceId != sender.ids.end() && !deviceId->second.empty() ? deviceId->second : constUid},
          {"unique_uid", uniqueUid},
          {"const_uid", constUid},
          {"device_info", sender.deviceInfo},
          {"debug", sender.isDebug},
          {"ids", std::move(ids)},
          {"records", std::move(list)}};
}

// The oldest records as a batch; none when the queue is empty. Throws what the queue throws.
std::optional<Batch> BuildBatch(const Sender& sender, UploadQueue& queue) {
  std::vector<QueuedRecord> records = queue.Oldest(MavoAnalyticsLibrary::kBatchSize);
  if (records.empty()) return std::nullopt;
  Batch batch;
  batch.lastSeq = records.back().seq;
  batch.count = records.size();
  for (const auto& record : records) batch.events += record.type == "event" ? 1 : 0;
  batch.body = engine::DumpJson(BatchBody(sender, queue, records));
  return batch;
}

void Finish(std::weak_ptr<const char> life, int64_t lastSeq, int32_t events, std::size_t batchRecords,
            const engine::WebResponse& response) {
  std::optional<Message> message;
  bool more = false;
  {
    Uploader& u = Shared();
    std::lock_guard lock(u.mutex);
    if (life.expired()) return;
    u.uploading = false;
    if (response.Succeeded()) {
      u.removeThrough = std::max(u.removeThrough, lastSeq);
      StartWriter(u);
      u.wake.notify_one();
      u.eventUploaded += events;
      ++u.batchesSent;
      u.backoff = 0;
      u.nextAttemptAt = 0;
      more = true;  // the next batch finds out, once the writer has removed these
    } else if (response.status == 400) {
      // The server named a fault in the batch itself: sending it again would fail forever.
      u.removeThrough = std::max(u.removeThrough, lastSeq);
      StartWriter(u);
      u.wake.notify_one();
      ++u.batchesFailed;
      u.recordsDropped += static_cast<int32_t>(batchRecords);
      message = u.ErrorMessage(kErrorResponse, "batch refused: " + response.body.substr(0, 200));
      more = true;
    } else {
      ++u.batchesFailed;
      const bool unreachable = response.status == 0;
      if (unreachable) u.addressIndex = (u.addressIndex + 1) % (u.addresses.size() + 1);
      u.backoff = u.backoff == 0 ? MavoAnalyticsLibrary::kFirstBackoffSeconds
                                 : std::min(u.backoff * 2, MavoAnalyticsLibrary::kMaxBackoffSeconds);
      u.nextAttemptAt = FrameNow() + u.backoff;
      u.timers.After(u.backoff, [] { Pump(false); }, engine::TimeKind::Unscaled);
      message = u.ErrorMessage(unreachable ? kNetworkLost : kUploadFail,
                               unreachable ? "collection server unreachable: " + response.error
                                           : "upload failed with status " + std::to_string(response.status));
    }
  }
  Deliver(message);
  if (more) Pump(false);
}

// Main thread, the state's lock held.
void ArmPumpLater(Uploader& u) {
  if (u.pumpLaterArmed || !engine::Engine::TryCurrent()) return;
  u.pumpLaterArmed = true;
  u.timers.After(
      kPumpRetrySeconds,
      [] {
        {
          std::lock_guard lock(Shared().mutex);
          Shared().pumpLaterArmed = false;
        }
        Pump(false);
      },
      engine::TimeKind::Unscaled);
}

// Main thread, the state's lock held: the request for a built batch.
std::shared_ptr<engine::WebRequest> BatchRequest(Uploader& u, const Batch& batch) {
  auto request = engine::WebRequest::Post(u.CurrentAddress() + MavoAnalyticsLibrary::kBatchPath, batch.body,
                                          "application/json");
  request->SetHeader("X-APP-ID", u.appId);
  if (!u.settings.appToken.empty()) request->SetHeader("X-APP-TOKEN", u.settings.appToken);
  request->SetTimeout(30);
  if (!u.settings.caFile.empty()) request->SetCaFile(u.settings.caFile);
  return request;
}

// Main thread. A pump sends the batch the writer has built, or asks it for one and looks again
// on a later frame. Asked for at once (`now`, tests), it reads and builds the batch itself,
// waiting for the queue file.
void Pump(bool now) {
  std::shared_ptr<engine::WebRequest> request;
  Batch batch;
  std::weak_ptr<const char> life;
  {
    Uploader& u = Shared();
    std::unique_lock db(u.dbMutex, std::defer_lock);  // before the state: the writer takes them in this order
    if (now) db.lock();
    std::lock_guard lock(u.mutex);
    if (!u.initialized || u.baseUrl.empty() || !engine::Engine::TryCurrent()) return;
    if (u.ready) {
      batch = std::move(*u.ready);
      u.ready.reset();
    } else if (u.uploading) {
      if (u.batchWanted) ArmPumpLater(u);  // still building: a later frame sends it
      return;
    } else if (!now) {
      if (u.backoff > 0 && FrameNow() < u.nextAttemptAt) return;
      u.uploading = true;
      u.batchWanted = true;
      u.sincePump = 0;
      if (!u.batchTicket.InFlight()) u.batchTicket = engine::Engine::Current().Awaited().Begin("analytics batch");
      StartWriter(u);
      u.wake.notify_one();
      ArmPumpLater(u);
      return;
    } else {
      UploadQueue* queue = u.Queue();
      if (!queue) return;
      std::optional<Batch> built;
      try {
        built = BuildBatch(u.CurrentSender(), *queue);
      } catch (const std::exception& e) {
        u.lastError = e.what();
        return;
      }
      u.sincePump = 0;
      if (!built) return;
      batch = std::move(*built);
    }
    request = BatchRequest(u, batch);
    u.uploading = true;
    life = u.life;
  }
  request->Send([life, lastSeq = batch.lastSeq, events = batch.events, count = batch.count](
                    const engine::WebResponse& response) { Finish(life, lastSeq, events, count, response); });
}

void SetId(const char* key, const std::string& value) {
  Uploader& u = Shared();
  std::lock_guard lock(u.mutex);
  u.ids[key] = value;
}

void Init(const std::string& appId, const std::string& deviceInfo, const std::string& packageName, bool isDebug,
          const std::string& baseUrl, const std::string& addresses, bool, bool, const std::string& sdkVersion) {
  Uploader& u = Shared();
  std::lock_guard lock(u.mutex);
  if (u.initialized) return;
  if (!baseUrl.empty() && baseUrl.rfind("https://", 0) != 0) {
    engine::Log::Warning("mavo analytics: the collection address must be https://; nothing is uploaded");
  } else {
    u.baseUrl = baseUrl;
    while (!u.baseUrl.empty() && u.baseUrl.back() == '/') u.baseUrl.pop_back();
  }
  u.appId = appId;
  u.deviceInfo = deviceInfo;
  u.packageName = packageName;
  u.isDebug = isDebug;
  u.addresses = SplitAddresses(addresses);
  u.sdkVersion = sdkVersion;
  u.initialized = true;
  if (engine::Engine::TryCurrent() && !u.baseUrl.empty()) {
    u.periodic = u.timers.Every(MavoAnalyticsLibrary::kUploadIntervalSeconds, [] { Pump(false); },
                                engine::TimeKind::Unscaled);
  }
}

std::string AuditSnapshot() {
  Uploader& u = Shared();
  std::lock_guard db(u.dbMutex);  // before the state: the writer thread takes them in this order
  std::lock_guard lock(u.mutex);
  UploadQueue* queue = u.Queue();
  engine::Json snapshot = {{"queued", queue ? static_cast<int64_t>(queue->Count()) : 0},
                           {"event_total", u.eventTotal},
                           {"event_uploaded", u.eventUploaded},
                           {"batches_sent", u.batchesSent},
                           {"batches_failed", u.batchesFailed},
                           {"records_dropped", u.recordsDropped},
                           {"serial_upload", u.serialUpload},
                           {"backoff_s", u.backoff}};
  if (!u.lastError.empty()) snapshot["last_error"] = u.lastError.substr(0, 200);
  return engine::DumpJson(snapshot);
}

std::string Uid(const char* key, std::string (*make)()) {
  Uploader& u = Shared();
  {
    std::lock_guard lock(u.mutex);
    if (auto it = u.uids.find(key); it != u.uids.end()) return it->second;
  }
  std::lock_guard db(u.dbMutex);  // before the state: the writer thread takes them in this order
  std::lock_guard lock(u.mutex);
  UploadQueue* queue = u.Queue();
  if (!queue) return "";
  try {
    return queue->MetaOnce(key, make);
  } catch (const std::exception& e) {
    u.lastError = e.what();
    return "";
  }
}

void Reset() {
  Uploader& u = Shared();
  std::lock_guard db(u.dbMutex);  // before the state: the writer thread takes them in this order
  std::lock_guard lock(u.mutex);
  u.timers.Reset();
  if (u.queue) u.ApplyRemoval(*u.queue, u.removeThrough);
  u.queue.reset();
  u.pending.clear();
  u.uids.clear();
  u.sincePump = 0;
  u.life = std::make_shared<const char>('\0');
  u.initialized = false;
  u.appId.clear();
  u.deviceInfo.clear();
  u.packageName.clear();
  u.baseUrl.clear();
  u.sdkVersion.clear();
  u.addresses.clear();
  u.isDebug = u.serialUpload = u.errorLog = u.uploading = false;
  u.ids.clear();
  u.eventTotal = u.eventUploaded = u.batchesSent = u.batchesFailed = u.recordsDropped = 0;
  u.lastError.clear();
  u.callbackObject.clear();
  u.callbackMethod.clear();
  u.backoff = u.nextAttemptAt = 0;
  u.addressIndex = 0;
  u.periodic = {};
  u.writeTimer = {};
  u.removeThrough = 0;
  u.pumpLaterArmed = false;
  u.batchWanted = false;
  u.ready.reset();
  u.batchTicket.End();
  u.batchTicket = {};
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Reset(); });
[[maybe_unused]] const bool kJavaLibraryAdded = native::JavaLibraries::Add(&MavoAnalyticsLibrary::Register);

}  // namespace

void MavoAnalyticsLibrary::Apply(const Settings& settings) {
  Uploader& u = Shared();
  std::lock_guard lock(u.mutex);
  u.settings = settings;
}

MavoAnalyticsLibrary::Status MavoAnalyticsLibrary::CurrentStatus() {
  Uploader& u = Shared();
  std::lock_guard db(u.dbMutex);  // before the state: the writer thread takes them in this order
  std::lock_guard lock(u.mutex);
  Status status;
  if (UploadQueue* queue = u.Queue()) status.queued = queue->Count();
  status.uploading = u.uploading;
  status.backoffSeconds = u.backoff;
  status.currentAddress = u.CurrentAddress();
  return status;
}

void MavoAnalyticsLibrary::UploadNow() { Pump(true); }

void MavoAnalyticsLibrary::Flush() {
  Uploader& u = Shared();
  std::lock_guard db(u.dbMutex);
  std::lock_guard lock(u.mutex);
  u.Queue();
}

void MavoAnalyticsLibrary::Register() {
  native::JavaClassBuilder<>(kClassName)
      .StaticMethod("init", &Init)
      .StaticMethod("logEvent",
                    [](const std::string& name, const std::string& json, int32_t priority) {
                      Append("event", name, json, priority);
                    })
      .StaticMethod("setUserProperty",
                    [](const std::string& key, const std::string& value) { Append("property", key, value, 0); })
      .StaticMethod("setScreen",
                    [](const std::string& name) {
                      SetId("screen", name);
                      Append("screen", name, "", 0);
                    })
      .StaticMethod("setAdId", [](const std::string& id) { SetId("ad_id", id); })
      .StaticMethod("setFirebaseId", [](const std::string& id) { SetId("firebase_id", id); })
      .StaticMethod("setAdjustId", [](const std::string& id) { SetId("adjust_id", id); })
      .StaticMethod("setDeviceId", [](const std::string& id) { SetId("device_id", id); })
      .StaticMethod("setUid", [](const std::string& id) { SetId("uid", id); })
      .StaticMethod("setAppsflyerId", [](const std::string& id) { SetId("appsflyer_id", id); })
      .StaticMethod("getUniqueUid", [] { return Uid("unique_uid", &MakeUniqueUid); })
      .StaticMethod("getConstUid", [] { return Uid("const_uid", &MakeConstUid); })
      .StaticMethod("setSerialUpload",
                    [](bool enabled) {
                      Uploader& u = Shared();
                      std::lock_guard lock(u.mutex);
                      u.serialUpload = enabled;  // batches always go one at a time, in order
                    })
      .StaticMethod("initCallback",
                    [](const std::string& object, const std::string& method) {
                      Uploader& u = Shared();
                      std::lock_guard lock(u.mutex);
                      u.callbackObject = object;
                      u.callbackMethod = method;
                    })
      .StaticMethod("setEnableErrorLog",
                    [](bool enabled) {
                      Uploader& u = Shared();
                      std::lock_guard lock(u.mutex);
                      u.errorLog = enabled;
                    })
      .StaticMethod("getEventCountAll",
                    [] {
                      Uploader& u = Shared();
                      std::lock_guard lock(u.mutex);
                      return u.eventTotal;
                    })
      .StaticMethod("getEventCountUploaded",
                    [] {
                      Uploader& u = Shared();
                      std::lock_guard lock(u.mutex);
                      return u.eventUploaded;
                    })
      .StaticMethod("getAuditSnapshot", &AuditSnapshot)
      .Register();
}

}  // namespace platform::mavoanalytics
