#pragma once
// The developer's gallery of the dialog kit (`spotdiff --kit-demo`): an entry per preset dialog
// and one for the declarative settings page. Tapping an entry shows it live over the gallery;
// dialogs close with their own buttons, the page with its back button.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace mavo::ui {
class UIDialog;
namespace v4 {
class SettingBuilder;
class UISetting;
struct SettingProps;
}  // namespace v4
}  // namespace mavo::ui

namespace app {

class KitDemoGallery : public engine::Behaviour<KitDemoGallery> {
 public:
  static constexpr const char* kScene = "KitDemo";
  static constexpr int kPresetCount = 8;
  // The gallery's scene, registered with the scene manager under kScene.
  static void Register();

  ~KitDemoGallery() override;
  void Awake() override;
  void Update() override;

  // Builds preset `number` (1 to 8) in the kit's popup layer and slides it in.
  void OpenPreset(int number);
  void OpenSettingPage();
  void CloseSettingPage();

  mavo::ui::UIDialog* OpenDialog() const;
  mavo::ui::v4::UISetting* SettingPage() const;

 private:
  void AddEntry(engine::RectTransform* list, int row, const std::string& name, const std::string& label,
                std::function<void()> open);

  engine::Ref<mavo::ui::UIDialog> _dialog;
  engine::GameObject* _pageCanvas = nullptr;
  std::shared_ptr<mavo::ui::v4::SettingProps> _pageProps;
  std::unique_ptr<mavo::ui::v4::SettingBuilder> _page;
  bool _closePage = false;
};

}  // namespace app
