#pragma once
// The debug watermark: tilted text tiles over everything, so screenshots of a test build are never
// taken for the released game. A tester switches it on with the system property "debug.<app id>"
// ("1" or "true"); the developer options switch it on and off.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace mavo {

class MavoBundleChecker {
 public:
  static constexpr const char* Tag = "[Mavo.Checker]";
  // The id the check uses and the tiles show; empty: the running app's id, and the default notice.
  // A build setting.
  static std::string defaultBundleId;

  static void CheckAndroidProp();
  static void ShowWatermarks();
  static void HideWatermarks();
};

class MavoWatermarks final : public engine::Behaviour<MavoWatermarks> {
 public:
  static constexpr const char* TemplateKey = "mavo_watermarks";
  static constexpr const char* InstanceName = "__mavo_watermarks__";
  static constexpr int kTiles = 7;
  // The notice shown when no text was given; a build setting.
  static const char* DefaultInfo();

  static void Show(const std::string& info);
  static void Hide();
  static MavoWatermarks* Instance();
  static MavoWatermarks* CreatInstance();
  static const std::string& InfoStr();

  void Start() override;
};

class AppInfoTile final : public engine::Behaviour<AppInfoTile> {
 public:
  static constexpr float kAngle = 15;

  static AppInfoTile* Bind(engine::GameObject* tile, const std::string& info, const std::string& title);
  void Init();
  void SetRotation(float angle);
  std::string TitleText() const;
  void SetTitleText(const std::string& text);
  std::string InfoText() const;
  void SetInfoText(const std::string& text);

 private:
  engine::Ref<engine::Text> _txtTitle;
  engine::Ref<engine::Text> _txtInfo;
};

}  // namespace mavo
