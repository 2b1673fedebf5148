#pragma once
// A row of a console page: a title, a content text and the row's widgets on its base line, and
// under it, only while there are details, a details text with an icon; the row grows by the
// details block's height. Rows alternate two backgrounds by their position on the page. Style
// keys of the model's extra data set the three texts' styles; a style stays with the row view
// until it is disposed back to the pool.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/console/OptionModel.h"
#include "devtools/console/view/UIOptionComponent.h"
#include "devtools/console/view/VLabelStyle.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
}

namespace mavo::varozu::debugger {

class VIcon;
class VLabel;

class UIOptionBaseItemView final : public UIOptionComponent {
 public:
  static constexpr float WidgetSpacing = 12;

  std::function<void(UIOptionBaseItemView*)> OnRecycle;
  std::function<void(UIOptionComponent*)> OnRecycleChild;
  StringValueDelegate ContentDelegate;
  StringValueDelegate DetailsDelegate;

  void InitWithData(const OptionModel& model);
  // The background by position, the texts from the delegates, then every widget.
  void Refresh() override;

  std::string Label() const;
  std::string Content() const;
  void SetContent(std::string content);
  std::string Details() const;
  void SetDetails(std::string details);
  bool Clickable() const { return _clickable; }
  // A clickable row is one button across the row: title and content are hidden.
  void SetClickable(bool clickable);

  void ParseExtraData(const std::shared_ptr<ExtraDataMap>& extraData) override;
  void AddChild(UIOptionComponent* element);
  void ClearChildren();
  // Back to the template's styles, no widgets, no details; then to the pool.
  void Dispose();

  engine::GameObject* BaseRoot() const { return _baseRoot; }
  const std::vector<UIOptionComponent*>& Children() const { return _children; }
  VLabel* TitleLabel() const { return _label; }
  VLabel* ContentLabel() const { return _content; }
  VLabel* DetailsLabel() const { return _details; }
  VIcon* DetailsIcon() const { return _icon; }
  engine::Color Background() const;
  float InitHeight() const { return _initHeight; }

  void OnCreated() override;

 protected:
  void BindParts() override;

 private:
  // The widgets from the right end leftwards; the content text ends before them.
  void LayoutChildren();
  void ApplyStyles();

  engine::GameObject* _baseRoot = nullptr;  // objects and components of the row's own tree
  VLabel* _label = nullptr;
  VLabel* _content = nullptr;
  engine::Ref<engine::Image> _bgImage;
  engine::GameObject* _detailsNode = nullptr;
  engine::GameObject* _detailsRoot = nullptr;
  VLabel* _details = nullptr;
  VIcon* _icon = nullptr;
  std::vector<UIOptionComponent*> _children;
  float _initWidth = 0, _initHeight = 0;
  float _contentRightInset = -1;  // what the content text leaves to the widgets; none laid out yet
  bool _clickable = false;
  std::optional<VLabelStyle> _titleStyle, _contentStyle, _detailsStyle;
};

}  // namespace mavo::varozu::debugger
