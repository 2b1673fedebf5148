#pragma once
// The console's confirm dialog: a title, a text, OK and an optional Cancel. OK answers true;
// Cancel and the close button answer false. Shown again before an answer, it answers only the
// newer caller.
#include <functional>
#include <optional>
#include <string>

#include "devtools/console/view/UIOptionComponent.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

namespace mavo::varozu::debugger {

class VButton;

class VDialog final : public UIOptionComponent {
 public:
  // OK reads `okLabel`, or "OK" when it is empty; Cancel is shown only with a label (even "").
  void Show(const std::string& title, const std::string& content, const std::string& okLabel,
            const std::optional<std::string>& cancelLabel, std::function<void(bool)> callback);
  void Hide();
  bool IsShown() const { return Active(); }

  void OnConfirmed();
  void OnCanceled();

  VButton* OkButton() const { return _btnOk; }
  VButton* CancelButton() const { return _btnCancel; }
  VButton* CloseButton() const { return _btnClose; }
  std::string Title() const;
  std::string Content() const;

  void OnCreated() override;

 protected:
  void BindParts() override;

 private:
  void Answer(bool confirmed);

  engine::Ref<engine::Text> _txtTitle, _txtContent;
  VButton* _btnOk = nullptr;  // components of the dialog's own objects
  VButton* _btnCancel = nullptr;
  VButton* _btnClose = nullptr;
  engine::Ref<engine::Text> _txtOkLabel, _txtCancelLabel;
  std::function<void(bool)> _onResultHandler;
};

}  // namespace mavo::varozu::debugger
