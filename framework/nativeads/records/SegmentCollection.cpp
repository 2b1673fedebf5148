/*
 * Converts a segment collection between its typed form, the map form and JSON text. The two ways
 * in differ in strictness: the map route drops entries it cannot read, while the JSON route stops
 * at the first bad one and names its path. FromMap unwraps "segments" and hands the list to
 * FromList; FromJson parses the text and hands the object to SegmentsFromJson. The writers mirror
 * this, with ToMap wrapping ToList and ToString wrapping ToJson. Read failures leave as
 * AdObjectConversionException holding the cause, except for an empty JSON text.
 */
#include "framework/nativeads/records/SegmentCollection.h"

#include <utility>

#include "framework/nativeads/records/RecordJson.h"

namespace mavo::varozu::ads::plexaads {

using namespace conversion;

namespace {

constexpr std::string_view kName = "SegmentCollection";

// A whole number of 32 bits as the map form holds one (an Integer, or a Long in range).
std::optional<int32_t> Whole32(const NativeValue& value) {
  if (const auto* v = value.If<int32_t>()) return *v;
  // A Long counts when it fits: 7 is taken, while 5000000000 gives no value instead of being cut
  // to its low 32 bits.
  if (const auto* v = value.If<int64_t>(); v && std::in_range<int32_t>(*v)) return static_cast<int32_t>(*v);
  return std::nullopt;
}

}  // namespace

SegmentCollection SegmentCollection::FromList(const NativeList* list) {
  try {
    if (!list) throw ArgumentException("List不能为null", "list");
    std::vector<Segment> segments;
    for (const NativeValue& item : *list) {
      const auto* entry = item.If<NativeMap>();
      if (!entry) continue;
      const NativeValue* key = Find(*entry, "k");
      const NativeValue* values = Find(*entry, "v");
      const std::optional<int32_t> k = key ? Whole32(*key) : std::nullopt;
      const auto* v = values ? values->If<NativeList>() : nullptr;
      // Both parts must be usable or the whole entry is dropped. An empty list is usable: k 1 with
      // v [] gives a segment without values, and v [2, "x", 3] gives [2, 3]. Repeated keys stay
      // separate segments.
      if (!k || !v) continue;
      std::vector<int32_t> numbers;
      for (const NativeValue& number : *v)
        if (auto n = Whole32(number)) numbers.push_back(*n);
      segments.emplace_back(*k, std::move(numbers));
    }
    return SegmentCollection(std::move(segments));
  } catch (const std::exception&) {
    // The message is read through this pointer, so it must be built before the pointer is moved
    // into the new exception.
    std::exception_ptr inner = std::current_exception();
    std::string message = "从List转换到SegmentCollection失败: " + ErrorMessage(inner);
    throw AdObjectConversionException(std::move(message),
                                      {{"targetType", FullTypeName(kName)}, {"method", "FromList"}}, std::move(inner));
  }
}

SegmentCollection SegmentCollection::FromMap(const NativeMap* map) {
  try {
    if (!map) ThrowNullMap();
    const NativeValue* segments = Find(*map, "segments");
    const auto* list = segments ? segments->If<NativeList>() : nullptr;
    if (!list) throw InvalidCastException("segments字段转换失败，预期包含'segments'键且值为List<object>类型");
    return FromList(list);
  } catch (const AdObjectConversionException&) {
    // A failure FromList has already wrapped passes through as it is, so it does not get a second
    // prefix.
    throw;
  } catch (const std::exception&) {
    std::exception_ptr inner = std::current_exception();
    std::string message = "从Map转换到SegmentCollection失败: " + ErrorMessage(inner);
    throw AdObjectConversionException(std::move(message), {{"targetType", FullTypeName(kName)}}, std::move(inner));
  }
}

SegmentCollection SegmentCollection::FromJson(std::string_view json) {
  // Stays outside the try; inside, the catch below would wrap this argument error as well.
  if (json.empty()) ThrowEmptyJson("JSON字符串不能为空");
  try {
    return SegmentsFromJson(ParseObject(json, "反序列化SegmentCollection时返回null"));
  } catch (const std::exception&) {
    throw JsonConversionFailure("反序列化SegmentCollection出错: ", json, kName, std::current_exception());
  }
}

NativeList SegmentCollection::ToList() const {
  NativeList list;
  list.reserve(_segments.size());
  for (const Segment& segment : _segments) {
    // The parentheses select the iterator-pair constructor, which turns each number into one list
    // element.
    NativeList values(segment.Value().begin(), segment.Value().end());
    list.emplace_back(NativeMap{{"k", segment.Key()}, {"v", std::move(values)}});
  }
  return list;
}

NativeMap SegmentCollection::ToMap() const { return NativeMap{{"segments", ToList()}}; }

std::string SegmentCollection::ToJson() const {
  return WriteRecord(kName, kName, [this] { return SegmentsToJson(*this); });
}

std::string SegmentCollection::ToString() const { return "SegmentCollection: " + ToJson(); }

namespace conversion {

engine::Json SegmentsToJson(const SegmentCollection& segments) {
  engine::Json list = engine::Json::array();
  for (const Segment& segment : segments.Segments())
    list.push_back(engine::Json{{"k", segment.Key()}, {"v", segment.Value()}});
  return engine::Json{{"segments", std::move(list)}};
}

SegmentCollection SegmentsFromJson(const engine::Json& object) {
  if (!object.is_object()) throw engine::JsonFieldError(std::string("expected an object, got ") + object.type_name());
  std::vector<Segment> segments;
  auto it = object.find("segments");
  // A missing or null "segments" reads as an empty collection here, whereas FromMap fails on it.
  if (it == object.end() || it->is_null()) return SegmentCollection(std::move(segments));
  if (!it->is_array()) throw engine::JsonFieldError("segments", std::string("expected an array, got ") + it->type_name());
  std::size_t index = 0;
  for (const auto& item : *it) {
    const std::string path = "segments[" + std::to_string(index++) + "]";
    if (!item.is_object()) throw engine::JsonFieldError(path, std::string("expected an object, got ") + item.type_name());
    int32_t key = 0;
    std::vector<int32_t> values;
    try {
      engine::JsonReadMember(item, "k", key);
      engine::JsonReadMember(item, "v", values);
    } catch (const engine::JsonFieldError& e) {
      // The member readers are given just "k" or "v", so the item's position, such as segments[2],
      // has to be added here.
      throw e.Within(path);
    }
    segments.emplace_back(key, std::move(values));
  }
  return SegmentCollection(std::move(segments));
}

}  // namespace conversion

}  // namespace mavo::varozu::ads::plexaads
