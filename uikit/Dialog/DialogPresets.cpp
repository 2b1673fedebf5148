/*
 * Fills dialog records with ready-made layouts, assembled from small helpers that each make one
 * fresh piece of a record. Every Props() keeps its record in a function-local static, so the first
 * call builds it and later calls return the same object. A change made through the returned
 * pointer therefore shows up in later uses of that preset. Used as a template, a preset is only
 * read, because DialogBuilder merges into a clone. The handlers attached here only write a log
 * line.
 */
#include "uikit/Dialog/DialogPresets.h"

#include "engine/core/Log.h"
#include "uikit/Common/UIDefine.h"

namespace mavo::ui {

namespace {

constexpr const char* kComponentAtlas = "mavo_ui/component/atlas/atlas_component";
constexpr const char* kDialogAtlas = "mavo_ui/dialog/atlas/atlas_dialog";
constexpr const char* kTextArea = "mavo_ui/component/prefab/mavo_component_text_area";
constexpr const char* kBold = "Libre_Franklin/static/LibreFranklin-Bold";
constexpr const char* kMedium = "Libre_Franklin/static/LibreFranklin-Medium";
constexpr const char* kMediumFull = "mavo_ui/font/Libre_Franklin/static/LibreFranklin-Medium";

// The components are 40, 122 and 229 divided by 255. Each call makes a new object, so recolouring
// one button does not touch another.
PropsRef<ColorProps> Blue() { return std::make_shared<ColorProps>(0.15686275f, 0.47843137f, 0.8980392f, 1); }

// T selects a plain or a customized record. All five sections stay null, and DialogBuilder skips
// null sections, so a preset shows just what it adds to this frame.
template <class T>
PropsRef<T> Frame() {
  auto p = std::make_shared<T>();
  p->PrefabPath = "mavo_ui/dialog/prefab/mavo_dialog";
  p->BackgroundImage = std::make_shared<SpriteSrc>(kDialogAtlas, "panel_bg");
  p->CloseButtonImage = std::make_shared<SpriteSrc>(kDialogAtlas, "ic_close");
  return p;
}

// The text is a placeholder that a caller normally replaces with DialogPropsBuilder::SetTitle. The
// margin is stored on the text area because DialogBuilder reads it there to make the gap above the
// title.
PropsRef<DialogTitleProps> Title(const char* font, float marginTop) {
  using D = UIDialogsTitleDefine;
  auto t = std::make_shared<DialogTitleProps>();
  t->PrefabPath = "mavo_ui/dialog/item/mavo_dialog_title";
  auto a = std::make_shared<TextAreaProps>();
  a->PrefabPath = kTextArea;
  a->Text = "Main Title";
  a->FontPath = font;
  a->Width = D::WIDTH;
  a->Height = D::HEIGHT;
  a->FontSize = D::FONT_SIZE_L3;
  a->LineSpacing = D::FONT_LINE_SPACE_L3;
  a->LineHeight = D::FONT_LINE_HEIGHT_L3;
  a->FontColor = ColorProps::black();
  a->MaxLines = D::FONT_LINE_MAX;
  a->Alignment = kMiddleCenter;
  a->MarginTop = marginTop;
  t->TextAreaProps = a;
  return t;
}

// Built like Title, but with the measurements of UIDialogsInfoDefine. Here too the margin belongs
// to the text area, so setting it has to go through TextAreaProps.
PropsRef<DialogDescProps> Desc(const char* font, float marginTop) {
  using D = UIDialogsInfoDefine;
  auto d = std::make_shared<DialogDescProps>();
  d->PrefabPath = "mavo_ui/dialog/item/mavo_dialog_desc";
  auto a = std::make_shared<TextAreaProps>();
  a->PrefabPath = kTextArea;
  a->Text = "This is a short text, because it is shorter.";
  a->FontPath = font;
  a->Width = D::WIDTH;
  a->Height = D::HEIGHT;
  a->FontSize = D::FONT_SIZE_L3;
  a->LineSpacing = D::FONT_LINE_SPACE_L3;
  a->LineHeight = D::FONT_LINE_HEIGHT_L3;
  a->FontColor = ColorProps::black();
  a->MaxLines = D::FONT_LINE_MAX;
  a->Alignment = kMiddleCenter;
  a->MarginTop = marginTop;
  d->TextAreaProps = a;
  return d;
}

// The 48 above the area is a separate gap and does not count towards Height: by default the
// section takes 48 + 480 = 528 of the dialog's height.
PropsRef<DialogContentProps> Content(float width = 984, float height = 480) {
  auto c = std::make_shared<DialogContentProps>();
  c->PrefabPath = "mavo_ui/dialog/item/mavo_dialog_content";
  c->Width = width;
  c->Height = height;
  c->MarginTop = 48;
  return c;
}

// Leaves both buttons null for the preset to fill in. The style should agree with the buttons
// added later, since it decides how they are stacked and how high the area becomes. The bottom
// value becomes a gap below the whole area.
PropsRef<DialogOperationProps> Operation(OperationStyle style, float bottom) {
  auto o = std::make_shared<DialogOperationProps>();
  o->PrefabPath = "mavo_ui/dialog/item/mavo_dialog_operation";
  o->MarginTop = 72;
  o->MarginBottom = bottom;
  o->Style = style;
  return o;
}

// Width and height go to the text inside the part, not to the part itself. Text and colour are
// taken by value and moved in.
PropsRef<ButtonPartProps> PlainPart(std::string text, int size, float width, float height,
                                    PropsRef<ColorProps> color, const char* font) {
  auto p = std::make_shared<ButtonPartProps>();
  p->PrefabPath = "mavo_ui/component/prefab/mavo_component_button_part";
  p->Text = std::make_shared<TextProps>();
  p->Text->Text = std::move(text);
  p->Text->FontSize = size;
  p->Text->Width = width;
  p->Text->Height = height;
  p->Text->FontColor = std::move(color);
  p->Text->FontPath = font;
  return p;
}

// White text for use on a coloured button. The default height of 120 suits a single row; the
// two-row buttons pass smaller values.
PropsRef<ButtonPartProps> FilledPart(std::string text, int size, float width, float height = 120) {
  return PlainPart(std::move(text), size, width, height, ColorProps::white(), kMediumFull);
}

// A filled part with a square icon, one size serving as both width and height. Gap and arrangement
// stay at their defaults unless the preset sets them.
PropsRef<ButtonPartProps> IconPart(std::string text, int size, float width, float height, const char* icon,
                                   float iconSize) {
  auto p = FilledPart(std::move(text), size, width, height);
  p->IconImage = std::make_shared<SpriteSrc>(kComponentAtlas, icon);
  p->IconWidth = p->IconHeight = iconSize;
  return p;
}

// The background sprite is tinted through BackgroundColor.
PropsRef<ButtonProps> Filled(float width, float height, void (*handler)(), PropsRef<ButtonPartProps> first) {
  auto b = std::make_shared<ButtonProps>();
  b->PrefabPath = "mavo_ui/component/prefab/mavo_component_button";
  b->Width = width;
  b->Height = height;
  b->BackgroundImage = std::make_shared<SpriteSrc>(kComponentAtlas, "ic_button_bg");
  b->BackgroundColor = Blue();
  // A null handler leaves the field at its default, which preset 8 uses to let the caller supply
  // the action.
  if (handler) b->ButtonHandler = handler;
  b->FirstPart = std::move(first);
  return b;
}

// Looks like a link: clear background, no background sprite, blue text. It has no handler, so the
// caller has to set one for a click to do something. Its MarginTop of 72 becomes the gap below the
// primary button.
PropsRef<ButtonProps> TextOnly() {
  auto b = std::make_shared<ButtonProps>();
  b->PrefabPath = "mavo_ui/component/prefab/mavo_component_button";
  b->MarginTop = 72;
  b->Width = 640;
  b->Height = 75;
  b->BackgroundColor = ColorProps::clear();
  b->FirstPart = PlainPart("Secondary", 62, 448, 120, Blue(), kBold);
  return b;
}

using B = UIButtonDefine;

}  // namespace

// Returns a plain DialogProps, which DialogBuilder does not accept directly; it has to be the
// Template of a customized record. The primary button has two columns, an advert label and a coin
// price, above a text-only secondary.
const PropsRef<DialogProps>& DialogPreset1::Props() {
  static const PropsRef<DialogProps> props = [] {
    auto p = Frame<DialogProps>();
    p->Title = Title(kBold, UIDialogsTitleDefine::MARGIN_TOP);
    p->Content = Content();
    p->Desc = Desc(kMedium, 48);
    p->Operation = Operation(OperationStyle::VerticalTwoButton, 104);
    auto first = IconPart("Button", 80, 448, 120, "ic_ad", 120);
    first->GapWidth = 24;
    first->ArrangementType = IconArrangement::Left;
    auto second = IconPart("200", 80, 328, 120, "ic_mavo_coins_simple", 120);
    second->MarginLeft = 8;
    second->GapWidth = 8;
    second->ArrangementType = IconArrangement::Left;
    // Starts as a one-part button; the style and the second part below turn it into two columns.
    auto primary = Filled(B::BUTTON_WIDTH_L2, B::BUTTON_HEIGHT_L2, &DialogPreset1::OnOkHandler, first);
    primary->Style = ButtonStyle::DoubleColumn;
    primary->SecondPart = second;
    // Each button gets its own position object, so moving one corner mark leaves the other in
    // place.
    primary->CornerMarkPos = std::make_shared<Vector2Props>(0, 0);
    auto secondary = TextOnly();
    secondary->CornerMarkPos = std::make_shared<Vector2Props>(0, 0);
    p->Operation->PrimaryButton = primary;
    p->Operation->SecondaryButton = secondary;
    return p;
  }();
  return props;
}
void DialogPreset1::OnOkHandler() { engine::Log::Info("OnOkHandler"); }

// All sections except the banner, with one wide button whose text box is 840 by 120.
const PropsRef<DialogPropsCustomized>& DialogPreset2::Props() {
  static const PropsRef<DialogPropsCustomized> props = [] {
    auto p = Frame<DialogPropsCustomized>();
    p->Title = Title(kBold, UIDialogsTitleDefine::MARGIN_TOP);
    p->Content = Content();
    p->Desc = Desc(kMedium, 48);
    p->Operation = Operation(OperationStyle::SingleButton, 128);
    p->Operation->PrimaryButton =
        Filled(B::BUTTON_WIDTH_L2, B::BUTTON_HEIGHT_L2, &DialogPreset2::OnOkHandler, FilledPart("Button", 80, 840));
    return p;
  }();
  return props;
}
void DialogPreset2::OnOkHandler() { engine::Log::Info("OnOkHandler"); }

// No description; two equal buttons side by side.
const PropsRef<DialogPropsCustomized>& DialogPreset3::Props() {
  static const PropsRef<DialogPropsCustomized> props = [] {
    auto p = Frame<DialogPropsCustomized>();
    p->Title = Title(kBold, UIDialogsTitleDefine::MARGIN_TOP);
    p->Content = Content();
    p->Operation = Operation(OperationStyle::HorizontalTwoButton, 128);
    // Called once per button so that each has its own record. With a shared record, the margin set
    // on the secondary below would move the primary too.
    auto button = [] {
      return Filled(B::BUTTON_WIDTH_L5, B::BUTTON_HEIGHT_L2, &DialogPreset3::OnOkHandler,
                    FilledPart("QUIT", 68, UIButtonPartDefine::PART_WIDTH));
    };
    p->Operation->PrimaryButton = button();
    p->Operation->SecondaryButton = button();
    // DialogOperationBuilder turns this into a 30 wide gap between the two buttons.
    p->Operation->SecondaryButton->MarginLeft = 30;
    return p;
  }();
  return props;
}
void DialogPreset3::OnOkHandler() { engine::Log::Info("OK"); }

namespace {
// Common base of presets 4 and 5, which differ in the banner flag and the handler. With a banner
// the dialog has a title and a description but no content area; without one it has a title and a
// content area but no description. Both stack a filled primary over a text-only secondary.
PropsRef<DialogPropsCustomized> VerticalPreset(void (*handler)(), bool banner) {
  auto p = Frame<DialogPropsCustomized>();
  if (banner) {
    auto b = std::make_shared<DialogTopBannerProps>();
    b->PrefabPath = "mavo_ui/dialog/item/mavo_dialog_top_banner";
    b->Width = 984;
    b->Height = 656;
    p->TopBanner = b;
    // The title needs a different top margin when it follows the banner than when it opens the
    // dialog.
    p->Title = Title(kBold, UIDialogsTitleDefine::MARGIN_TOP_BANNER);
    p->Desc = Desc(kMedium, 32);
  } else {
    p->Title = Title(kBold, UIDialogsTitleDefine::MARGIN_TOP);
    p->Content = Content();
  }
  p->Operation = Operation(OperationStyle::VerticalTwoButton, 104);
  auto primary = Filled(B::BUTTON_WIDTH_L3, B::BUTTON_HEIGHT_L2, handler, FilledPart("Button", 80, UIButtonPartDefine::PART_WIDTH));
  p->Operation->PrimaryButton = primary;
  p->Operation->SecondaryButton = TextOnly();
  return p;
}
}  // namespace

// Title and content area above two stacked buttons.
const PropsRef<DialogPropsCustomized>& DialogPreset4::Props() {
  static const PropsRef<DialogPropsCustomized> props = VerticalPreset(&DialogPreset4::OnOkHandler, false);
  return props;
}
void DialogPreset4::OnOkHandler() { engine::Log::Info("OnOkHandler"); }

// Banner of 984 by 656, then title and description, above two stacked buttons.
const PropsRef<DialogPropsCustomized>& DialogPreset5::Props() {
  static const PropsRef<DialogPropsCustomized> props = VerticalPreset(&DialogPreset5::OnOkHandler, true);
  return props;
}
void DialogPreset5::OnOkHandler() { engine::Log::Info("OnOkHandler"); }

// Two filled buttons stacked, the secondary with smaller text and its own size constants. Both run
// the same handler, so a caller that must tell them apart has to replace at least one.
const PropsRef<DialogPropsCustomized>& DialogPreset6::Props() {
  static const PropsRef<DialogPropsCustomized> props = [] {
    auto p = Frame<DialogPropsCustomized>();
    p->Title = Title(kBold, UIDialogsTitleDefine::MARGIN_TOP);
    p->Content = Content();
    p->Operation = Operation(OperationStyle::VerticalTwoButton, 128);
    p->Operation->PrimaryButton = Filled(B::BUTTON_WIDTH_L3, B::BUTTON_HEIGHT_L2, &DialogPreset6::OnOkHandler,
                                         FilledPart("Button", 80, UIButtonPartDefine::PART_WIDTH));
    auto secondary = Filled(B::BUTTON_WIDTH_L4, B::BUTTON_HEIGHT_L3, &DialogPreset6::OnOkHandler,
                            FilledPart("Button", 68, UIButtonPartDefine::PART_WIDTH));
    // Filled leaves MarginTop unset, so without this line the two buttons would touch.
    secondary->MarginTop = 40;
    p->Operation->SecondaryButton = secondary;
    return p;
  }();
  return props;
}
void DialogPreset6::OnOkHandler() { engine::Log::Info("OnOkHandler"); }

// Two buttons side by side, each with a label row above an icon row, as for a choice between
// paying coins and watching an advert.
const PropsRef<DialogPropsCustomized>& DialogPreset7::Props() {
  static const PropsRef<DialogPropsCustomized> props = [] {
    auto p = Frame<DialogPropsCustomized>();
    p->Title = Title(kBold, UIDialogsTitleDefine::MARGIN_TOP);
    p->Content = Content();
    p->Desc = Desc(kMediumFull, 48);
    p->Operation = Operation(OperationStyle::HorizontalTwoButton, 128);
    auto button = [](const char* icon, const char* text) {
      // The two rows take 83 + 1 + 80 = 164 of height, counting the MarginTop of 1 between them. A
      // change to one figure has to leave room for the others within the button.
      auto second = IconPart(text, 52, 373, 80, icon, 80);
      second->MarginTop = 1;
      second->GapWidth = 8;
      auto b = Filled(B::BUTTON_WIDTH_L5, B::BUTTON_HEIGHT_L2, &DialogPreset7::OnOkHandler, FilledPart("Button", 68, 373, 83));
      b->Style = ButtonStyle::DoubleRow;
      b->SecondPart = second;
      return b;
    };
    p->Operation->PrimaryButton = button("ic_mavo_coins_simple", "200");
    p->Operation->SecondaryButton = button("ic_ad", "Free");
    p->Operation->SecondaryButton->MarginLeft = 30;
    return p;
  }();
  return props;
}
void DialogPreset7::OnOkHandler() { engine::Log::Info("OnOkHandler"); }

// A plain record, so it too serves only as a template. Its content area takes its size from
// UIDialogContentDefine rather than the usual 984 by 480.
const PropsRef<DialogProps>& DialogPreset8::Props() {
  static const PropsRef<DialogProps> props = [] {
    auto p = Frame<DialogProps>();
    p->Title = Title(kMediumFull, UIDialogsTitleDefine::MARGIN_TOP);
    p->Content = Content(UIDialogContentDefine::BODY_WIDTH, UIDialogContentDefine::BODY_HEIGHT);
    p->Operation = Operation(OperationStyle::SingleButton, 128);
    p->Operation->Width = 984;
    // No handler is attached, so the caller supplies one, for example with
    // SetPrimaryButtonClickHandler.
    auto b = Filled(B::BUTTON_WIDTH_L3, B::BUTTON_HEIGHT_L2, nullptr, FilledPart("Quit", 80, UIButtonPartDefine::PART_WIDTH));
    b->PaddingLeft = b->PaddingRight = 28;
    b->CornerMarkPos = Vector2Props::zero();
    p->Operation->PrimaryButton = b;
    return p;
  }();
  return props;
}
void DialogPreset8::OnOkHandler() { engine::Log::Info("DialogDefaults OnOkHandler"); }
void DialogPreset8::OnQuitHandler() { engine::Log::Info("DialogDefaults OnQuitHandler"); }
void DialogPreset8::OnCancelHandler() { engine::Log::Info("DialogDefaults OnCancelHandler"); }

// Carries a text and nothing else: prefab path and font are left unset, so it has to be merged
// with a fuller record before a title can be loaded from it.
const PropsRef<DialogTitleProps>& TitleDefaults::title() {
  static const PropsRef<DialogTitleProps> title = [] {
    auto t = std::make_shared<DialogTitleProps>();
    t->TextAreaProps = std::make_shared<TextAreaProps>();
    t->TextAreaProps->Text = "Main Title";
    return t;
  }();
  return title;
}

// One default-constructed record shared by all callers. Clone it before changing it, or the change
// stays for the rest of the process.
const PropsRef<ButtonProps>& ButtonDefaults::Secondary() {
  static const PropsRef<ButtonProps> secondary = std::make_shared<ButtonProps>();
  return secondary;
}

}  // namespace mavo::ui
