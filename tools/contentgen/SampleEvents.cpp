/*
 * Builds the seasonal postcard events from one shared plan. SampleEventPlan turns a year into a
 * run of fourteen-day slots and gives each slot the theme of its start month. SampleEventSchedule
 * serializes that plan as configuration text, and WriteSampleEvents writes one bundle per theme
 * and links the theme's later events to it. Schedule and bundles meet only through the event
 * names, so both must be asked for the same year. The table in Events() supplies titles, colours
 * and backdrops, and its order matters to the month arithmetic.
 */
#include "tools/contentgen/SampleEvents.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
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
  std::string name;  // the theme's name; its events are named after it
  // The backdrop given to the composer, such as "snow". ScheduledSampleEvent::theme is a different
  // thing: it holds `name`, such as "winter_lights".
  std::string theme;
  // One value for all events of the theme, since they share one bundle.
  std::string generation;
  game::LTow title;
  std::string colours;  // the screen background's two colours, one per line
};

// The closing loop copies title.en and not `en`, whose text has been moved away by then, so the
// English title must be stored first.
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

// The four seasons' events, winter first. Fixed generations: the tree is the same byte for byte
// for a seed and a year, and a device that has a bundle keeps it.
const std::vector<SampleEvent>& Events() {
  // Built once and never changed, so pointers and references into it stay valid. SeasonOf indexes
  // the rows by season, so a new or moved row changes which months get which theme.
  static const std::vector<SampleEvent> events = {
      {"winter_lights", "snow", "1735000000000002",
       Title("Winter Lights", "أضواء الشتاء", "冬の灯り", "冬日灯光", "Lumières d'hiver", "Winterlichter",
             "Luces de invierno", "Зимние огни", "겨울 빛", "אורות החורף"),
       "#6C8FD6\n#E4ECF7"},
      {"spring_garden", "meadow", "1735000000000001",
       Title("Spring Garden", "حديقة الربيع", "春の庭", "春日花园", "Jardin de printemps", "Frühlingsgarten",
             "Jardín de primavera", "Весенний сад", "봄 정원", "גן האביב"),
       "#7FCF8A\n#F6E7A8"},
      {"summer_beach", "beach", "1735000000000003",
       Title("Summer Beach", "شاطئ الصيف", "夏のビーチ", "夏日海滩", "Plage d'été", "Sommerstrand", "Playa de verano",
             "Летний пляж", "여름 해변", "חוף הקיץ"),
       "#4FC3E8\n#FFF1C1"},
      {"autumn_leaves", "autumn", "1735000000000004",
       Title("Autumn Leaves", "أوراق الخريف", "秋の葉", "秋叶", "Feuilles d'automne", "Herbstlaub", "Hojas de otoño",
             "Осенние листья", "가을 낙엽", "עלי שלכת"),
       "#E08A3C\n#FBE3C4"},
  };
  return events;
}

// Events start every two weeks on a Monday, counted from Monday 2024-01-01, so schedules made in
// different years agree where they overlap.
constexpr int kEventDays = 14;
const std::chrono::sys_days kFirstMonday = std::chrono::sys_days(std::chrono::year(2024) / 1 / 1);

// The season's theme of a start date: winter from December, spring from March, and so on.
const SampleEvent& SeasonOf(std::chrono::year_month_day day) {
  const unsigned month = static_cast<unsigned>(day.month());
  // The remainder turns December into 0 and so joins it to January and February: 12 and 2 give row
  // 0, 3 gives row 1 and 11 gives row 3, the last.
  return Events()[(month % 12) / 3];
}

std::string Stamp(std::chrono::year_month_day day, const char* time) {
  char text[32];
  // With "000000", 1 January 2024 becomes "20240101T000000". An empty time leaves "20240101T",
  // which SampleEventPlan cuts to eight characters for the event's name.
  std::snprintf(text, sizeof text, "%04d%02u%02uT%s", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()), time);
  return text;
}

// Compares with SampleEvent::name and gives null when nothing matches. The callers use the result
// unchecked because their names come from SampleEventPlan, which takes them from the same table.
const SampleEvent* ThemeNamed(const std::string& name) {
  for (const SampleEvent& event : Events())
    if (event.name == name) return &event;
  return nullptr;
}

// Three postcards of 6, 9 and 9 level slots in rows of three, harder towards the last.
std::vector<game::PostcardLevelConfig> Postcards() {
  const LevelDifficulty L = LevelDifficulty::Low, M = LevelDifficulty::Middle, H = LevelDifficulty::High;
  // The leading 3 is the row length and the difficulties fill the rows in order, so the second
  // postcard reads L L L, then M M M, then M H H.
  return {{3, {L, L, L, L, M, M}, {}}, {3, {L, L, L, M, M, M, M, H, H}, {}}, {3, {L, L, M, M, M, M, H, H, H}, {}}};
}

game::EventLevelPic EventPicOf(const game::DifferenceLibraryPic& pic) {
  // The median becomes a whole number with halves rounded away from zero, so 45.5 gives 46. The
  // built-in lists are sorted by this rounded value.
  return {pic.id, pic.a_g, pic.i_g, pic.diff, static_cast<int>(std::lround(pic.median))};
}

// A postcard or pop-up picture: a sample scene of the event's backdrop, scaled down.
std::shared_ptr<engine::Texture> Picture(const ClipartLibrary& library, const SampleEvent& event,
                                         const std::string& asset, double scale, const SampleSetOptions& options,
                                         std::string* error) {
  // A copy, so the event's backdrop does not leak into the options used for other pictures.
  ComposeOptions compose = options.compose;
  compose.theme = event.theme;
  // The id joins event and asset, as in "winter_lights_guide", so a theme's pictures are each
  // composed under their own id. Five differences are planned, but only the base image is used.
  auto plan = ComposePicture(library, event.name + "_" + asset, 5, options.seed, compose, error);
  if (!plan) return nullptr;
  return RenderPuzzle(library, *plan).base.Scaled(scale).ToTexture();
}

// Collects four texts and four sprites in memory before it touches the disk, so a picture that
// fails or an asset that is refused leaves no new file behind.
bool WriteEventBundle(const ClipartLibrary& library, const SampleEvent& event,
                      const std::vector<game::EventLevelPic>& eventLibrary, const fs::path& file,
                      const SampleSetOptions& options, std::string* error) {
  engine::BundleBuilder builder;
  bool ok = builder.AddText("il_data", game::SerializeTools::ObjToString(event.title, game::Formatting::Indented));
  ok = ok && builder.AddText("color", event.colours);
  ok = ok && builder.AddText("level_difficulty", game::SerializeTools::ObjToString(Postcards(), game::Formatting::Indented));
  ok = ok && builder.AddText("event_library", game::SerializeTools::ObjToString(eventLibrary, game::Formatting::Indented));
  for (const char* asset : {"1", "2", "3", "guide"}) {
    // The std::string makes this a comparison of text; two char pointers would be compared by
    // address.
    auto picture = Picture(library, event, asset, std::string(asset) == "guide" ? 0.4 : 0.5, options, error);
    if (!picture) return false;
    ok = ok && builder.AddSprite(asset, *picture);
  }
  if (!ok) {
    if (error) *error = event.name + ": the bundle builder refused an asset";
    return false;
  }
  if (!engine::FileSystem::CreateDirectories(file.parent_path(), error)) return false;
  std::string why;
  if (!builder.Write(file, &why)) {
    if (error) *error = file.string() + ": " + why;
    return false;
  }
  return true;
}

}  // namespace

std::vector<ScheduledSampleEvent> SampleEventPlan(int year) {
  using namespace std::chrono;
  // The clock is read in UTC, so around New Year this can differ from the local year.
  if (year == 0) year = static_cast<int>(year_month_day(floor<days>(system_clock::now())).year());
  const sys_days from = sys_days(std::chrono::year(year - 1) / 1 / 1);
  const sys_days until = sys_days(std::chrono::year(year + 3) / 1 / 1);
  // Rounds down to a whole number of periods. For 2025-01-01, 366 days after the first Monday, 26
  // periods give 2024-12-30, so the first event is already running when the range opens.
  sys_days start = kFirstMonday + days(((from - kFirstMonday).count() / kEventDays) * kEventDays);
  // Integer division rounds towards zero, which is upwards before the first Monday. 2023-01-01
  // lies at -365 days, giving -26 periods and 2023-01-02; one more step back to 2022-12-19 covers
  // the start.
  if (start > from) start -= days(kEventDays);
  std::vector<ScheduledSampleEvent> plan;
  // An event belongs to the plan and to a season by its start alone. The last one may run past
  // `until`, and one that starts on 26 February 2024 stays a winter event in March.
  for (; start < until; start += days(kEventDays)) {
    // The last day is 13 days after the first, so an event runs from 20240101T000000 to
    // 20240114T235959 and the next begins one second later.
    const year_month_day first(start), last(start + days(kEventDays - 1));
    const SampleEvent& theme = SeasonOf(first);
    plan.push_back({theme.name + "_" + Stamp(first, "").substr(0, 8), theme.name, Stamp(first, "000000"),
                    Stamp(last, "235959")});
  }
  return plan;
}

std::string SampleEventSchedule(int year) {
  std::vector<game::PostcardEvent> schedule;
  for (const ScheduledSampleEvent& event : SampleEventPlan(year)) {
    const std::string& generation = ThemeNamed(event.theme)->generation;
    schedule.push_back({{event.name, generation, generation}, event.startData, event.endData});
  }
  return game::SerializeTools::ObjToString(schedule);
}

bool WriteSampleEvents(const ClipartLibrary& library, const std::map<int, game::DifferenceLibraryConfig>& pictures,
                       const fs::path& root, const SampleSetOptions& options, std::string* error) {
  game::JXEventLibraryLevelConfig builtIn;
  // Parallel to Events(): index i holds the pictures of the theme in row i.
  std::vector<std::vector<game::EventLevelPic>> eventLibraries(Events().size());
  std::size_t next = 0;
  for (int point = game::JXEventLibraryLevelConfig::kMinPoint; point <= game::JXEventLibraryLevelConfig::kMaxPoint;
       ++point) {
    auto list = pictures.find(point);
    if (list == pictures.end()) continue;
    std::vector<game::EventLevelPic>& builtInList = *builtIn.List(point);
    for (const game::DifferenceLibraryPic& pic : list->second.datas) {
      builtInList.push_back(EventPicOf(pic));
      // Deals the pictures out in turn, and `next` runs on across the difference counts to keep
      // the shares even. With four themes and six pictures of one count, the next count starts at
      // the third theme.
      eventLibraries[next++ % eventLibraries.size()].push_back(EventPicOf(pic));
    }
    // The game finds its buckets by binary search over median times.
    std::stable_sort(builtInList.begin(), builtInList.end(),
                     [](const auto& a, const auto& b) { return a.medianTime < b.medianTime; });
  }
  // Each theme's bundle is written once, under its first event's name; its other events' names
  // are links to that file (a copy where the file system has no links).
  std::map<std::string, fs::path> written;
  for (const ScheduledSampleEvent& event : SampleEventPlan(options.scheduleYear)) {
    const fs::path file = root / content::PostcardBundlePath(event.name);
    auto first = written.find(event.theme);
    if (first == written.end()) {
      // ThemeNamed points into the table itself, so the distance from its first row is the index
      // that eventLibraries uses too.
      const std::size_t i = static_cast<std::size_t>(ThemeNamed(event.theme) - Events().data());
      if (!WriteEventBundle(library, Events()[i], eventLibraries[i], file, options, error)) return false;
      written[event.theme] = file;
      continue;
    }
    std::error_code ec;
    // A link cannot be made over an existing name, so a file left by an earlier run has to go
    // first. A missing file is no error here.
    fs::remove(file, ec);
    fs::create_hard_link(first->second, file, ec);
    // The copy is tried only when linking failed, and it overwrites `ec`, so the message below
    // tells why the copy failed.
    if (ec && !fs::copy_file(first->second, file, fs::copy_options::overwrite_existing, ec)) {
      if (error) *error = file.string() + ": " + ec.message();
      return false;
    }
  }

  const fs::path file =
      root / content::kPackagedFolder / (std::string(game::GameAssetManager::kEventJxLibrary) + ".json");
  if (!engine::FileSystem::CreateDirectories(file.parent_path(), error)) return false;
  return engine::FileSystem::WriteFileAtomic(file, builtIn.ToJson(true) + "\n", error);
}

}  // namespace contentgen
