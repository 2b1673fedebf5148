#pragma once
// The usual FromAssetText of a packaged record: the record's JSON (fields declared with
// SPOTDIFF_JSON_FIELDS), members left out keeping the record's own defaults.
// Pulls in the JSON library: include it only in the record's source file.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/storage/Json.h"

namespace game {

template <class T>
std::shared_ptr<T> DecodePackagedRecord(std::string_view text) {
  auto record = std::make_shared<T>();
  std::string error;
  if (!engine::FromEngineJsonInto(text, *record, &error)) throw std::runtime_error(error);
  return record;
}

}  // namespace game
