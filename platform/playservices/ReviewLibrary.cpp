/*
 * Plays the store's review flow with a star sheet drawn by the engine. requestReviewFlow finishes
 * its task at once with an info object or the configured error; launchReviewFlow parks its task in
 * the shared state and builds the sheet, whose buttons call ChooseStars, Submit and NotNow. Submit
 * and NotNow both end in CloseSheet, which finishes the parked task with the same empty result, so
 * the Java caller cannot tell a rating from a refusal. The rating itself stays in the engine-side
 * state.
 */
#include "platform/playservices/ReviewLibrary.h"

#include <charconv>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Log.h"
#include "engine/media/Texture.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/SystemSheet.h"
#include "engine/ui/Text.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaLibraries.h"
#include "platform/playservices/PlayTask.h"

namespace platform::playservices {
namespace {

using native::JavaClass;
using native::JavaObject;

const std::string kFactory = std::string(ReviewLibrary::kPackage) + "ReviewManagerFactory";
const std::string kManager = std::string(ReviewLibrary::kPackage) + "ReviewManager";
const std::string kInfo = std::string(ReviewLibrary::kPackage) + "ReviewInfo";
const std::string kException = std::string(ReviewLibrary::kPackage) + "ReviewException";

struct LibraryState {
  // At most one of the two is set, because SetAnswer clears both before it fills one. With both
  // empty, neither flow call is made to fail.
  std::optional<int> infoError, launchError;
  std::optional<PlayTask::Pending> launching;
  engine::Ref<engine::GameObject> sheet;
  int stars = 0;
  // Kept apart from stars so that the rating outlives its sheet: ShowSheet sets stars back to 0
  // but leaves this alone.
  int lastSubmitted = 0;
};
LibraryState& State() {
  static LibraryState state;
  return state;
}

class Failure : public native::JavaState {
 public:
  explicit Failure(int code) : code(code) {}
  int code;
};

JavaObject Exception(int code) { return JavaClass::Find(kException).Wrap(std::make_shared<Failure>(code)); }

// Asks the catalogue first, so a missing icon gives a null sprite instead of a load under a name
// the catalogue does not have.
std::shared_ptr<engine::Sprite> StarSprite() {
  engine::AssetCatalogue& catalogue = engine::AssetCatalogue::Default();
  return catalogue.Find("UI/Icons/star") ? catalogue.LoadAsset<engine::Sprite>("UI/Icons/star") : nullptr;
}

// Repaints the whole row from the state, so choosing fewer stars fades the rest again: with stars
// at 3, Star1 to Star3 are white and Star4 and Star5 faded. Parts are found by path, so the names
// used in ShowSheet must match those here.
void PaintStars() {
  engine::GameObject* root = State().sheet.Get();
  if (!root) return;
  for (int i = 1; i <= 5; ++i) {
    engine::GameObject* star = root->Find("Card/Stars/Star" + std::to_string(i));
    if (auto* image = star ? star->GetComponent<engine::Image>() : nullptr)
      // A chosen star in full colour, the others faded to the locked grey.
      image->color = i <= State().stars ? engine::Color::White() : engine::Color::FromRgba8(0xB8, 0xC4, 0xD6, 0x80);
  }
  // Mirrors the check in ReviewLibrary::Submit, which refuses a rating of 0.
  if (engine::GameObject* submit = root->Find("Card/Submit"))
    if (auto* button = submit->GetComponent<engine::Button>()) button->SetInteractable(State().stars > 0);
}

void ShowSheet() {
  using namespace engine::sheet;
  engine::GameObject* root = CreateOverlay(ReviewLibrary::kSheetName, 0.55f);
  engine::GameObject* card = AddCard(root, "Card", {940, 720}, {0, 0});
  AddLabel(card, "Title", Translate("review_title", "Enjoying the game?"), 56, {820, 110}, {0, 260}, true);
  auto* body = AddLabel(card, "Body", Translate("review_body", "Tap a star to rate it on the store."), 38,
                        {820, 100}, {0, 160});
  body->color = InkSoft();
  engine::GameObject* stars = engine::GameObject::Create("Stars", card);
  stars->GetOrAddComponent<engine::RectTransform>()->sizeDelta = {820, 140};
  stars->GetOrAddComponent<engine::RectTransform>()->anchoredPosition = {0, 20};
  // Centres 150 apart make the row symmetric about 0: Star1 sits at -300 and Star5 at 300, with
  // the signs swapped when RightToLeft is true. Areas 140 wide leave a gap of 10, so neighbours do
  // not overlap.
  for (int i = 1; i <= 5; ++i) {
    // In right-to-left languages the first star is at the right, as the store lays them out.
    const float x = (RightToLeft() ? 3 - i : i - 3) * 150.0f;
    engine::GameObject* star = engine::GameObject::Create("Star" + std::to_string(i), stars);
    auto* rect = star->GetOrAddComponent<engine::RectTransform>();
    rect->sizeDelta = {140, 140};  // a tap area of 140 x 140
    rect->anchoredPosition = {x, 0};
    auto* image = star->AddComponent<engine::Image>();
    image->sprite = StarSprite();
    image->preserveAspect = true;
    auto* button = star->AddComponent<engine::Button>();
    button->targetGraphic = engine::Ref<engine::Graphic>(image);
    // i is captured by value because the loop variable is gone by the time the button is pressed.
    button->onClick.AddListener([i] { ReviewLibrary::ChooseStars(i); });
  }
  AddButton(card, "Submit", Translate("rate_submit", "Submit"), ButtonStyle::Primary, {820, 124}, {0, -150},
            [] { ReviewLibrary::Submit(); });
  AddButton(card, "NotNow", Translate("review_later", "Not now"), ButtonStyle::Plain, {820, 120}, {0, -285},
            [] { ReviewLibrary::NotNow(); });
  // The sheet must be stored before PaintStars, which looks it up through State. Clearing stars
  // first makes a new sheet open with no star lit and Submit disabled.
  State().sheet = engine::Ref<engine::GameObject>(root);
  State().stars = 0;
  PaintStars();
  engine::Log::Info("[ReviewSheet] shown");
}

// The state is cleared before the task is finished: exchange empties launching first, so a
// listener that launches again straight away finds no sheet in the way, and the same task is not
// finished twice.
void CloseSheet() {
  if (engine::GameObject* root = State().sheet.Get()) engine::Destroy(root);
  State().sheet = nullptr;
  if (auto pending = std::exchange(State().launching, std::nullopt)) PlayTask::Succeed(*pending, native::JavaValue());
}

// The whole text must be one decimal int: "7" and "-1" pass, while "", "7x" and "+7" are refused.
std::optional<int> Code(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { ReviewLibrary::Reset(); });
[[maybe_unused]] const bool kJavaLibraryAdded = native::JavaLibraries::Add(&ReviewLibrary::Register);
[[maybe_unused]] const bool kDeviceSettingsRegistered = engine::DeviceSettings::Register(
    "play", {{"review", [](std::string_view value, std::string& why) {
            if (ReviewLibrary::SetAnswer(value)) return true;
            why = "expected ok, info-error:CODE or launch-error:CODE";
            return false;
          }}});
// Its name before the store's keys took their prefix.
[[maybe_unused]] const bool kOldKeyRegistered =
    engine::DeviceSettings::Register("", {engine::DeviceSettings::Renamed("review", "play-review")});

}  // namespace

bool ReviewLibrary::SetAnswer(std::string_view setting) {
  LibraryState& state = State();
  if (setting == "ok") {
    state.infoError.reset();
    state.launchError.reset();
    return true;
  }
  // slot points at the member to fill, so both prefixes share one path. "launch-error:5" skips the
  // first pair, then sets launchError to 5 and leaves infoError empty.
  for (auto [prefix, slot] : {std::pair{std::string_view("info-error:"), &state.infoError},
                              std::pair{std::string_view("launch-error:"), &state.launchError}}) {
    if (!setting.starts_with(prefix)) continue;
    auto code = Code(setting.substr(prefix.size()));
    // Leaves before either reset, so a bad code keeps the earlier answer in force.
    if (!code) return false;
    state.infoError.reset();
    state.launchError.reset();
    *slot = *code;
    return true;
  }
  return false;
}

void ReviewLibrary::Register() {
  native::JavaClassBuilder<>(kInfo).Register();
  native::JavaClassBuilder<Failure>(kException)
      .Method("getErrorCode", [](Failure& self) { return static_cast<int32_t>(self.code); })
      .Method("getMessage", [](Failure& self) { return "Review error " + std::to_string(self.code); })
      .Register();
  native::JavaClassBuilder<>(kManager)
      .Method("requestReviewFlow",
              [](native::JavaState&) {
                PlayTask::Pending pending = PlayTask::Create();
                if (State().infoError) PlayTask::Fail(pending, Exception(*State().infoError));
                else PlayTask::Succeed(pending, native::JavaValue(JavaClass::Find(kInfo).Wrap(std::make_shared<native::JavaState>())));
                return pending.task;
              })
      .Method("launchReviewFlow",
              [](native::JavaState&, const JavaObject& activity, const JavaObject& info) {
                if (!activity || !info) throw native::JavaException("java.lang.NullPointerException", "argument is null");
                PlayTask::Pending pending = PlayTask::Create();
                // Tested first, so a configured error wins even while a sheet is open.
                if (State().launchError) {
                  PlayTask::Fail(pending, Exception(*State().launchError));
                } else if (State().launching) {
                  PlayTask::Succeed(pending, native::JavaValue());  // one sheet at a time
                } else {
                  // This task goes back to the caller still pending; CloseSheet finishes it once
                  // the player has answered.
                  State().launching = pending;
                  ShowSheet();
                }
                return pending.task;
              })
      .Register();
  native::JavaClassBuilder<>(kFactory)
      .StaticMethod("create",
                    [](const JavaObject& activity) {
                      if (!activity) throw native::JavaException("java.lang.NullPointerException", "context is null");
                      return JavaClass::Find(kManager).Wrap(std::make_shared<native::JavaState>());
                    })
      .Register();
}

bool ReviewLibrary::SheetShowing() { return State().sheet.Get() != nullptr; }

void ReviewLibrary::ChooseStars(int stars) {
  // 0 is refused along with other values out of range, so a choice can be changed but not taken
  // back.
  if (!SheetShowing() || stars < 1 || stars > 5) return;
  State().stars = stars;
  PaintStars();
}

void ReviewLibrary::Submit() {
  if (!SheetShowing() || State().stars == 0) return;
  State().lastSubmitted = State().stars;
  engine::Log::Info("[ReviewSheet] submitted " + std::to_string(State().stars) + " stars");
  CloseSheet();
}

void ReviewLibrary::NotNow() {
  if (!SheetShowing()) return;
  engine::Log::Info("[ReviewSheet] not now");
  CloseSheet();
}

// Stays 0 until a first Submit; NotNow leaves it as it was.
int ReviewLibrary::LastSubmittedStars() { return State().lastSubmitted; }

void ReviewLibrary::Reset() { State() = LibraryState(); }

}  // namespace platform::playservices
