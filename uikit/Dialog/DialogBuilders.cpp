/*
 * Turns declarative dialog records into live views. DialogBuilder settles the effective record,
 * loads the frame, then has a section builder make each section whose record is present and hands
 * the result to the frame. Sections are added in display order, with margins turned into gap views
 * between them. The frame is measured and placed last, because that needs the finished stack.
 */
#include "uikit/Dialog/DialogBuilders.h"

#include "engine/core/Log.h"
#include "uikit/Component/ComponentBuilders.h"

namespace mavo::ui {

namespace {
// Serves both the dialog and its operation area. The negated test rejects zero, negative and NaN
// heights, so no empty gap view is made.
template <class Owner>
void Gap(Owner* owner, engine::RectTransform* container, float height) {
  if (!(height > 0) || !owner) return;
  VerticalGapProps gap(height);
  owner->AddVerticalGap(VerticalGapBuilder(container, &gap).GetGap());
}
}  // namespace

DialogTopBannerBuilder::DialogTopBannerBuilder(engine::RectTransform* parent, DialogTopBannerProps* props) {
  _view = UIComponentLoader::Load<UIDialogTopBanner>(parent, props);
  if (_view) _view->Show();
}

DialogContentBuilder::DialogContentBuilder(engine::RectTransform* parent, DialogContentProps* props) {
  _view = UIComponentLoader::Load<UIDialogContent>(parent, props);
  if (_view) _view->Show();
}

// The record must not be null, since its text area is read once the view has loaded. The text area
// goes in before Show, which sizes the title to the text height.
DialogTitleBuilder::DialogTitleBuilder(engine::RectTransform* parent, DialogTitleProps* props) {
  _view = UIComponentLoader::Load<UIDialogTitle>(parent, props);
  if (!_view) return;
  UITextArea* area = TextAreaBuilder(_view->titleRect.Get(), props->TextAreaProps.get()).GetTitleArea();
  if (area) area->DebugMode();
  _view->AddTextArea(area);
  _view->Show();
}

DialogDescBuilder::DialogDescBuilder(engine::RectTransform* parent, DialogDescProps* props) {
  _view = UIComponentLoader::Load<UIDialogDesc>(parent, props);
  if (!_view) return;
  UITextArea* area = TextAreaBuilder(_view->rect.Get(), props->TextAreaProps.get()).GetTitleArea();
  if (area) area->DebugMode();
  _view->AddTextArea(area);
  _view->Show();
}

DialogOperationBuilder::DialogOperationBuilder(engine::RectTransform* parent, DialogOperationProps* props) {
  _view = UIComponentLoader::Load<UIDialogOperation>(parent, props);
  if (!_view) return;
  // Primary comes first, so it is also the first child in the stack. A button's gaps are added
  // just before it: a MarginLeft of 30 on the secondary separates it from the primary.
  for (const auto& [button, primary] : {std::pair{props->PrimaryButton, true}, std::pair{props->SecondaryButton, false}}) {
    if (!button) continue;
    Gap(_view, _view->Container(), button->MarginTop);
    if (button->MarginLeft > 0) {
      HorizontalGapProps gap(button->MarginLeft);
      _view->AddHorizontalGap(HorizontalGapBuilder(_view->Container(), &gap).GetGap());
    }
    // Passes the shared pointer, not a raw one, so the button can hold on to its record.
    UIButton* built = ButtonBuilder(_view->Container(), button).GetButton();
    if (primary) _view->AddPrimaryButton(built);
    else _view->AddSecondaryButton(built);
  }
  _view->Show();
}

DialogBuilder::DialogBuilder(engine::RectTransform* parent, PropsRef<DialogPropsCustomized> customized) {
  if (!customized) return;
  PropsRef<DialogProps> props = customized;
  // Merging writes into a clone, which leaves both the caller's record and the shared template
  // unchanged. Without a template the caller's own record is used directly.
  if (customized->Template) {
    props = customized->Clone();
    props->MergeFrom(customized->Template.get());
    engine::Log::Info("DialogBuilder merged the record over its template " + customized->Template->PrefabPath);
  }
  _dialog = UIComponentLoader::Load<UIDialog>(parent, props.get());
  if (!_dialog) return;
  engine::RectTransform* container = _dialog->Container();
  if (auto& s = props->TopBanner) {
    Gap(_dialog, container, s->MarginTop);
    _topBanner = DialogTopBannerBuilder(container, s.get()).GetTopBanner();
    _dialog->AddTopBanner(_topBanner);
  }
  if (auto& s = props->Title) {
    // Title and description keep their top margin on the nested text area, not on the section
    // record.
    Gap(_dialog, container, s->TextAreaProps ? s->TextAreaProps->MarginTop : 0);
    _dialog->AddTitle(DialogTitleBuilder(container, s.get()).GetTitle());
  }
  if (auto& s = props->Content) {
    Gap(_dialog, container, s->MarginTop);
    _content = DialogContentBuilder(container, s.get()).GetContent();
    _dialog->AddContent(_content);
  }
  if (auto& s = props->Desc) {
    Gap(_dialog, container, s->TextAreaProps ? s->TextAreaProps->MarginTop : 0);
    _dialog->AddInfo(DialogDescBuilder(container, s.get()).GetInfo());
  }
  if (auto& s = props->Operation) {
    Gap(_dialog, container, s->MarginTop);
    _dialog->AddOperations(DialogOperationBuilder(container, s.get()).GetOperation());
    Gap(_dialog, container, s->MarginBottom);
  }
  _dialog->AddBackgroundImage(SpriteBuilder(props->BackgroundImage.get()).GetSprite());
  _dialog->AddCloseImage(SpriteBuilder(props->CloseButtonImage.get()).GetSprite());
  _dialog->AddCloseAction(props->CloseHandler);
  // Both calls need the sections in place: the first scales the stack to fit, the second places
  // the frame within the safe area.
  _dialog->UpdateItems(*props);
  _dialog->UpdateLayout(*props);
}

}  // namespace mavo::ui
