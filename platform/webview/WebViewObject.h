#pragma once
// Service header.
// The in-app web view: a component that shows one web page in a frame over the game, with an
// embedded toolbar (back, forward, done). Only https:// and file:// pages open; they are fetched
// with the engine's web request in the current language (a file page from its translation in a
// folder named by the language's code, when there is one) and shown as their title and text.
// The page-finished event comes after every load, also one that failed (the view then shows
// what went wrong). Hidden until Show; the done button closes the page and destroys its object.
// Main thread.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class ComponentSchema;
}

namespace platform::webview {

class WebViewObject : public engine::Behaviour<WebViewObject> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  // Screen pixels, origin at the top left.
  void SetFrame(int x, int y, int width, int height);
  void SetInteractionEnabled(bool enabled);
  void SetShowToolbar(bool show);
  void SetShowNavigationButtons(bool show);
  void SetDoneButtonText(std::string text);
  void Load(std::string url);
  // Fades in over `duration` seconds when `fade`, else appears at once.
  void Show(bool fade, float duration);
  void GoBack();
  void GoForward();
  // The done button: the page closes and its object is destroyed.
  void Close();

  // Runs once per finished load with the HTTP status (200 for a file, 0 when nothing answered) and the address.
  std::vector<std::function<void(int status, const std::string& url)>> OnPageFinished;

  bool IsShowing() const { return _showing; }
  float Alpha() const;
  bool ToolbarShown() const { return _toolbar; }
  bool NavigationButtonsShown() const { return _navigation; }
  const std::string& DoneButtonText() const { return _doneText; }
  bool InteractionEnabled() const { return _interaction; }
  engine::Vector2 FramePosition() const { return _framePos; }
  engine::Vector2 FrameSize() const { return _frameSize; }
  const std::string& Url() const { return _url; }
  const std::string& Title() const { return _title; }
  const std::string& PageText() const { return _text; }

  void Update() override;

 private:
  void Fetch(const std::string& url, bool record);
  void Finished(int status, std::string title, std::string text);
  void Rebuild();

  engine::Vector2 _framePos{0, 0};
  engine::Vector2 _frameSize{0, 0};
  bool _interaction = false;
  bool _toolbar = false;
  bool _navigation = false;
  std::string _doneText = "Done";
  bool _showing = false;
  bool _fading = false;
  float _fadeDuration = 0;
  float _fadeTime = 0;
  std::string _url;
  std::string _title;
  std::string _text;
  std::vector<std::string> _history;
  std::size_t _at = 0;
  int _generation = 0;
};

// The page's title and readable text from its HTML (scripts and styles dropped, entities of the
// common kinds decoded, blocks on their own lines).
struct PageContent {
  std::string title;
  std::string text;
};
PageContent ReadPage(const std::string& html);

}  // namespace platform::webview
