/*
 * Builds a scene object with its own canvas and element panel, hangs the assistant's views and a
 * toast layer in the panel's tree, and takes all of it down again. Show unbinds the views, has
 * EnsureVisualHost build the tree if none stands, then binds the models it was given. Hide,
 * Dispose, the destructor and the destruction of the scene object all end in TearDown. The static
 * _current points to the host built last, until that host is torn down, and ShowToast reaches the
 * toast layer through it.
 */
#include "devtools/diagnostics/AssistantUidocumentHost.h"

#include <cmath>
#include <stdexcept>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/elements/ElementPanel.h"
#include "engine/ui/elements/VisualTreeAsset.h"
#include "framework/core/log/Log.h"
#include "uikit/UIToolkit/UIToolkitElementUtils.h"

namespace devtools {

using namespace engine::elements;
using mavo::sdk::framework::Log;
using mavo::ui::toolkit::ArgumentNullError;

namespace {
constexpr int kDefaultSortingOrder = 30000;

// Tears the host down while the element tree still stands when something else destroys its
// scene object (a scene reset, the engine's shutdown).
class AssistantHostLink : public engine::Behaviour<AssistantHostLink> {
 public:
  std::function<void()> onDestroy;
  // Runs the callback from a local, because TearDown sets onDestroy to null and would otherwise
  // destroy the closure while it is still running.
  void OnDestroy() override {
    if (auto fn = std::move(onDestroy)) fn();
  }
};
}  // namespace

AssistantUidocumentHost::AssistantUidocumentHost(std::shared_ptr<mavo::ui::toolkit::IResourceLoader> resourceLoader)
    : _resourceLoader(std::move(resourceLoader)) {
  if (!_resourceLoader) throw ArgumentNullError("resourceLoader");
  // Registered here so that the loaders are in place before EnsureVisualHost asks for the panel
  // settings and the tree.
  StyleSheet::RegisterLoader();
  VisualTreeAsset::RegisterLoader();
  PanelSettingsAsset::RegisterLoader();
}

// _current and the link's callback hold raw pointers to this host, so both must be cleared before
// it goes.
AssistantUidocumentHost::~AssistantUidocumentHost() { TearDown(); }

// The element panel sits on the first child, the holder made in EnsureVisualHost, not on the root
// object; null while nothing is built.
ElementPanel* AssistantUidocumentHost::Panel() const {
  engine::GameObject* object = _object.Get();
  if (!object || object->Children().empty()) return nullptr;
  return object->Children().front()->GetComponent<ElementPanel>();
}

void AssistantUidocumentHost::Show(AssistantGateViewModel& gate, AssistantToolboxViewModel& toolbox,
                                   AssistantWindowShellViewModel& window) {
  // Show may come again without a Hide. The views then still stand with their former models, so
  // they are unbound before the new ones are bound.
  if (_gateView) _gateView->Unbind();
  if (_toolboxView) _toolboxView->Unbind();
  if (_windowShellView) _windowShellView->Unbind();
  EnsureVisualHost();
  _gateView->Bind(&gate);
  _toolboxView->Bind(&toolbox);
  _windowShellView->Bind(&window);
}

void AssistantUidocumentHost::EnsureVisualHost() {
  if (_object) return;
  // Both resources are loaded before any scene object is created, so a missing one throws with
  // nothing to undo.
  auto settings = _resourceLoader->Load<PanelSettingsAsset>(AssistantVisualConfig::GatePanelSettingsResourcePath);
  if (!settings)
    throw std::logic_error(std::string("Assistant panel settings resource not found: ") +
                           AssistantVisualConfig::GatePanelSettingsResourcePath);
  auto tree = _resourceLoader->Load<VisualTreeAsset>(AssistantVisualConfig::GateVisualTreeResourcePath);
  if (!tree)
    throw std::logic_error(std::string("Assistant gate visual tree resource not found: ") +
                           AssistantVisualConfig::GateVisualTreeResourcePath);
  _panelSettings = settings;

  engine::GameObject* object = engine::GameObject::Create(ObjectName);
  engine::DontDestroyOnLoad(object);
  // A sorting order of 0 in the settings counts as not set: 0 gives 30000, while 500 stays 500.
  object->AddComponent<engine::Canvas>()->sortingOrder =
      settings->sortingOrder != 0 ? settings->sortingOrder : kDefaultSortingOrder;
  engine::GameObject* holder = engine::GameObject::Create("AssistantDocument", object);
  engine::RectTransform* rt = engine::RectTransform::Of(holder);
  // Anchors at opposite corners with a zero size delta stretch the holder over the whole canvas.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  holder->AddComponent<AssistantHostLink>()->onDestroy = [this] { TearDown(); };
  auto* panel = holder->AddComponent<ElementPanel>();
  panel->color = engine::Color{1, 1, 1, 1};
  settings->Apply(*panel);
  _object = object;

  VisualElement& root = panel->root();
  VisualElement* document = tree->CloneTree(root);
  document->style.flexGrow = 1;
  _gateView = std::make_unique<AssistantGateView>(document);
  _toolboxView = std::make_unique<AssistantToolboxView>(document);
  auto* shell = &mavo::ui::toolkit::UIToolkitElementUtils::RequireElement<VisualElement>(document, "container_window_shell");
  _windowShellView = std::make_unique<AssistantWindowShellView>(shell, document, *_resourceLoader);
  auto toastRoot = std::make_unique<VisualElement>("container_toast_root");
  toastRoot->AddToClassList("assistant-toast-root");
  // Leaves the toast layer out of pointer picking, so it does not take clicks meant for the
  // controls it covers.
  toastRoot->pickingMode = PickingMode::Ignore;
  _toastRoot = document->Add(std::move(toastRoot));
  // Set last, so ShowToast finds a host only once its toast layer exists.
  _current = this;
}

// Each step tests its pointer first, so repeated calls and calls on a host that was never shown do
// nothing. Views are unbound, then disposed, then freed, all before the scene object that carries
// their elements is destroyed.
void AssistantUidocumentHost::TearDown() {
  if (_gateView) _gateView->Unbind();
  if (_toolboxView) _toolboxView->Unbind();
  if (_windowShellView) _windowShellView->Unbind();
  if (_windowShellView) _windowShellView->Dispose();
  if (_toolboxView) _toolboxView->Dispose();
  if (_gateView) _gateView->Dispose();
  if (_toastTimer) _toastTimer->Pause();
  _toastTimer.reset();
  if (_activeToast) _activeToast->RemoveFromHierarchy();
  if (_toastRoot) _toastRoot->RemoveFromHierarchy();
  _activeToast = nullptr;
  _toastRoot = nullptr;
  _windowShellView.reset();
  _toolboxView.reset();
  _gateView.reset();
  // Another host may have been shown since and taken over _current; that one must stay reachable.
  if (_current == this) _current = nullptr;
  if (engine::GameObject* object = _object.Get()) {
    // The link's callback holds a raw this. It is cleared before Destroy so that the object's
    // destruction, whenever it runs, does not call back into this host.
    for (const auto& child : object->Children())
      if (auto* link = child->GetComponent<AssistantHostLink>()) link->onDestroy = nullptr;
    engine::Destroy(object);
  }
  _object.Reset();
  _panelSettings.reset();
}

void AssistantUidocumentHost::Hide() { TearDown(); }

void AssistantUidocumentHost::Dispose() { TearDown(); }

void AssistantUidocumentHost::ShowToast(const std::string& message, AssistantToastKind kind, double durationSeconds) {
  if (!_current) {
    Log::W("[AssistantUidocumentHost] skip toast because host is not ready.", "AssistantGate");
    return;
  }
  _current->ShowToastHere(message, kind, durationSeconds);
}

void AssistantUidocumentHost::ShowToastHere(const std::string& message, AssistantToastKind kind, double durationSeconds) {
  if (mavo::ui::toolkit::IsBlank(message) || !_toastRoot) return;
  // One toast shows at a time: the former timer is stopped and its toast removed before the new
  // one is made.
  if (_toastTimer) _toastTimer->Pause();
  _toastTimer.reset();
  if (_activeToast) _activeToast->RemoveFromHierarchy();
  auto toast = std::make_unique<VisualElement>("toast");
  toast->AddToClassList("assistant-toast");
  toast->AddToClassList(kind == AssistantToastKind::Success ? "is-success"
                        : kind == AssistantToastKind::Error ? "is-error"
                                                            : "is-info");
  toast->pickingMode = PickingMode::Ignore;
  auto* label = toast->Add<Label>(message);
  label->name = "toast_message";
  label->AddToClassList("assistant-toast-message");
  label->pickingMode = PickingMode::Ignore;
  // The tree takes ownership here. _activeToast only points into it, which is why it is nulled
  // whenever the toast is removed.
  _activeToast = _toastRoot->Add(std::move(toast));
  // Rounds to whole milliseconds and never goes below 1: 2.5 seconds give 2500, and zero or a
  // negative duration gives 1.
  const int64_t ms = std::max<int64_t>(1, static_cast<int64_t>(std::nearbyint(durationSeconds * 1000)));
  VisualElement* mine = _activeToast;
  _toastTimer = _toastRoot->Execute([this, mine] {
    // The item is set to repeat, so it pauses itself on its first run. The captured mine is only
    // compared, never dereferenced, as its element may have been replaced by then.
    if (_toastTimer) _toastTimer->Pause();
    if (_activeToast != mine) return;  // replaced meanwhile: that one has its own timer
    _activeToast->RemoveFromHierarchy();
    _activeToast = nullptr;
  });
  _toastTimer->Every(ms);
}

}  // namespace devtools
