#pragma once
// The pop-ups shown on one local day, kept in "NativeData/PopupWindowData.json".
#include <string>
#include <vector>

#include "game/foundation/DateTime.h"
#include "game/foundation/NativeDataBase.h"

namespace game {

class PopupWindowData : public NativeDataBase<PopupWindowData> {
 public:
  DateTime SaveData;  // local; the smallest date-time in a new record
  std::vector<std::string> TheDataShowViewName;

  // A new local day starts a new, empty list (and saves it).
  void Refresh();
};

namespace detail {
// The local wall time as "2024-03-05T17:08:09.0000000".
std::string FormatLocalDateTime(const DateTime& time);
DateTime ParseLocalDateTime(const std::string& text);
}  // namespace detail

template <typename BasicJsonType>
void to_json(BasicJsonType& j, const PopupWindowData& data) {
  j = BasicJsonType::object();
  j["SaveData"] = detail::FormatLocalDateTime(data.SaveData);
  j["TheDataShowViewName"] = data.TheDataShowViewName;
}

template <typename BasicJsonType>
void from_json(const BasicJsonType& j, PopupWindowData& data) {
  if (!engine::json_detail::BeginRecord(j, "PopupWindowData")) return;
  if (auto it = j.find("SaveData"); it != j.end() && it->is_string())
    data.SaveData = detail::ParseLocalDateTime(it->template get<std::string>());
  engine::JsonReadMember(j, "TheDataShowViewName", data.TheDataShowViewName);
}

}  // namespace game
