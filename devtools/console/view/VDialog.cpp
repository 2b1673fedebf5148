/*
 * Shows a question and delivers one answer to the caller's callback. Show fills the texts, stores
 * the callback and raises the dialog; the buttons lead through OnConfirmed or OnCanceled to
 * Answer, which hides the dialog and uses the callback up.
 */
#include "devtools/console/view/VDialog.h"

#include "devtools/console/view/VButton.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace mavo::varozu::debugger {
namespace {
constexpr float kButtonOffset = 190;
}  // namespace

void VDialog::BindParts() {
  engine::GameObject* object = GetGameObject();
  _txtTitle = FindPart<engine::Text>(object, "Panel/Title");
  _txtContent = FindPart<engine::Text>(object, "Panel/Content");
  _btnOk = Create<VButton>(FindPart(object, "Panel/Ok"));
  _btnCancel = Create<VButton>(FindPart(object, "Panel/Cancel"));
  _btnClose = Create<VButton>(FindPart(object, "Panel/Close"));
  _txtOkLabel = FindPart<engine::Text>(object, "Panel/Ok/Label");
  _txtCancelLabel = FindPart<engine::Text>(object, "Panel/Cancel/Label");
}

void VDialog::OnCreated() {
  engine::Ref<VDialog> self(this);
  // Builds a click action with its answer fixed in advance; Cancel and Close share false. The
  // checked reference makes a click after the dialog is gone do nothing.
  auto answer = [self](bool confirmed) {
    return [self, confirmed] {
      if (VDialog* alive = self.Get()) confirmed ? alive->OnConfirmed() : alive->OnCanceled();
    };
  };
  if (_btnOk) _btnOk->OnClicked = answer(true);
  if (_btnCancel) _btnCancel->OnClicked = answer(false);
  if (_btnClose) _btnClose->OnClicked = answer(false);
}

void VDialog::Show(const std::string& title, const std::string& content, const std::string& okLabel,
                   const std::optional<std::string>& cancelLabel, std::function<void(bool)> callback) {
  if (engine::Text* text = _txtTitle.Get()) text->text = title;
  if (engine::Text* text = _txtContent.Get()) text->text = content;
  if (engine::Text* text = _txtOkLabel.Get()) text->text = okLabel.empty() ? "OK" : okLabel;
  // This replaces a callback still waiting for its answer, which is then never called.
  _onResultHandler = std::move(callback);
  if (_btnCancel) _btnCancel->SetActive(cancelLabel.has_value());
  // OK alone sits in the middle; beside Cancel, on its left.
  if (_btnOk) _btnOk->RectTransform()->anchoredPosition.x = cancelLabel ? -kButtonOffset : 0;
  if (_btnCancel) _btnCancel->RectTransform()->anchoredPosition.x = kButtonOffset;
  if (cancelLabel)
    if (engine::Text* text = _txtCancelLabel.Get()) text->text = *cancelLabel;
  SetActive(true);
  // Later siblings are drawn over earlier ones, so this puts the dialog above the others under its
  // parent.
  GetGameObject()->SetAsLastSibling();
}

void VDialog::Hide() { SetActive(false); }

void VDialog::OnConfirmed() { Answer(true); }

void VDialog::OnCanceled() { Answer(false); }

// Hiding and clearing the handler come before the call, so the handler may call Show for a
// following question without that dialog being hidden or its callback lost. A second answer finds
// no handler and only hides.
void VDialog::Answer(bool confirmed) {
  Hide();
  if (std::function<void(bool)> handler = std::exchange(_onResultHandler, nullptr)) handler(confirmed);
}

std::string VDialog::Title() const {
  engine::Text* text = _txtTitle.Get();
  return text ? text->text : std::string();
}

std::string VDialog::Content() const {
  engine::Text* text = _txtContent.Get();
  return text ? text->text : std::string();
}

}  // namespace mavo::varozu::debugger
