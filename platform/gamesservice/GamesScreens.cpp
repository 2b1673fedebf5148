/*
 * Builds the sign-in sheet and the achievements page as trees of game objects and returns their
 * roots. Both are snapshots of what they are given: the page joins the passed progress with the
 * fixed list from GamesAchievements and does not update itself, so a change in progress needs a
 * new page. Buttons and the back key only call GamesService, which owns the decision and removes
 * the screen. Horizontal positions are worked out from the start side and mirrored for
 * right-to-left languages.
 */
#include "platform/gamesservice/GamesScreens.h"

#include <algorithm>
#include <cmath>

#include "engine/device/DeviceInfo.h"
#include "engine/input/BackKey.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SystemSheet.h"
#include "engine/ui/Text.h"
#include "platform/gamesservice/GamesAchievements.h"

namespace platform::gamesservice {
namespace {

using namespace engine::sheet;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Vector2;

constexpr Color kPage = Color::FromRgba8(0xE6, 0xF6, 0xFF);
constexpr Color kPrimary = Color::FromRgba8(0x43, 0xC4, 0x63);
constexpr Color kLocked = Color::FromRgba8(0xB8, 0xC4, 0xD6);
constexpr float kMargin = 48;
constexpr float kRowHeight = 210;
constexpr float kRowGap = 24;
constexpr float kHeaderHeight = 240;

// Adds the RectTransform when the object has none yet, so it also serves objects fresh from
// GameObject::Create.
RectTransform* RectOf(GameObject* object) { return object->GetOrAddComponent<RectTransform>(); }

// The text with its {0} (and {1}) filled.
std::string Fill(std::string text, const std::string& first, const std::string& second = {}) {
  // Replaces the first occurrence of each mark; a mark the text lacks is skipped, so a translation
  // may leave one out or swap their order.
  for (auto [mark, value] : {std::pair{std::string("{0}"), first}, std::pair{std::string("{1}"), second}}) {
    const auto at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), value);
  }
  return text;
}

// The page's size in the sheet canvas's units, and the screen's insets there.
struct Frame {
  Vector2 size;
  float top = 0, bottom = 0;
};

Frame PageFrame() {
  const Vector2 screen = engine::Canvas::ScreenSize();
  // The smaller ratio decides the scale, so the page measures at least 1080 by 1920 units. A 1536
  // by 2048 screen gives ratios 1.42 and 1.07; the second wins and the page is 1440 by 1920 units.
  // The floor of 0.01 keeps the divisions below from dividing by zero.
  const float k = std::max(0.01f, std::min(screen.x / 1080.0f, screen.y / 1920.0f));
  const engine::DeviceInfo& device = engine::DeviceInfo::Instance();
  const engine::SafeAreaRect safe = device.SafeArea();
  Frame frame;
  frame.size = {screen.x / k, screen.y / k};
  // The safe area's y counts from the bottom of the screen. With a height of 2400, y 60 and a safe
  // height of 2220, the top inset is 120 pixels and the bottom one 60, both then divided by the
  // scale.
  frame.top = std::max(0.0f, static_cast<float>(device.ScreenHeight()) - safe.y - safe.height) / k;
  frame.bottom = std::max(0.0f, safe.y) / k;
  return frame;
}

// Places a label's box at the start (or end) side of a row, mirrored for right-to-left readers.
void PlaceAt(GameObject* object, float fromStart, float width, float y, float rowWidth) {
  // The offset is measured from the row's centre to the box's centre. In a row 984 wide, a 120
  // wide icon 36 from the start lands at -492 + 36 + 60 = -396, or at 396 when mirrored. The
  // parent must be as wide as rowWidth for the box to line up.
  const float x = -rowWidth / 2 + fromStart + width / 2;
  RectOf(object)->anchoredPosition = {RightToLeft() ? -x : x, y};
}

void AddRow(GameObject* content, const GamesAchievement& achievement, const AchievementProgress& state, int index,
            float rowWidth) {
  GameObject* row = AddCard(content, "Row_" + achievement.id, {rowWidth, kRowHeight});
  auto* rect = RectOf(row);
  rect->SetAnchors({0.5f, 1}, {0.5f, 1});
  rect->pivot = {0.5f, 1};
  // Rows hang from the top of the content, 234 units apart with half a gap above the first: index
  // 0 sits at -12 and index 1 at -246. The content height set in BuildAchievementsPage uses the
  // same pitch.
  rect->anchoredPosition = {0, -(kRowHeight + kRowGap) * static_cast<float>(index) - kRowGap / 2};
  // Either sign of completion is enough. BuildAchievementsPage counts unlocked entries by the same
  // test, so change both together or the header will disagree with the rows.
  const bool done = state.completed || state.currentSteps >= achievement.totalSteps;
  const bool rtl = RightToLeft();
  const TextAnchor along = rtl ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft;

  // The icon in colour once unlocked, faded with a lock before; the mark says it by shape too.
  engine::Image* icon = AddIcon(row, "Icon", achievement.icon, {120, 120}, {});
  PlaceAt(icon->GetGameObject(), 36, 120, 0, rowWidth);
  if (!done) icon->color = Color{kLocked.r, kLocked.g, kLocked.b, 0.9f};
  // The badge sits at the icon's lower corner on the end side, left for right-to-left readers.
  const Vector2 corner{rtl ? -46.0f : 46.0f, -46};
  if (done) {
    // A white check on a green disc.
    GameObject* disc = AddCard(icon->GetGameObject(), "Check", {56, 56}, corner);
    disc->GetComponent<engine::Image>()->color = Color::White();
    if (GameObject* face = disc->Find("Face")) face->GetComponent<engine::Image>()->color = kPrimary;
    AddIcon(disc, "Mark", "UI/Icons/check", {40, 40}, {});
  } else {
    AddIcon(icon->GetGameObject(), "Lock", "UI/Icons/lock", {52, 52}, corner);
  }

  const float endWidth = 230;
  const float textStart = 36 + 120 + 32;
  // The text takes what the icon and the end column leave. For a row of 984 that is 984 - 188 -
  // 230 - 36 = 530, so it ends at 718, exactly where the end column starts.
  const float textWidth = rowWidth - textStart - endWidth - 36;
  engine::Text* title = AddLabel(row, "Title", achievement.Name(), 40, {textWidth, 64}, {}, true, along);
  PlaceAt(title->GetGameObject(), textStart, textWidth, 38, rowWidth);
  engine::Text* description = AddLabel(row, "Description", achievement.Description(), 32, {textWidth, 84}, {}, false, along);
  description->color = InkSoft();
  PlaceAt(description->GetGameObject(), textStart, textWidth, -36, rowWidth);

  const float endStart = rowWidth - 36 - endWidth;
  // An unlocked row shows the word, a locked incremental one its count and bar, and a locked
  // one-step row neither, since a count out of one would add nothing to the lock.
  if (done) {
    engine::Text* mark = AddLabel(row, "Unlocked", Translate("games/unlocked", "Unlocked"), 34, {endWidth, 60}, {}, true);
    mark->color = kPrimary;
    PlaceAt(mark->GetGameObject(), endStart, endWidth, 30, rowWidth);
  } else if (achievement.incremental) {
    // A row that is not done is already below its total, so the clamp matters here for a negative
    // count, which is shown as 0.
    const int steps = std::clamp(state.currentSteps, 0, achievement.totalSteps);
    engine::Text* count = AddLabel(row, "Progress", GroupedNumber(steps) + "/" + GroupedNumber(achievement.totalSteps),
                                   34, {endWidth, 56}, {}, true);
    count->visualOrder = false;  // digits read left to right in every language
    PlaceAt(count->GetGameObject(), endStart, endWidth, 44, rowWidth);
    engine::Image* track = AddRect(row, "Bar", {endWidth - 20, 18}, {}, kLocked);
    PlaceAt(track->GetGameObject(), endStart + 10, endWidth - 20, 4, rowWidth);
    // The track is 210 wide, so 50 of 200 steps fill 52.5. The fill is centred on the track by
    // default and has to move by half the empty part, (210 - 52.5) / 2 = 78.75, to touch the start
    // edge.
    const float filled = (endWidth - 20) * static_cast<float>(steps) / static_cast<float>(achievement.totalSteps);
    if (filled > 0) {
      engine::Image* fill = AddRect(track->GetGameObject(), "Fill", {filled, 18}, {}, kPrimary);
      // From the start side of the bar.
      RectOf(fill->GetGameObject())->anchoredPosition = {(rtl ? 1 : -1) * ((endWidth - 20) - filled) / 2, 0};
    }
  }
  engine::Text* points = AddLabel(row, "Points", Fill(Translate("games/points", "{0} XP"), std::to_string(achievement.points)),
                                  28, {endWidth, 48}, {}, false);
  points->color = InkSoft();
  PlaceAt(points->GetGameObject(), endStart, endWidth, -50, rowWidth);
}

}  // namespace

GameObject* BuildSignInSheet(const std::string& account) {
  GameObject* root = CreateOverlay(GamesService::kSignInSheetName, 0.55f);
  const bool hasAccount = !account.empty();
  GameObject* card = AddCard(root, "Card", {940, hasAccount ? 820.0f : 640.0f});
  // The rest of the sheet is placed relative to this height, so both variants share one layout.
  // With an account the last button is centred at 320 - 635 = -315, inside a card that reaches
  // down to -410.
  const float top = hasAccount ? 320 : 220;
  AddIcon(card, "Icon", "UI/Icons/trophy", {120, 120}, {0, top});
  AddLabel(card, "Title", Translate("games/sign_in", "Sign in"), 56, {820, 90}, {0, top - 120}, true);
  engine::Text* body =
      AddLabel(card, "Body",
               hasAccount ? Translate("games/sign_in_body", "Sign in to keep your achievements on every device.")
                          : Translate("games/no_account", "There is no games account on this device."),
               38, {820, 120}, {0, top - 235});
  body->color = InkSoft();
  if (hasAccount) {
    GameObject* chip = AddCard(card, "Account", {700, 96}, {0, top - 365});
    engine::Text* name = AddLabel(chip, "Name", account, 38, {660, 80}, {0, 0}, true);
    name->visualOrder = false;  // an account name is shown as written
    AddButton(card, "SignIn", Translate("games/sign_in", "Sign in"), ButtonStyle::Primary, {780, 124}, {0, top - 500},
              [] { GamesService::Instance().AnswerSignIn(true); });
    AddButton(card, "Cancel", Translate("games/cancel", "Cancel"), ButtonStyle::Plain, {780, 120}, {0, top - 635},
              [] { GamesService::Instance().AnswerSignIn(false); });
  } else {
    AddButton(card, "Ok", Translate("ui_ok", "OK"), ButtonStyle::Primary, {780, 124}, {0, top - 400},
              [] { GamesService::Instance().AnswerSignIn(false); });
  }
  // The back key counts as a refusal. Without an account the service ignores the flag and reports
  // a failure, so the same call fits both variants.
  engine::BackKey::Claim(root, [] { GamesService::Instance().AnswerSignIn(false); });
  return root;
}

GameObject* BuildAchievementsPage(const std::vector<AchievementProgress>& progress) {
  const Frame frame = PageFrame();
  GameObject* root = CreateOverlay(GamesService::kAchievementsPageName, 0);
  engine::Image* page = AddRect(root, "Page", {0, 0}, {0, 0}, kPage);
  // Anchors at opposite corners with a size of zero make the page fill its parent at any screen
  // size.
  RectOf(page->GetGameObject())->SetAnchors({0, 0}, {1, 1});
  const bool rtl = RightToLeft();

  // The header: close at the start side, the title and the count of unlocked ones.
  GameObject* header = AddRect(page->GetGameObject(), "Header", {0, 0}, {0, 0}, Color::FromRgba8(0xF7, 0xFB, 0xFF))
                           ->GetGameObject();
  auto* headerRect = RectOf(header);
  headerRect->SetAnchors({0, 1}, {1, 1});
  headerRect->pivot = {0.5f, 1};
  // The header is stretched across, so its x is a difference from the parent's width, while y is
  // its full height: the top inset plus 240. Its background thus reaches behind the inset.
  headerRect->sizeDelta = {0, frame.top + kHeaderHeight};
  // Centre of the part below the inset, measured down from the header's top: an inset of 120 gives
  // -240. The close button, title and summary are placed from it.
  const float middle = -frame.top - kHeaderHeight / 2;
  engine::Button* close = AddButton(header, "Close", Translate("ui_close", "Close"), ButtonStyle::Plain, {220, 140}, {},
                                    [] { GamesService::Instance().CloseAchievements(); });
  auto* closeRect = RectOf(close->GetGameObject());
  closeRect->SetAnchors({rtl ? 1.0f : 0.0f, 1}, {rtl ? 1.0f : 0.0f, 1});
  // 110 is half the button's width, which leaves its outer edge at the page margin.
  closeRect->anchoredPosition = {(rtl ? -1 : 1) * (kMargin + 110), middle};
  const std::vector<GamesAchievement>& all = GamesAchievements();
  int unlocked = 0;
  // An achievement missing from the progress counts as locked with no steps, so an empty or
  // partial list still gives a full page.
  auto stateOf = [&](const GamesAchievement& a) {
    for (const AchievementProgress& p : progress)
      if (p.id == a.id) return p;
    return AchievementProgress{a.id, 0, false};
  };
  for (const GamesAchievement& a : all) {
    const AchievementProgress s = stateOf(a);
    unlocked += s.completed || s.currentSteps >= a.totalSteps;
  }
  engine::Text* title = AddLabel(header, "Title", Translate("ui_achievements", "Achievements"), 56, {560, 80}, {}, true);
  auto* titleRect = RectOf(title->GetGameObject());
  titleRect->SetAnchors({0.5f, 1}, {0.5f, 1});
  titleRect->anchoredPosition = {0, middle + 28};
  engine::Text* summary = AddLabel(
      header, "Summary",
      Fill(Translate("games/unlocked_of", "{0} of {1} unlocked"), std::to_string(unlocked), std::to_string(all.size())),
      32, {560, 56}, {}, false);
  summary->color = InkSoft();
  auto* summaryRect = RectOf(summary->GetGameObject());
  summaryRect->SetAnchors({0.5f, 1}, {0.5f, 1});
  summaryRect->anchoredPosition = {0, middle - 44};

  // The rows scroll under the header, clear of the screen's bottom inset.
  GameObject* viewport = GameObject::Create("List", page->GetGameObject());
  auto* viewRect = RectOf(viewport);
  viewRect->SetAnchors({0, 0}, {1, 1});
  const float listTop = frame.top + kHeaderHeight, listBottom = frame.bottom;
  // The list loses the header's height at the top and the inset at the bottom, then shifts by half
  // their difference. With 360 above and 60 below it is 420 shorter than the page and moves down
  // 150, so both edges land where they should.
  viewRect->sizeDelta = {0, -listTop - listBottom};
  viewRect->anchoredPosition = {0, (listBottom - listTop) / 2};
  viewport->AddComponent<engine::Image>()->color = Color{1, 1, 1, 0};
  viewport->AddComponent<engine::RectMask2D>();
  auto* scroll = viewport->AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  GameObject* content = GameObject::Create("Content", viewport);
  auto* contentRect = RectOf(content);
  contentRect->SetAnchors({0, 1}, {1, 1});
  contentRect->pivot = {0.5f, 1};
  // Must cover the rows AddRow places, or the last ones could not be scrolled into view. For 35
  // rows this is 234 * 35 + 24 = 8214.
  contentRect->sizeDelta = {0, (kRowHeight + kRowGap) * static_cast<float>(all.size()) + kRowGap};
  scroll->content = engine::Ref<RectTransform>(contentRect);
  // Rows stop widening at 1400 units less both margins: a page of 1080 gives 984, and anything
  // from 1400 up gives 1304.
  const float rowWidth = std::min(frame.size.x, 1400.0f) - 2 * kMargin;
  for (std::size_t i = 0; i < all.size(); ++i) AddRow(content, all[i], stateOf(all[i]), static_cast<int>(i), rowWidth);

  engine::BackKey::Claim(root, [] { GamesService::Instance().CloseAchievements(); });
  return root;
}

}  // namespace platform::gamesservice
