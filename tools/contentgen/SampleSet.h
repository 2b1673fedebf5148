#pragma once
// The sample content: which pictures exist (the packaged levels, the picture library by
// difference count, the special levels and the replacement pictures), and writing them
// with their lists into a content tree laid out as game/catalogue/ContentLayout.h says,
// the packaged copies under its "packaged/" folder.
//
// A picture's look comes only from the seed and its id, so a tree is the same byte for
// byte whatever the number of workers.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/contentgen/Clipart.h"
#include "tools/contentgen/PuzzleComposer.h"

namespace contentgen {

struct SampleSetOptions {
  uint64_t seed = 20261226;
  // Library pictures per difference count (the library keeps 15, 10 and 5 to 9).
  int library15 = 20;
  int library10 = 10;
  int librarySmall = 6;  // of each of 5 to 9
  int special = 10;
  int replacements = 3;
  int workers = 1;
  int scheduleYear = 0;  // the events are scheduled around this year; 0: this year by the clock
  ComposeOptions compose;
};

struct PictureJob {
  enum class Use { Packaged, Library, Special, Replacement };
  std::string id;
  int diff = 0;
  std::string theme;
  std::string a_g;  // storage generations; empty for packaged pictures
  std::string i_g;
  Use use = Use::Library;
};

// The pictures of the set, in list order.
std::vector<PictureJob> PlanSampleSet(const SampleSetOptions& options);

// Renders one picture and writes its bundle (and thumbnails of a special level) under `root`.
bool WritePicture(const ClipartLibrary& library, const PictureJob& job, const std::filesystem::path& root,
                  const SampleSetOptions& options, std::string* error);

// Writes the whole tree: every picture on `options.workers` threads, then the lists.
bool WriteSampleSet(const ClipartLibrary& library, const std::filesystem::path& root, const SampleSetOptions& options,
                    std::string* error);

}  // namespace contentgen
