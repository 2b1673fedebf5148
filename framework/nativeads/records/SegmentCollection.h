#pragma once
// The user's ad segments in the plug-in profile: each a key ("k") with its values ("v").
// JSON {"segments":[{"k":1,"v":[2,3]}]}; the map form {"segments": [{"k": 1, "v": [2, 3]}]}.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/native/NativeValue.h"

namespace mavo::varozu::ads::plexaads {

class Segment {
 public:
  Segment() = default;
  Segment(int32_t key, std::vector<int32_t> value) : _key(key), _value(std::move(value)) {}

  int32_t Key() const { return _key; }
  const std::vector<int32_t>& Value() const { return _value; }
  void SetKey(int32_t value) { _key = value; }
  void SetValue(std::vector<int32_t> value) { _value = std::move(value); }

  bool operator==(const Segment&) const = default;

 private:
  int32_t _key = 0;
  std::vector<int32_t> _value;
};

class SegmentCollection {
 public:
  SegmentCollection() = default;
  explicit SegmentCollection(std::vector<Segment> segments) : _segments(std::move(segments)) {}

  // Each item that is a map with a whole-number "k" (32 bits) and a list "v" becomes a segment of
  // the list's 32-bit whole numbers (other items of the list skipped); other items are skipped.
  // A null list fails.
  static SegmentCollection FromList(const platform::native::NativeList* list);
  static SegmentCollection FromList(const platform::native::NativeList& list) { return FromList(&list); }
  // A map whose "segments" holds a list.
  static SegmentCollection FromMap(const platform::native::NativeMap* map);
  static SegmentCollection FromMap(const platform::native::NativeMap& map) { return FromMap(&map); }
  static SegmentCollection FromJson(std::string_view json);

  platform::native::NativeList ToList() const;
  platform::native::NativeMap ToMap() const;
  std::string ToJson() const;
  // "SegmentCollection: " + the JSON.
  std::string ToString() const;

  const std::vector<Segment>& Segments() const { return _segments; }
  void SetSegments(std::vector<Segment> value) { _segments = std::move(value); }

  bool operator==(const SegmentCollection&) const = default;

 private:
  std::vector<Segment> _segments;
};

}  // namespace mavo::varozu::ads::plexaads
