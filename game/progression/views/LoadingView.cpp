/*
 * Shows download progress and gives up after a time limit. OnShow resets the state and starts the
 * timer, Update polls the progress source, and OnClose drops both, so nothing carries over to the
 * next showing.
 */
#include "game/progression/views/LoadingView.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutBinder.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/NetworkUtil.h"
#include "game/foundation/ViewWidgets.h"
#include "game/progression/views/TipView.h"

namespace game {

void LoadingView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

void LoadingView::SetData(const std::string& type, const std::string& id, const std::string& name) {
  levelType = type;
  pictureId = id;
  levelName = name;
}

// Call this after the screen is shown, because OnShow clears the source.
void LoadingView::SetProgressSource(std::function<float()> source) {
  _progressSource = std::move(source);
  ShowProgress(_progressSource ? _progressSource() : 0.0f);
}

void LoadingView::OnShow(const LoadingViewArgs& args) {
  // A timer left from an earlier showing must not close this one.
  StopWait();
  _levelType = args.levelType;
  _progressSource = {};
  // No clamped share equals -1, so the following call really draws 0% instead of being skipped as
  // unchanged.
  _shownProgress = -1;
  ShowProgress(0);
  _timeOutWait = _timers.After(kTimeOutSeconds, [this] {
    // The timer has fired, so its handle is dropped before CloseSelf leads to StopWait.
    _timeOutWait = {};
    if (!IsActived()) return;
    CloseSelf();
    TipUtil::ShowTip(ILTranslate::Translate(NetworkUtil::IsNetAvaliable() ? ILConsts::TipInternetTimeOut
                                                                           : ILConsts::TipNoInternet));
  });
}

void LoadingView::Update() {
  if (_progressSource && IsActived()) ShowProgress(_progressSource());
}

void LoadingView::ShowProgress(float share) {
  // NaN and infinity count as 0. The text rounds down, so 0.999 reads 99% and 100% appears only at
  // a full share.
  share = std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 0.0f;
  if (share == _shownProgress) return;
  _shownProgress = share;
  engine::Image* fill = nullptr;
  engine::LayoutBinder(GetGameObject(), "LoadingView").Bind(fill, "Panel/ProgressBar/Fill");
  if (fill) fill->SetFillAmount(share);
  if (auto* text = ViewWidgets::FindText(this, "Panel/ProgressText")) {
    text->text = std::to_string(static_cast<int>(std::floor(share * 100))) + "%";
  }
}

void LoadingView::OnClose() {
  StopWait();
  _progressSource = {};
}

void LoadingView::StopWait() {
  _timers.Cancel(_timeOutWait);
}

}  // namespace game
