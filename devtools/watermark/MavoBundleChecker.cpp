/*
 * Puts a test-build watermark on the screen, either when a system property asks for it or when
 * ShowWatermarks is called directly. Both ways lead to MavoWatermarks::Show, which stores the
 * text, destroys the overlay it knows of and instantiates a new one from a template. The tiles
 * appear later, in Start, which reads the stored text, so the text has to be in place before the
 * object is created. The text and the reference to the current overlay are static state shared by
 * these functions, and a callback in the reset registry clears both.
 */
#include "devtools/watermark/MavoBundleChecker.h"

#include <exception>

#include "engine/assets/Resources.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/device/SystemProperties.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/log/Log.h"

#ifndef SPOTDIFF_WATERMARK_BUNDLE_ID
#define SPOTDIFF_WATERMARK_BUNDLE_ID ""
#endif
#ifndef SPOTDIFF_WATERMARK_NOTICE
#define SPOTDIFF_WATERMARK_NOTICE "TEST BUILD - NOT FOR RELEASE"
#endif

namespace mavo {

using sdk::framework::Log;

std::string MavoBundleChecker::defaultBundleId = SPOTDIFF_WATERMARK_BUNDLE_ID;

namespace {

constexpr const char* kPropertiesClass = "android.os.SystemProperties";

// Allocated once and never freed, so the text stays usable while other statics are destroyed at
// exit.
std::string& Info() {
  static auto* info = new std::string;
  return *info;
}

engine::Ref<MavoWatermarks>& Slot() {
  static auto* slot = new engine::Ref<MavoWatermarks>;
  return *slot;
}

// Forgets the overlay without destroying its object, and puts defaultBundleId back to the build's
// value in case it was changed at run time.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  Slot() = engine::Ref<MavoWatermarks>();
  Info().clear();
  MavoBundleChecker::defaultBundleId = SPOTDIFF_WATERMARK_BUNDLE_ID;
});

}  // namespace

void MavoBundleChecker::CheckAndroidProp() {
  // The fallback id goes into the key only: ShowWatermarks still passes the empty defaultBundleId,
  // which Start turns into the notice. With "app.test.build" as the default, the key is
  // "debug.app.test.build" and the tiles show "app.test.build".
  std::string id = defaultBundleId;
  if (id.empty()) {
    id = engine::DeviceInfo::Instance().AppIdentifier();
    Log::E(std::string(Tag) + " bundle id is null, using current app Bundle Id: " + id, Tag);
  }
  try {
    Log::I(std::string("------ Try call class: ") + kPropertiesClass + " ------", Tag);
    const std::string key = "debug." + id;
    const std::string value = engine::SystemProperties::Get(key);
    Log::I("[Android] ---> " + key + " : " + value, Tag);
    // Exactly these two: anything else a tester types leaves the build unmarked.
    if (value == "1" || value == "true") ShowWatermarks();
  } catch (const std::exception& error) {
    Log::E(std::string(Tag) + " " + error.what(), Tag);
  }
}

void MavoBundleChecker::ShowWatermarks() { MavoWatermarks::Show(defaultBundleId); }
void MavoBundleChecker::HideWatermarks() { MavoWatermarks::Hide(); }

const char* MavoWatermarks::DefaultInfo() { return SPOTDIFF_WATERMARK_NOTICE; }
const std::string& MavoWatermarks::InfoStr() { return Info(); }
MavoWatermarks* MavoWatermarks::Instance() { return Slot().Get(); }

// If the template cannot be loaded, the old overlay is gone all the same and Instance() returns
// null.
void MavoWatermarks::Show(const std::string& info) {
  Info() = info;
  if (MavoWatermarks* old = Slot().Get()) engine::Destroy(old->GetGameObject());
  Slot() = engine::Ref<MavoWatermarks>(CreatInstance());
}

void MavoWatermarks::Hide() {
  MavoWatermarks* live = Slot().Get();
  if (!live) return;
  engine::Destroy(live->GetGameObject());
  Slot() = engine::Ref<MavoWatermarks>();
}

MavoWatermarks* MavoWatermarks::CreatInstance() {
  const engine::GameObject* original = engine::Resources::LoadTemplate(TemplateKey);
  if (!original) {
    Log::E(std::string("The watermark template '") + TemplateKey + "' is missing.", MavoBundleChecker::Tag);
    return nullptr;
  }
  engine::GameObject* object = engine::Instantiate(original, nullptr);
  if (!object) return nullptr;
  object->SetName(InstanceName);
  engine::DontDestroyOnLoad(object);
  // A template saved inactive still gives an active overlay.
  if (!object->ActiveSelf()) object->SetActive(true);
  return object->GetOrAddComponent<MavoWatermarks>();
}

void MavoWatermarks::Start() {
  // The notice is written back to the shared text, so InfoStr() returns it from here on.
  if (Info().empty()) Info() = DefaultInfo();
  engine::GameObject* grid = GetGameObject()->Find("root/grid");
  engine::GameObject* info = grid ? grid->Find("info") : nullptr;
  if (!info) return;
  info->GetOrAddComponent<AppInfoTile>();
  for (int i = 1; i <= kTiles; ++i) {
    // Tile 1 is the template's own "info" object and tiles 2 to 7 are copies of it. They are made
    // after tile 1 was renamed and bound, so each copy gets its own name and binding.
    engine::GameObject* tile = i == 1 ? info : engine::Instantiate(info, grid);
    tile->SetName("info_" + std::to_string(i));
    AppInfoTile::Bind(tile, Info(), "");
  }
}

AppInfoTile* AppInfoTile::Bind(engine::GameObject* tile, const std::string& info, const std::string& title) {
  AppInfoTile* component = tile->GetOrAddComponent<AppInfoTile>();
  // Init has to come first: the setters write through the text references it finds. An empty
  // string leaves the template's text as it is.
  component->Init();
  if (!info.empty()) component->SetInfoText(info);
  if (!title.empty()) component->SetTitleText(title);
  return component;
}

// A tile without one of these children is allowed: its reference stays unset, the getter then
// returns an empty string and the setter does nothing.
void AppInfoTile::Init() {
  engine::GameObject* tile = GetGameObject();
  if (engine::GameObject* title = tile->Find("txt_title")) _txtTitle = engine::Ref<engine::Text>(title->GetComponent<engine::Text>());
  if (engine::GameObject* info = tile->Find("txt_info")) _txtInfo = engine::Ref<engine::Text>(info->GetComponent<engine::Text>());
  SetRotation(kAngle);
}

void AppInfoTile::SetRotation(float angle) { engine::RectTransform::Of(GetGameObject())->localEulerZ = angle; }

std::string AppInfoTile::TitleText() const { return _txtTitle ? _txtTitle->text : std::string(); }
void AppInfoTile::SetTitleText(const std::string& text) {
  if (engine::Text* t = _txtTitle.Get()) t->text = text;
}
std::string AppInfoTile::InfoText() const { return _txtInfo ? _txtInfo->text : std::string(); }
void AppInfoTile::SetInfoText(const std::string& text) {
  if (engine::Text* t = _txtInfo.Get()) t->text = text;
}

}  // namespace mavo
