/*
 * Builds the sample picture collections out of the library pictures of a generated set. Planning
 * shares the pictures out and fills the level lists and catalogue entries without touching the
 * disk. Writing then saves a level list per collection, the catalogue in its release and debug
 * places, and last the thumbnails and covers, which worker threads scale down from the base sprite
 * in each picture's bundle. The bundles must therefore exist under the root beforehand. The remote
 * config entry points at the same two catalogue paths.
 */
#include "tools/contentgen/SampleCollections.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>

#include "engine/assets/AssetBundle.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/storage/FileSystem.h"
#include "game/catalogue/ContentLayout.h"
#include "game/collections/AltasRemoteConfig.h"
#include "game/collections/AtlasConfig.h"
#include "tools/contentgen/BundleReader.h"
#include "tools/contentgen/Raster.h"

namespace fs = std::filesystem;

namespace contentgen {
namespace {

namespace content = game::content;

constexpr double kCoverScale = 0.5;      // 750 x 500 of a 1500 x 1000 picture
constexpr double kThumbnailScale = 0.25;  // 375 x 250

// The name in every language the game has a field for (a field left out would show no name).
struct Name {
  // The names below are filled in by position and all fields have one type, so a swapped pair
  // would still compile. A new language needs its text at the same place in every name and a line
  // in NameOf.
  const char *en, *fr, *de, *es, *it, *pt, *nl, *sv, *da, *no, *fi, *is, *pl, *tr, *ru, *el, *ar, *he, *jp, *ko,
      *zh_CN, *zh_TW, *vi, *th, *id, *ms;
};

const Name kGarden{"Garden",  "Jardin",     "Garten",  "Jardín", "Giardino", "Jardim", "Tuin", "Trädgård", "Have",
                   "Hage",    "Puutarha",   "Garður",  "Ogród",  "Bahçe",    "Сад",    "Κήπος", "حديقة",    "גן",
                   "庭園",    "정원",       "花园",    "花園",   "Khu vườn", "สวน",    "Taman", "Taman"};
const Name kJourneys{"Journeys", "Voyages",     "Reisen",      "Viajes",   "Viaggi",     "Viagens", "Reizen",
                     "Resor",    "Rejser",      "Reiser",      "Matkat",   "Ferðalög",   "Podróże", "Yolculuklar",
                     "Путешествия", "Ταξίδια", "رحلات",      "מסעות",    "旅",         "여행",    "旅行",
                     "旅行",     "Hành trình",  "การเดินทาง", "Perjalanan", "Perjalanan"};
const Name kSnowfall{"Snowfall",   "Chute de neige", "Schneefall", "Nevada",    "Nevicata",   "Neve",       "Sneeuwval",
                     "Snöfall",    "Snefald",        "Snøfall",    "Lumisade",  "Snjókoma",   "Śnieżyca",   "Kar yağışı",
                     "Снегопад",   "Χιονόπτωση",     "تساقط الثلوج", "שלג יורד", "雪景色",     "눈 내리는 날", "雪景",
                     "雪景",       "Tuyết rơi",      "หิมะตก",     "Hujan salju", "Salji turun"};

game::ILData NameOf(const Name& n) {
  game::ILData name;
  name.en = n.en, name.fr = n.fr, name.de = n.de, name.es = n.es, name.it = n.it, name.pt = n.pt, name.nl = n.nl;
  name.sv = n.sv, name.da = n.da, name.no = n.no, name.fi = n.fi, name._is = n.is, name.pl = n.pl, name.tr = n.tr;
  name.ru = n.ru, name.el = n.el, name.ar = n.ar, name.he = n.he, name.jp = n.jp, name.ko = n.ko;
  name.zh_CN = n.zh_CN, name.zh_TW = n.zh_TW, name.vi = n.vi, name.th = n.th, name.id = n.id, name.ms = n.ms;
  return name;
}

// Every id other than the first two gets the snowfall name, so a new collection needs a branch of
// its own here.
const Name& NameOfCollection(const std::string& id) {
  if (id == "garden") return kGarden;
  if (id == "journeys") return kJourneys;
  return kSnowfall;
}

bool WriteText(const fs::path& path, const std::string& text, std::string* error) {
  return engine::FileSystem::WriteFileAtomic(path, text + "\n", error);
}

// The picture's base, scaled, as a PNG.
bool WriteScaledBase(const engine::Texture& base, double scale, const fs::path& file, std::string* error) {
  // Scaling happens on a cairo surface, and the result goes back to a texture because the PNG
  // writer takes one.
  const Surface scaled = SurfaceOf(base).Scaled(scale);
  if (!engine::FileSystem::CreateDirectories(file.parent_path(), error)) return false;
  return engine::ImageCodec::SavePng(*scaled.ToTexture(), file, error);
}

struct ImageJob {
  std::string bundle;     // relative to the root
  std::string thumbnail;  // relative to the root
  std::string cover;      // relative to the root; empty but for a collection's first picture
};

bool WriteImage(const fs::path& root, const ImageJob& job, std::string* error) {
  auto bundle = engine::AssetBundle::LoadFromFile(root / job.bundle);
  auto sprite = bundle ? bundle->LoadAsset<engine::Sprite>(std::string(content::kBaseSprite)) : nullptr;
  // The shared pointer is taken before the bundle is unloaded and keeps the texture object alive
  // for the scaling below.
  std::shared_ptr<engine::Texture> base = sprite ? sprite->GetTexture() : nullptr;
  if (bundle) bundle->Unload(true);
  if (!base) {
    if (error) *error = job.bundle + ": no base sprite for the collection thumbnails";
    return false;
  }
  if (!WriteScaledBase(*base, kThumbnailScale, root / job.thumbnail, error)) return false;
  // A picture without a cover is done once its thumbnail is written.
  return job.cover.empty() || WriteScaledBase(*base, kCoverScale, root / job.cover, error);
}

// Workers draw job indices from one shared counter, so each job is taken once and a slow picture
// holds up only its own thread. After a failure no new job starts, but those under way run to
// their end.
bool WriteImages(const fs::path& root, const std::vector<ImageJob>& jobs, int workers, std::string* error) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex errorLock;
  std::string firstError;
  auto work = [&] {
    for (std::size_t i = next++; i < jobs.size() && !failed; i = next++) {
      std::string why;
      if (!WriteImage(root, jobs[i], &why)) {
        // The exchange lets only the first failure store its text; later ones find the flag set
        // and are dropped.
        std::lock_guard lock(errorLock);
        if (!failed.exchange(true)) firstError = why;
      }
    }
  };
  std::vector<std::thread> threads;
  // At least one thread runs, even when workers is zero or negative.
  for (int t = 0; t < std::max(1, workers); ++t) threads.emplace_back(work);
  for (auto& thread : threads) thread.join();
  // All threads have been joined, so the text can be read without the lock.
  if (failed && error) *error = firstError;
  return !failed;
}

}  // namespace

// The order matters: planning returns the collections in this order but picks their pictures from
// last to first, so snowfall has to stay behind journeys.
const std::vector<SampleCollection>& SampleCollections() {
  static const std::vector<SampleCollection> collections{{"garden", 10, 10}, {"journeys", 31, 60}, {"snowfall", 5, 30}};
  return collections;
}

// Each library picture goes into at most one collection. Ten-difference pictures are offered to
// the garden alone, and those it has no room for are left out.
std::vector<PlannedCollection> PlanSampleCollections(const std::vector<PictureJob>& jobs) {
  // The garden takes the ten-difference pictures, the snowfall snowy ones, the journeys the rest.
  std::vector<const PictureJob*> tens, others;
  for (const auto& job : jobs) {
    if (job.use != PictureJob::Use::Library) continue;
    (job.diff == 10 ? tens : others).push_back(&job);
  }
  // Snowy pictures move to the back, with the set's order kept inside both groups, so that
  // snowfall can take from the end and journeys from the front.
  std::stable_partition(others.begin(), others.end(), [](const PictureJob* job) { return job->theme != "snow"; });
  // A smaller set than the sample gives smaller collections.
  auto take = [&](const SampleCollection& collection) {
    // A reference, so erasing the picked pictures takes them out of the pool for the collections
    // still to come.
    std::vector<const PictureJob*>& from = collection.id == "garden" ? tens : others;
    const auto count = static_cast<std::ptrdiff_t>(std::min(from.size(), static_cast<std::size_t>(collection.pictures)));
    std::vector<const PictureJob*> picked;
    if (collection.id == "snowfall") {
      // When snowy pictures run short, the nearest others fill up. From A, B, C, s1, s2 a request
      // for three takes C, s1 and s2, and leaves A and B to the journeys.
      picked.assign(from.end() - count, from.end());
      from.erase(from.end() - count, from.end());
    } else {
      picked.assign(from.begin(), from.begin() + count);
      from.erase(from.begin(), from.begin() + count);
    }
    return picked;
  };
  const std::vector<SampleCollection>& collections = SampleCollections();
  // Indexed like the collections, so the backward picking does not change the order of the result.
  std::vector<std::vector<const PictureJob*>> pictures(collections.size());
  // Snowfall first, so that the journeys cannot take its snowy pictures.
  for (std::size_t c = collections.size(); c-- > 0;) pictures[c] = take(collections[c]);

  std::vector<PlannedCollection> planned;
  for (std::size_t c = 0; c < collections.size(); ++c) {
    const SampleCollection& collection = collections[c];
    PlannedCollection out;
    out.levels.id = collection.id;
    for (const PictureJob* job : pictures[c]) {
      game::AtlasPic pic;
      pic.id = job->id;
      pic.a_g = job->a_g;
      pic.i_g = job->i_g;
      pic.diff = job->diff;
      pic.thumbnail = content::AtlasThumbnailPath(job->id);
      out.levels.datas.push_back(std::move(pic));
    }
    out.item.id = collection.id;
    out.item.config_url = content::AtlasLevelListPath(collection.id);
    out.item.thumbnail_url = content::AtlasCoverPath(collection.id);
    // Taken after the loop, when the level list holds all its pictures.
    out.item.levelCount = out.levels.GetPicCount();
    out.item.nameIL = NameOf(NameOfCollection(collection.id));
    out.item.price_coin = collection.price;
    planned.push_back(std::move(out));
  }
  return planned;
}

bool WriteSampleCollections(const std::vector<PictureJob>& jobs, const fs::path& root, int workers,
                            std::string* error) {
  game::AtlasConfig list;
  // Image jobs are gathered over all collections and run together at the end, so the workers share
  // one long list.
  std::vector<ImageJob> images;
  for (PlannedCollection& collection : PlanSampleCollections(jobs)) {
    // An empty collection fails the whole run. Level lists of the collections before it have been
    // written by then and stay.
    if (collection.levels.datas.empty()) {
      if (error) *error = "no library picture left for the sample collection " + collection.item.id;
      return false;
    }
    for (std::size_t i = 0; i < collection.levels.datas.size(); ++i) {
      const game::AtlasPic& pic = collection.levels.datas[i];
      // The first picture also provides the collection's cover. The job copies its paths, which it
      // must do before the item is moved into the catalogue below.
      images.push_back({content::BundlePath(pic.id), pic.thumbnail, i == 0 ? collection.item.thumbnail_url : ""});
    }
    if (!WriteText(root / collection.item.config_url, collection.levels.ToJson(true), error)) return false;
    // The item is moved from here, so its paths have to be used before this line.
    list.datas.push_back(std::move(collection.item));
  }
  // Both catalogues get the same content. The chain stops at the first failure, so no image is
  // made unless both were written.
  return WriteText(root / content::kAtlasListRelease, list.ToJson(true), error) &&
         WriteText(root / content::kAtlasListDebug, list.ToJson(true), error) &&
         WriteImages(root, images, workers, error);
}

// The record supplies its own key, and its value holds paths relative to the root, as used for
// writing the catalogues.
void AddSampleCollectionsRemoteConfig(engine::Json& entries) {
  game::AltasRemoteConfig record;
  record.debug_url = std::string(content::kAtlasListDebug);
  record.release_url = std::string(content::kAtlasListRelease);
  entries[record.remoteKey()] = record.ToJson();
}

}  // namespace contentgen
