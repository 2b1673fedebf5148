/*
 * Loads a web page, cuts its HTML down to a title and plain text, and draws both with the engine's
 * own UI. Load, GoBack and GoForward meet in Fetch, which sends the request. A good answer goes
 * through ReadPage to Finished, which stores the text, rebuilds the frame and then calls the
 * OnPageFinished handlers. A generation counter, raised by Fetch and Close, ties an answer to the
 * request still wanted. Rebuild makes the frame anew from stored fields, so a setter that changes
 * the layout stores its value and calls it. The canvas starts out invisible until Show.
 */
#include "platform/webview/WebViewObject.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/i18n/LocalizationTable.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SystemSheet.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace platform::webview {
namespace {

// Compared with the size of the body after it has arrived. A larger page ends as a failed load and
// is not cut short.
constexpr std::size_t kMaxPageBytes = 2 * 1024 * 1024;

// Changes byte for byte and keeps the length, so an offset found in the lowered copy also fits the
// original text; ReadPage depends on this. The unsigned char parameter matters because tolower is
// undefined for negative values, which UTF-8 bytes can give as plain char.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool Allowed(const std::string& url) {
  const std::string lower = Lower(url.substr(0, 8));
  return lower.starts_with("https://") || lower.starts_with("file://");
}

void DecodeEntities(std::string& text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&apos;", "'"}, {"&nbsp;", " "}};
  for (const auto& [entity, plain] : kEntities) {
    // The search resumes one past the replacement, so the "&" just written is not matched again in
    // this pass: "&amp;amp;" becomes "&amp;".
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::char_traits<char>::length(entity), plain);
  }
}

// Collapses runs of blanks and keeps at most one empty line between blocks.
std::string Tidy(const std::string& text) {
  std::string out;
  // Line breaks since the last visible character. The first two are written and further ones are
  // only counted, so "a\n\n\n\nb" becomes "a\n\nb".
  int newlines = 0;
  bool blank = false;
  for (char c : text) {
    if (c == '\n') {
      if (!out.empty() && newlines < 2) out += '\n';
      ++newlines;
      blank = false;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      // A blank is only remembered here and is written when a visible character follows on the
      // same line. Blanks at the start or end of a line therefore vanish, and a run of them
      // becomes one space.
      blank = !out.empty() && newlines == 0;
    } else {
      if (blank) out += ' ';
      blank = false;
      newlines = 0;
      out += c;
    }
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The current language's code ("fr-FR"), empty when the table has none.
std::string LanguageCode() {
  const engine::LocalizationTable& table = engine::LocalizationTable::Instance();
  const engine::LanguageInfo* language = table.FindLanguage(table.CurrentLanguage());
  return language ? language->code : std::string();
}

// The local path of a file:// address ("file:///a%20b" -> "/a b"); empty when it is none.
std::string FilePath(const std::string& url) {
  // An address with a query or fragment counts as no local path, so Translated hands it back
  // unchanged.
  if (Lower(url.substr(0, 7)) != "file://" || url.find_first_of("?#") != std::string::npos) return {};
  std::string_view rest = std::string_view(url).substr(7);
  if (Lower(std::string(rest.substr(0, 9))) == "localhost") rest.remove_prefix(9);
  if (!rest.starts_with('/')) return {};
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // Both characters after the percent sign must be hex digits before stoi sees them, since it
    // throws on text it can't convert. A stray "%" or "%zz" is kept as written.
    if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
      path += static_cast<char>(std::stoi(std::string(rest.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return path;
}

// A packaged page stands in for a hosted one, which answers in the reader's language: a file page
// ".../name.html" is read from ".../<code>/name.html", else ".../<language>/name.html" ("fr" for
// "fr-CA"), when that translation is there; otherwise as given.
std::string Translated(const std::string& url) {
  const std::string code = LanguageCode();
  const std::filesystem::path path = FilePath(url);
  // An https address has an empty path here, so hosted pages go out unchanged and only file pages
  // are looked up.
  if (code.empty() || path.empty() || !path.has_filename()) return url;
  std::vector<std::string> folders{code};
  // The full code is tried before the bare language: "fr-CA" gives the folders "fr-CA" and then
  // "fr". A code without a dash gives just one.
  if (const auto dash = code.find('-'); dash != std::string::npos) folders.push_back(code.substr(0, dash));
  const std::string dir = url.substr(0, url.rfind('/') + 1);
  for (const std::string& folder : folders) {
    std::error_code ec;
    // The check uses the decoded path, while the result is built from the original address, so its
    // percent escapes stay intact for the request. The error_code overload makes a failed lookup
    // count as no translation instead of throwing.
    if (std::filesystem::is_regular_file(path.parent_path() / folder / path.filename(), ec))
      return dir + folder + "/" + url.substr(url.rfind('/') + 1);
  }
  return url;
}

engine::RectTransform* Rect(engine::GameObject* object) { return object->GetOrAddComponent<engine::RectTransform>(); }

}  // namespace

SPOTDIFF_COMPONENT(WebViewObject, "");

// Works by scanning for tags, not by building a tree. The title is taken first, then the text is
// gathered from the body tag on, or from the start if there is none. Entities are decoded only
// after the tags are gone, so a decoded "<" is not taken for markup. Tidy comes last because it
// settles the line breaks the block tags put in.
PageContent ReadPage(const std::string& html) {
  PageContent page;
  const std::string lower = Lower(html);
  if (auto open = lower.find("<title"); open != std::string::npos) {
    const auto start = lower.find('>', open);
    const auto end = lower.find("</title", start);
    if (start != std::string::npos && end != std::string::npos) page.title = html.substr(start + 1, end - start - 1);
  }
  std::string text;
  std::size_t at = 0;
  const auto body = lower.find("<body");
  if (body != std::string::npos) at = body;
  while (at < html.size()) {
    const auto tag = html.find('<', at);
    text += html.substr(at, tag == std::string::npos ? std::string::npos : tag - at);
    if (tag == std::string::npos) break;
    const auto close = html.find('>', tag);
    if (close == std::string::npos) break;
    // Only prefixes are compared below, so the first 12 characters of a tag are enough, however
    // long its attributes are.
    std::string name = Lower(html.substr(tag + 1, std::min<std::size_t>(close - tag - 1, 12)));
    if (name.starts_with("script") || name.starts_with("style") || name.starts_with("title")) {
      // The closing tag is rebuilt from the prefix: six letters for "script", five for "style" and
      // "title". All up to it is skipped, and an element never closed swallows the rest of the
      // page.
      const std::string end = "</" + name.substr(0, name.starts_with("script") ? 6 : 5);
      const auto stop = lower.find(end, close);
      at = stop == std::string::npos ? html.size() : lower.find('>', stop) + 1;
      continue;
    }
    // These are prefix tests, so "h" covers h1 to h6 as well as hr and header, and "p" also covers
    // pre. Opening and closing tags both add a break; Tidy later limits the surplus. A closing li
    // adds none, which keeps list items on adjacent lines.
    const bool block = name.starts_with("p") || name.starts_with("/p") || name.starts_with("br") ||
                       name.starts_with("h") || name.starts_with("/h") || name.starts_with("li") ||
                       name.starts_with("div") || name.starts_with("/div");
    if (block) text += '\n';
    if (name.starts_with("li")) text += "• ";
    at = close + 1;
  }
  DecodeEntities(text);
  DecodeEntities(page.title);
  page.text = Tidy(text);
  page.title = Tidy(page.title);
  // The title is shown above the text: a first heading that repeats it is dropped.
  if (!page.title.empty() && page.text.starts_with(page.title + "\n"))
    page.text = Tidy(page.text.substr(page.title.size()));
  return page;
}

void WebViewObject::Describe(engine::ComponentSchema&) {}

void WebViewObject::SetFrame(int x, int y, int width, int height) {
  _framePos = {static_cast<float>(x), static_cast<float>(y)};
  _frameSize = {static_cast<float>(width), static_cast<float>(height)};
  Rebuild();
}

// The choice is kept even while the view is hidden, when the group must not block taps; Show
// applies it later.
void WebViewObject::SetInteractionEnabled(bool enabled) {
  _interaction = enabled;
  if (auto* group = GetGameObject()->GetComponent<engine::CanvasGroup>()) group->blocksRaycasts = enabled && _showing;
}

void WebViewObject::SetShowToolbar(bool show) {
  _toolbar = show;
  Rebuild();
}

void WebViewObject::SetShowNavigationButtons(bool show) {
  _navigation = show;
  Rebuild();
}

void WebViewObject::SetDoneButtonText(std::string text) {
  _doneText = std::move(text);
  Rebuild();
}

void WebViewObject::Load(std::string url) { Fetch(url, true); }

// Common path of new loads and history moves. With record set, entries after the current one are
// cut before the new address is added: in A, B, C with B current, loading D leaves A, B, D. GoBack
// and GoForward move _at themselves and pass false, so the list stays as it is.
void WebViewObject::Fetch(const std::string& url, bool record) {
  _url = url;
  if (record) {
    _history.resize(_history.empty() ? 0 : _at + 1);
    _history.push_back(url);
    _at = _history.size() - 1;
  }
  // Raised before the scheme check, so even a blocked address makes an earlier load still under
  // way stale.
  const int generation = ++_generation;
  if (!Allowed(url)) {
    engine::Log::Warning("WebView: only https and file pages open: " + url);
    // A blocked address finishes at once with status 0, so handlers run before Load returns. It is
    // already in the history by then.
    Finished(0, "", engine::sheet::Translate("webview_blocked", "This page can't be opened."));
    return;
  }
  // Only the request uses the translated address. _url and the history keep the one asked for, so
  // handlers see that one and going back looks up the translation again.
  auto request = engine::WebRequest::Get(Translated(url));
  request->SetTimeout(30);
  if (const std::string code = LanguageCode(); !code.empty()) request->SetHeader("Accept-Language", code + ", en;q=0.5");
  // The answer can come after the view is destroyed, so the callback holds a Ref and checks it
  // before use, not a bare this.
  engine::Ref<WebViewObject> self(this);
  request->Send([self, generation](const engine::WebResponse& response) {
    WebViewObject* view = self.Get();
    if (!view || generation != view->_generation) return;
    if (!response.Succeeded() || response.body.size() > kMaxPageBytes) {
      // The response's own status is passed on, so a page over the size limit reports the status
      // it arrived with. The empty title also clears that of the page before.
      view->Finished(response.status, "",
                     engine::sheet::Translate("webview_failed", "The page could not be loaded. Check your connection."));
      return;
    }
    PageContent page = ReadPage(response.body);
    view->Finished(response.status, std::move(page.title), std::move(page.text));
  });
}

// The frame is rebuilt before anyone is told, so a handler already sees the new title and text.
void WebViewObject::Finished(int status, std::string title, std::string text) {
  _title = std::move(title);
  _text = std::move(text);
  Rebuild();
  // The address and the handler list are copied because a handler may call Load, which changes
  // _url, or add a handler, which could invalidate the loop's iterators.
  const std::string url = _url;
  auto handlers = OnPageFinished;
  for (const auto& handler : handlers) handler(status, url);
}

void WebViewObject::Show(bool fade, float duration) {
  _showing = true;
  // A duration of zero or less shows the view at once, which also keeps Update from dividing by
  // zero.
  _fading = fade && duration > 0;
  _fadeDuration = duration;
  _fadeTime = 0;
  auto* group = GetGameObject()->GetOrAddComponent<engine::CanvasGroup>();
  group->alpha = _fading ? 0.0f : 1.0f;
  group->blocksRaycasts = _interaction;
  GetGameObject()->SetActive(true);
}

float WebViewObject::Alpha() const {
  auto* group = GetGameObject()->GetComponent<engine::CanvasGroup>();
  return group ? group->alpha : 1.0f;
}

void WebViewObject::Update() {
  if (!_fading) return;
  // Unscaled time lets the fade run on while game time is slowed or paused. With a duration of
  // 0.5, a frame of 0.1 seconds brings alpha to 0.2.
  _fadeTime += engine::Engine::Current().Time().unscaledDeltaTime;
  const float t = std::min(1.0f, _fadeTime / _fadeDuration);
  if (auto* group = GetGameObject()->GetComponent<engine::CanvasGroup>()) group->alpha = t;
  if (t >= 1) _fading = false;
}

void WebViewObject::GoBack() {
  if (_at == 0 || _history.empty()) return;
  --_at;
  Fetch(_history[_at], false);
}

void WebViewObject::GoForward() {
  // Written as an addition so that an empty history stops here too: 0 + 1 >= 0.
  if (_at + 1 >= _history.size()) return;
  ++_at;
  Fetch(_history[_at], false);
}

void WebViewObject::Close() {
  // Makes any answer still on its way stale at once, without relying on when the object is really
  // gone.
  ++_generation;
  engine::Destroy(GetGameObject());
}

// The canvas, its group and the backdrop are made on the first call only, and the canvas itself
// marks that this was done. The frame with all its children is replaced on every call, so pointers
// to its parts must not be kept across calls, and the scroll position starts over.
void WebViewObject::Rebuild() {
  using namespace engine::sheet;
  engine::GameObject* root = GetGameObject();
  if (!root->GetComponent<engine::Canvas>()) {
    auto* rect = Rect(root);
    rect->SetAnchors({0, 0}, {1, 1});
    rect->sizeDelta = {0, 0};
    root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder + 1;
    auto* group = root->AddComponent<engine::CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    // The screen around the frame (its cut-out and bar strips) in the toolbar's colour, so the
    // game neither shows nor takes taps there while the page is up.
    engine::GameObject* backdrop = engine::GameObject::Create("Backdrop", root);
    auto* backRect = Rect(backdrop);
    backRect->SetAnchors({0, 0}, {1, 1});
    backRect->sizeDelta = {0, 0};
    backdrop->AddComponent<engine::Image>()->color = engine::Color::FromRgba8(0xF7, 0xFB, 0xFF);
  }
  if (engine::GameObject* old = root->Find("Frame")) {
    // Renamed first, so a later search for "Frame" can't return the outgoing one should it still
    // be there.
    old->SetName("Frame (old)");
    engine::Destroy(old);
  }
  const engine::Vector2 screen = engine::Canvas::ScreenSize();
  // Pixels per design unit of the 1080-wide portrait canvas.
  const float k = std::max(0.1f, std::min(screen.x / 1080.0f, screen.y / 1920.0f));
  engine::GameObject* frame = engine::GameObject::Create("Frame", root);
  auto* rect = Rect(frame);
  rect->SetAnchors({0, 1}, {0, 1});
  rect->pivot = {0, 1};
  // The stored frame position counts down from the top left of the screen, while anchored
  // positions grow upwards, hence the minus sign.
  rect->anchoredPosition = {_framePos.x, -_framePos.y};
  rect->sizeDelta = _frameSize;
  frame->AddComponent<engine::Image>()->color = engine::Color::White();

  // The parts of the frame a cut-out or a bar covers (the frame keeps the safe area's size but sits
  // against the screen's bottom): the toolbar and the page stay clear of them.
  const engine::DeviceInfo& device = engine::DeviceInfo::Instance();
  const engine::SafeAreaRect safe = device.SafeArea();
  const float screenHeight = static_cast<float>(device.ScreenHeight());
  // The safe area is measured from the bottom of the screen. With a height of 2400, safe.y 60 and
  // safe.height 2240, the top strip is 100 and the bottom one 60. A frame at y 160 with height
  // 2240 reaches the screen's bottom, so coveredTop is 0 and coveredBottom is 60.
  const float coveredTop = std::max(0.0f, (screenHeight - safe.y - safe.height) - _framePos.y);
  const float coveredBottom = std::max(0.0f, (_framePos.y + _frameSize.y) - (screenHeight - safe.y));

  const float bar = _toolbar ? 150 * k : 0;
  const float top = coveredTop + bar;  // where the page's own area starts, from the frame's top
  if (_toolbar) {
    engine::GameObject* toolbar = engine::GameObject::Create("Toolbar", frame);
    auto* barRect = Rect(toolbar);
    barRect->SetAnchors({0, 1}, {1, 1});
    barRect->pivot = {0.5f, 1};
    barRect->sizeDelta = {0, bar};
    barRect->anchoredPosition = {0, -coveredTop};
    toolbar->AddComponent<engine::Image>()->color = engine::Color::FromRgba8(0xF7, 0xFB, 0xFF);
    auto place = [&](engine::Button* button, float x) {
      auto* r = Rect(button->GetGameObject());
      // The sign of x picks the edge: positive counts inwards from the left, negative inwards from
      // the right. Mirroring the toolbar thus needs only the sign of side.
      r->SetAnchors({x < 0 ? 1.0f : 0.0f, 0.5f}, {x < 0 ? 1.0f : 0.0f, 0.5f});
      r->anchoredPosition = {x, 0};
    };
    // A right-to-left reader has the toolbar mirrored: back at the right, pointing right.
    const float side = RightToLeft() ? -1.0f : 1.0f;
    // A toolbar button drawn as an icon (the chevron points back; `flip` turns it forward).
    auto iconButton = [&](const char* name, const char* icon, bool flip, float width, std::function<void()> onClick) {
      engine::Button* button = AddButton(toolbar, name, "", ButtonStyle::Plain, {width, 140 * k}, {}, std::move(onClick));
      engine::Image* image = AddIcon(button->GetGameObject(), "Icon", icon, {64 * k, 64 * k}, {0, 0});
      if (flip) Rect(image->GetGameObject())->localScale.x = -1;
      return button;
    };
    if (_navigation) {
      // Every toolbar button takes taps on at least 140 x 140 design units.
      place(iconButton("Back", "UI/Icons/chevron", side < 0, 140 * k, [this] { GoBack(); }), side * 90 * k);
      // Lies 150 units beyond the back button, which leaves 10 between two buttons 140 wide. Its
      // flip test is the opposite of the back button's, so the two chevrons point apart in either
      // reading direction.
      place(iconButton("Forward", "UI/Icons/chevron", side > 0, 140 * k, [this] { GoForward(); }), side * 240 * k);
    }
    // A done button given a bare "X" is the close cross; any other text is its label.
    std::string done = _doneText;
    // Only the copy loses its spaces, for the comparison; a real label is drawn from _doneText as
    // it was set.
    std::erase(done, ' ');
    if (done == "X" || done == "x" || done == "\u00D7") {
      place(iconButton("Done", "UI/Icons/cross", false, 150 * k, [this] { Close(); }), -side * 95 * k);
    } else {
      place(AddButton(toolbar, "Done", _doneText, ButtonStyle::Plain, {150 * k, 140 * k}, {}, [this] { Close(); }),
            -side * 95 * k);
    }
  }
  const float margin = 60 * k;
  engine::Text* title = AddLabel(frame, "Title", _title, static_cast<int>(56 * k), {_frameSize.x - 2 * margin, 150 * k},
                                 {0, 0}, true);
  title->visualOrder = false;  // as the page wrote it, in logical order
  auto* titleRect = Rect(title->GetGameObject());
  titleRect->SetAnchors({0.5f, 1}, {0.5f, 1});
  titleRect->pivot = {0.5f, 1};
  titleRect->anchoredPosition = {0, -top - 30 * k};

  engine::GameObject* viewport = engine::GameObject::Create("Page", frame);
  auto* viewRect = Rect(viewport);
  viewRect->SetAnchors({0, 0}, {1, 1});
  // The title starts 30 units under the toolbar and is 150 high, so it ends at 180 and the page
  // begins 20 below that.
  const float pageTop = top + 200 * k, pageBottom = coveredBottom + margin;
  viewRect->sizeDelta = {-2 * margin, -pageTop - pageBottom};
  // The viewport is stretched over the frame and shrunk by both insets, then moved by half their
  // difference because they are unequal. Insets of 350 above and 60 below take 410 off the height
  // and shift it down by 145.
  viewRect->anchoredPosition = {0, (pageBottom - pageTop) / 2};
  viewport->AddComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0};
  viewport->AddComponent<engine::RectMask2D>();
  auto* scroll = viewport->AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  engine::GameObject* content = engine::GameObject::Create("Content", viewport);
  engine::Text* body = AddLabel(content, "Text", _text, static_cast<int>(38 * k), {_frameSize.x - 2 * margin, 100},
                                {0, 0}, false, RightToLeft() ? engine::TextAnchor::UpperRight : engine::TextAnchor::UpperLeft);
  body->resizeTextForBestFit = false;
  body->color = InkSoft();
  body->visualOrder = false;  // page text comes in logical order; the text engine lays it out
  // Measured at the viewport's own width, so the line wraps match what is drawn. The content gets
  // this height because the scroll range comes from it, and the text then stretches to fill it.
  // The extra 40 units leave room after the last line.
  const float height = std::max(100.0f, body->Measure(body->fontSize, _frameSize.x - 2 * margin, true).y + 40 * k);
  auto* contentRect = Rect(content);
  contentRect->SetAnchors({0, 1}, {1, 1});
  contentRect->pivot = {0.5f, 1};
  contentRect->sizeDelta = {0, height};
  auto* textRect = Rect(body->GetGameObject());
  textRect->SetAnchors({0, 0}, {1, 1});
  textRect->sizeDelta = {0, 0};
  scroll->content = engine::Ref<engine::RectTransform>(contentRect);
}

}  // namespace platform::webview
