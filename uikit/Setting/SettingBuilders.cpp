/*
 * Builds the settings page from nested records, from the top down: page, content, item groups,
 * rows. Each constructor loads its view under the given parent, then fills it by calling the
 * view's add and show methods, and the builder above collects the result through a getter. When a
 * view fails to load, its constructor stops early and leaves _view empty. Children are added in
 * the order of the records.
 */
#include "uikit/Setting/SettingBuilders.h"

#include "engine/core/Log.h"
#include "uikit/Component/ComponentBuilders.h"
#include "uikit/Component/ComponentViews.h"

namespace mavo::ui::v4 {

namespace {
UIVerticalGap* Gap(engine::RectTransform* parent, float height) {
  VerticalGapProps gap(height);
  return VerticalGapBuilder(parent, &gap).GetGap();
}
}  // namespace

SettingTitleBuilder::SettingTitleBuilder(engine::RectTransform* parent, SettingTitleProps* props)
    : _view(UIComponentLoader::Load<UISettingTitle>(parent, props)) {}

SettingVersionBuilder::SettingVersionBuilder(engine::RectTransform* parent, SettingVersionProps* props)
    : _view(UIComponentLoader::Load<UISettingVersion>(parent, props)) {}

// The calls follow the order in which the row reads: top margin, icon, title, toggle, description,
// bottom margin. Keep that order when adding a part.
SettingItemBuilder::SettingItemBuilder(engine::RectTransform* parent, SettingItemProps* props) {
  _view = UIComponentLoader::Load<UISettingItem>(parent, props);
  if (!_view) return;
  UISettingItem& row = *_view;
  row.AddNodeGap(props->MarginTop);
  row.AddHorizontalNode(*props);
  row.AddIconLeftGap(*props);
  row.AddIconImage(*props);
  row.AddTitleLeftGap(*props);
  row.AddTitleText(*props);
  row.AddToggleLeftGap(*props);
  row.AddToggleNode(*props);
  row.AddToggleRightGap(*props);
  // An empty description drops its two gaps as well, so the row gets no blank space for it.
  if (props->Desc && !props->Desc->Text.empty()) {
    row.AddDescTopGap(*props->Desc);
    row.AddDescNode(*props);
    row.AddDescBottomGap(*props->Desc);
  }
  row.AddNodeGap(props->MarginBottom);
  row.Show();
}

SettingItemGroupBuilder::SettingItemGroupBuilder(engine::RectTransform* parent, SettingItemGroupProps* props) {
  _view = UIComponentLoader::Load<UISettingItemGroup>(parent, props);
  if (!_view) return;
  UISettingItemGroup& group = *_view;
  if (!props->Title.empty()) group.ShowTitle(*props);
  else group.HideTitle();
  for (const PropsRef<SettingItemProps>& item : props->Items) {
    if (!item) continue;
    group.AddChild(SettingItemBuilder(group.nodeRect.Get(), item.get()).GetItem());
    group.Show();
    // The flag belongs to the item, so the last row has a line beneath it too if its own flag is
    // set.
    if (item->ShowSplitLine) group.ShowSplitLine(*props);
  }
  if (props->Footer) group.ShowFooter(*props->Footer);
  else group.HideFooter();
  group.Show();
}

SettingContentBuilder::SettingContentBuilder(engine::RectTransform* parent, SettingContentProps* props) {
  // Checked before loading, so an incomplete record leaves no half-built content on the page.
  if (!props || !props->ItemGroups || !props->Version) {
    engine::Log::Error("SettingContentBuilder needs the content's ItemGroups and Version");
    return;
  }
  _view = UIComponentLoader::Load<UISettingContent>(parent, props);
  if (!_view) return;
  UISettingContent& content = *_view;
  engine::RectTransform* list = content.GetContentTransform();
  for (const PropsRef<SettingItemGroupProps>& record : *props->ItemGroups) {
    if (!record) continue;
    // The gap goes in ahead of its group. Margins of 20 and 0 put a gap of 20 before the first
    // group and nothing before the second.
    if (record->MarginTop > 0) content.AddVerticalGap(Gap(list, record->MarginTop));
    UISettingItemGroup* group = SettingItemGroupBuilder(list, record.get()).GetItemGroup();
    content.AddItemGroup(group);
    if (group) group->Show();
  }
  // The version line goes in after all the groups, so it ends the list.
  if (props->Version->MarginTop > 0) content.AddVerticalGap(Gap(list, props->Version->MarginTop));
  content.AddVersion(SettingVersionBuilder(list, props->Version.get()).GetVersion());
}

SettingBuilder::SettingBuilder(engine::RectTransform* parent, SettingProps* props) {
  UISetting* page = UIComponentLoader::Load<UISetting>(parent, props);
  if (!page) return;
  _view = engine::Ref<UISetting>(page);
  if (props->Title) page->AddTitle(SettingTitleBuilder(page->root.Get(), props->Title.get()).GetTitle());
  if (props->Content) page->AddContent(SettingContentBuilder(page->root.Get(), props->Content.get()).GetContent());
  // Comes last, when the title and content that the record asks for have been added.
  page->UpdateLayout(*props);
}

// Clearing _view makes a second call do nothing.
void SettingBuilder::Dispose() {
  if (UISetting* page = _view.Get()) page->Dispose();
  _view = {};
}

}  // namespace mavo::ui::v4
