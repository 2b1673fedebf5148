/*
 * Plain data that describes a dialog before its views exist. A null section pointer means that the
 * section is not built. Nested records are held by shared pointer, so copying a struct shares
 * them; use Clone before changing a copy.
 */
#pragma once
// The declarative dialog's records: the frame and its five optional sections, the customized
// record that names its template, and the chained builder of such a record.
#include <functional>
#include <string>

#include "uikit/Component/ComponentProps.h"

namespace mavo::ui {

// Picks the layout group of the button area and the way its height is found. None and SingleButton
// add no group.
enum class OperationStyle : int32_t { None = 0, SingleButton = 1, HorizontalTwoButton = 2, VerticalTwoButton = 3 };

// Banner and content areas share one shape.
struct DialogAreaProps : IComponentProps {
  std::string PrefabPath;
  // The top margin becomes a separate gap above the area and is not part of Height.
  float Width = 0, Height = 0, MarginTop = 0, MarginLeft = 0;
  const std::string& GetPrefabPath() const override { return PrefabPath; }
};

struct DialogTopBannerProps : DialogAreaProps {
  DialogTopBannerProps* MergeFrom(const DialogTopBannerProps* another);
  // A plain copy is enough, as an area holds only a string and numbers.
  PropsRef<DialogTopBannerProps> Clone() const { return std::make_shared<DialogTopBannerProps>(*this); }
};

struct DialogContentProps : DialogAreaProps {
  DialogContentProps* MergeFrom(const DialogContentProps* another);
  PropsRef<DialogContentProps> Clone() const { return std::make_shared<DialogContentProps>(*this); }
};

struct DialogTitleProps : IComponentProps {
  std::string PrefabPath;
  // The type is written in full because the member has the same name and would otherwise hide it.
  PropsRef<mavo::ui::TextAreaProps> TextAreaProps;
  const std::string& GetPrefabPath() const override { return PrefabPath; }
  DialogTitleProps* MergeFrom(const DialogTitleProps* another);
  PropsRef<DialogTitleProps> Clone() const;
};

struct DialogDescProps : IComponentProps {
  std::string PrefabPath;
  PropsRef<mavo::ui::TextAreaProps> TextAreaProps;
  const std::string& GetPrefabPath() const override { return PrefabPath; }
  DialogDescProps* MergeFrom(const DialogDescProps* another);
  PropsRef<DialogDescProps> Clone() const;
};

struct DialogOperationProps : IComponentProps {
  std::string PrefabPath;
  // MarginTop and MarginBottom become gaps in the dialog's stack, above and below this area.
  float MarginTop = 0, MarginBottom = 0, MarginLeft = 0, Width = 0, Height = 0;
  // A null button is skipped, whatever the style says.
  PropsRef<ButtonProps> PrimaryButton, SecondaryButton;
  OperationStyle Style = OperationStyle::None;
  const std::string& GetPrefabPath() const override { return PrefabPath; }
  DialogOperationProps* MergeFrom(const DialogOperationProps* another);
  PropsRef<DialogOperationProps> Clone() const;
};

struct DialogProps : IComponentProps {
  std::string PrefabPath;
  // Height to keep free: it is subtracted from the height available to the dialog, and half of it
  // shifts the frame's position.
  float ScreenHeightDifference = 0;
  PropsRef<SpriteSrc> BackgroundImage, CloseButtonImage;
  PropsRef<DialogTopBannerProps> TopBanner;
  PropsRef<DialogTitleProps> Title;
  PropsRef<DialogContentProps> Content;
  PropsRef<DialogDescProps> Desc;
  PropsRef<DialogOperationProps> Operation;
  // Runs once the closing slide has ended, just before the dialog is destroyed.
  std::function<void()> CloseHandler;
  const std::string& GetPrefabPath() const override { return PrefabPath; }
  DialogProps* MergeFrom(const DialogProps* another);
  // A plain DialogProps, also for a customized record (its template is not carried).
  PropsRef<DialogProps> Clone() const;
};

// With a null Template the record is used as it stands. Only one level is merged: if the template
// is itself a customized record, its own Template is not followed.
struct DialogPropsCustomized : DialogProps {
  PropsRef<DialogProps> Template;
};

// Collects only what differs from the template; each setter creates the nested records it needs
// and returns the builder for chaining. Setters called after Build still change the record already
// handed out.
class DialogPropsBuilder {
 public:
  explicit DialogPropsBuilder(PropsRef<DialogProps> templateProps);
  DialogPropsBuilder& SetTitle(std::string text);
  DialogPropsBuilder& SetPrimaryButtonText(std::string text);
  DialogPropsBuilder& SetPrimaryButtonImage(std::string atlas, std::string sprite);
  DialogPropsBuilder& SetPrimaryButtonClickHandler(std::function<void()> handler);
  DialogPropsBuilder& SetSecondaryButtonText(std::string text);
  DialogPropsBuilder& SetSecondaryButtonImage(std::string atlas, std::string sprite);
  DialogPropsBuilder& SetSecondaryButtonClickHandler(std::function<void()> handler);
  // The builder's own record, not a copy.
  PropsRef<DialogPropsCustomized> Build() const { return props; }

  PropsRef<DialogPropsCustomized> props;

 private:
  // Both create the button, and the Operation section around it, on first use.
  ButtonProps& Primary();
  ButtonProps& Secondary();
};

}  // namespace mavo::ui
