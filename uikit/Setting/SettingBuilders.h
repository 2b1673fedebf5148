#pragma once
// Builders of the declarative settings page: each constructor builds its piece under the parent
// at once and keeps the view for its getter. The page is built once; later edits of the records
// do not reach it.
#include "uikit/Setting/SettingViews.h"

namespace mavo::ui::v4 {

class SettingTitleBuilder {
 public:
  SettingTitleBuilder(engine::RectTransform* parent, SettingTitleProps* props);
  UISettingTitle* GetTitle() const { return _view; }

 private:
  UISettingTitle* _view = nullptr;
};

class SettingVersionBuilder {
 public:
  SettingVersionBuilder(engine::RectTransform* parent, SettingVersionProps* props);
  UISettingVersion* GetVersion() const { return _view; }

 private:
  UISettingVersion* _view = nullptr;
};

class SettingItemBuilder {
 public:
  SettingItemBuilder(engine::RectTransform* parent, SettingItemProps* props);
  UISettingItem* GetItem() const { return _view; }

 private:
  UISettingItem* _view = nullptr;
};

class SettingItemGroupBuilder {
 public:
  SettingItemGroupBuilder(engine::RectTransform* parent, SettingItemGroupProps* props);
  UISettingItemGroup* GetItemGroup() const { return _view; }

 private:
  UISettingItemGroup* _view = nullptr;
};

class SettingContentBuilder {
 public:
  // Needs both the groups and the version footer; a record without them builds nothing.
  SettingContentBuilder(engine::RectTransform* parent, SettingContentProps* props);
  UISettingContent* GetContent() const { return _view; }

 private:
  UISettingContent* _view = nullptr;
};

class SettingBuilder {
 public:
  SettingBuilder(engine::RectTransform* parent, SettingProps* props);
  UISetting* GetSetting() const { return _view.Get(); }
  // Destroys the page and everything built below it.
  void Dispose();

 private:
  engine::Ref<UISetting> _view;
};

}  // namespace mavo::ui::v4
