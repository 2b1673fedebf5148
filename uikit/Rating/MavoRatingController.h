#pragma once
// The rate-us popup: enter (first star row), feedback (second row, comment, submit) and thanks.
// Results reach the callback exactly on entering thanks: (5, "") for five stars, (stars, comment)
// on submit; closing earlier reports nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Ref.h"
#include "uikit/Rating/UIRatingView.h"
#include "uikit/Util/DefaultResources.h"

namespace mavo::ui {

struct MavoRatingSpec {
  std::optional<std::string> rootPath;  // none: the kit's popup template
  bool autoDestroy = true;
  bool isRTL = false;
  std::optional<std::string> supportEmail;
  bool showImmediately = false;
  std::optional<std::string> mailTitle;
  std::optional<std::string> mailBody;
  bool showEffect = true;

  static MavoRatingSpec Default() { return {}; }
};

// Kept for hosts that expect a record beside the popup; it holds nothing.
struct UIRatingModel {
  static UIRatingModel Load() { return {}; }
  void ApplySpec(const MavoRatingSpec*) {}
  void Save(bool) {}
  void OnRefresh() {}
};

class MavoRatingController {
 public:
  using Callback = std::function<void(int stars, const std::string& message)>;
  static constexpr int RATING_STATE_ENTER = 1;
  static constexpr int RATING_STATE_FEEDBACK = 2;
  static constexpr int RATING_STATE_THANKS = 3;
  static constexpr float kFiveStarDelay = 0.5f;
  static constexpr float kFadeSeconds = 0.3f;
  static constexpr float kSlideStepSeconds = 0.25f;
  static constexpr float kSlideOvershoot = 30;
  static constexpr float kCloseSeconds = 0.3f;

  MavoRatingController() = default;
  virtual ~MavoRatingController() = default;
  MavoRatingController(const MavoRatingController&) = delete;
  MavoRatingController& operator=(const MavoRatingController&) = delete;

  void Show(engine::GameObject* container, engine::Canvas* canvas, const MavoRatingSpec* setup, Callback callback);
  void InitWithData(Callback callback);
  void Close();

  UIRatingView* View() const { return _view.Get(); }
  int State() const { return _curState; }
  void SetState(int state);
  int RatingValue() const { return _ratingValue; }
  IResources* iResources();
  void SetIResources(IResources* resources) { _iResources = resources; }
  ILocalization* iLocalization();
  void SetILocalization(ILocalization* localization) { _iLocalization = localization; }
  void RegisterResources(IResources* resources) { SetIResources(resources); }
  void RegisterLocalization(ILocalization* localization) { SetILocalization(localization); }

  // Fits a text into at most lineMax lines of the element: grows to it, then shrinks by best fit.
  static void FitText(engine::Text* element, const std::string& content, int lineMax);

 protected:
  // Where the popup takes its template and contents from: the registries here.
  virtual void PrepareContent();
  virtual Prefab Template();
  virtual void FillView(UIRatingView& view);
  virtual bool ShowEffect() const { return _setup.showEffect; }
  virtual bool FeedbackSkipsFade() const { return _curState != 0; }
  // Seconds over which the panel takes a step's size; 0 sets it at once.
  virtual float ResizeSeconds(bool faded) const { return 0; }
  virtual void FeedbackTexts(bool fourOrMore, std::string& title, std::string& info);
  bool IsRTL() const { return _isRTL; }
  std::weak_ptr<int> Alive() const { return _alive; }

 private:
  void InitView();
  void OpenView();
  void ApplyLayout();
  void ShowGroup(engine::CanvasGroup* group, bool skipFade);
  void OnStarChanged(int value);
  void UpdateFeedbackTexts();
  void Submit();
  void CloseAnimated();
  void Report(int stars, const std::string& message);
  void OnRatingFlow(int stars, const std::string& message);
  std::string Text(std::string_view key);
  std::shared_ptr<engine::Sprite> Sprite(std::string_view key);

  engine::Ref<engine::GameObject> _container;
  engine::Ref<engine::Canvas> _canvas;
  engine::Ref<UIRatingView> _view;
  MavoRatingSpec _setup;
  std::optional<std::string> _supportEmail;
  bool _showImmediately = false;
  std::optional<std::string> _mailTitle;
  std::optional<std::string> _mailBody;
  int _curState = 0;
  int _ratingValue = -1;
  Callback _ratingCallback;
  bool _isRTL = false;
  engine::Vector2 startPos{};
  IResources* _iResources = nullptr;
  ILocalization* _iLocalization = nullptr;
  std::unique_ptr<DefaultResources> _ownResources;
  std::unique_ptr<DefaultLocalization> _ownLocalization;
  // The view may outlive its controller: its hooks check this first.
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace mavo::ui
