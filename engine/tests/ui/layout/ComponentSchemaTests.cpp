/*
 * Checks that a component's described fields work in three places: a layout file sets them,
 * Instantiate carries them into a copy, and the UI dump prints them. The fixture turns JSON text
 * into a live object tree; tests then read components directly, copy the tree and inspect the
 * copy, or parse the dump back as JSON. References matter most, because those into the copied tree
 * must move to the copy's own objects. The layout registry and the loader's resolver are static
 * state shared by all tests, so whatever changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/UiDump.h"
#include "engine/media/Texture.h"
#include "engine/scene/ComponentDescription.h"
#include "engine/scene/GameObject.h"
#include "engine/tests/ui/layout/ScoreBadge.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/layout/LayoutInstance.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "engine/ui/loader/LayoutLoader.h"

using namespace engine;
using Json = nlohmann::json;

namespace {

// References the schema must carry into a copy: plain pointers, lists, a record and a string-keyed map,
// described for copies only.
struct Wires {
  Ref<GameObject> end;
};

// Holds one reference in each shape that copying has to look into, so a single Instantiate call
// exercises them together.
class Wiring : public Behaviour<Wiring> {
 public:
  static void Describe(ComponentSchema& schema) {
    // Wiring has no OnCloned hook, so this list is all that tells a copy which members hold
    // references. A new reference member needs its own entry here. The record is nested with a
    // schema of its own, which is how the reference inside it is reached.
    schema.Internal("raw", &Wiring::raw)
        .Internal("list", &Wiring::list)
        .Internal("named", &Wiring::named)
        .Nested("wires", &Wiring::wires, RecordSchema<Wires>().Field("end", &Wires::end));
  }
  Image* raw = nullptr;
  std::vector<Ref<GameObject>> list;
  std::map<std::string, Ref<Text>> named;
  Wires wires;
};
// The fixture makes no registration call for Wiring; the last test still expects to find its
// description by type.
SPOTDIFF_COMPONENT(Wiring, "");

class ComponentSchemaTest : public ::testing::Test {
 protected:
  // The resolver makes a 2x2 sprite named after whatever key it is asked for, so layouts here can
  // name sprites without asset files. SetResolver returns the resolver it replaces, which is kept
  // for TearDown.
  void SetUp() override {
    LayoutResolver resolver;
    resolver.sprite = [](const std::string& key) { return Sprite::Create(std::make_shared<Texture>(2, 2, key), key); };
    previous = LayoutLoader::SetResolver(resolver);
  }
  // The resolver is static and would otherwise stay in place for tests that run after this
  // fixture.
  void TearDown() override { LayoutLoader::SetResolver(previous); }

  // A parse failure is recorded with its message but does not stop the test, and the result is
  // then null. Callers therefore check the returned root with ASSERT_NE before using it.
  GameObject* Build(const std::string& text) {
    std::string error;
    auto layout = LayoutLoader::Parse(text, "Views/SchemaTest", &error);
    EXPECT_NE(layout, nullptr) << error;
    return layout ? LayoutLoader::Instantiate(*layout) : nullptr;
  }

  Engine engine;
  LayoutResolver previous;
};

// Reference paths start below the root: the label is "Badge/Label", without "Hud" in front.
const char* kBadge = R"({"version": 1, "root": {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
  {"name": "Badge", "components": [{"type": "ScoreBadge", "score": 12, "caption": "Best", "label": {"ref": "Badge/Label"}}],
   "children": [{"name": "Label", "components": [{"type": "Text", "text": "12"}]}]}]}})";

// The whole road for a new component: a layout sets it, a copy keeps it and points at its own
// parts, the dump shows it.
TEST_F(ComponentSchemaTest, ANewComponentBindsCopiesWithItsReferenceAndDumps) {
  GameObject* hud = Build(kBadge);
  ASSERT_NE(hud, nullptr);
  auto* badge = hud->Find("Badge")->GetComponent<ScoreBadge>();
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->score, 12);
  EXPECT_EQ(badge->caption, "Best");
  EXPECT_EQ(badge->label.Get(), hud->Find("Badge/Label")->GetComponent<Text>());

  // Copying the badge under the same canvas makes the copy the second child of "Hud", which the
  // dump checks below rely on: index 0 is the source badge and index 1 is the copy.
  GameObject* copy = Instantiate(hud->Find("Badge"), hud);
  auto* copied = copy->GetComponent<ScoreBadge>();
  EXPECT_EQ(copied->score, 12);
  EXPECT_EQ(copied->caption, "Best");
  EXPECT_EQ(copied->label.Get(), copy->Find("Label")->GetComponent<Text>()) << "the copy points at its own label";

  Json dump = Json::parse(UiDump::Dump({}));
  ASSERT_EQ(dump["canvases"].size(), 1u);
  const Json& children = dump["canvases"][0]["children"];
  ASSERT_EQ(children.size(), 2u);
  // A reference is dumped as the path of the object it points at, so the label appears as a
  // string. Comparing the whole object also catches a field that is missing or one that should not
  // be there.
  Json badgeFields = {{"score", 12}, {"caption", "Best"}, {"label", hud->Find("Badge/Label")->Path()}};
  EXPECT_EQ(children[0]["fields"]["ScoreBadge"], badgeFields);
  EXPECT_EQ(children[1]["fields"]["ScoreBadge"]["label"], copy->Find("Label")->Path());
  EXPECT_EQ(children[0]["children"][0]["text"], "12") << "what the dump showed before stays";
}

// The engine's widgets lost their hand-written remaps: every reference they describe still follows a copy.
TEST_F(ComponentSchemaTest, WidgetReferencesFollowACopy) {
  // "Art" and "Label" are each referenced both as a graphic and as a rectangle. The type of the
  // field decides which component the reference resolves to: the Image for Button.targetGraphic,
  // the RectTransform for Slider.fillRect.
  GameObject* root = Build(R"({"version": 1, "root": {"name": "Root", "children": [
    {"name": "Art", "components": [{"type": "Image"}]},
    {"name": "Label", "components": [{"type": "Text"}]},
    {"name": "Group", "components": [{"type": "ToggleGroup"}]},
    {"name": "Row", "template": true},
    {"name": "Widgets", "components": [
      {"type": "Button", "targetGraphic": {"ref": "Art"}},
      {"type": "Toggle", "graphic": {"ref": "Art"}, "group": {"ref": "Group"}},
      {"type": "Slider", "fillRect": {"ref": "Art"}, "handleRect": {"ref": "Label"}},
      {"type": "InputField", "textComponent": {"ref": "Label"}, "placeholder": {"ref": "Label"}},
      {"type": "ScrollRect", "content": {"ref": "Art"}, "viewport": {"ref": "Label"}},
      {"type": "ListView", "itemTemplates": {"Row": {"ref": "Row"}}}]}]}})");
  ASSERT_NE(root, nullptr);
  GameObject* copy = Instantiate(root);
  ASSERT_NE(copy, nullptr);
  GameObject* widgets = copy->Find("Widgets");
  // The expected targets are looked up in the copy, not in root. They are held as Component
  // pointers so that fields of different types can share one table and be compared by address.
  const Component* art = copy->Find("Art")->GetComponent<Image>();
  const Component* artRect = RectTransform::Of(copy->Find("Art"));
  const Component* label = copy->Find("Label")->GetComponent<Text>();
  const Component* labelRect = RectTransform::Of(copy->Find("Label"));

  struct Case {
    const char* what;
    const Component* got;
    const Component* want;
  };
  const Case cases[] = {
      {"Button.targetGraphic", widgets->GetComponent<Button>()->targetGraphic.Get(), art},
      {"Toggle.graphic", widgets->GetComponent<Toggle>()->graphic.Get(), art},
      {"Toggle.group", widgets->GetComponent<Toggle>()->Group(), copy->Find("Group")->GetComponent<ToggleGroup>()},
      {"Slider.fillRect", widgets->GetComponent<Slider>()->fillRect.Get(), artRect},
      {"Slider.handleRect", widgets->GetComponent<Slider>()->handleRect.Get(), labelRect},
      {"InputField.textComponent", widgets->GetComponent<InputField>()->textComponent.Get(), label},
      {"InputField.placeholder", widgets->GetComponent<InputField>()->placeholder.Get(), label},
      {"ScrollRect.content", widgets->GetComponent<ScrollRect>()->content.Get(), artRect},
      {"ScrollRect.viewport", widgets->GetComponent<ScrollRect>()->viewport.Get(), labelRect},
  };
  // EXPECT rather than ASSERT, so one run reports each widget field that failed to follow the
  // copy, by name.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

  // Templates held by name: the list's and the layout instance's.
  auto* list = widgets->GetComponent<ListView>();
  EXPECT_EQ(LayoutInstance::Of(copy)->Template("Row"), copy->Find("Row"));
  // The list's templates are read through its description, the same route that copies and dumps
  // depend on, instead of through a widget accessor.
  auto listDescription = ComponentDescriptions::Of(*list);
  ASSERT_NE(listDescription, nullptr);
  // Keeps just the strings and nulls a field writes. Keys are dropped, so the map key "Row" does
  // not mix with the values, and a null is stored as "null" so that a lost reference fails the
  // comparison instead of vanishing.
  class Collect : public FieldWriter {
   public:
    void Null() override { values.push_back("null"); }
    void Bool(bool) override {}
    void Integer(long long) override {}
    void Number(double) override {}
    void String(std::string_view value) override { values.emplace_back(value); }
    void BeginArray() override {}
    void EndArray() override {}
    void BeginObject() override {}
    void Key(std::string_view) override {}
    void EndObject() override {}
    std::vector<std::string> values;
  } templates;
  for (const auto& field : listDescription->fields)
    if (field.name == "itemTemplates") field.write(*list, templates);
  EXPECT_EQ(templates.values, (std::vector<std::string>{copy->Find("Row")->Path()}));
}

// Pointers, lists, maps and records of references are remapped; a reference out of the copied tree stays.
TEST_F(ComponentSchemaTest, ReferencesInsideContainersAndRecordsFollowACopy) {
  // Created without a parent, so it is not part of the tree that is copied below.
  GameObject* outside = GameObject::Create("Outside");
  GameObject* root = GameObject::Create("Root");
  GameObject* a = GameObject::Create("A", root);
  auto* image = a->AddComponent<Image>();
  auto* text = GameObject::Create("B", root)->AddComponent<Text>();
  auto* wiring = root->AddComponent<Wiring>();
  wiring->raw = image;
  // One list mixes both kinds of target: {A, Outside} must become {the copy's A, the same
  // Outside}, in that order and with neither entry dropped.
  wiring->list = {Ref<GameObject>(a), Ref<GameObject>(outside)};
  wiring->named = {{"b", Ref<Text>(text)}};
  wiring->wires.end = a;

  GameObject* copy = Instantiate(root);
  auto* copied = copy->GetComponent<Wiring>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->raw, copy->Find("A")->GetComponent<Image>());
  ASSERT_EQ(copied->list.size(), 2u);
  EXPECT_EQ(copied->list[0].Get(), copy->Find("A"));
  EXPECT_EQ(copied->list[1].Get(), outside) << "outside the copied tree: unchanged";
  // Indexing inserts an empty reference if "b" was lost, so a missing entry shows up as a failed
  // comparison and not as a crash.
  EXPECT_EQ(copied->named["b"].Get(), copy->Find("B")->GetComponent<Text>());
  EXPECT_EQ(copied->wires.end.Get(), copy->Find("A"));
  EXPECT_EQ(wiring->wires.end.Get(), a) << "the template keeps its own";
}

// Enums are written by name, colours as hex with alpha, nested records as objects, and empty
// references as null. Values the layout leaves out are dumped too, as with the button's
// transition.
TEST_F(ComponentSchemaTest, TheDumpShowsValuesInAReadableForm) {
  GameObject* root = Build(R"({"version": 1, "root": {"name": "Ui", "components": [{"type": "Canvas"}], "children": [
    {"name": "Art", "components": [{"type": "Image", "sprite": "UI/Star", "imageType": "Sliced", "color": "#FF8000FF"}]},
    {"name": "Go", "components": [{"type": "Button", "colors": {"fadeDuration": 0.25}}]}]}})");
  ASSERT_NE(root, nullptr);
  Json dump = Json::parse(UiDump::Dump({}));
  const Json& art = dump["canvases"][0]["children"][0]["fields"]["Image"];
  EXPECT_EQ(art["sprite"], "UI/Star");
  EXPECT_EQ(art["imageType"], "Sliced");
  EXPECT_EQ(art["color"], "#FF8000FF");
  // The JSON reference is const, so reading a key inserts nothing: this null must have been
  // written by the dump itself.
  EXPECT_EQ(art["material"], nullptr);
  const Json& go = dump["canvases"][0]["children"][1]["fields"]["Button"];
  EXPECT_EQ(go["targetGraphic"], nullptr);
  EXPECT_EQ(go["transition"], "ColorTint");
  // 0.25 has an exact binary form, so it survives the trip through JSON text and can be compared
  // with plain equality.
  EXPECT_EQ(go["colors"]["fadeDuration"], 0.25);
}

// Registrars are collected on first use, once each; code may still replace or remove a type.
TEST_F(ComponentSchemaTest, RegisteredTypesAreThereOnceAndStayReplaceable) {
  EXPECT_TRUE(LayoutRegistry::ClaimedTwice().empty());
  ASSERT_NE(LayoutRegistry::Find("ScoreBadge"), nullptr);
  EXPECT_EQ(LayoutRegistry::Find("Wiring"), nullptr) << "described for copies only: no file may name it";
  ASSERT_NE(ComponentDescriptions::Find(typeid(Wiring)), nullptr);

  // Registering under a name already in use replaces the whole entry. The new one lists just
  // "score", so "caption" can no longer be found.
  LayoutRegistry::Register<ScoreBadge>("ScoreBadge", {LayoutField("score", &ScoreBadge::score)});
  EXPECT_EQ(LayoutRegistry::Find("ScoreBadge")->FindProperty("caption"), nullptr) << "replaced";
  EXPECT_TRUE(LayoutRegistry::Unregister("ScoreBadge"));
  EXPECT_EQ(LayoutRegistry::Find("ScoreBadge"), nullptr);
  // Rebuilds the entry from the component's own description, which brings "caption" back. It also
  // leaves the shared registry usable for other tests that name ScoreBadge in a layout.
  LayoutRegistry::RegisterDescribed<ScoreBadge>("ScoreBadge");
  ASSERT_NE(LayoutRegistry::Find("ScoreBadge"), nullptr);
  EXPECT_NE(LayoutRegistry::Find("ScoreBadge")->FindProperty("caption"), nullptr);
}

}  // namespace
