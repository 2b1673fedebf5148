/*
 * Gives page views their common building blocks: the element helpers create a child, tag it with
 * style classes and return a raw pointer, while the parent element keeps ownership. Press handling
 * is a pair of pointer callbacks sharing one flag. The masking functions need no page:
 * MaskStoredSecrets finds the secrets in a text and passes each to MaskSecret.
 */
#include "devtools/diagnostics/AssistantPageView.h"

#include <cctype>
#include <cmath>
#include <regex>

#include "devtools/diagnostics/AssistantUidocumentHost.h"
#include "engine/device/Application.h"
#include "uikit/UIToolkit/UIToolkitElementUtils.h"

namespace devtools {

using namespace engine::elements;

AssistantPageView::AssistantPageView(const std::string& rootClass) {
  AddToClassList(rootClass);
  AddToClassList("assistant-page");
}

AssistantPageView::~AssistantPageView() { _binder.Dispose(); }

void AssistantPageView::Dispose() { _binder.Dispose(); }

Button* AssistantPageView::AddButton(VisualElement& parent, const std::string& text, const std::string& className,
                                     const std::string& name) {
  auto* b = static_cast<Button*>(parent.Add(std::make_unique<Button>(text)));
  b->name = name;
  // The stock class is taken off so that style rules written for it do not mix with the toolbar's
  // own.
  b->RemoveFromClassList("button");
  b->AddToClassList("assistant-window-toolbar-button");
  if (!className.empty()) b->AddToClassList(className);
  return b;
}

Label* AssistantPageView::AddLabel(VisualElement& parent, const std::string& text, const std::string& className) {
  auto* l = parent.Add<Label>(text);
  l->AddToClassList(className);
  // The label lets the pointer through, so a press on the text reaches the element below it, such
  // as a row given to OnPressed.
  l->pickingMode = PickingMode::Ignore;
  return l;
}

ScrollView* AssistantPageView::AddList(const std::string& className, const std::string& contentClass) {
  auto* list = static_cast<ScrollView*>(Add(std::make_unique<ScrollView>(ScrollViewMode::Vertical)));
  list->name = className;
  list->AddToClassList(className);
  list->contentContainer().AddToClassList(contentClass);
  list->SetScrollerVisibility(ScrollerVisibility::Hidden, ScrollerVisibility::Hidden);
  // Growing from a basis of zero makes the list fill the space left in the page instead of taking
  // the height of its rows.
  list->style.flexGrow = 1;
  list->style.flexBasis = 0;
  return list;
}

void AssistantPageView::OnPressed(VisualElement& element, std::function<void()> action) {
  // A release after a scrolling drag is stopped by the list, so only a real press gets here.
  auto pressed = std::make_shared<bool>(false);
  // The flag is shared by both callbacks and outlives this call. A press with another button
  // resets it to false.
  element.RegisterCallback<PointerDownEvent>([pressed](PointerDownEvent& e) { *pressed = e.button == 0; });
  element.RegisterCallback<PointerUpEvent>([pressed, action](PointerUpEvent& e) {
    if (!*pressed || e.button != 0) return;
    *pressed = false;
    if (action) action();
  });
}

std::string MaskSecret(const std::string& text) {
  // Counted in characters, so a multi-byte text is never cut inside one.
  std::vector<std::string> chars;
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are gathered with the byte that
  // starts it.
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    chars.push_back(text.substr(i, n));
    i += n;
  }
  // Up to eight characters, the four at each end would show the whole text, so nothing of it is
  // kept. Twelve characters, "abcdefghijkl", become "abcd****ijkl".
  if (chars.size() <= 8) return chars.empty() ? text : "****";
  std::string out;
  for (size_t i = 0; i < 4; ++i) out += chars[i];
  out += "****";
  for (size_t i = chars.size() - 4; i < chars.size(); ++i) out += chars[i];
  return out;
}

namespace {
bool NamesASecret(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"token", "secret", "password", "credential"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}
}  // namespace

std::string MaskStoredSecrets(const std::string& name, const std::string& value) {
  if (value.empty()) return value;
  const bool json = value.find('{') != std::string::npos;
  // With a brace in the value the name no longer decides: only the fields inside are judged, by
  // their own names.
  if (NamesASecret(name) && !json) return MaskSecret(value);
  // Group 1 is the field name, group 2 its string value; an escaped quote does not end the value.
  // Numbers and nested objects do not match as values.
  static const std::regex field(R"re("([A-Za-z0-9_]*)"\s*:\s*"((?:[^"\\]|\\.)*)")re");
  std::string out;
  auto last = value.cbegin();
  for (std::sregex_iterator it(value.begin(), value.end(), field), end; it != end; ++it) {
    const std::smatch& m = *it;
    if (!NamesASecret(m[1].str())) continue;
    // Copies the untouched text up to the value, so {"userToken":"abcdefghijkl","level":"5"}
    // changes only between the first value's quotes.
    out.append(last, m[2].first);
    out += MaskSecret(m[2].str());
    last = m[2].second;
  }
  out.append(last, value.cend());
  return out;
}

void CopyWithToast(const std::string& title, const std::string& text) {
  engine::Application::SetClipboardText(text);
  AssistantUidocumentHost::ShowToast("[" + title + "] copied to the clipboard", AssistantToastKind::Info, 2);
}

}  // namespace devtools
