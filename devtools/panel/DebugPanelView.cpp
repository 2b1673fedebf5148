/*
 * Turns the debug panel's option groups into a window of widgets and keeps the shown values
 * current. BuildPage splits the groups into pages, destroys the old window and creates header,
 * rows and controls afresh. Taps and edits go back to DebugPanel by member name, while UpdateRow
 * writes values into the text widgets that BuildPage recorded in _values. The window hangs from a
 * canvas that Canvas creates on demand and that outlives it, so closing or turning a page leaves
 * the canvas and the page number in place.
 */
#include "devtools/panel/DebugPanelView.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/input/EventSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace devtools::panel {

using namespace engine;

namespace {

// Above the game and the bridge's panel, below the debug console it opens.
constexpr int kSortingOrder = 32050;
// Units of the 720 x 1280 reference resolution set in Canvas.
constexpr float kWidth = 700, kRowHeight = 92, kHeaderHeight = 96;
const Color kWindowColor{0.07f, 0.08f, 0.1f, 0.96f};
const Color kRowColor{0.13f, 0.15f, 0.18f, 1};
const Color kButtonColor{0.2f, 0.45f, 0.9f, 1};
const Color kValueColor{0.55f, 0.85f, 1, 1};

// The pages: each group split into pages of at most kRowsPerPage rows.
struct PageRef {
  // Index into DebugPanel's groups; first is a row index within that group, and part counts from
  // 0.
  int group;
  int first;
  int count;
  int part;
  int parts;
};

std::vector<PageRef> Pages(const DebugPanel& panel) {
  std::vector<PageRef> pages;
  const auto& groups = panel.Groups();
  for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
    const int rows = static_cast<int>(groups[g].rows.size());
    // Rounds up: 25 rows give (25 + 10) / 11 = 3 parts holding 11, 11 and 3 rows. An empty group
    // still gets one page, with a count of 0, so its title can be reached.
    const int parts = std::max(1, (rows + DebugPanelView::kRowsPerPage - 1) / DebugPanelView::kRowsPerPage);
    for (int p = 0; p < parts; ++p)
      pages.push_back({g, p * DebugPanelView::kRowsPerPage,
                       std::min(DebugPanelView::kRowsPerPage, rows - p * DebugPanelView::kRowsPerPage), p, parts});
  }
  return pages;
}

// Both anchors sit on one point of the parent, so position is the offset from that point to the
// object's pivot.
RectTransform* Place(GameObject* object, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
  RectTransform* rect = RectTransform::Of(object);
  rect->SetAnchors(anchor, anchor);
  rect->pivot = pivot;
  rect->sizeDelta = size;
  rect->anchoredPosition = position;
  return rect;
}

// Fills the parent and shrinks long text down to half the given size. It takes no raycasts, so a
// tap on a label reaches the button or row behind it.
Text* AddText(GameObject* parent, const char* name, const std::string& value, int size, Color color, TextAnchor align) {
  GameObject* object = GameObject::Create(name, parent);
  RectTransform::Of(object)->Stretch();
  Text* text = object->AddComponent<Text>();
  text->text = value;
  text->fontSize = size;
  text->color = color;
  text->alignment = align;
  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = size / 2;
  text->resizeTextMaxSize = size;
  text->raycastTarget = false;
  return text;
}

// Anchored to the middle of the parent's right edge, so x is negative: -85 with a width of 66
// covers 85 to 151 units from that edge.
Button* AddButton(GameObject* parent, const char* name, const std::string& label, Vector2 position, Vector2 size,
                  std::function<void()> onClick) {
  GameObject* object = GameObject::Create(name, parent);
  Place(object, {1, 0.5f}, {1, 0.5f}, position, size);
  object->AddComponent<Image>()->color = kButtonColor;
  Button* button = object->AddComponent<Button>();
  AddText(object, "Label", label, 26, Color::White(), TextAnchor::MiddleCenter);
  button->onClick.AddListener(std::move(onClick));
  return button;
}

// Gives the text for a row's current value: an Enum shows the choice at its index, a whole number
// has no decimals, and 2.5 reads "2.50".
std::string Shown(const DebugPanel::Row& row) {
  const OptionValue& v = row.value;
  if (const bool* b = std::get_if<bool>(&v)) return *b ? "ON" : "OFF";
  if (const double* d = std::get_if<double>(&v)) {
    // Range first: casting a negative or huge value to size_t is undefined. Out of range shows the number.
    if (row.entry.kind == OptionKind::Enum && *d >= 0 && *d < static_cast<double>(row.entry.choices.size())) {
      return row.entry.choices[static_cast<size_t>(*d)];
    }
    // The bound keeps the cast within long long; larger values, infinities and NaN fall through to
    // snprintf, which cuts the text to the buffer.
    if (*d == std::floor(*d) && std::fabs(*d) < 1e15) return std::to_string(static_cast<long long>(*d));
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", *d);
    return text;
  }
  // std::get throws if the value holds anything but a string here.
  return std::get<std::string>(v);
}

[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Register([] { DebugPanelView::Instance().Reset(); });

}  // namespace

DebugPanelView& DebugPanelView::Instance() {
  static auto* view = new DebugPanelView;  // the panel's rows call it at exit
  return *view;
}

// Returns the live canvas or builds a new one, and gives null while no engine is running. Callers
// must check for that.
GameObject* DebugPanelView::Canvas() {
  if (GameObject* live = _canvas.Get()) return live;
  if (!Engine::TryCurrent()) return nullptr;
  GameObject* canvas = GameObject::Create(kCanvasName);
  DontDestroyOnLoad(canvas);
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {720, 1280};
  scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
  // The engine:: prefix is needed: inside this class, plain Canvas names the method.
  canvas->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
  // Without an event system the buttons would get no input, so one is added if the search finds
  // none.
  if (!SceneManager::Current().FindObjectOfType<EventSystem>(true)) {
    GameObject* events = GameObject::Create("EventSystem");
    DontDestroyOnLoad(events);
    events->AddComponent<EventSystem>();
  }
  _canvas = Ref<GameObject>(canvas);
  return canvas;
}

int DebugPanelView::PageCount() const { return static_cast<int>(Pages(DebugPanel::Instance()).size()); }

// The argument is unused, as BuildPage reads DebugPanel::Instance(). The page number is kept, so
// the panel reopens where it was left.
void DebugPanelView::Open(const DebugPanel&) {
  if (!Canvas()) return;
  BuildPage();
}

// Forgetting the value widgets makes UpdateRow do nothing until a page is built again.
void DebugPanelView::Close() {
  if (GameObject* window = _window.Get()) Destroy(window);
  _window = Ref<GameObject>();
  _values.clear();
}

void DebugPanelView::ShowPage(int page) {
  const int count = PageCount();
  if (count == 0) return;
  // Wraps both ways: with 5 pages, -1 becomes 4 and 5 becomes 0. The inner + count is needed
  // because % keeps the sign of a negative page.
  _page = ((page % count) + count) % count;
  // With the window closed only the number is stored, for the next Open.
  if (_window) BuildPage();
}

void DebugPanelView::BuildPage() {
  // The old window goes first, or two would lie on top of each other.
  Close();
  GameObject* canvas = Canvas();
  if (!canvas) return;
  DebugPanel& panel = DebugPanel::Instance();
  const std::vector<PageRef> pages = Pages(panel);
  if (pages.empty()) return;
  // The groups may have shrunk since _page was set: page 6 of what are now 4 pages becomes 3.
  _page = std::min(_page, static_cast<int>(pages.size()) - 1);
  const PageRef page = pages[_page];
  const DebugPanel::Group& group = panel.Groups()[page.group];

  // Room for a full page even when fewer rows are shown: 96 + 11 * 92 + 16 = 1124, so the window
  // keeps its size between pages.
  const float height = kHeaderHeight + kRowsPerPage * kRowHeight + 16;
  GameObject* window = GameObject::Create("Window", canvas);
  Place(window, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kWidth, height});
  window->AddComponent<Image>()->color = kWindowColor;
  _window = Ref<GameObject>(window);

  GameObject* header = GameObject::Create("Header", window);
  Place(header, {0.5f, 1}, {0.5f, 1}, {0, 0}, {kWidth, kHeaderHeight});
  GameObject* title = GameObject::Create("Title", header);
  Place(title, {0.5f, 0.5f}, {0.5f, 0.5f}, {-30, 0}, {400, kHeaderHeight - 16});
  std::string titleText = group.title;
  if (page.parts > 1) titleText += " (" + std::to_string(page.part + 1) + "/" + std::to_string(page.parts) + ")";
  AddText(title, "Text", titleText, 36, Color::White(), TextAnchor::MiddleCenter);
  // Puts the button 10 units from the left edge: its right side lies 610 from the header's right
  // edge and its left side 690, of 700.
  AddButton(header, "Prev", "<", {-(kWidth - 90), 0}, {80, 72}, [] {
    DebugPanelView& view = Instance();
    view.ShowPage(view.Page() - 1);
  });
  AddButton(header, "Next", ">", {-100, 0}, {80, 72}, [] {
    DebugPanelView& view = Instance();
    view.ShowPage(view.Page() + 1);
  });
  // Goes through the panel, not straight to Close, so that DebugPanel handles the hiding.
  AddButton(header, "Close", "X", {-10, 0}, {80, 72}, [] { DebugPanel::Instance().Hide(); });

  GameObject* rows = GameObject::Create("Rows", window);
  Place(rows, {0.5f, 1}, {0.5f, 1}, {0, -kHeaderHeight}, {kWidth - 16, kRowsPerPage * kRowHeight});
  for (int i = 0; i < page.count; ++i) {
    const DebugPanel::Row& row = group.rows[page.first + i];
    // Copied because the callbacks below run long after this reference to the row was taken; they
    // look the option up by name.
    const std::string member = row.entry.member;
    GameObject* line = GameObject::Create(member, rows);
    Place(line, {0.5f, 1}, {0.5f, 1}, {0, -i * kRowHeight}, {kWidth - 16, kRowHeight - 6});
    line->AddComponent<Image>()->color = kRowColor;

    const bool button = row.entry.kind == OptionKind::Button;
    GameObject* label = GameObject::Create("Name", line);
    Place(label, {0, 0.5f}, {0, 0.5f}, {14, 0}, {button ? kWidth - 60 : 300, kRowHeight - 10});
    AddText(label, "Text", row.entry.Shown(), 26, Color::White(), TextAnchor::MiddleLeft);
    // The whole line is the button, so there is no value widget and no entry in _values.
    if (button) {
      line->AddComponent<Button>()->onClick.AddListener([member] { DebugPanel::Instance().Press(member); });
      continue;
    }
    GameObject* value = GameObject::Create("Value", line);
    const bool twoControls = row.entry.kind == OptionKind::Number || row.entry.kind == OptionKind::Enum;
    // The value ends left of the controls: Minus reaches 151 units from the right edge and the
    // value starts at 160. A value without controls reaches 370, which just meets the label's end
    // at 314 of 684.
    const float valueWidth = twoControls ? 200 : (row.entry.kind == OptionKind::Toggle ? 230 : 360);
    Place(value, {1, 0.5f}, {1, 0.5f}, {twoControls ? -160.0f : (row.entry.kind == OptionKind::Toggle ? -120.0f : -10.0f), 0},
          {valueWidth, kRowHeight - 10});
    if (row.entry.kind == OptionKind::Text) {
      value->AddComponent<Image>()->color = Color{0.2f, 0.22f, 0.26f, 1};
      Text* shown = AddText(value, "Text", Shown(row), 24, kValueColor, TextAnchor::MiddleLeft);
      auto* field = value->AddComponent<InputField>();
      field->textComponent = Ref<Text>(shown);
      // Filled without notification, so that drawing the page does not count as an edit.
      field->SetTextWithoutNotify(Shown(row));
      field->onEndEdit.AddListener([member](const std::string& text) { DebugPanel::Instance().SetValue(member, text); });
      _values[member] = Ref<Text>(shown);
      continue;
    }
    _values[member] = Ref<Text>(AddText(value, "Text", Shown(row), 26, kValueColor, TextAnchor::MiddleRight));
    switch (row.entry.kind) {
      case OptionKind::Toggle:
        // Reads the value at the time of the tap, not the one drawn, and does nothing if the row
        // is gone or holds no bool.
        AddButton(line, "Toggle", "ON/OFF", {-10, 0}, {100, 70}, [member] {
          DebugPanel& p = DebugPanel::Instance();
          if (const DebugPanel::Row* r = p.Find(member))
            if (const bool* on = std::get_if<bool>(&r->value)) p.SetValue(member, !*on);
        });
        break;
      case OptionKind::Number:
      case OptionKind::Enum:
        AddButton(line, "Minus", row.entry.kind == OptionKind::Enum ? "<" : "-", {-85, 0}, {66, 70},
                  [member] { DebugPanel::Instance().Increment(member, -1); });
        AddButton(line, "Plus", row.entry.kind == OptionKind::Enum ? ">" : "+", {-10, 0}, {66, 70},
                  [member] { DebugPanel::Instance().Increment(member, +1); });
        break;
      // Kinds such as ReadOnly show their value and get no control.
      default:
        break;
    }
  }
}

void DebugPanelView::UpdateRow(const DebugPanel::Row& row) {
  auto found = _values.find(row.entry.member);
  // Rows on other pages and Button rows have no entry; their values are read when their page is
  // built.
  if (found == _values.end()) return;
  if (Text* text = found->second.Get()) text->text = Shown(row);
}

void DebugPanelView::ShowHandle() {
  DebugPanelView& view = Instance();
  GameObject* canvas = view.Canvas();
  // Looking the handle up by name makes repeated calls harmless: a second handle is not created.
  if (!canvas || canvas->Find(kHandleName)) return;
  GameObject* handle = GameObject::Create(kHandleName, canvas);
  // On the left edge, clear of the screens' corner buttons and bottom rows.
  Place(handle, {0, 0.3f}, {0, 0.5f}, {0, 0}, {96, 64});
  handle->AddComponent<Image>()->color = Color{0.9f, 0.35f, 0.1f, 0.85f};
  handle->AddComponent<Button>()->onClick.AddListener([] { DebugPanel::Instance().Show(); });
  AddText(handle, "Label", "SRO", 26, Color::White(), TextAnchor::MiddleCenter);
}

void DebugPanelView::HideHandle() {
  // Uses the stored reference, not Canvas(), so hiding does not create a canvas just to search it.
  if (GameObject* canvas = Instance()._canvas.Get())
    if (GameObject* handle = canvas->Find(kHandleName)) Destroy(handle);
}

// Drops the references without destroying the objects; the next call to Canvas builds a new one.
void DebugPanelView::Reset() {
  _canvas = Ref<GameObject>();
  _window = Ref<GameObject>();
  _values.clear();
  _page = 0;
}

}  // namespace devtools::panel
