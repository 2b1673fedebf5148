#pragma once
// One row of a console page as data: its page (tab) and title, a content text and an optional
// details text (functions, evaluated when the row is drawn), an optional action that makes the
// whole row one button, and the widgets drawn in it. The page controller pools these: `Dispose`
// returns a model to its empty state for the next `Init`.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devtools/console/OptionItemData.h"

namespace mavo::varozu::debugger {

enum class DebugOptionType { Option = 0, KeyValue = 1 };

class OptionModel {
 public:
  OptionModel() { Items.reserve(10); }

  std::string OptName;  // the row title: the part of the row address after the first "/"
  std::string TabName;
  DebugOptionType OptionType = DebugOptionType::Option;
  StringValueDelegate ContentDel;
  StringValueDelegate DetailsDel;
  std::function<void()> SelfClickHandler;
  std::function<void()> DetailsIconClickHandler;
  std::shared_ptr<engine::Sprite> DetailsIconSprite;
  std::vector<std::shared_ptr<OptionItemData>> Items;
  std::shared_ptr<ExtraDataMap> ExtraData;

  // Sets these six; items, details and icon stay as they are (a pooled model had them cleared).
  void Init(std::string tabName, std::string optName, StringValueDelegate contentDel,
            std::function<void()> selfClickHandler, std::shared_ptr<ExtraDataMap> extraData,
            DebugOptionType optionType = DebugOptionType::Option);
  // "" without a content function.
  std::string GetContent() const;
  // A button named `btnName` and labelled `label` (its name when the label is empty).
  OptionModel& AddButton(std::string label, std::function<void()> onClick, engine::Vector2 size = {},
                         std::string btnName = "button");
  OptionModel& SetDetails(StringValueDelegate detailsDel, std::function<void()> onIconClicked = {},
                          std::shared_ptr<engine::Sprite> iconSprite = nullptr);
  // Same page, title and kind, and the same items in the same order.
  bool IsEqual(const OptionModel& other) const;
  bool IsItemsEqual(const OptionModel& other) const;
  // Back to the empty state; the extra-data map is emptied in place.
  void Dispose();
};

}  // namespace mavo::varozu::debugger
