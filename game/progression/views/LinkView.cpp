/*
 * Shows an address that could not be opened and lets the player copy it. OnShow fills the texts
 * from its arguments and keeps the address, which Copy later puts on the clipboard; the copy
 * button's label tells which of the two ran last.
 */
#include "game/progression/views/LinkView.h"

#include "engine/device/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewWidgets.h"

namespace game {

void LinkView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("TxtTitle", &LinkView::TxtTitle)
      .Field("TxtMessage", &LinkView::TxtMessage)
      .Field("TxtAddress", &LinkView::TxtAddress)
      .Field("BtnCopy", &LinkView::BtnCopy)
      .Field("TxtCopy", &LinkView::TxtCopy)
      .Field("BtnClose", &LinkView::BtnClose)
      .Field("BtnMask", &LinkView::BtnMask);
}

void LinkView::OnInitView() {
  ViewWidgets::Bind(BtnCopy.Get(), this, &LinkView::Copy);
  engine::Ref<LinkView> self(this);
  // The close button and the mask behind the dialog do the same thing; either may be absent from
  // the layout.
  for (const engine::Ref<engine::Button>& button : {BtnClose, BtnMask}) {
    if (button) button->onClick.AddListener([self] {
      if (self) self->CloseSelf();
    });
  }
}

void LinkView::OnShow(const LinkViewArgs& args) {
  _address = args.address;
  ViewWidgets::SetText(TxtTitle.Get(), args.title);
  ViewWidgets::SetText(TxtMessage.Get(), args.message);
  // Puts the label back, since an earlier showing may have left it at the copied text.
  ViewWidgets::SetText(TxtCopy.Get(), ILTranslate::Translate(kCopyTerm));
  if (engine::Text* address = TxtAddress.Get()) {
    // An address reads left to right in every language, and is never markup.
    address->supportRichText = false;
    address->visualOrder = false;
    address->text = args.address;
  }
}

// The label keeps the copied text until the next OnShow; pressing again simply copies once more.
void LinkView::Copy() {
  engine::Application::SetClipboardText(_address);
  ViewWidgets::SetText(TxtCopy.Get(), ILTranslate::Translate(kCopiedTerm));
}

}  // namespace game
