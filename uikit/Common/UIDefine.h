/*
 * Gathers the design numbers as compile-time constants, one struct for each part of a dialog, with
 * no state and no code to run. The L2 to L5 suffixes mark size variants of the same element, and
 * not every element has all of them. Related numbers are written out by hand in several structs
 * instead of being computed from each other, so a change to one has to be carried to the others.
 */
#pragma once
// The kit's fixed design numbers: design resolutions, the screen-class threshold, and the
// layout numbers and debug colours of the declarative dialogs.
#include "engine/core/Math.h"

namespace mavo::ui {

struct UIDefine {
  static constexpr int PHONE_SCREEN_DESIGN_WIDTH = 1080;
  static constexpr int PHONE_SCREEN_DESIGN_HEIGHT = 2340;
  static constexpr int PAD_SCREEN_DESIGN_WIDTH = 1560;
  static constexpr int PAD_SCREEN_DESIGN_HEIGHT = 2048;
  static constexpr float BOTTOM_BANNER_HEIGHT = 174;
  // The two designs fall on either side of this when width is divided by height: 1080 / 2340 is
  // about 0.46 for the phone, 1560 / 2048 about 0.76 for the pad.
  static constexpr float DEVICES_ASPECT_RATIO = 0.6f;
};

// HEIGHT equals one L3 line of 85. Two lines, the maximum, come to 184 in L2 and 170 in L3.
struct UIDialogsTitleDefine {
  static constexpr int FONT_LINE_MAX = 2;
  static constexpr int FONT_SIZE_L2 = 76;
  static constexpr float FONT_LINE_SPACE_L2 = 1;
  static constexpr float FONT_LINE_HEIGHT_L2 = 92;
  static constexpr int FONT_SIZE_L3 = 70;
  static constexpr float FONT_LINE_SPACE_L3 = 1;
  static constexpr float FONT_LINE_HEIGHT_L3 = 85;
  static constexpr float MARGIN_TOP = 104;
  static constexpr float MARGIN_TOP_BANNER = 48;
  static constexpr float WIDTH = 840;
  static constexpr float HEIGHT = 85;
};

// HEIGHT equals two L3 lines of 80. The full five lines come to 430 in L2 and 400 in L3.
struct UIDialogsInfoDefine {
  static constexpr int FONT_LINE_MAX = 5;
  static constexpr int FONT_SIZE_L2 = 62;
  static constexpr float FONT_LINE_SPACE_L2 = 1.3f;
  static constexpr float FONT_LINE_HEIGHT_L2 = 86;
  static constexpr int FONT_SIZE_L3 = 52;
  static constexpr float FONT_LINE_SPACE_L3 = 1.3f;
  static constexpr float FONT_LINE_HEIGHT_L3 = 80;
  static constexpr float WIDTH = 840;
  static constexpr float HEIGHT = 160;
};

struct UIDialogContentDefine {
  static constexpr float BODY_HEIGHT = 480;
  static constexpr float BODY_WIDTH = 984;
};

// The same size as the content body; the two are separate constants and have to be changed
// separately.
struct UIDialogTopBannerDefine {
  static constexpr float BODY_HEIGHT = 480;
  static constexpr float BODY_WIDTH = 984;
};

struct UIButtonDefine {
  static constexpr int FONT_SIZE_L2 = 80;
  static constexpr int FONT_SIZE_L3 = 68;
  static constexpr int FONT_SIZE_L4 = 62;
  static constexpr int BUTTON_HEIGHT_L2 = 188;
  static constexpr int BUTTON_HEIGHT_L3 = 164;
  static constexpr int BUTTON_WIDTH_L2 = 840;
  static constexpr int BUTTON_WIDTH_L3 = 640;
  static constexpr int BUTTON_WIDTH_L4 = 540;
  static constexpr int BUTTON_WIDTH_L5 = 405;
  static constexpr int BUTTON_WIDTH_704 = 704;
  // These maximum widths are the L2 and L3 button widths less 56: 840 gives 784 and 640 gives 584.
  static constexpr int BUTTON_ELEMENT_GROUP_MAX_WIDTH_L2 = 784;
  static constexpr int BUTTON_ELEMENT_GROUP_MAX_WIDTH_L3 = 584;
  // Channels are fractions of 255, so 40, 122 and 229 become about 0.16, 0.48 and 0.90. The
  // secondary font uses the same blue.
  static constexpr engine::Color BACKGROUND_COLOR{40 / 255.0f, 122 / 255.0f, 229 / 255.0f, 1};
  static constexpr engine::Color SECONDARY_FONT_COLOR{40 / 255.0f, 122 / 255.0f, 229 / 255.0f, 1};
};

// Two parts and one gap take 360 + 8 + 360 = 728, which fits the L2 group width of 784 but not the
// L3 width of 584.
struct UIButtonPartDefine {
  static constexpr float PART_WIDTH = 360;
  static constexpr float PART_HEIGHT = 120;
  static constexpr float GAP_WIDTH = 8;
};

// The side margins take 96 from the phone design width of 1080, which leaves 984, the BODY_WIDTH
// of the content and the top banner.
struct UIDialogViewDefine {
  static constexpr float VIEW_LEFT_SIDE = 48;
  static constexpr float VIEW_RIGHT_SIDE = 48;
  static constexpr float VIEW_TOP_SIDE = 64;
  static constexpr float VIEW_BOTTOM_SIDE = 64;
};

// Some areas share a colour: title and info are both green, content and top banner both blue, and
// the dialog and operation backgrounds the same grey.
struct DebugModeConstants {
  static constexpr engine::Color DIALOG_BACKGROUND_COLOR{0.5f, 0.5f, 0.5f, 1};
  static constexpr engine::Color TOPBANNER_BACKGROUND_COLOR{0, 0, 1, 1};
  static constexpr engine::Color TITLE_BACKGROUND_COLOR{0, 1, 0, 1};
  static constexpr engine::Color CONTENT_BACKGROUND_COLOR{0, 0, 1, 1};
  static constexpr engine::Color INFO_BACKGROUND_COLOR{0, 1, 0, 1};
  static constexpr engine::Color OPERATION_BACKGROUND_COLOR{0.5f, 0.5f, 0.5f, 1};
  static constexpr engine::Color BUTTON_BACKGROUND_COLOR{0, 1, 1, 1};
};

class UIDialogStyleDefine {};

}  // namespace mavo::ui
