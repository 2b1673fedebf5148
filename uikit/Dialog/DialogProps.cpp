/*
 * Implements merging, copying and chained building of dialog records. A merge goes field by field
 * from the template into the receiver and descends into nested records, so a caller can state just
 * a title text and take the rest from the template. Clone copies the struct and then replaces each
 * nested pointer, so that merging into the clone does not write into the original. DialogBuilder
 * relies on that order: clone first, then merge.
 */
#include "uikit/Dialog/DialogProps.h"

namespace mavo::ui {

using EmptyHelpers::CloneOf;
using EmptyHelpers::Fill;
using EmptyHelpers::MergeOnto;

namespace {
// The shape shared by banner and content. The template is only read. A field added to
// DialogAreaProps must be listed here too, or templates will not supply it.
void MergeArea(DialogAreaProps& self, const DialogAreaProps& o) {
  Fill(self.PrefabPath, o.PrefabPath);
  Fill(self.Width, o.Width);
  Fill(self.Height, o.Height);
  Fill(self.MarginTop, o.MarginTop);
  Fill(self.MarginLeft, o.MarginLeft);
}
}  // namespace

DialogTopBannerProps* DialogTopBannerProps::MergeFrom(const DialogTopBannerProps* o) {
  if (o) MergeArea(*this, *o);
  return this;
}

DialogContentProps* DialogContentProps::MergeFrom(const DialogContentProps* o) {
  if (o) MergeArea(*this, *o);
  return this;
}

DialogTitleProps* DialogTitleProps::MergeFrom(const DialogTitleProps* o) {
  if (!o) return this;
  Fill(PrefabPath, o->PrefabPath);
  // The result has to be assigned back to the slot, which may have been null before the merge.
  TextAreaProps = MergeOnto(TextAreaProps, o->TextAreaProps);
  return this;
}

PropsRef<DialogTitleProps> DialogTitleProps::Clone() const {
  // The struct copy alone would still point to the same text area, so the next line replaces that
  // pointer.
  auto c = std::make_shared<DialogTitleProps>(*this);
  c->TextAreaProps = CloneOf(TextAreaProps);
  return c;
}

DialogDescProps* DialogDescProps::MergeFrom(const DialogDescProps* o) {
  if (!o) return this;
  Fill(PrefabPath, o->PrefabPath);
  TextAreaProps = MergeOnto(TextAreaProps, o->TextAreaProps);
  return this;
}

PropsRef<DialogDescProps> DialogDescProps::Clone() const {
  auto c = std::make_shared<DialogDescProps>(*this);
  c->TextAreaProps = CloneOf(TextAreaProps);
  return c;
}

// Buttons merge field by field rather than as a whole, so a caller's new label keeps the
// template's size, sprite and colours.
DialogOperationProps* DialogOperationProps::MergeFrom(const DialogOperationProps* o) {
  if (!o) return this;
  Fill(PrefabPath, o->PrefabPath);
  Fill(MarginTop, o->MarginTop);
  Fill(MarginBottom, o->MarginBottom);
  Fill(MarginLeft, o->MarginLeft);
  Fill(Width, o->Width);
  Fill(Height, o->Height);
  PrimaryButton = MergeOnto(PrimaryButton, o->PrimaryButton);
  SecondaryButton = MergeOnto(SecondaryButton, o->SecondaryButton);
  Fill(Style, o->Style);
  return this;
}

PropsRef<DialogOperationProps> DialogOperationProps::Clone() const {
  auto c = std::make_shared<DialogOperationProps>(*this);
  c->PrimaryButton = CloneOf(PrimaryButton);
  c->SecondaryButton = CloneOf(SecondaryButton);
  return c;
}

// A null template changes nothing. Returning the receiver allows chaining.
DialogProps* DialogProps::MergeFrom(const DialogProps* o) {
  if (!o) return this;
  Fill(PrefabPath, o->PrefabPath);
  Fill(ScreenHeightDifference, o->ScreenHeightDifference);
  BackgroundImage = MergeOnto(BackgroundImage, o->BackgroundImage);
  CloseButtonImage = MergeOnto(CloseButtonImage, o->CloseButtonImage);
  TopBanner = MergeOnto(TopBanner, o->TopBanner);
  Title = MergeOnto(Title, o->Title);
  Content = MergeOnto(Content, o->Content);
  Desc = MergeOnto(Desc, o->Desc);
  Operation = MergeOnto(Operation, o->Operation);
  Fill(CloseHandler, o->CloseHandler);
  return this;
}

PropsRef<DialogProps> DialogProps::Clone() const {
  // CloseHandler is copied here by value, so assigning a new one to the original later does not
  // reach the clone.
  auto c = std::make_shared<DialogProps>(static_cast<const DialogProps&>(*this));
  c->BackgroundImage = CloneOf(BackgroundImage);
  c->CloseButtonImage = CloneOf(CloseButtonImage);
  c->TopBanner = CloneOf(TopBanner);
  c->Title = CloneOf(Title);
  c->Content = CloneOf(Content);
  c->Desc = CloneOf(Desc);
  c->Operation = CloneOf(Operation);
  return c;
}

// Starts from an empty record that merely points to the template. Nothing is merged until
// DialogBuilder runs, so the setters cannot alter a shared preset.
DialogPropsBuilder::DialogPropsBuilder(PropsRef<DialogProps> templateProps)
    : props(std::make_shared<DialogPropsCustomized>()) {
  props->Template = std::move(templateProps);
}

namespace {
// Creates the nested record on first use and keeps it afterwards, so several setters can fill the
// same button in whatever order.
template <class T>
T& Ensure(PropsRef<T>& slot) {
  if (!slot) slot = std::make_shared<T>();
  return *slot;
}
TextProps& FirstText(ButtonProps& button) { return Ensure(Ensure(button.FirstPart).Text); }
}  // namespace

// Asking for a button also creates the Operation section, so the dialog gets that section even if
// its template has none.
ButtonProps& DialogPropsBuilder::Primary() { return Ensure(Ensure(props->Operation).PrimaryButton); }
ButtonProps& DialogPropsBuilder::Secondary() { return Ensure(Ensure(props->Operation).SecondaryButton); }

DialogPropsBuilder& DialogPropsBuilder::SetTitle(std::string text) {
  // Sets the text alone; font, size and prefab are left for the template to fill.
  Ensure(Ensure(props->Title).TextAreaProps).Text = std::move(text);
  return *this;
}
DialogPropsBuilder& DialogPropsBuilder::SetPrimaryButtonText(std::string text) {
  FirstText(Primary()).Text = std::move(text);
  return *this;
}
DialogPropsBuilder& DialogPropsBuilder::SetPrimaryButtonImage(std::string atlas, std::string sprite) {
  // Replaces the whole sprite source, so atlas and sprite name always change together.
  Primary().BackgroundImage = std::make_shared<SpriteSrc>(std::move(atlas), std::move(sprite));
  return *this;
}
DialogPropsBuilder& DialogPropsBuilder::SetPrimaryButtonClickHandler(std::function<void()> handler) {
  Primary().ButtonHandler = std::move(handler);
  return *this;
}
DialogPropsBuilder& DialogPropsBuilder::SetSecondaryButtonText(std::string text) {
  FirstText(Secondary()).Text = std::move(text);
  return *this;
}
DialogPropsBuilder& DialogPropsBuilder::SetSecondaryButtonImage(std::string atlas, std::string sprite) {
  Secondary().BackgroundImage = std::make_shared<SpriteSrc>(std::move(atlas), std::move(sprite));
  return *this;
}
DialogPropsBuilder& DialogPropsBuilder::SetSecondaryButtonClickHandler(std::function<void()> handler) {
  // Replaces a handler set earlier on this record; handlers do not add up.
  Secondary().ButtonHandler = std::move(handler);
  return *this;
}

}  // namespace mavo::ui
