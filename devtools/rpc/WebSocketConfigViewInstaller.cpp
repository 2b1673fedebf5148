/*
 * Builds the server panel entirely in code. Install makes a temporary object whose component does
 * the work in Awake: it finds or makes the canvas and the event system, lays out the panel with
 * the helpers below, hands the finished texts and buttons to the view, and removes itself. From
 * then on the view alone drives the panel.
 */
#include "devtools/rpc/WebSocketConfigViewInstaller.h"

#include <string>

#include "devtools/rpc/WebSocketConfigView.h"
#include "engine/input/EventSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/log/Log.h"

namespace devtools {
namespace {

using namespace engine;

constexpr const char* kCanvas = "WebSocketConfigCanvas";
constexpr const char* kPanel = "WebSocketConfigPanel";
// Above the game's screens and pop-ups.
constexpr int kSortingOrder = 32000;
const Color kPanelColor{0.95f, 0.95f, 0.95f, 0.95f};
const Color kButtonColor{0.2f, 0.45f, 0.9f, 1};

// Looks at the root objects of each scene only, so an object of that name nested under another is
// not found. The first match wins; null when there is none.
GameObject* FindRoot(const char* name) {
  for (Scene* scene : SceneManager::Current().AllScenes())
    for (GameObject* root : scene->RootObjects())
      if (root->Name() == name) return root;
  return nullptr;
}

// Anchors and pivot all sit at the centre, so `position` is the offset between the two centres and
// `size` is the exact size. A 520 wide text at x 0 reaches from -260 to 260, inside the 600 wide
// panel.
RectTransform* Place(GameObject* object, Vector2 position, Vector2 size) {
  RectTransform* rect = RectTransform::Of(object);
  rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect->pivot = {0.5f, 0.5f};
  rect->sizeDelta = size;
  rect->anchoredPosition = position;
  return rect;
}

Text* AddText(GameObject* parent, const char* name, const std::string& text, Vector2 position, Vector2 size,
              int fontSize, Color color) {
  GameObject* object = GameObject::Create(name, parent);
  Place(object, position, size);
  Text* label = object->AddComponent<Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->alignment = TextAnchor::MiddleCenter;
  // Long text shrinks to fit instead of being cut at full size: a size of 22 may go down to 11.
  label->resizeTextForBestFit = true;
  label->resizeTextMinSize = fontSize / 2;
  label->resizeTextMaxSize = fontSize;
  label->raycastTarget = false;
  return label;
}

// `text` receives the caption for a caller that changes it later; null when the caption stays as
// it is.
Button* AddButton(GameObject* parent, const char* name, const std::string& label, Vector2 position, Text** text) {
  GameObject* object = GameObject::Create(name, parent);
  Place(object, position, {300, 60});
  object->AddComponent<Image>()->color = kButtonColor;
  Button* button = object->AddComponent<Button>();
  GameObject* caption = GameObject::Create("Label", object);
  RectTransform::Of(caption)->Stretch();
  Text* labelText = caption->AddComponent<Text>();
  labelText->text = label;
  labelText->fontSize = 24;
  labelText->color = Color::White();
  labelText->alignment = TextAnchor::MiddleCenter;
  labelText->resizeTextForBestFit = true;
  labelText->resizeTextMinSize = 12;
  labelText->resizeTextMaxSize = 24;
  // The caption covers the whole button, so it must not take the clicks meant for the button
  // beneath it.
  labelText->raycastTarget = false;
  if (text) *text = labelText;
  return button;
}

}  // namespace

bool WebSocketConfigViewInstaller::Install() {
  // Checked before anything is created, so a run that is not a debug run gets no objects at all.
  if (!mavo::sdk::framework::LegacySDKProxy::IsDebug()) return false;
  GameObject* holder = GameObject::Create("WebSocketConfigViewInstaller");
  holder->AddComponent<WebSocketConfigViewInstaller>();  // builds the panel as it wakes
  Destroy(holder);
  return true;
}

void WebSocketConfigViewInstaller::Awake() {
  GameObject* canvas = FindRoot(kCanvas);
  if (!canvas) {
    canvas = GameObject::Create(kCanvas);
    DontDestroyOnLoad(canvas);
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    // At this width the 600 wide panel leaves 60 units free on either side.
    scaler->referenceResolution = {720, 1280};  // the panel's size is for a phone's narrow side
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    canvas->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
  }
  // Searched by name and then by component, so an event system the app made under another name is
  // used and not doubled.
  if (!FindRoot("EventSystem") && !SceneManager::Current().FindObjectOfType<EventSystem>(true)) {
    GameObject* events = GameObject::Create("EventSystem");
    DontDestroyOnLoad(events);
    events->AddComponent<EventSystem>();
  }
  GameObject* panel = GameObject::Create(kPanel, canvas);
  Place(panel, {0, 0}, {PanelWidth, PanelHeight});
  panel->AddComponent<Image>()->color = kPanelColor;
  // Added before its texts and buttons exist. OnEnable reads none of these references itself, but
  // Start wires the buttons, so they must be set before it runs.
  auto* view = panel->AddComponent<WebSocketConfigView>();
  const Color ink = Color::Black();
  // The starting texts are the ones the view writes for a stopped server with no clients, so the
  // panel reads correctly before the first stream value arrives.
  view->statusText = AddText(panel, "StatusText", "Server stopped", {0, 150}, {520, 30}, 22, ink);
  view->clientsText = AddText(panel, "ClientsText", "Connected clients: 0", {0, 110}, {520, 30}, 22, ink);
  view->addressText = AddText(panel, "AddressText", "IP: -", {0, 60}, {520, 30}, 22, ink);
  view->portText = AddText(panel, "PortText", "Port: -", {0, 20}, {520, 30}, 22, ink);
  // AddButton fills in a plain pointer while the view holds a Ref, hence the local in between.
  // ShowRunning changes this caption between "Start Server" and "Stop Server".
  Text* actionLabel = nullptr;
  view->actionButton = AddButton(panel, "ActionButton", "Start Server", {0, -80}, &actionLabel);
  view->actionLabel = actionLabel;
  view->logButton = AddButton(panel, "LogButton", "Send Log", {-160, -160}, nullptr);
  view->propertyButton = AddButton(panel, "PropertyButton", "Send Property", {160, -160}, nullptr);
  mavo::sdk::framework::Log::D("WebSocketConfigViewInstaller: panel built", "WebSocketConfigView");
  // Removes the component and not its object; Install destroys the holder it made.
  Destroy(static_cast<Component*>(this));
}

}  // namespace devtools
