/*
 * Fills, compares and empties pooled rows. A row goes through Init, then the Add and Set calls
 * that chain on it, and through Dispose before it is reused. Comparison covers the row's identity
 * and its widgets; the functions behind texts and actions are not compared, so equal rows may show
 * different content.
 */
#include "devtools/console/OptionModel.h"

namespace mavo::varozu::debugger {

void OptionModel::Init(std::string tabName, std::string optName, StringValueDelegate contentDel,
                       std::function<void()> selfClickHandler, std::shared_ptr<ExtraDataMap> extraData,
                       DebugOptionType optionType) {
  TabName = std::move(tabName);
  OptName = std::move(optName);
  ContentDel = std::move(contentDel);
  SelfClickHandler = std::move(selfClickHandler);
  ExtraData = std::move(extraData);
  OptionType = optionType;
}

std::string OptionModel::GetContent() const { return ContentDel ? ContentDel() : std::string(); }

OptionModel& OptionModel::AddButton(std::string label, std::function<void()> onClick, engine::Vector2 size,
                                    std::string btnName) {
  // The label has to be settled before btnName is moved into the item: an empty label with btnName
  // "btn_copy" shows "btn_copy".
  if (label.empty()) label = btnName;
  Items.push_back(std::make_shared<OptionButtonData>(std::move(btnName), std::move(label), std::move(onClick), size));
  return *this;
}

OptionModel& OptionModel::SetDetails(StringValueDelegate detailsDel, std::function<void()> onIconClicked,
                                     std::shared_ptr<engine::Sprite> iconSprite) {
  DetailsDel = std::move(detailsDel);
  DetailsIconClickHandler = std::move(onIconClicked);
  DetailsIconSprite = std::move(iconSprite);
  return *this;
}

bool OptionModel::IsEqual(const OptionModel& other) const {
  return TabName == other.TabName && OptName == other.OptName && OptionType == other.OptionType &&
         IsItemsEqual(other);
}

bool OptionModel::IsItemsEqual(const OptionModel& other) const {
  if (Items.size() != other.Items.size()) return false;
  // The size check above keeps the index in range for both lists. A null entry makes the rows
  // unequal, even against another null.
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (!Items[i] || !other.Items[i] || !Items[i]->IsEqual(*other.Items[i])) return false;
  return true;
}

void OptionModel::Dispose() {
  TabName.clear();
  OptName.clear();
  OptionType = DebugOptionType::Option;
  ContentDel = nullptr;
  SelfClickHandler = nullptr;
  DetailsDel = nullptr;
  DetailsIconClickHandler = nullptr;
  DetailsIconSprite = nullptr;
  Items.clear();
  // The map is shared, so this empties it for every holder of the pointer.
  if (ExtraData) ExtraData->clear();
}

}  // namespace mavo::varozu::debugger
