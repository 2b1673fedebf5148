/*
 * Each preset is a stateless struct that groups an accessor with the static handlers whose
 * addresses its record may store. The accessors return a const reference to a shared pointer; the
 * const covers the pointer, not the record, so clone a record before editing it.
 */
#pragma once
// Eight ready-made dialog records, each made once on first use and kept for the process. Presets
// 2 to 7 carry no template, so they can also go to DialogBuilder directly.
#include "uikit/Dialog/DialogProps.h"

namespace mavo::ui {

// A plain record: use it through DialogPropsBuilder or as a Template.
struct DialogPreset1 {
  static constexpr const char* DIALOG_BUTTON_KEY_OK = "OK";
  static const PropsRef<DialogProps>& Props();
  static void OnOkHandler();
};
struct DialogPreset2 {
  static constexpr const char* DIALOG_BUTTON_KEY_OK = "OK";
  static const PropsRef<DialogPropsCustomized>& Props();
  static void OnOkHandler();
};
struct DialogPreset3 {
  static const PropsRef<DialogPropsCustomized>& Props();
  static void OnOkHandler();
};
struct DialogPreset4 {
  static const PropsRef<DialogPropsCustomized>& Props();
  static void OnOkHandler();
};
struct DialogPreset5 {
  static const PropsRef<DialogPropsCustomized>& Props();
  static void OnOkHandler();
};
struct DialogPreset6 {
  static const PropsRef<DialogPropsCustomized>& Props();
  static void OnOkHandler();
};
struct DialogPreset7 {
  static constexpr const char* DIALOG_BUTTON_KEY_OK = "OK";
  static const PropsRef<DialogPropsCustomized>& Props();
  static void OnOkHandler();
};
// Also a plain record. Its button has no handler, so the three functions below run only if a
// caller attaches them.
struct DialogPreset8 {
  static constexpr const char* DIALOG_BUTTON_NAME_KEY_QUIT = "DIALOG_BUTTON_NAME_KEY_QUIT";
  static constexpr const char* DIALOG_BUTTON_NAME_KEY_CONTINUE = "DIALOG_BUTTON_NAME_KEY_CONTINUE";
  static const PropsRef<DialogProps>& Props();
  static void OnOkHandler();
  static void OnQuitHandler();
  static void OnCancelHandler();
};

// Only a placeholder text, to be merged with a complete title.
struct TitleDefaults {
  static const PropsRef<DialogTitleProps>& title();
};
struct ButtonDefaults {
  static const PropsRef<ButtonProps>& Secondary();
};
struct TopBannerDefaults {};
struct ContentDefaults {};

}  // namespace mavo::ui
