/*
 * Plans the sample pictures as a list of jobs, draws them on several threads, then writes the
 * lists and configuration documents that refer to them. `PlanSampleSet` settles each id, theme and
 * stamp from the seed before a thread starts, and `WriteSampleSet` walks that same job order again
 * for its lists, so the order in which pictures finish never reaches the output. `WritePicture`
 * carries one job from composed plan through rendered surfaces to a bundle and its thumbnails.
 * Pictures come first because the collections are scaled from their bundles; a failed picture ends
 * the run before any list is written.
 */
#include "tools/contentgen/SampleSet.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/assets/BundleBuilder.h"
#include "engine/media/ImageCodec.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "game/catalogue/ChestConfig.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/EventTimeModSetting.h"
#include "game/catalogue/FireStoreConfig.h"
#include "game/catalogue/FunctionRemoteConfig.h"
#include "game/catalogue/HardLevelRemoteConfig.h"
#include "game/catalogue/HardLevelSelectRemoteConfig.h"
#include "game/catalogue/LevelRemoteConfig.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/catalogue/DifferenceLibraryIgnoreConfig.h"
#include "game/catalogue/DifferenceLibraryPic.h"
#include "game/catalogue/LevelData.h"
#include "game/catalogue/MainReplaceConfig.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/catalogue/SpecialLevelConfig.h"
#include "game/collections/EventManager.h"
#include "tools/contentgen/PuzzleRenderer.h"
#include "tools/contentgen/SampleAdEngineConfigs.h"
#include "tools/contentgen/SampleCollections.h"
#include "tools/contentgen/SampleEvents.h"
#include "tools/contentgen/TaskIcons.h"

namespace fs = std::filesystem;

namespace contentgen {
namespace {

namespace content = game::content;

// Relative to the packaged folder, while the cloud document below it is relative to the content
// root.
constexpr std::string_view kSpecialListFile = "LevelConfigs/SpecialLevelConfig.json";
// The same document for two players against the development cloud server (docs/cloud.md).
constexpr std::string_view kCloudDevelopmentRemoteConfig = "RemoteConfig/remote_config_cloud_dev.json";
// Shared by the bundled thumbnail and the loose JPEG files of special levels.
constexpr int kThumbnailQuality = 85;

// Adds one entry holding a record type's default values, under the key the record itself reports.
// A `Record` must be default-constructible and offer `InitConfig`, `remoteKey` and `ToJson`;
// `InitConfig` runs first so that the text carries the defaults rather than a bare object.
template <class Record>
void AddRecordDefaults(engine::Json& entries) {
  Record record;
  record.InitConfig();
  entries[record.remoteKey()] = record.ToJson();
}

// Every key the game and its framework read, but the records that hold content addresses: those
// follow the content root a run is given (--content), which a fixed document cannot know, and
// the game builds them from it. The values are the game's defaults, so a run with this document
// plays as one without it, and the game has nothing to miss.
std::string RemoteConfigDocument(const SampleSetOptions& options, bool cloudDevelopment = false) {
  // Entries are filled by plain assignment, so a later line replaces an earlier value under the
  // same key. Order therefore matters: the development override of "fire_store_config" has to stay
  // after the record defaults, or they could overwrite it.
  engine::Json entries = engine::Json::object();
  for (const auto& [key, text] : game::RemoteConfigManager::DefaultTexts()) {
    // A key whose default text is empty is left out of the document instead of being sent as an
    // empty value.
    if (!text.empty()) entries[key] = text;
  }
  AddRecordDefaults<game::ChestConfig>(entries);
  AddRecordDefaults<game::FireStoreConfig>(entries);
  AddRecordDefaults<game::FunctionRemoteConfig>(entries);
  AddRecordDefaults<game::LevelRemoteConfig>(entries);
  AddRecordDefaults<game::HardLevelRemoteConfig>(entries);
  AddRecordDefaults<game::HardLevelSelectRemoteConfig>(entries);
  // The task list read again after a fetch: the same list as at start-up.
  entries["daily_task_V300"] = game::RemoteConfigManager::DefaultDailyTasks();
  // Stored as a string that contains JSON, not as a nested array; the raw literals below work the
  // same way.
  entries["shield_analytics"] = "[]";
  // A phone with at most 1 GB of memory counts as low end (it takes the native interstitial).
  entries["low_end_device_rule"] = R"({"field":"memory_size","op":"<=","value":1024})";
  // No experiments run on the sample: the level-bucket re-fetches stay off.
  entries["mavo_ab_config"] = R"({"EnabledActivation":false,"Step":5,"Exp":"local","CooldownInSecond":15})";
  entries["exp_rea_config"] = R"({"EnabledActivation":false,"Step":5,"Exp":"local","CooldownInSecond":15})";
  entries["exp_assign_config"] = R"({"Enabled":false,"Step":5,"Exp":"local","CooldownInSecond":15})";
  entries["event_time_mod_setting"] = game::EventTimeModSetting::Def().ToJson();
  AddSampleCollectionsRemoteConfig(entries);
  AddPlexaAdsRemoteConfig(entries);
  entries[game::EventManager::postcardEvent] = SampleEventSchedule(options.scheduleYear);
  // Playing against a development cloud server: the record goes up on every minute's tick and the
  // boards are read at every opening, so a second player sees the first within a minute.
  if (cloudDevelopment) entries["fire_store_config"] = R"({"upload_interval":0,"rank_interval":0})";
  // The finished entries are moved under a single "entries" member, so `entries` must not be used
  // after this.
  engine::Json document = engine::Json::object();
  document["entries"] = std::move(entries);
  return engine::DumpJson(document, 2) + "\n";
}

// Creates the parent folders first, since the lists go to many different folders, and then
// replaces the file atomically, so a reader never meets a half-written one. On failure the reason
// is left in `error`.
bool WriteText(const fs::path& path, const std::string& text, std::string* error) {
  if (!engine::FileSystem::CreateDirectories(path.parent_path(), error)) return false;
  return engine::FileSystem::WriteFileAtomic(path, text + "\n", error);
}

// Takes exactly one draw from `rng`. The remainder is below 10000000000000, so results run from
// 1730000000000000 to 1739999999999999 and the digit count cannot change.
std::string Generation(Random& rng) {
  // Sixteen digits, like a storage stamp in microseconds.
  return std::to_string(1730000000000000ull + rng.Next() % 10000000000000ull);
}

// Fills the members by position, so the order here must follow the declaration order of
// `game::PicConfig`.
game::PicConfig PicOf(const PictureJob& job) { return {job.id, job.a_g, job.i_g, job.diff}; }

// A clear patch pixel takes the base's colour: filtering that mixes it into the patch's edge then
// blends towards the backdrop, not towards black, and leaves no outline of the change.
void BleedBaseIntoClearPixels(engine::Texture& patch, const engine::Texture& base, const Box& region) {
  // Works on a copy of the pixels, which is handed back in one piece at the end.
  std::vector<uint8_t> rgba = patch.Pixels();
  const std::vector<uint8_t>& from = base.Pixels();
  // The region is in whole pixels, so the casts lose nothing. For a region at (100, 50), patch
  // pixel (3, 2) lies over base pixel (103, 52).
  const int x0 = static_cast<int>(region.x), y0 = static_cast<int>(region.y);
  for (int y = 0; y < patch.Height(); ++y)
    for (int x = 0; x < patch.Width(); ++x) {
      const int bx = x0 + x, by = y0 + y;
      // Patch pixels that fall outside the base have no colour to borrow and keep their own.
      if (bx < 0 || by < 0 || bx >= base.Width() || by >= base.Height()) continue;
      uint8_t* px = &rgba[(static_cast<std::size_t>(y) * patch.Width() + x) * 4];
      // Only fully clear pixels are touched, and their alpha stays 0 below, so the patch looks the
      // same when drawn unfiltered.
      if (px[3] != 0) continue;
      const uint8_t* bp = &from[(static_cast<std::size_t>(by) * base.Width() + bx) * 4];
      px[0] = bp[0];
      px[1] = bp[1];
      px[2] = bp[2];
    }
  patch.SetPixels(std::move(rgba));
}

}  // namespace

// Packaged levels come first, then library, special and replacement pictures. All added jobs share
// one random stream and one running number, so raising `library15`, for instance, also changes the
// ids, themes and stamps of every job planned after those pictures.
std::vector<PictureJob> PlanSampleSet(const SampleSetOptions& options) {
  Random rng = Random::For(options.seed, "sample-set");
  const auto& themes = Backdrop::Themes();
  std::vector<PictureJob> jobs;
  std::set<int> numbers;
  // The packaged levels are the game's default ids ("15_176_meadow": count, number, backdrop).
  for (const std::string& id : game::PackageLevelConfig::DefaultLevelPaths()) {
    PictureJob job;
    job.id = id;
    job.use = PictureJob::Use::Packaged;
    // For "15_176_meadow" the underscores are at 2 and 6: the count is 15, the number 176 and the
    // suffix "meadow". With a single underscore both positions agree and no number is recorded.
    const std::size_t first = id.find('_'), last = id.rfind('_');
    job.diff = std::atoi(id.substr(0, first).c_str());
    if (first != last) numbers.insert(std::atoi(id.substr(first + 1, last - first - 1).c_str()));
    const std::string suffix = id.substr(last + 1);
    // A suffix that is not a known theme falls back to the first theme, so the backdrop is always
    // one from the list.
    job.theme = std::find(themes.begin(), themes.end(), suffix) != themes.end() ? suffix : themes.front();
    jobs.push_back(job);
  }
  // New numbers start at 300 and step over those the packaged ids already use: if 300 were taken,
  // the first added picture would get 301.
  int next = 300;
  auto add = [&](int diff, PictureJob::Use use) {
    while (numbers.count(next)) ++next;
    numbers.insert(next);
    PictureJob job;
    job.diff = diff;
    job.use = use;
    // Theme, `a_g` and `i_g` are drawn in this order for each job; reordering or adding a draw
    // changes all later jobs.
    job.theme = rng.Pick(themes);
    job.id = std::to_string(diff) + "_" + std::to_string(next++) + "_" + job.theme;
    job.a_g = Generation(rng);
    job.i_g = Generation(rng);
    jobs.push_back(job);
  };

  for (int i = 0; i < options.library15; ++i) add(15, PictureJob::Use::Library);
  for (int i = 0; i < options.library10; ++i) add(10, PictureJob::Use::Library);
  // `librarySmall` is the number for each count from 9 down to 5, so a value of 4 adds 20
  // pictures.
  for (int diff = 9; diff >= 5; --diff)
    for (int i = 0; i < options.librarySmall; ++i) add(diff, PictureJob::Use::Library);
  // Special levels: mostly fifteen differences, every third one ten.
  for (int i = 0; i < options.special; ++i) add(i % 3 == 2 ? 10 : 15, PictureJob::Use::Special);
  for (int i = 0; i < options.replacements; ++i) add(15, PictureJob::Use::Replacement);
  return jobs;
}

// Runs on several threads at once, so it only reads the library and options and writes to paths
// built from the job's own id. On failure it returns false at once, and files already written for
// the job stay behind.
bool WritePicture(const ClipartLibrary& library, const PictureJob& job, const fs::path& root,
                  const SampleSetOptions& options, std::string* error) {
  // A copy, because the theme differs by job while `options` is shared between the threads.
  ComposeOptions compose = options.compose;
  compose.theme = job.theme;
  auto plan = ComposePicture(library, job.id, job.diff, options.seed, compose, error);
  if (!plan) return false;
  RenderedPuzzle picture = RenderPuzzle(library, *plan);

  game::LevelData data;
  data.ID = job.id;
  data.DiffCount = job.diff;
  data.DesignSize = {static_cast<float>(plan->width), static_cast<float>(plan->height)};
  // Positions follow the order of the plan's differences, the same order as the patches and
  // frames, so entry i describes the sprites numbered i + 1.
  for (const auto& d : plan->differences) {
    const engine::Vector2 centre{static_cast<float>(d.region.CentreX()), static_cast<float>(d.region.CentreY())};
    data.DiffPos.push_back(centre);
    data.DiffFramePos.push_back(centre);  // frames are drawn centred on their region
  }

  engine::BundleBuilder builder;
  bool ok = builder.AddText(std::string(content::kDataAsset), data.ToJson());
  const std::shared_ptr<engine::Texture> base = picture.base.ToTexture();
  ok = ok && builder.AddSprite(std::string(content::kBaseSprite), *base);
  for (std::size_t i = 0; ok && i < picture.patches.size(); ++i) {
    std::shared_ptr<engine::Texture> patch = picture.patches[i].ToTexture();
    // Must happen before the sprite is added, and uses the region of the same index to find the
    // matching part of the base.
    BleedBaseIntoClearPixels(*patch, *base, plan->differences[i].region);
    ok = builder.AddSprite(content::PatchSpriteName(static_cast<int>(i) + 1), *patch);
  }
  for (std::size_t i = 0; ok && i < picture.frames.size(); ++i)
    ok = builder.AddSprite(content::FrameSpriteName(static_cast<int>(i) + 1), *picture.frames[i].ToTexture());
  if (!ok) {
    if (error) *error = job.id + ": the bundle builder refused a sprite";
    return false;
  }
  // Packaged pictures go into the folder shipped with the app, the others to their place under the
  // content root.
  const fs::path bundle = job.use == PictureJob::Use::Packaged
                              ? root / content::kPackagedFolder / content::PackagedBundlePath(job.id)
                              : root / content::BundlePath(job.id);
  if (!engine::FileSystem::CreateDirectories(bundle.parent_path(), error)) return false;
  // Kept apart from `error` so the bundle's path can be put before the reason, and because `error`
  // may be null.
  std::string why;
  if (!builder.Write(bundle, &why)) {
    if (error) *error = bundle.string() + ": " + why;
    return false;
  }

  if (job.use != PictureJob::Use::Packaged) {
    const fs::path file = root / content::ReviewThumbnailBundlePath(job.id);
    engine::BundleBuilder thumbnail;
    // At the default 1500 by 1000 picture, a factor of 0.3 gives a thumbnail of 450 by 300.
    std::vector<uint8_t> jpeg = engine::ImageCodec::EncodeJpeg(*picture.base.Scaled(0.3).ToTexture(), kThumbnailQuality, error);
    if (jpeg.empty() || !thumbnail.AddSpriteImage("thumbnail", std::move(jpeg)) ||
        !engine::FileSystem::CreateDirectories(file.parent_path(), error) || !thumbnail.Write(file, &why)) {
      // A reason already in `error` is kept; otherwise the text in `why` is reported with the
      // path.
      if (error && error->empty()) *error = file.string() + ": " + why;
      return false;
    }
  }
  if (job.use == PictureJob::Use::Special) {
    // Special pictures also get two loose JPEG files, at the default size 1050 by 700 for the high
    // one and 450 by 300 for the low one.
    for (bool high : {true, false}) {
      const fs::path file = root / content::ThumbnailPath(job.id, high);
      if (!engine::FileSystem::CreateDirectories(file.parent_path(), error)) return false;
      const Surface small = picture.base.Scaled(high ? 0.7 : 0.3);
      if (!engine::ImageCodec::SaveJpeg(*small.ToTexture(), file, kThumbnailQuality, error)) return false;
    }
  }
  return true;
}

bool WriteSampleSet(const ClipartLibrary& library, const fs::path& root, const SampleSetOptions& options,
                    std::string* error) {
  const std::vector<PictureJob> jobs = PlanSampleSet(options);

  // Each worker takes the next unclaimed job through this counter, so no job is drawn twice and
  // slow pictures do not hold up the other threads.
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex errorLock;
  std::string firstError;
  auto work = [&] {
    for (std::size_t i = next++; i < jobs.size() && !failed; i = next++) {
      std::string why;
      if (!WritePicture(library, jobs[i], root, options, &why)) {
        std::lock_guard lock(errorLock);
        // `exchange` lets only the first failure store its message; the others see true and leave
        // it alone. Workers then stop before their next job, while pictures already under way run
        // to their end.
        if (!failed.exchange(true)) firstError = why;
      }
    }
  };
  std::vector<std::thread> threads;
  // Zero or a negative worker count still starts one thread.
  for (int t = 0; t < std::max(1, options.workers); ++t) threads.emplace_back(work);
  // Joining comes before `firstError` is read, so that read needs no lock.
  for (auto& thread : threads) thread.join();
  if (failed) {
    if (error) *error = firstError;
    return false;
  }

  // The lists.
  std::map<int, game::DifferenceLibraryConfig> libraries;
  // Indexing creates an empty list for each packaged count, so its file is written even when no
  // picture has that count.
  for (int diff : content::kPackagedLibraryCounts) libraries[diff];
  game::PackageLevelConfig packaged;
  game::SpecialLevelConfig special;
  game::MainReplaceConfig replace;
  replace.country_codes = {"US", "GB", "DE", "JP"};
  // A stream of its own, so the draws for list values do not depend on how many the planning made.
  Random rng = Random::For(options.seed, "lists");
  int time = 1718000000;
  int replaceLevel = 12;
  for (const auto& job : jobs) {
    switch (job.use) {
      case PictureJob::Use::Packaged:
        packaged.LevelPaths.push_back(job.id);
        break;
      case PictureJob::Use::Library: {
        game::DifferenceLibraryPic pic;
        static_cast<game::PicConfig&>(pic) = PicOf(job);
        // Rounds to one decimal: 37.46 becomes 374.6, then 375, then 37.5.
        pic.median = static_cast<float>(std::round(rng.Range(20, 90) * 10) / 10);
        // `time` is a running total, so each library picture is stamped 3600 to 172800 later than
        // the one before it in job order.
        pic.time = time += 3600 * rng.Int(1, 48);
        pic.rate_score = rng.Int(40, 100);
        libraries[job.diff].datas.push_back(pic);
        break;
      }
      case PictureJob::Use::Special: {
        game::SpecialPicConfig pic;
        static_cast<game::PicConfig&>(pic) = PicOf(job);
        // Uses the list's size before the push, giving 4, 6, 8 and so on.
        pic._unlockLevelDebris = 4 + 2 * static_cast<int>(special.pics.size());
        special.pics.push_back(pic);
        break;
      }
      case PictureJob::Use::Replacement:
        replace.replace_pics.push_back({replaceLevel, PicOf(job)});
        // Replaced levels are 12, 25, 38 and onwards in steps of 13.
        replaceLevel += 13;
        break;
    }
  }
  // The last two fifteen-difference pictures stay out of the normal queue.
  game::DifferenceLibraryIgnoreConfig ignore;
  const auto& list15 = libraries[15].datas;
  // With five pictures this starts at index 3 and takes the last two. The size test keeps the
  // unsigned subtraction from wrapping; a list of one or two pictures is ignored entirely.
  for (std::size_t i = list15.size() >= 2 ? list15.size() - 2 : 0; i < list15.size(); ++i)
    ignore.datas.push_back({std::string(game::IgnoreItem::kTypeId), list15[i].id});

  const fs::path pack = root / content::kPackagedFolder;
  // Every write below is guarded by `ok`, so the first failure skips the rest and its reason is
  // not overwritten. Files written before it remain.
  bool ok = true;
  for (const auto& [diff, list] : libraries)
    ok = ok && WriteText(pack / content::PackagedLibraryListName(diff), list.ToJson(true), error);
  // The release and debug addresses receive identical lists, here and for the special and
  // replacement lists below.
  ok = ok && WriteText(root / content::kLibrary15Release, libraries[15].ToJson(true), error);
  ok = ok && WriteText(root / content::kLibrary15Debug, libraries[15].ToJson(true), error);
  ok = ok && WriteText(pack / content::kPackagedIgnoreName, ignore.ToJson(true), error);
  ok = ok && WriteText(root / content::kIgnoreList, ignore.ToJson(true), error);
  ok = ok && WriteText(root / content::kSpecialListRelease, special.ToJson(true), error);
  ok = ok && WriteText(root / content::kSpecialListDebug, special.ToJson(true), error);
  ok = ok && WriteText(pack / kSpecialListFile, special.ToJson(true), error);
  ok = ok && WriteText(root / content::kMainReplaceRelease, replace.ToJson(true), error);
  ok = ok && WriteText(root / content::kMainReplaceDebug, replace.ToJson(true), error);
  ok = ok && WriteText(pack / (std::string(content::kMainReplaceResource) + ".json"), replace.ToJson(true), error);
  ok = ok &&
       WriteText(pack / (std::string(content::kPackageLevelConfigAddress) + ".json"), packaged.ToJson(true), error);
  ok = ok && WriteText(root / content::kRemoteConfigDocument, RemoteConfigDocument(options), error);
  ok = ok && WriteText(root / kCloudDevelopmentRemoteConfig, RemoteConfigDocument(options, true), error);
  ok = ok && WriteTaskIcons(root, error);
  ok = ok && WritePlexaAdEngineConfigs(root, error);
  ok = ok && WriteSampleCollections(jobs, root, options.workers, error);
  // Takes the library lists built above, so it has to follow the loop over the jobs.
  ok = ok && WriteSampleEvents(library, libraries, root, options, error);
  return ok;
}

}  // namespace contentgen
