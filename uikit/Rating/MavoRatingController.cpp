/*
 * Runs a rate-us popup from opening to closing. Show copies the setup, builds the view from a
 * template, fills in texts and sprites, wires the events, slides the panel in and applies the text
 * direction. From then on events drive it: a star pick goes to OnStarChanged and the submit button
 * to Submit, and both switch between the enter, feedback and thanks steps through SetState.
 * Results leave through Report, which calls the one stored callback. Listeners and delayed work
 * that call back into the controller carry a token from Alive() and do nothing once it has
 * expired.
 */
#include "uikit/Rating/MavoRatingController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "uikit/Util/MavoUIKitDefine.h"
#include "uikit/Util/UIUtils.h"

namespace mavo::ui {

namespace {
using D = MavoUIKitDefine;
constexpr auto kModule = MavoModuleType::Rating;

// Runs an action after a wait. The action is taken by value so that it lives in the coroutine's
// frame; a reference could dangle by the time the wait is over.
engine::Routine After(double seconds, std::function<void()> action) {
  // Yields once even for zero seconds, so the action never runs before the routine has been
  // suspended.
  if (seconds > 0) co_yield engine::WaitForSeconds(seconds);
  else co_yield nullptr;
  action();
}

float HalfScreen() { return UIUtils::GetScreenHeight() / 2.0f; }
}  // namespace

// Creates the default resources on first use, and only if none have been set. _ownResources owns
// the object and _iResources merely points at it, so a provider set from elsewhere is not owned
// here.
IResources* MavoRatingController::iResources() {
  if (!_iResources) {
    _ownResources = std::make_unique<DefaultResources>();
    _iResources = _ownResources.get();
  }
  return _iResources;
}

ILocalization* MavoRatingController::iLocalization() {
  if (!_iLocalization) {
    _ownLocalization = std::make_unique<DefaultLocalization>();
    _iLocalization = _ownLocalization.get();
  }
  return _iLocalization;
}

// A key without content becomes an empty string, so callers can assign the result without
// checking.
std::string MavoRatingController::Text(std::string_view key) {
  return iLocalization()->GetContent(kModule, key).value_or(std::string());
}
std::shared_ptr<engine::Sprite> MavoRatingController::Sprite(std::string_view key) {
  return iResources()->GetSprite(kModule, key);
}

void MavoRatingController::Show(engine::GameObject* container, engine::Canvas* canvas, const MavoRatingSpec* setup,
                                Callback callback) {
  _container = engine::Ref<engine::GameObject>(container);
  _canvas = engine::Ref<engine::Canvas>(canvas);
  // The setup is copied, so the caller's object need not outlive this call. Null selects the
  // default setup.
  _setup = setup ? *setup : MavoRatingSpec::Default();
  _supportEmail = _setup.supportEmail;
  _mailTitle = _setup.mailTitle;
  _mailBody = _setup.mailBody;
  _showImmediately = _setup.showImmediately;
  _isRTL = _setup.isRTL;
  if (!container) {
    engine::Log::Error("UI Root is null, please find a canvas as root");
    return;
  }
  // Runs before the template, texts and sprites are requested, since those requests go to the same
  // two providers.
  PrepareContent();
  Prefab prefab = Template();
  engine::GameObject* object = prefab ? engine::Instantiate(prefab.Get(), container) : nullptr;
  if (object) object->SetName(prefab->Name());
  // A missing prefab and a prefab without a UIRatingView both end as an empty reference, so one
  // check covers both.
  _view = engine::Ref<UIRatingView>(object ? object->GetComponent<UIRatingView>() : nullptr);
  if (!_view) {
    engine::Log::Error("load settings prefab fail!");
    return;
  }
  // The view is filled and put into its enter step before OpenView moves it, so it slides in with
  // its content already set.
  InitView();
  OpenView();
  if (callback) {
    _ratingCallback = std::move(callback);
  } else {
    // Without a callback from the caller, results go to the controller's own OnRatingFlow.
    _ratingCallback = [this](int stars, const std::string& message) { OnRatingFlow(stars, message); };
  }
  ApplyLayout();
}

// Replaces the callback, even with an empty one, and applies the direction again. ApplyLayout
// returns early when there is no view, so this can be called before Show.
void MavoRatingController::InitWithData(Callback callback) {
  _ratingCallback = std::move(callback);
  ApplyLayout();
}

void MavoRatingController::PrepareContent() {
  iResources()->CreateResources(kModule);
  iLocalization()->CreateLocalization(kModule);
}

Prefab MavoRatingController::Template() {
  // A rootPath in the setup overrides the kit's default template path.
  return iResources()->GetPrefab(kModule,
                                 _setup.rootPath ? std::string_view(*_setup.rootPath) : D::UI_RATING_VIEW_PREFAB_PATH_NAME);
}

void MavoRatingController::InitView() {
  UIRatingView* view = _view.Get();
  FillView(*view);
  // The view's events may fire after the controller is gone, so each listener checks this token
  // before touching a member.
  auto alive = Alive();
  // Both star rows report to the same handler; the step the popup is in decides what a pick means.
  for (UIRatingStars* stars : {view->uiStars1.Get(), view->uiStars2.Get()})
    if (stars) stars->OnValueChanged = [this, alive](int value) {
      if (!alive.expired()) OnStarChanged(value);
    };
  auto close = [this, alive] {
    if (!alive.expired()) CloseAnimated();
  };
  if (view->closeBtn) view->closeBtn->onClick.AddListener(close);
  if (view->okBtn) view->okBtn->onClick.AddListener(close);
  if (view->submitBtn) view->submitBtn->onClick.AddListener([this, alive] {
    if (!alive.expired()) Submit();
  });
  SetState(RATING_STATE_ENTER);
}

void MavoRatingController::FillView(UIRatingView& viewRef) {
  UIRatingView* view = &viewRef;
  // The last argument is the number of lines the text may fill before it is shrunk.
  if (view->ratingTitleTxt) FitText(view->ratingTitleTxt.Get(), Text(D::UI_RATING_CONTENT_TITLE), 2);
  if (view->thanksInfoTxt) FitText(view->thanksInfoTxt.Get(), Text(D::UI_RATING_CONTENT_THANKS_INFO), 2);
  if (view->submitBtnTxt) view->submitBtnTxt->text = Text(D::UI_RATING_CONTENT_SUBMIT);
  if (view->okBtnTxt) view->okBtnTxt->text = Text(D::UI_RATING_CONTENT_OK);
  if (view->placeholderTxt) view->placeholderTxt->text = Text(D::UI_RATING_CONTENT_PLACEHOLDER);
  if (view->thanksTitleTxt) view->thanksTitleTxt->text = Text(D::UI_RATING_CONTENT_THANKS_TITLE);

  auto on = Sprite(D::UI_RATING_SPRITE_NAME_STAR_ON), off = Sprite(D::UI_RATING_SPRITE_NAME_STAR_OFF);
  for (UIRatingStars* stars : {view->uiStars1.Get(), view->uiStars2.Get()})
    if (stars) stars->SetStarsImg(on, off);
  const std::pair<engine::Ref<engine::Image>*, std::string_view> images[] = {
      {&view->backGroundImg, D::UI_RATING_SPRITE_NAME_BACKGROUND_IMG},
      {&view->rootImg, D::UI_RATING_SPRITE_NAME_ROOT_IMG},
      {&view->iconCloseImg, D::UI_RATING_SPRITE_NAME_ICON_CLOSE_IMG},
      {&view->iconThumbImg, D::UI_RATING_SPRITE_NAME_ICON_THUMB_IMG},
      {&view->iconThumbChildImage, D::UI_RATING_SPRITE_NAME_ICON_THUMB_CHILD_IMG},
      {&view->tmpInputImg, D::UI_RATING_SPRITE_NAME_TMP_INPUT_IMG},
      {&view->inputMsgImg, D::UI_RATING_SPRITE_NAME_INPUT_MSG_IMG},
      {&view->btnSubmitImg, D::UI_RATING_SPRITE_NAME_BTN_SUBMIT_IMG},
      {&view->btnSubmitBgImage, D::UI_RATING_SPRITE_NAME_BTN_SUBMIT_BG_IMG},
      {&view->btnSubmitOutlineImage, D::UI_RATING_SPRITE_NAME_BTN_SUBMIT_OUTLINE_IMG},
      {&view->iconHeartImg, D::UI_RATING_SPRITE_NAME_ICON_HEART_IMG},
      {&view->iconHeartChildImage, D::UI_RATING_SPRITE_NAME_ICON_HEART_CHILD_IMG},
      {&view->btnOkImg, D::UI_RATING_SPRITE_NAME_BTN_OK_IMG},
      {&view->btnOkBgImage, D::UI_RATING_SPRITE_NAME_BTN_OK_BG_IMG},
      {&view->btnOkOutlineImage, D::UI_RATING_SPRITE_NAME_BTN_OK_OUTLINE_IMG},
  };
  for (const auto& [image, key] : images) {
    // Whatever the provider returns is assigned, null included, so a missing sprite clears the one
    // from the template. Slots absent from the view are skipped.
    auto sprite = Sprite(key);
    if (*image) (*image)->sprite = std::move(sprite);
  }
}

void MavoRatingController::OpenView() {
  if (!ShowEffect() || !_view->rootRect) return;
  engine::RectTransform* root = _view->rootRect.Get();
  // The resting position is saved before the panel is moved, because the tweens need it as their
  // target. With a screen height of 1920 and a resting y of 0, the panel starts at -960, rises to
  // kSlideOvershoot and settles back at 0.
  startPos = root->anchoredPosition;
  root->anchoredPosition.y -= HalfScreen();
  engine::Sequence slide = engine::Sequence::Create();
  slide.Append(engine::Tweens::AnchorPosY(root, startPos.y + kSlideOvershoot, kSlideStepSeconds).SetEase(engine::Ease::OutSine))
      .Append(engine::Tweens::AnchorPosY(root, startPos.y, kSlideStepSeconds));
}

void MavoRatingController::ApplyLayout() {
  UIRatingView* view = _view.Get();
  if (!view) return;
  // Taking the absolute value first makes this repeatable: 40 becomes -40, and a second call
  // leaves -40 as it is. A plain negation would flip the button back when both Show and
  // InitWithData run.
  if (_isRTL && view->closeRect) view->closeRect->anchoredPosition.x = -std::fabs(view->closeRect->anchoredPosition.x);
  for (UIRatingStars* stars : {view->uiStars1.Get(), view->uiStars2.Get()})
    if (stars) stars->SetIsRTL(_isRTL);
  if (view->inputMsg) {
    view->inputMsg->GetGameObject()->SetActive(true);
    // The hint shown in the empty box starts where the typed text will.
    const engine::TextAnchor start = _isRTL ? engine::TextAnchor::UpperRight : engine::TextAnchor::UpperLeft;
    if (view->inputMsg->textComponent) view->inputMsg->textComponent->alignment = start;
    // The placeholder may be some other kind of graphic, so only a Text gets the alignment.
    if (auto* hint = dynamic_cast<engine::Text*>(view->inputMsg->placeholder.Get())) hint->alignment = start;
    if (view->placeholderTxt) view->placeholderTxt->alignment = start;
  }
}

// Hides all three steps and then shows the one asked for. Asking for the current step is allowed
// and runs its fade and resize again. Without a view nothing changes, not even _curState.
void MavoRatingController::SetState(int state) {
  UIRatingView* view = _view.Get();
  if (!view) return;
  for (engine::CanvasGroup* group : {view->nodeRating.Get(), view->nodeLowStar.Get(), view->nodeThanks.Get()})
    if (group) group->GetGameObject()->SetActive(false);
  if (state == RATING_STATE_THANKS) ShowGroup(view->nodeThanks.Get(), false);
  else if (state == RATING_STATE_FEEDBACK) ShowGroup(view->nodeLowStar.Get(), FeedbackSkipsFade());
  else if (state == RATING_STATE_ENTER) ShowGroup(view->nodeRating.Get(), true);
  _curState = state;
}

// Shows one step and resizes the panel around it. Uses _view unchecked, so callers must have made
// sure that the view exists, as SetState does.
void MavoRatingController::ShowGroup(engine::CanvasGroup* group, bool skipFade) {
  if (!group) return;
  if (skipFade) {
    group->alpha = 1;
  } else {
    // The group is still inactive at this point, so it becomes visible at alpha 0 and does not
    // flash before the fade.
    group->alpha = 0;
    engine::Tweens::Alpha(group, 1, kFadeSeconds);
  }
  // The panel takes the step's size once the step has been laid out.
  engine::Ref<engine::CanvasGroup> target(group);
  engine::Ref<engine::RectTransform> root = _view->rootRect;
  const float wait = engine::Engine::Current().Time().deltaTime;
  const float seconds = ResizeSeconds(!skipFade);
  // References are captured instead of raw pointers because the view may be closed during the
  // wait; the check inside then ends the routine quietly.
  _view->StartCoroutine(After(wait, [target, root, seconds] {
    if (!target || !root) return;
    engine::RectTransform* rect = engine::RectTransform::Of(target->GetGameObject());
    // Read as a fallback for a step without a layout group; otherwise the preferred size replaces
    // it.
    engine::Vector2 size = rect->Size();
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    if (auto* layout = target->GetComponent<engine::LayoutGroup>()) size = {layout->PreferredWidth(), layout->PreferredHeight()};
    if (seconds > 0) {
      // With centred anchors the size delta is the size.
      engine::Tweens::SizeDelta(root.Get(), size, seconds);
    } else {
      root->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size.x);
      root->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size.y);
    }
  }));
  group->GetGameObject()->SetActive(true);
}

// Turns a pick into a step. In the enter step, a 3 opens the feedback step with its texts and
// copies the 3 to the second star row, while a 5 waits and then thanks. In the feedback step, a
// new pick refreshes the texts.
void MavoRatingController::OnStarChanged(int value) {
  // Stops repeats, including the one that would come back if setting the second row below reports
  // its value to this handler.
  if (value == _ratingValue) return;
  _ratingValue = value;
  engine::Log::Info("<color=#8ff00>--- get star: " + std::to_string(value) + " </color>");
  if (_curState == RATING_STATE_FEEDBACK) {
    SetState(RATING_STATE_FEEDBACK);
    UpdateFeedbackTexts();
  } else if (_curState == RATING_STATE_ENTER && _ratingValue < 5) {
    SetState(RATING_STATE_FEEDBACK);
    UpdateFeedbackTexts();
    if (_view && _view->uiStars2) _view->uiStars2->SetValue(value);
  } else if (_curState == RATING_STATE_ENTER) {
    // Five stars thank the player after a moment, unless another pick came first.
    auto alive = Alive();
    _view->StartCoroutine(After(kFiveStarDelay, [this, alive] {
      // Everything is checked again after the delay. If the player picks 5 and then 3, the popup
      // has moved on to the feedback step, so the late routine must neither show thanks nor report
      // a 5.
      if (alive.expired() || _ratingValue != 5 || _curState != RATING_STATE_ENTER) return;
      SetState(RATING_STATE_THANKS);
      Report(5, "");
    }));
  }
}

// Picks the texts by rating: 4 and up use the four-star pair, anything lower the low-star pair. A
// 5 picked in the feedback step also goes straight to thanks and is reported with an empty
// message, with no delay.
void MavoRatingController::UpdateFeedbackTexts() {
  UIRatingView* view = _view.Get();
  if (!view) return;
  std::string title, info;
  FeedbackTexts(_ratingValue >= 4, title, info);
  if (view->lowStarTitleTxt) FitText(view->lowStarTitleTxt.Get(), title, 2);
  if (view->lowStarInfoTxt) FitText(view->lowStarInfoTxt.Get(), info, 3);
  if (_ratingValue == 5) {
    SetState(RATING_STATE_THANKS);
    Report(5, "");
  }
}

void MavoRatingController::FeedbackTexts(bool fourOrMore, std::string& title, std::string& info) {
  title = Text(fourOrMore ? D::UI_RATING_CONTENT_FOUR_STAR_TITLE : D::UI_RATING_CONTENT_LOW_STAR_TITLE);
  info = Text(fourOrMore ? D::UI_RATING_CONTENT_FOUR_STAR_INFO : D::UI_RATING_CONTENT_LOW_STAR_INFO);
}

// Reads the message first and reports it before the step changes. A missing input box counts as an
// empty message.
void MavoRatingController::Submit() {
  const std::string message = _view && _view->inputMsg ? _view->inputMsg->GetText() : std::string();
  Report(_ratingValue, message);
  SetState(RATING_STATE_THANKS);
}

void MavoRatingController::Report(int stars, const std::string& message) {
  if (_ratingCallback) _ratingCallback(stars, message);
}

// Slides the panel down by half a screen and closes at the end. When effects are off or there is
// no panel to move, it closes at once.
void MavoRatingController::CloseAnimated() {
  if (!ShowEffect() || !_view || !_view->rootRect) {
    Close();
    return;
  }
  engine::RectTransform* root = _view->rootRect.Get();
  auto alive = Alive();
  engine::Tweens::AnchorPosY(root, root->anchoredPosition.y - HalfScreen(), kCloseSeconds)
      .SetEase(engine::Ease::InSine)
      .OnComplete([this, alive] {
        if (!alive.expired()) Close();
      });
}

// The rating goes back to -1 so that the first pick in a later popup differs from it and is not
// dropped as a repeat. Calling this without a view is harmless.
void MavoRatingController::Close() {
  _ratingValue = -1;
  if (UIRatingView* view = _view.Get()) view->Dispose();
  _view.Reset();
}

// Sizes a text box to its content within lineMax lines. If one line is 30 high and lineMax is 2,
// the budget is 60: a height of 30 gets a single line, 55 lets the fitter follow the text, and 90
// keeps the box at 60 and shrinks the font.
void MavoRatingController::FitText(engine::Text* element, const std::string& content, int lineMax) {
  if (!element) return;
  engine::RectTransform* rect = engine::RectTransform::Of(element->GetGameObject());
  auto* fitter = element->GetComponent<engine::ContentSizeFitter>();
  // A short sample is measured to get the height of one line in the element's current font; the
  // real text must be set again before its own height is read.
  element->text = "ABC";
  const float line = element->PreferredHeight() * element->lineSpacing;
  element->text = content;
  const float height = element->PreferredHeight();
  auto fit = [fitter](engine::ContentSizeFitter::FitMode mode) {
    if (fitter) fitter->verticalFit = mode;
  };
  if (height <= line) {
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, line);
    element->resizeTextForBestFit = false;
    fit(engine::ContentSizeFitter::FitMode::Unconstrained);
  } else {
    const float budget = line * static_cast<float>(lineMax);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, budget);
    if (height <= budget) {
      element->resizeTextForBestFit = false;
      fit(engine::ContentSizeFitter::FitMode::PreferredSize);
    } else {
      element->resizeTextForBestFit = true;
      // Best fit may only shrink the text, never enlarge it beyond its normal font size.
      element->resizeTextMaxSize = element->fontSize;
      // The fitter has to let go of the height here, or it would stretch the box past the budget.
      fit(engine::ContentSizeFitter::FitMode::Unconstrained);
    }
  }
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

// Default handling of a result. Five stars, an empty message or no support address end it after
// the first log line; otherwise a title and body are put together and logged.
void MavoRatingController::OnRatingFlow(int stars, const std::string& message) {
  engine::Log::Info("OnRatingFlow: stars=" + std::to_string(stars) + ", message=" + message);
  if (stars == 5 || message.empty() || !_supportEmail || _supportEmail->empty()) return;
  // Only blanks are filled in, so a title or body given in the setup is kept as it is.
  if (!_mailTitle || _mailTitle->empty()) _mailTitle = "Game Feedback";
  if (!_mailBody || _mailBody->empty()) {
    const auto& device = engine::DeviceInfo::Instance();
    _mailBody = message + "\n\n\n\n________\n\nPlease Do Not Modify This\n\nStars: " + std::to_string(stars) +
                "\n\nModel: " + device.DeviceModel() + "\n\nOS: " + device.OperatingSystem() + "\n\n________";
  }
  engine::Log::Info("Send email to:" + *_supportEmail + ", title=" + *_mailTitle + ",  body=" + *_mailBody);
}

}  // namespace mavo::ui
