#pragma once
// The console view's shared values: its colours, the text-style keys of a row's extra data, its
// UI events (raised by the view's buttons, handled by the page controller) and the default row
// address parts.
#include <any>
#include <string>

#include "engine/core/Math.h"
#include "framework/core/utils/MulticastAction.h"

namespace mavo::varozu::debugger {

struct GlobalVars {
  struct Colors {
    static constexpr engine::Color Gray{1, 1, 1, 0.12f};         // rows at even positions; a tab not selected
    static constexpr engine::Color Gray2{1, 1, 1, 0.036f};       // rows at odd positions
    static constexpr engine::Color LightGreen{0.02f, 1, 1, 0.788f};
    static constexpr engine::Color Purple{1, 0.0196f, 0.654f, 0.788f};  // the selected tab
    static constexpr engine::Color Orange{1, 0.6f, 0.1f, 0.788f};       // titles of header rows
  };

  struct Properties {
    static constexpr const char* TitleColor = "textstyle_title_color";
    static constexpr const char* TitleSize = "textstyle_title_size";
    static constexpr const char* TitleAlignment = "textstyle_title_alignment";
    static constexpr const char* TitleFontStyle = "textstyle_title_fontstyle";
    static constexpr const char* ContentColor = "textstyle_content_color";
    static constexpr const char* ContentSize = "textstyle_content_size";
    static constexpr const char* ContentAlignment = "textstyle_content_alignment";
    static constexpr const char* ContentFontStyle = "textstyle_content_fontstyle";
    static constexpr const char* DetailsColor = "textstyle_details_color";
    static constexpr const char* DetailsSize = "textstyle_details_size";
    static constexpr const char* DetailsAlignment = "textstyle_details_alignment";
    static constexpr const char* DetailsFontStyle = "textstyle_details_fontstyle";
  };

  struct Events {
    static constexpr const char* EventTabClicked = "evt_tab_clicked";  // data: the tab name
    static constexpr const char* EventCloseOptionAndOpenMonitor = "evt_close_option_and_open_monitor";
    static constexpr const char* EventCloseOption = "evt_close_option";
    static constexpr const char* EventCloseMonitorAndOpenOption = "evt_close_monitor_and_open_option";
    static constexpr const char* EventCloseMonitor = "evt_close_monitor";
    static constexpr const char* EventCloseAll = "evt_close_all";
    // (event name, data); raising it with no handler does nothing.
    static sdk::framework::MulticastAction<const std::string&, const std::any&>& OnUIEvent();
  };

  struct Consts {
    static constexpr const char* DefaultTabName = "Tab";
    static constexpr const char* DefaultOptionName = "Opt";
  };
};

}  // namespace mavo::varozu::debugger
