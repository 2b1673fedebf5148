/*
 * Turns an option model into a row and keeps its geometry right as texts and widgets change.
 * InitWithData stores the model's delegates without running them; the content and details texts
 * appear when Refresh calls them. AddChild, ClearChildren and SetClickable end in LayoutChildren,
 * which also sets where the content text stops. Dispose drops widgets, details and delegates
 * before OnRecycle gets the row, so a row used again needs InitWithData and then Refresh.
 */
#include "devtools/console/view/UIOptionBaseItemView.h"

#include <algorithm>
#include <any>

#include "devtools/console/view/GlobalVars.h"
#include "devtools/console/view/VIcon.h"
#include "devtools/console/view/VLabel.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace mavo::varozu::debugger {
namespace {

// Where the content text starts, and the gap it keeps to the widgets.
constexpr float kContentLeft = 420;
constexpr float kContentGap = 16;
constexpr float kWidgetsInset = 16;  // the widget container's margin inside the row
// The details block: its text's padding, and the least height (the icon's).
constexpr float kDetailsPadding = 16;
constexpr float kDetailsMinHeight = 96;

using P = GlobalVars::Properties;

template <class T>
const T* ValueOf(const std::any& value) {
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, so a size
  // stored as a float rather than an int is skipped.
  return std::any_cast<T>(&value);
}

}  // namespace

void UIOptionBaseItemView::BindParts() {
  engine::GameObject* object = GetGameObject();
  _baseRoot = FindPart(object, "Base/Widgets");
  _label = Create<VLabel>(FindPart(object, "Base/Title"));
  _content = Create<VLabel>(FindPart(object, "Base/Content"));
  _bgImage = FindPart<engine::Image>(object, "Background");
  _detailsNode = FindPart(object, "Details");
  _detailsRoot = FindPart(object, "Details/DetailsRoot");
  _details = Create<VLabel>(FindPart(object, "Details/DetailsRoot/Text"));
  _icon = Create<VIcon>(FindPart(object, "Details/DetailsRoot/Icon"));
}

// These measures are taken before any details are shown. SetDetails adds to them, so they must not
// be read again from a grown row.
void UIOptionBaseItemView::OnCreated() {
  _initWidth = Size().x;
  _initHeight = RectTransform()->sizeDelta.y;
  _children.reserve(10);
}

void UIOptionBaseItemView::InitWithData(const OptionModel& model) {
  if (_label) {
    _label->SetText(model.OptName);
    // The default alignments go in before ParseExtraData, so that an alignment from the extra data
    // is applied after them.
    _label->SetAlign(engine::TextAnchor::MiddleLeft);
  }
  if (_content) _content->SetAlign(engine::TextAnchor::MiddleLeft);
  ContentDelegate = model.ContentDel;
  DetailsDelegate = model.DetailsDel;
  if (_icon) {
    if (model.DetailsIconSprite) _icon->SetIconSprite(model.DetailsIconSprite);
    _icon->OnClicked = model.DetailsIconClickHandler;
  }
  ParseExtraData(model.ExtraData);
}

void UIOptionBaseItemView::Refresh() {
  // The sibling index decides the colour: rows 0 and 2 are Gray, row 1 is Gray2. A row that moves
  // needs a new Refresh to match.
  const bool even = GetGameObject()->GetSiblingIndex() % 2 == 0;
  if (engine::Image* background = _bgImage.Get())
    background->color = even ? GlobalVars::Colors::Gray : GlobalVars::Colors::Gray2;
  SetContent(ContentDelegate ? ContentDelegate() : std::string());
  SetDetails(DetailsDelegate ? DetailsDelegate() : std::string());
  for (UIOptionComponent* child : _children) child->Refresh();
}

engine::Color UIOptionBaseItemView::Background() const {
  engine::Image* background = _bgImage.Get();
  return background ? background->color : engine::Color::Clear();
}

std::string UIOptionBaseItemView::Label() const { return _label ? _label->Text() : std::string(); }
std::string UIOptionBaseItemView::Content() const { return _content ? _content->Text() : std::string(); }
std::string UIOptionBaseItemView::Details() const { return _details ? _details->Text() : std::string(); }

void UIOptionBaseItemView::SetContent(std::string content) {
  if (!_content) return;
  _content->SetText(std::move(content));
  if (_clickable) _content->SetActive(false);
}

// The block takes the text's preferred height plus 16, but at least 96: a text of 50 gives max(96,
// 66) = 96, one of 200 gives 216. An empty text hides the block and returns the row to its initial
// height.
void UIOptionBaseItemView::SetDetails(std::string details) {
  if (!_details || !_detailsNode || !_detailsRoot) return;
  const bool show = !details.empty();
  _details->SetText(std::move(details));
  if (_detailsNode->ActiveSelf() != show) _detailsNode->SetActive(show);
  float height = 0;
  if (show) {
    engine::Text* text = _details->Label();
    height = std::max(kDetailsMinHeight, (text ? text->PreferredHeight() : 0) + kDetailsPadding);
    engine::RectTransform::Of(_detailsRoot)->sizeDelta.y = height;
    engine::RectTransform::Of(_detailsNode)->sizeDelta.y = height;
  }
  // Counting from the initial height, not the current one, keeps repeated refreshes from adding
  // the block twice.
  SetSize({_initWidth, _initHeight + height});
}

void UIOptionBaseItemView::SetClickable(bool clickable) {
  _clickable = clickable;
  if (_label) _label->SetActive(!clickable && !_label->Text().empty());
  if (_content) _content->SetActive(!clickable && !_content->Text().empty());
  LayoutChildren();
}

void UIOptionBaseItemView::ParseExtraData(const std::shared_ptr<ExtraDataMap>& extraData) {
  if (!extraData) return;
  // An empty slot is filled on the first value of the right type; ApplyStyles skips slots that are
  // still empty.
  auto style = [](std::optional<VLabelStyle>& slot) -> VLabelStyle& {
    if (!slot) slot.emplace();
    return *slot;
  };
  struct Target {
    const char *color, *size, *alignment, *fontStyle;
    std::optional<VLabelStyle>* slot;
  };
  const Target targets[] = {
      {P::TitleColor, P::TitleSize, P::TitleAlignment, P::TitleFontStyle, &_titleStyle},
      {P::ContentColor, P::ContentSize, P::ContentAlignment, P::ContentFontStyle, &_contentStyle},
      {P::DetailsColor, P::DetailsSize, P::DetailsAlignment, P::DetailsFontStyle, &_detailsStyle},
  };
  for (const auto& [key, value] : *extraData) {
    for (const Target& target : targets) {
      if (key == target.color) {
        if (const auto* color = ValueOf<engine::Color>(value)) style(*target.slot).SetColor(*color);
      } else if (key == target.size) {
        if (const auto* size = ValueOf<int>(value)) style(*target.slot).SetFontSize(*size);
      } else if (key == target.alignment) {
        if (const auto* anchor = ValueOf<engine::TextAnchor>(value)) style(*target.slot).SetAlignment(*anchor);
      } else if (key == target.fontStyle) {
        if (const auto* font = ValueOf<engine::FontStyle>(value)) style(*target.slot).SetFontStyle(*font);
      }
    }
  }
  ApplyStyles();
}

void UIOptionBaseItemView::ApplyStyles() {
  if (_titleStyle && _label) _label->SetStyle(*_titleStyle);
  if (_contentStyle && _content) _content->SetStyle(*_contentStyle);
  if (_detailsStyle && _details) _details->SetStyle(*_detailsStyle);
}

void UIOptionBaseItemView::AddChild(UIOptionComponent* element) {
  if (!element) return;
  _children.push_back(element);
  LayoutChildren();
}

void UIOptionBaseItemView::ClearChildren() {
  // OnRecycleChild must not add or clear widgets of this row, since the list is being walked while
  // it runs.
  for (UIOptionComponent* child : _children) {
    if (OnRecycleChild) {
      OnRecycleChild(child);
    } else {
      // Gone from the page at once; the object itself goes at the end of the frame.
      child->GetGameObject()->SetActive(false);
      engine::Destroy(child->GetGameObject());
    }
  }
  _children.clear();
  LayoutChildren();
}

// Packs the widgets against the right end in list order. Widths 100 and 60 with the gap of 12
// total 172: the first starts at -172, the second at -60 and ends at 0, the parent's right edge.
// The content text then keeps 16 + 172 + 16 = 204 free on its right, or 16 without widgets.
void UIOptionBaseItemView::LayoutChildren() {
  float right = 0;
  if (_clickable) {
    for (UIOptionComponent* child : _children) {
      engine::RectTransform* rect = child->RectTransform();
      // Anchored to both side edges, a widget with a width delta of 0 fills its parent. The height
      // is read first because sizeDelta is overwritten below.
      const float height = rect->sizeDelta.y;
      rect->SetAnchors({0, 0.5f}, {1, 0.5f});
      rect->pivot = {0.5f, 0.5f};
      rect->sizeDelta = {0, height};
      rect->anchoredPosition = {0, 0};
    }
  } else {
    float total = 0;
    for (UIOptionComponent* child : _children) total += child->RectTransform()->sizeDelta.x;
    if (!_children.empty()) total += WidgetSpacing * static_cast<float>(_children.size() - 1);
    float x = -total;
    for (UIOptionComponent* child : _children) {
      engine::RectTransform* rect = child->RectTransform();
      rect->SetAnchors({1, 0.5f}, {1, 0.5f});
      rect->pivot = {0, 0.5f};
      rect->anchoredPosition = {x, 0};
      x += rect->sizeDelta.x + WidgetSpacing;
    }
    right = total;
  }
  // The inset starts at -1, so the first layout writes the offsets even when the widgets take 0.
  // Later layouts skip this while the total is unchanged.
  if (_content && right != _contentRightInset) {
    _contentRightInset = right;
    engine::RectTransform* rect = _content->RectTransform();
    rect->SetOffsetMin({kContentLeft, 0});
    rect->SetOffsetMax({-(kWidgetsInset + right + (right > 0 ? kContentGap : 0)), 0});
  }
}

void UIOptionBaseItemView::Dispose() {
  if (_label) _label->Dispose();
  if (_content) _content->Dispose();
  if (_details) _details->Dispose();
  SetClickable(false);
  ClearChildren();
  SetDetails("");
  ContentDelegate = nullptr;
  DetailsDelegate = nullptr;
  if (_icon) _icon->OnClicked = nullptr;
  // Recycling comes last, on a row already emptied, and runs a copy so that the handler may
  // replace OnRecycle.
  if (auto recycle = OnRecycle) recycle(this);
}

}  // namespace mavo::varozu::debugger
