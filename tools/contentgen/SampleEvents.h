#pragma once
// The sample postcard events: a schedule of two-week events one after another, from the start of
// the year before `SampleSetOptions::scheduleYear` to the end of the second year after it, each
// in the look of its season (four themes: the title in many languages, the screen colours, three
// postcards of 6, 9 and 9 level slots, the event's own picture library and the postcard and pop-up
// pictures, drawn like the sample pictures); an event's bundle under its own name (the event id),
// one file per theme linked under the names of its events; and the built-in event picture library
// packaged with the app.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/catalogue/DifferenceLibraryPic.h"
#include "tools/contentgen/Clipart.h"
#include "tools/contentgen/SampleSet.h"

namespace contentgen {

struct ScheduledSampleEvent {
  std::string name;   // the event id and bundle name: "<theme>_<yyyymmdd of its start>"
  std::string theme;  // the bundle it shares with the other events of its season
  std::string startData, endData;  // local times, "yyyyMMddTHHmmss"
};

// Every scheduled event in order; `year` 0 is this year by the clock.
std::vector<ScheduledSampleEvent> SampleEventPlan(int year);
// The "postcard_event" text of the remote-configuration document.
std::string SampleEventSchedule(int year);

// Writes the event bundles under `root` and the built-in library into its packaged folder, both
// from the library pictures of 5 to 10 differences (by count, as the sample set lists them).
bool WriteSampleEvents(const ClipartLibrary& library, const std::map<int, game::DifferenceLibraryConfig>& pictures,
                       const std::filesystem::path& root, const SampleSetOptions& options, std::string* error);

}  // namespace contentgen
