#include "tools/contentgen/SampleEvents.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/BundleBuilder.h"
#include "engine/storage/FileSystem.h"
#include "game/catalogue/ContentLayout.h"
#include "game/collections/EventLevelPic.h"
#include "game/collections/JXEventLibraryLevelConfig.h"
#include "game/collections/LTow.h"
#include "game/collections/PostcardEvent.h"
#include "game/collections/PostcardLevelConfig.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/SerializeTools.h"
#include "tools/contentgen/PuzzleRenderer.h"

namespace fs = std::filesystem;

namespace contentgen {
namespace {

namespace content = game::content;
using game::LevelDifficulty;

struct SampleEvent {
  std::string name;
  std::string theme;
  std::string startData;
  std::string endData;
  std::string generation;
  game::LTow title;
  std::string colours;  // the screen background's two colours, one per line
};

game::LTow Title(std::string en, std::string ar, std::string ja, std::string zh, std::string fr, std::string de,
                 std::string es, std::string ru, std::string ko, std::string he) {
  game::LTow title;
  title.en = std::move(en);
  title.ar = std::move(ar);
  title.ja = std::move(ja);
  title.zh = std::move(zh);
  title.fr = std::move(fr);
  title.de = std::move(de);
  title.es = std::move(es);
  title.ru = std::move(ru);
  title.ko = std::move(ko);
  title.he = std::move(he);
  // Every other language shows the English title rather than none.
  for (std::string game::LTow::*field :
       {&game::LTow::zh_TW, &game::LTow::it, &game::LTow::pt, &game::LTow::nl, &game::LTow::vi, &game::LTow::tr,
        &game::LTow::id, &game::LTow::pl, &game::LTow::ms, &game::LTow::th, &game::LTow::el, &game::LTow::sv,
        &game::LTow::da, &game::LTow::no, &game::LTow::fi, &game::LTow::_is, &game::LTow::fil})
    title.*field = title.en;
  return title;
}

// Fixed generations: the tree is the same byte for byte for a seed, and a device that has a
// bundle keeps it.
const std::vector<SampleEvent>& Events() {
  static const std::vector<SampleEvent> events = {
      {"spring_garden", "meadow", "20240101T000000", "20991231T235959", "1735000000000001",
       Title("Spring Garden", "حديقة الربيع", "春の庭", "春日花园", "Jardin de printemps", "Frühlingsgarten",
             "Jardín de primavera", "Весенний сад", "봄 정원", "גן האביב"),
       "#7FCF8A\n#F6E7A8"},
      {"winter_lights", "snow", "2100/1/1/0/0", "21001231T235959", "1735000000000002",
       Title("Winter Lights", "أضواء الشتاء", "冬の灯り", "冬日灯光", "Lumières d'hiver", "Winterlichter",
             "Luces de invierno", "Зимние огни", "겨울 빛", "אורות החורף"),
       "#6C8FD6\n#E4ECF7"},
  };
  return events;
}

// Three postcards of 6, 9 and 9 level slots in rows of three, harder towards the last.
std::vector<game::PostcardLevelConfig> Postcards() {
  const LevelDifficulty L = LevelDifficulty::Low, M = LevelDifficulty::Middle, H = LevelDifficulty::High;
  return {{3, {L, L, L, L, M, M}, {}}, {3, {L, L, L, M, M, M, M, H, H}, {}}, {3, {L, L, M, M, M, M, H, H, H}, {}}};
}

game::EventLevelPic EventPicOf(const game::DifferenceLibraryPic& pic) {
  return {pic.id, pic.a_g, pic.i_g, pic.diff, static_cast<int>(std::lround(pic.median))};
}

// A postcard or pop-up picture: a sample scene of the event's backdrop, scaled down.
std::shared_ptr<engine::Texture> Picture(const ClipartLibrary& library, const SampleEvent& event,
                                         const std::string& asset, double scale, const SampleSetOptions& options,
                                         std::string* error) {
  ComposeOptions compose = options.compose;
  compose.theme = event.theme;
  auto plan = ComposePicture(library, event.name + "_" + asset, 5, options.seed, compose, error);
  if (!plan) return nullptr;
  return RenderPuzzle(library, *plan).base.Scaled(scale).ToTexture();
}

bool WriteEventBundle(const ClipartLibrary& library, const SampleEvent& event,
                      const std::vector<game::EventLevelPic>& eventLibrary, const fs::path& root,
                      const SampleSetOptions& options, std::string* error) {
  engine::BundleBuilder builder;
  bool ok = builder.AddText("il_data", game::SerializeTools::ObjToString(event.title, game::Formatting::Indented));
  ok = ok && builder.AddText("color", event.colours);
  ok = ok && builder.AddText("level_difficulty", game::SerializeTools::ObjToString(Postcards(), game::Formatting::Indented));
  ok = ok && builder.AddText("event_library", game::SerializeTools::ObjToString(eventLibrary, game::Formatting::Indented));
  for (const char* asset : {"1", "2", "3", "guide"}) {
    auto picture = Picture(library, event, asset, std::string(asset) == "guide" ? 0.4 : 0.5, options, error);
    if (!picture) return false;
    ok = ok && builder.AddSprite(asset, *picture);
  }
  if (!ok) {
    if (error) *error = event.name + ": the bundle builder refused an asset";
    return false;
  }
  const fs::path file = root / content::PostcardBundlePath(event.name);
  if (!engine::FileSystem::CreateDirectories(file.parent_path(), error)) return false;
  std::string why;
  if (!builder.Write(file, &why)) {
    if (error) *error = file.string() + ": " + why;
    return false;
  }
  return true;
}

}  // namespace

std::string SampleEventSchedule() {
  std::vector<game::PostcardEvent> schedule;
  for (const SampleEvent& event : Events())
    schedule.push_back({{event.name, event.generation, event.generation}, event.startData, event.endData});
  return game::SerializeTools::ObjToString(schedule);
}

bool WriteSampleEvents(const ClipartLibrary& library, const std::map<int, game::DifferenceLibraryConfig>& pictures,
                       const fs::path& root, const SampleSetOptions& options, std::string* error) {
  game::JXEventLibraryLevelConfig builtIn;
  std::vector<std::vector<game::EventLevelPic>> eventLibraries(Events().size());
  std::size_t next = 0;
  for (int point = game::JXEventLibraryLevelConfig::kMinPoint; point <= game::JXEventLibraryLevelConfig::kMaxPoint;
       ++point) {
    auto list = pictures.find(point);
    if (list == pictures.end()) continue;
    std::vector<game::EventLevelPic>& builtInList = *builtIn.List(point);
    for (const game::DifferenceLibraryPic& pic : list->second.datas) {
      builtInList.push_back(EventPicOf(pic));
      eventLibraries[next++ % eventLibraries.size()].push_back(EventPicOf(pic));
    }
    // The game finds its buckets by binary search over median times.
    std::stable_sort(builtInList.begin(), builtInList.end(),
                     [](const auto& a, const auto& b) { return a.medianTime < b.medianTime; });
  }
  for (std::size_t i = 0; i < Events().size(); ++i)
    if (!WriteEventBundle(library, Events()[i], eventLibraries[i], root, options, error)) return false;

  const fs::path file =
      root / content::kPackagedFolder / (std::string(game::GameAssetManager::kEventJxLibrary) + ".json");
  if (!engine::FileSystem::CreateDirectories(file.parent_path(), error)) return false;
  return engine::FileSystem::WriteFileAtomic(file, builtIn.ToJson(true) + "\n", error);
}

}  // namespace contentgen
