#pragma once
// The sample postcard events: two event bundles in the engine's bundle format (the title in many
// languages, the screen colours, three postcards of 6, 9 and 9 level slots, the event's own
// picture library and the postcard and pop-up pictures, drawn like the sample pictures), the
// built-in event picture library packaged with the app, and the schedule for the remote
// configuration: the first event runs until 2099, the second comes after it.
#include <filesystem>
#include <map>
#include <string>

#include "game/catalogue/DifferenceLibraryPic.h"
#include "tools/contentgen/Clipart.h"
#include "tools/contentgen/SampleSet.h"

namespace contentgen {

// The "postcard_event" text of the remote-configuration document.
std::string SampleEventSchedule();

// Writes the event bundles under `root` and the built-in library into its packaged folder, both
// from the library pictures of 5 to 10 differences (by count, as the sample set lists them).
bool WriteSampleEvents(const ClipartLibrary& library, const std::map<int, game::DifferenceLibraryConfig>& pictures,
                       const std::filesystem::path& root, const SampleSetOptions& options, std::string* error);

}  // namespace contentgen
