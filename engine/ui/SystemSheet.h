#pragma once
// The screens the phone's system and its libraries draw over the game (the permission prompt, a
// consent form, the store's review sheet, the in-app web view): one full-screen canvas above
// every game canvas that dims and blocks the game, with cards, texts and buttons in the game's
// look. Sizes are design units of the 1080 x 1920 canvas, scaled so the whole design area stays
// on screen. Texts are looked up in the localisation table by term, in the current language
// (right-to-left languages in display order), with the English text when the table has none.
// Main thread.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Toggle;

namespace sheet {

// Above the game's canvases and the test ad screens.
constexpr int kSortingOrder = 31000;

enum class ButtonStyle { Primary, Secondary, Plain };

// The term's text in the current language, else `english`.
std::string Translate(std::string_view term, std::string_view english);
bool RightToLeft();

// A root object named `name` with its canvas, surviving scene loads; `dim` the background's alpha.
GameObject* CreateOverlay(std::string name, float dim = 0.55f);
// A rounded card (the card colour and border) centred at `pos` in its parent.
GameObject* AddCard(GameObject* parent, std::string name, Vector2 size, Vector2 pos = {0, 0});
// A plain rectangle of one colour.
Image* AddRect(GameObject* parent, std::string name, Vector2 size, Vector2 pos, Color color);
// A sprite of the asset catalogue by key, keeping its aspect; a plain square when the catalogue has none.
Image* AddIcon(GameObject* parent, std::string name, std::string_view key, Vector2 size, Vector2 pos);
// A wrapping label that shrinks to fit (down to 70%) before it would be cut; a regular (not bold)
// one wraps at full size where that fits.
Text* AddLabel(GameObject* parent, std::string name, std::string text, int size, Vector2 box, Vector2 pos,
               bool bold = false, TextAnchor alignment = TextAnchor::MiddleCenter);
// Lets a text that best fit would shrink far to keep on one line wrap at full size instead,
// where its wrapped lines fit the box.
void WrapBeforeShrinking(Text* label);
Button* AddButton(GameObject* parent, std::string name, std::string label, ButtonStyle style, Vector2 size, Vector2 pos,
                  std::function<void()> onClick);
// A row with a label and a switch at its end (the start in right-to-left languages).
Toggle* AddSwitch(GameObject* parent, std::string name, std::string label, bool on, Vector2 size, Vector2 pos);

// The ink colours of the design.
Color Ink();
Color InkSoft();

}  // namespace sheet
}  // namespace engine
