#pragma once
// What the debug panel draws: one group per page ("<" and ">" turn them), a row per option with
// the widget of its kind, and the handle that opens the panel while developer mode is on.
// Built in code on its own canvas, kept across scenes. Main thread, with a live engine.
#include <map>
#include <string>

#include "devtools/panel/DebugPanel.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace devtools::panel {

class DebugPanelView {
 public:
  static constexpr const char* kCanvasName = "__debug_panel__";
  static constexpr const char* kHandleName = "__debug_panel_handle__";
  static constexpr int kRowsPerPage = 11;

  static DebugPanelView& Instance();

  void Open(const DebugPanel& panel);  // builds the current page
  void Close();
  void ShowPage(int page);
  int Page() const { return _page; }
  int PageCount() const;
  // Writes a row's value into its widget, if that row is on the shown page.
  void UpdateRow(const DebugPanel::Row& row);

  // The handle: shown while developer mode is on; a tap opens the panel.
  static void ShowHandle();
  static void HideHandle();

  void Reset();

 private:
  engine::GameObject* Canvas();
  void BuildPage();

  engine::Ref<engine::GameObject> _canvas;
  engine::Ref<engine::GameObject> _window;
  std::map<std::string, engine::Ref<engine::Text>> _values;
  int _page = 0;
};

}  // namespace devtools::panel
