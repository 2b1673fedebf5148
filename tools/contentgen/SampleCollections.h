#pragma once
// The sample picture collections, made of pictures of the sample library: one of 10 pictures
// priced at a new player's 10 coins, one of 31 and one of 5. Written at both list addresses
// with their level lists, their covers and their pictures' thumbnails (scaled from the
// bundles, so after the pictures), laid out as game/catalogue/ContentLayout.h says. The lists
// give their files relative to the content root, so the tree works wherever it is served.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/Json.h"
#include "game/collections/AtlasConfig.h"
#include "tools/contentgen/SampleSet.h"

namespace contentgen {

struct SampleCollection {
  std::string id;
  int pictures = 0;
  int price = 0;
};

const std::vector<SampleCollection>& SampleCollections();

struct PlannedCollection {
  game::AtlasItemConfig item;
  game::AtlasLevelConfig levels;
};

// The collections drawn from the library pictures among `jobs`, in list order; a set with
// fewer pictures than the sample gives smaller collections (possibly empty ones).
std::vector<PlannedCollection> PlanSampleCollections(const std::vector<PictureJob>& jobs);

// Writes the planned collections under `root` (the pictures' bundles must be written).
bool WriteSampleCollections(const std::vector<PictureJob>& jobs, const std::filesystem::path& root, int workers,
                            std::string* error);

// The remote-configuration entry that names the release list ("atlas_config").
void AddSampleCollectionsRemoteConfig(engine::Json& entries);

}  // namespace contentgen
