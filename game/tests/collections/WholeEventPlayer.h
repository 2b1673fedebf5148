/*
 * Drives a live engine frame by frame through taps until the named event has three postcards or
 * the frame budget runs out. Each turn of the loop looks at the screens anew, acts on the first
 * one that wants something, lets frames pass and starts over, so no fixed order of screens is
 * assumed. A running input script takes precedence over that look, since it owns the taps until it
 * ends. The tallies and the first failure travel in the returned struct, which the loop fills as
 * it goes.
 */
#pragma once
// Plays the running postcard event to its end from its open event screen, as a player would: the
// play button, one input script per level tapping the differences its picture's LevelData gives,
// then whatever follows a win (the test interstitial, the level end screen's continue or return,
// the chest's claim, an unlocked special level's close, the postcard awards, the all-postcards
// award). Frames are 1/60 s; `shot` is called with a name on the award screens.
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/LevelData.h"
#include "game/catalogue/views/UnlockSpecialView.h"
#include "game/collections/EventGameData.h"
#include "game/collections/views/EventAllAwardView.h"
#include "game/collections/views/EventAwardView.h"
#include "game/collections/views/EventLevelEndView.h"
#include "game/collections/views/EventView.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/LevelManager.h"
#include "game/play/views/ChestView.h"
#include "game/play/views/LevelView.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace game::testing {

// Tallies of one run. A script failure does not end the run, so the counts can go on growing after
// `error` is set.
struct WholeEventRun {
  int levels = 0;     // levels started and scripted
  int awards = 0;     // postcard awards closed
  // Set just before the tap on that screen's ok button, so it means the screen was reached and
  // answered.
  bool allAward = false;
  // Counts stepped frames; it may end above the limit, because the limit is checked only between
  // turns and a single pause can add hundreds.
  int frames = 0;
  // Holds the first failure only, and is also set when a script does not parse or the frame limit
  // is reached.
  std::string error;  // empty when every script finished
};

class WholeEventPlayer {
 public:
  using Shot = std::function<void(const std::string&)>;

  // An empty `shot` is allowed: the run then skips both the call and the 20 frames of settling
  // before it.
  WholeEventPlayer(engine::Engine& engine, std::string eventName, Shot shot = {})
      : _engine(engine), _event(std::move(eventName)), _shot(std::move(shot)) {}

  // A tap at the middle of what `component` sits on.
  static void TapOn(const engine::Component* component) {
    // A null component is ignored, so no tap is injected.
    if (!component) return;
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 200) and (300,
    // 260) give a tap at (200, 230).
    auto corners = engine::RectTransform::Of(component->GetGameObject())->GetWorldCorners();
    engine::InputInjector::Tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
  }
  // One tap per difference of the board being played, alternating the pictures.
  static std::string DiffTapScript(const LevelData& data) {
    // The board is used without a check, so call this only while a level is on screen; Play makes
    // sure of it through PlayShown.
    LevelRectPictureWidget* board = LevelManager::Instance().View->Board();
    std::ostringstream script;
    script << "units screen\nwait 30\n";
    // n counts from 1 while DiffPos counts from 0. The remainder picks the picture: difference 1
    // is tapped on picture 1, difference 2 on picture 0, difference 3 on picture 1 again.
    for (int n = 1; n <= data.GetDiffCount(); ++n) {
      const engine::Vector2 p = board->PictureToScreen(n % 2, data.DiffPos[static_cast<std::size_t>(n - 1)]);
      script << "tap " << p.x << " " << p.y << "\nwait 20\n";
    }
    return script.str();
  }

  // Until the event's three postcards are collected and the event screen is at rest, or `frameLimit`.
  WholeEventRun Play(int frameLimit = 60 * 60 * 30) {
    // The default limit is 60 * 60 * 30 = 108000 frames, thirty minutes of play at 1/60 s.
    WholeEventRun run;
    auto& ads = platform::adnetwork::TestAdNetwork::Instance();
    std::shared_ptr<engine::InputScriptPlayer> player;
    bool shotAward = false;
    // All stepping goes through here, which keeps run.frames equal to the frames really stepped
    // and lets the limit end the loop.
    auto pause = [&](int n) {
      for (int i = 0; i < n; ++i) _engine.Step(1.0f / 60);
      run.frames += n;
    };
    // Taps only a button that exists, is active and takes input, and tells whether it did. On
    // false the caller falls through to the single-frame pause and tries again on the next turn.
    auto tapWhenReady = [](engine::Button* button) {
      if (!button || !button->GetGameObject()->ActiveInHierarchy() || !button->IsInteractable()) return false;
      TapOn(button);
      return true;
    };
    while (run.frames < frameLimit) {
      ViewMgr* views = ViewMgr::Instance();
      NewEvent::EventView* screen = NewEvent::EventView::Instance();
      // While a script runs nothing else may tap, or the two inputs would mix; the loop only hands
      // it frames.
      if (player && !player->IsDone()) {
        pause(1);
        continue;
      }
      if (player) {
        // The state must be read before the reset. A later failure does not overwrite an earlier
        // one, and play goes on either way.
        if (player->GetState() != engine::InputScriptPlayer::State::Finished && run.error.empty())
          run.error = player->Error();
        player.reset();
      }
      // Comes before the game's own screens, since one of them may be active beneath the ad and
      // would otherwise be tapped.
      if (ads.IsShowing()) {
        // Waits out the ad's length plus half a second: 5 s gives 5 * 60 + 30 = 330 frames. If the
        // close button is not found, the next turn waits again.
        pause(static_cast<int>(ads.GetSettings().adDuration * 60) + 30);
        if (engine::GameObject* close = engine::FindObject("TestAdScreen/Card/CloseButton"))
          TapOn(engine::RectTransform::Of(close));
        pause(10);
        continue;
      }
      if (auto* award = views->GetView<NewEvent::EventAwardView>(); award && award->IsActived()) {
        // An award still animating falls through to the one-frame pause below, without trying the
        // other screens.
        if (award->closeButton->IsInteractable() && !award->IsPlayingAnimation()) {
          if (!shotAward && _shot) {
            pause(20);
            _shot("event-award");
          }
          // Only the first postcard award is photographed, though each one is counted.
          shotAward = true;
          ++run.awards;
          TapOn(award->closeButton.Get());
          // Half a second for the tap to take effect; an award still ready after it would be
          // tapped and counted again.
          pause(30);
          continue;
        }
      } else if (auto* all = views->GetView<NewEvent::EventAllAwardView>(); all && all->IsActived()) {
        if (!all->IsPlayingAnimation()) {
          if (_shot) {
            pause(20);
            _shot("event-all-awards");
          }
          run.allAward = true;
          TapOn(all->okButton.Get());
          pause(30);
          continue;
        }
      } else if (auto* chest = views->GetView<ChestView>(); chest && chest->IsActived()) {
        if (tapWhenReady(chest->_btnClaim.Get())) {
          pause(30);
          continue;
        }
      } else if (auto* unlock = views->GetView<UnlockSpecialView>(); unlock && unlock->IsActived()) {
        if (tapWhenReady(unlock->closeBtn.Get())) {
          pause(30);
          continue;
        }
      } else if (auto* end = views->GetView<NewEvent::EventLevelEndView>(); end && end->IsActived()) {
        // Waits for the screen's queued steps to run out. The `||` stops at the first tap made, so
        // return is tried only when continue is not ready.
        if (end->Steps().Count() == 0 &&
            (tapWhenReady(end->_btnContinue.Get()) || tapWhenReady(end->_btnOnlyReturn.Get()))) {
          pause(30);
          continue;
        }
      } else if (PlayShown() && LevelManager::Instance().FindDiffNum() == 0 &&
                 !views->IsViewShow<NewEvent::EventView>()) {
        // The branch needs zero found differences, so a level already under way or won does not
        // get a second script. PlayShown has checked that the level data is there, which makes the
        // dereference below valid.
        const std::optional<LevelData> level = LevelManager::Instance().GetLevelData();
        engine::InputScriptParse parsed = engine::InputScript::Parse(DiffTapScript(*level));
        if (!parsed.script) {
          run.error = "the level's script does not parse";
          return run;
        }
        player = engine::InputScriptPlayer::Play(std::move(*parsed.script));
        ++run.levels;
        continue;
      } else if (screen && views->IsViewShow<NewEvent::EventView>() && !screen->controlViewClick->blocksRaycasts &&
                 screen->Queue().Count() == 0 && !views->IsViewShow<LevelView>()) {
        // The success exit, tested only with the event screen at rest. An error from an earlier
        // script stays in the result.
        if (EventGameData::Instance().GetPostcardCollectionProgres(_event) >= 3) return run;
        if (tapWhenReady(screen->playButton.Get())) {
          pause(30);
          continue;
        }
      }
      // Reached when no screen was ready; without this frame the loop would spin with time
      // standing still.
      pause(1);
    }
    // An earlier script error is kept, as it is the likelier cause of running out of time.
    if (run.error.empty()) run.error = "the event was not completed in time";
    return run;
  }

 private:
  // True once a level can be tapped: view shown, data loaded, board present and its first
  // difference in the scene. The order matters, as View is tested before Board() is called on it.
  static bool PlayShown() {
    ViewMgr* views = ViewMgr::Instance();
    return views->IsViewShow<LevelView>() && LevelManager::Instance().GetLevelData().has_value() &&
           LevelManager::Instance().View && LevelManager::Instance().View->Board() &&
           engine::FindObject("UIRoot/FixedRoot/LevelView/SafeArea/Pictures/Boards/Board/Content/ScaleParent/"
                              "Picture2/Mix/Diffs/Diff1");
  }

  // Held by reference, so the engine must outlive the player.
  engine::Engine& _engine;
  std::string _event;
  Shot _shot;
};

}  // namespace game::testing
