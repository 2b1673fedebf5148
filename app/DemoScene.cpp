/*
 * Builds a small test screen entirely in code, with sprites painted pixel by pixel instead of
 * loaded from files. RegisterDemoScene hands BuildDemo to the scene manager under a key; BuildDemo
 * then creates the event system, the canvas and the objects under it. A tap on the button travels
 * through its onClick listener to the DemoController on the canvas, which updates the label and
 * the background through Refs.
 */
#include "app/DemoScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/input/EventSystem.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app {
namespace {

using namespace engine;

// The plain sprites are painted white, and their Image gets its colour from here, so one white
// sprite serves both the background and the panel.
const Color kBackground = Color::FromRgba8(250, 236, 210);
const Color kBackgroundTapped = Color::FromRgba8(214, 236, 250);
const Color kButton = Color::FromRgba8(242, 140, 40);
const Color kPanel = Color::FromRgba8(40, 90, 200);

std::shared_ptr<Sprite> WhiteSprite() {
  auto texture = std::make_shared<Texture>(4, 4, "white");
  texture->Fill(Color::White());
  return Sprite::Create(texture, "white");
}

// A small landscape: sky, sun, hills, so the picture reads as one at a glance.
std::shared_ptr<Sprite> PictureSprite() {
  const int w = 480, h = 320;
  auto texture = std::make_shared<Texture>(w, h, "picture");
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Runs from 0 in row 0 to 319/320 in the last row, fading the sky from the deeper blue to
      // the paler one.
      float t = static_cast<float>(y) / h;
      Color color = Color::Lerp(Color::FromRgba8(120, 190, 250), Color::FromRgba8(220, 240, 255), t);
      // The edge of the hills swings between rows 190 and 250; rows beyond it are painted green
      // over the sky.
      float hill = 220 + 30 * std::sin(static_cast<float>(x) / 60.0f);
      if (static_cast<float>(y) > hill) color = Color::FromRgba8(90, 170, 80);
      float dx = static_cast<float>(x - 360), dy = static_cast<float>(y - 80);
      // Comparing squares avoids a root. The sun has a radius of 40 around (360, 80), so it ends
      // near row 120, well clear of the hills.
      if (dx * dx + dy * dy < 40 * 40) color = Color::FromRgba8(255, 210, 60);
      texture->SetPixel(x, y, color);
    }
  }
  return Sprite::Create(texture, "picture");
}

// A rounded button face with a darker rim; its 24 px borders stay unscaled when sliced.
std::shared_ptr<Sprite> ButtonSprite() {
  const int size = 96, radius = 24;
  auto texture = std::make_shared<Texture>(size, size, "button");
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // (cx, cy) is the point nearest to the pixel's centre within the inner square from 24 to 72,
      // and d the distance to it. Pixel (0, 0) has d of about 33, beyond the radius of 24, and is
      // clear; pixel (48, 0) has 23.5 and falls in the 6 px rim; in the middle d is 0.
      float cx = std::clamp(static_cast<float>(x) + 0.5f, static_cast<float>(radius), static_cast<float>(size - radius));
      float cy = std::clamp(static_cast<float>(y) + 0.5f, static_cast<float>(radius), static_cast<float>(size - radius));
      float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
      if (d > radius) {
        texture->SetPixel(x, y, Color::Clear());
      } else if (d > radius - 6) {
        texture->SetPixel(x, y, Color(0.75f, 0.75f, 0.75f, 1));
      } else {
        texture->SetPixel(x, y, Color::White());
      }
    }
  }
  // The borders equal the corner radius, so each curve lies wholly inside a corner piece. Changing
  // one without the other would stretch the curves.
  return std::make_shared<Sprite>(texture, Rect(0, 0, size, size), Vector2{0.5f, 0.5f},
                                  Vector4{radius, radius, radius, radius});
}

RectTransform* Place(GameObject* object, Vector2 anchor, Vector2 size, Vector2 position) {
  RectTransform* rect = RectTransform::Of(object);
  rect->anchorMin = rect->anchorMax = anchor;
  rect->sizeDelta = size;
  rect->anchoredPosition = position;
  return rect;
}

// The box is 960 by 120 whatever the font size. The text takes no raycasts, so a label lying on a
// button does not catch its taps.
Text* AddText(GameObject* parent, const char* name, std::string content, int size, Vector2 position, Color color) {
  GameObject* object = GameObject::Create(name, parent);
  Place(object, {0.5f, 0.5f}, {960, 120}, position);
  Text* text = object->AddComponent<Text>();
  text->text = std::move(content);
  text->fontSize = size;
  text->alignment = TextAnchor::MiddleCenter;
  text->color = color;
  text->raycastTarget = false;
  return text;
}

// Counts taps on the button and shows them; the first tap also changes the background.
class DemoController : public Behaviour<DemoController> {
 public:
  // Both are tested before use, so a tap still counts when either object is gone.
  Ref<Text> label;
  Ref<Image> background;
  int taps = 0;

  void OnTapped() {
    ++taps;
    if (label) label->text = "Taps: " + std::to_string(taps);
    if (background) background->color = kBackgroundTapped;
  }
};

void BuildDemo(Scene&) {
  GameObject* events = GameObject::Create("EventSystem");
  events->AddComponent<EventSystem>();

  GameObject* canvasObject = GameObject::Create("Canvas");
  // Sizes and positions below are in these units, measured from the centre. The title at 760 with
  // half its 120 box reaches 820, inside the half height of 960.
  canvasObject->AddComponent<CanvasScaler>()->referenceResolution = {1080, 1920};
  canvasObject->AddComponent<Canvas>();
  auto white = WhiteSprite();

  GameObject* backgroundObject = GameObject::Create("Background", canvasObject);
  RectTransform::Of(backgroundObject)->Stretch();
  Image* background = backgroundObject->AddComponent<Image>();
  background->sprite = white;
  background->color = kBackground;
  // Switched off here, on the picture, the panel and the texts; the button's face is left as the
  // one image to tap.
  background->raycastTarget = false;

  AddText(canvasObject, "Title", "Spot the difference", 72, {0, 760}, Color::FromRgba8(60, 40, 30));
  AddText(canvasObject, "ArabicTitle", "ابحث عن الاختلافات", 64, {0, 640}, Color::FromRgba8(60, 40, 30));

  GameObject* pictureObject = GameObject::Create("Picture", canvasObject);
  // 900 by 600 keeps the 3:2 shape of the 480 by 320 picture, so the sun stays round.
  Place(pictureObject, {0.5f, 0.5f}, {900, 600}, {0, 220});
  Image* picture = pictureObject->AddComponent<Image>();
  picture->sprite = PictureSprite();
  picture->raycastTarget = false;

  GameObject* buttonObject = GameObject::Create("PlayButton", canvasObject);
  Place(buttonObject, {0.5f, 0.5f}, {600, 180}, {-0, -260});
  Image* face = buttonObject->AddComponent<Image>();
  face->sprite = ButtonSprite();
  face->type = Image::Type::Sliced;
  face->color = kButton;
  Button* button = buttonObject->AddComponent<Button>();
  Text* label = AddText(buttonObject, "Label", "Tap me", 64, {0, 0}, Color::White());

  GameObject* groupObject = GameObject::Create("FadedGroup", canvasObject);
  Place(groupObject, {0.5f, 0.5f}, {800, 200}, {0, -620});
  // The fade is set on the group, while the panel's and the note's own colours stay opaque.
  groupObject->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Image* panel = groupObject->AddComponent<Image>();
  panel->sprite = white;
  panel->color = kPanel;
  panel->raycastTarget = false;
  AddText(groupObject, "Note", "A faded group", 56, {0, 0}, Color::White());

  auto* controller = canvasObject->AddComponent<DemoController>();
  controller->label = Ref<Text>(label);
  controller->background = Ref<Image>(background);
  Ref<DemoController> target(controller);
  // The listener holds a Ref, not the bare pointer, and tests it at each tap: once the controller
  // is gone, a tap does nothing.
  button->onClick.AddListener([target] {
    if (target) target->OnTapped();
  });
}

}  // namespace

void RegisterDemoScene() { SceneManager::Current().RegisterScene(kDemoSceneKey, BuildDemo); }

}  // namespace app
