/*
 * Checks the path from layout JSON to a live object tree: parsing yields a shared, read-only
 * Layout or null with an error, instantiating builds GameObjects from it, and the tests then
 * inspect the tree and the captured log. LayoutTest passes text straight to the parser and answers
 * sprite keys from a map, so it needs no files. LayoutAssets instead points the assets path at a
 * temporary folder, where a test writes its pictures, catalogue and layouts before loading. Both
 * fixtures change process-wide state (component registry, sprite resolver, assets path, default
 * catalogue, layout cache) and put it back or clear it in TearDown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutBinder.h"
#include "engine/ui/layout/LayoutInstance.h"
#include "engine/ui/loader/LayoutLoader.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A game-side component: registered by the test, it records what its hooks saw.
class Probe : public Behaviour<Probe> {
 public:
  int count = 0;
  std::vector<float> weights;
  Ref<GameObject> target;
  Ref<Image> image;
  // Stays at -1 until Awake runs, so a component that never woke can be told from one that woke
  // with a count of 0.
  int countAtAwake = -1;
  bool targetAtAwake = false;
  // Takes a snapshot instead of checking anything here: comparing it later with the layout's
  // values shows whether fields and references were filled before the hook ran.
  void Awake() override {
    countAtAwake = count;
    targetAtAwake = static_cast<bool>(target);
  }
  // A copied component still refers to the objects of its source. Remapping swaps each reference
  // for its counterpart in the copy; without it a cloned row's target would stay the label of the
  // template.
  void OnCloned(const CloneMap& map) override {
    target = map.Remap(target);
    image = map.Remap(image);
  }
};

// Builds the picture in memory, with the name serving both as texture and as sprite name, so tests
// can compare sprites by pointer without touching the disk.
std::shared_ptr<Sprite> MakeSprite(const std::string& name) {
  return Sprite::Create(std::make_shared<Texture>(4, 2, name), name);
}

class LayoutTest : public ::testing::Test {
 protected:
  // Probe has to be registered before a test parses anything, because an unregistered component
  // type fails the whole parse.
  void SetUp() override {
    LayoutRegistry::Register<Probe>("Probe", {LayoutField("count", &Probe::count), LayoutField("weights", &Probe::weights),
                                              LayoutField("target", &Probe::target), LayoutField("image", &Probe::image)});
    sprites["UI/Play"] = MakeSprite("play");
    LayoutResolver resolver;
    // Counts the request before looking the key up, so misses are counted as well. The lambda
    // captures the fixture, so it must not stay installed once the test object is gone.
    resolver.sprite = [this](const std::string& key) -> std::shared_ptr<Sprite> {
      ++spriteLookups[key];
      auto it = sprites.find(key);
      return it == sprites.end() ? nullptr : it->second;
    };
    previous = LayoutLoader::SetResolver(resolver);
  }
  void TearDown() override {
    // Puts back the resolver that SetUp replaced, which also drops the lambda holding this
    // fixture's pointer before its maps are destroyed.
    LayoutLoader::SetResolver(previous);
    LayoutRegistry::Unregister("Probe");
  }

  // The layout name is fixed here, so it is the 'Views/TestView' that the tests expect in error
  // texts and in LayoutInstance::LayoutName.
  std::shared_ptr<const Layout> Parse(const std::string& text, std::string* error = nullptr) {
    return LayoutLoader::Parse(text, "Views/TestView", error);
  }
  // A text that fails to parse gives null here, so tests assert the root before using it. The
  // Layout is released on return, while the tree built from it lives on.
  GameObject* Build(const std::string& text) {
    auto layout = Parse(text);
    return layout ? LayoutLoader::Instantiate(*layout) : nullptr;
  }

  // Declared first, so it is constructed before the other members and destroyed after them.
  Engine engine;
  LogCapture log;
  std::map<std::string, std::shared_ptr<Sprite>> sprites;
  std::map<std::string, int> spriteLookups;
  LayoutResolver previous;
};

// A root holding `objects` (a JSON list of child objects).
std::string Wrap(const std::string& objects) {
  // Error texts include the root in an object's path, while Find and "ref" start below it: an
  // object A passed in here is 'Root/A' in a message but "A" in a reference.
  return R"({"version": 1, "root": {"name": "Root", "children": [)" + objects + "]}}";
}

// Shared by three tests, so a change here can affect all of them. Some oddities are deliberate:
// the slider lists its value ahead of its range, and the image carries the unknown member "type_".
const char* kScreen = R"({
  "version": 1,
  "root": {
    "name": "TestView", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
    "components": [{"type": "CanvasGroup", "alpha": 0.5, "interactable": false}],
    "children": [
      {"name": "Top", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 200],
       "children": [
         {"name": "Title", "anchoredPosition": [10, -20], "scale": 2, "rotation": 15,
          "components": [{"type": "Text", "text": "Hello", "fontSize": 48, "alignment": "MiddleCenter",
                          "color": "#FF000080"}]}]},
      {"name": "Hidden", "active": false},
      {"name": "Play", "sizeDelta": [300, 120], "scale": [1, 0.5],
       "components": [
         {"type": "Image", "sprite": "UI/Play", "imageType": "Filled", "type_": 1, "color": [0, 1, 0], "fillAmount": 0.25},
         {"type": "Button", "interactable": false, "transition": "None", "targetGraphic": {"ref": "Play"},
          "colors": {"pressedColor": "#000000FF", "fadeDuration": 0.5}},
         {"type": "Probe", "count": 7, "weights": [0.5, 1.5], "target": {"ref": "Top/Title"},
          "image": {"ref": "Play"}}]},
      {"name": "Volume",
       "components": [{"type": "Slider", "value": 8, "minValue": 2, "maxValue": 10, "wholeNumbers": true}]}
    ]}})";

}  // namespace

TEST_F(LayoutTest, InstantiatesTheTreeItDescribes) {
  GameObject* root = Build(kScreen);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "TestView");
  std::vector<std::string> names;
  // Children are compared as an ordered list, so this also fixes that siblings keep the order of
  // the file.
  for (GameObject* child : root->Children()) names.push_back(child->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Top", "Hidden", "Play", "Volume"}));
  EXPECT_TRUE(root->ActiveInHierarchy());
  EXPECT_FALSE(root->Find("Hidden")->ActiveSelf());

  auto* top = root->Find("Top")->GetComponent<RectTransform>();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->anchorMin, Vector2(0, 1));
  EXPECT_EQ(top->pivot, Vector2(0.5f, 1));
  EXPECT_EQ(top->sizeDelta, Vector2(0, 200));
  auto* title = RectTransform::Of(root->Find("Top/Title"));
  EXPECT_EQ(title->anchoredPosition, Vector2(10, -20));
  // A single number scales all three axes, so "scale": 2 becomes (2, 2, 2). The two-element form
  // used by Play sets x and y and leaves z at 1.
  EXPECT_EQ(title->localScale, Vector3(2, 2, 2));
  EXPECT_FLOAT_EQ(title->localEulerZ, 15);
  EXPECT_EQ(RectTransform::Of(root->Find("Play"))->localScale, Vector3(1, 0.5f, 1));
  // Fields the file leaves out keep the engine's defaults.
  EXPECT_EQ(title->sizeDelta, Vector2(100, 100));

  auto* group = root->GetComponent<CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  EXPECT_FALSE(group->interactable);
  auto* text = root->Find("Top/Title")->GetComponent<Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Hello");
  EXPECT_EQ(text->fontSize, 48);
  EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
  // The last two hex digits are the alpha: 0x80 is 128 of 255, roughly half opaque.
  EXPECT_EQ(text->color, Color::FromRgba8(255, 0, 0, 128));

  auto* image = root->Find("Play")->GetComponent<Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->sprite, sprites["UI/Play"]);
  // The file gives three components, [0, 1, 0], and the missing alpha becomes 1.
  EXPECT_EQ(image->color, Color(0, 1, 0, 1));
  EXPECT_EQ(image->type, Image::Type::Filled);
  EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);
  auto* button = root->Find("Play")->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->Interactable());
  EXPECT_EQ(button->transition, Selectable::Transition::None);
  EXPECT_EQ(button->colors.pressedColor, Color::Black());
  EXPECT_FLOAT_EQ(button->colors.fadeDuration, 0.5f);
  // The "colors" object names just pressedColor and fadeDuration. A member it leaves out must keep
  // the value of a default ColorBlock rather than be zeroed.
  EXPECT_EQ(button->colors.normalColor, ColorBlock().normalColor);

  // Declaration order, not file order: the range is set before the value, which is not clamped to 0..1.
  auto* slider = root->Find("Volume")->GetComponent<Slider>();
  ASSERT_NE(slider, nullptr);
  EXPECT_FLOAT_EQ(slider->Value(), 8);
  EXPECT_FLOAT_EQ(slider->MinValue(), 2);

  // The unknown property was skipped with a warning naming where it was.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "object 'TestView/Play'"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'type_'"));
}

TEST_F(LayoutTest, GameTypesAreSetAndReferencedBeforeTheirHooksRun) {
  GameObject* root = Build(kScreen);
  ASSERT_NE(root, nullptr);
  auto* probe = root->Find("Play")->GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->count, 7);
  EXPECT_EQ(probe->weights, (std::vector<float>{0.5f, 1.5f}));
  // The snapshot taken in Awake must equal the file's value. A loader that woke components before
  // setting their fields would leave 0 here, although probe->count would still end up as 7.
  EXPECT_EQ(probe->countAtAwake, 7);
  EXPECT_TRUE(probe->targetAtAwake);
  EXPECT_EQ(probe->target.Get(), root->Find("Top/Title"));
  // The same kind of "ref" path serves both field types: a GameObject field takes the object
  // itself, a component field takes the component of its type on that object.
  EXPECT_EQ(probe->image.Get(), root->Find("Play")->GetComponent<Image>());
  EXPECT_EQ(root->Find("Play")->GetComponent<Button>()->targetGraphic.Get(), probe->image.Get());
}

TEST_F(LayoutTest, ReferencesResolveForwardAndFailByName) {
  // A reference to a later sibling works: references are resolved once the tree is built.
  GameObject* root = Build(Wrap(R"(
      {"name": "A", "components": [{"type": "Probe", "target": {"ref": "B/Leaf"}, "image": {"ref": "B/Leaf"}}]},
      {"name": "B", "children": [{"name": "Leaf"}]})"));
  ASSERT_NE(root, nullptr);
  auto* probe = root->Find("A")->GetComponent<Probe>();
  EXPECT_EQ(probe->target.Get(), root->Find("B/Leaf"));
  // The object exists but has no Image: the field stays empty and the error names the place.
  EXPECT_TRUE(probe->image.IsEmpty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "object 'Root/A', property Probe.image"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'B/Leaf' has no Image"));

  std::string error;
  // A path that leads to no object is found while parsing and refuses the whole layout. That
  // differs from the case above, where the object exists but lacks the component: there the tree
  // is still built and just the field stays empty.
  EXPECT_EQ(Parse(Wrap(R"({"name": "A", "components": [{"type": "Probe", "target": {"ref": "B/Nope"}}]},
                          {"name": "B"})"),
                  &error),
            nullptr);
  EXPECT_NE(error.find("object 'Root/A', property Probe.target: no object at 'B/Nope'"), std::string::npos) << error;
}

TEST_F(LayoutTest, TemplatesStayInactiveAndCloneByName) {
  GameObject* root = Build(Wrap(R"(
      {"name": "List", "children": [
        {"name": "Row", "template": true, "sizeDelta": [400, 80],
         "components": [{"type": "Probe", "count": 3, "target": {"ref": "List/Row/Label"}}],
         "children": [{"name": "Label", "components": [{"type": "Text", "text": "row"}]}]}]})"));
  ASSERT_NE(root, nullptr);
  GameObject* original = root->Find("List/Row");
  EXPECT_FALSE(original->ActiveSelf());
  EXPECT_EQ(original->GetComponent<Probe>()->countAtAwake, -1);  // a template never wakes

  auto* instance = LayoutInstance::Of(root->Find("List"));
  // The LayoutInstance is reached from the List object below the root, not just from the root.
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->LayoutName(), "Views/TestView");
  EXPECT_EQ(instance->TemplateNames(), (std::vector<std::string>{"Row"}));
  GameObject* row = instance->CloneTemplate("Row");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->ActiveInHierarchy());
  EXPECT_EQ(row->Parent(), root->Find("List"));
  EXPECT_EQ(RectTransform::Of(row)->sizeDelta, Vector2(400, 80));
  auto* probe = row->GetComponent<Probe>();
  EXPECT_EQ(probe->countAtAwake, 3);
  // The file's reference is "List/Row/Label", the label inside the template. In the clone it has
  // to lead to the clone's own label, which depends on Probe::OnCloned remapping it.
  EXPECT_EQ(probe->target.Get(), row->Find("Label"));
  EXPECT_EQ(row->Find("Label")->GetComponent<Text>()->text, "row");

  // A copy of the whole tree clones from its own templates.
  GameObject* copy = Instantiate(root);
  // Templates must be remapped too when the tree is copied. Otherwise the copy would keep handing
  // out rows made from the first tree, and would depend on that tree staying alive.
  GameObject* copiedTemplate = LayoutInstance::Of(copy)->Template("Row");
  EXPECT_EQ(copiedTemplate, copy->Find("List/Row"));

  EXPECT_EQ(instance->CloneTemplate("Missing"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "layout 'Views/TestView': no template named 'Missing'"));

  std::string error;
  // CloneTemplate takes a bare name with no path, so template names have to be unique in the whole
  // layout. The two T objects here have different parents and still clash.
  EXPECT_EQ(Parse(Wrap(R"({"name": "T", "template": true}, {"name": "X", "children": [{"name": "T", "template": true}]})"),
                  &error),
            nullptr);
  EXPECT_NE(error.find("a second template named 'T'"), std::string::npos) << error;
}

TEST_F(LayoutTest, BindingFillsFieldsAndNamesWhatIsMissing) {
  GameObject* root = Build(kScreen);
  ASSERT_NE(root, nullptr);
  Ref<Text> title;
  Image* playImage = nullptr;
  Ref<GameObject> hidden;
  Ref<RectTransform> panel;
  LayoutBinder bind(root, "TestView");
  // The macro passes on the variable's own name as well as the path, which is how errors further
  // down come to read 'TestView.subtitle'. Renaming a bound variable therefore changes the
  // message.
  SPOTDIFF_BIND(bind, title, "Top/Title");
  // A plain pointer can be bound just like a Ref, and in both cases the declared type decides
  // which component is looked for.
  SPOTDIFF_BIND(bind, playImage, "Play");
  SPOTDIFF_BIND(bind, hidden, "Hidden");
  // Neither candidate name exists in this layout. An optional binding then leaves its field empty
  // without recording an error, so Ok() stays true below.
  bind.BindOptional(panel, "Panel", "PanelAnimRoot");
  EXPECT_TRUE(bind.Ok());
  EXPECT_EQ(title.Get(), root->Find("Top/Title")->GetComponent<Text>());
  EXPECT_EQ(playImage, root->Find("Play")->GetComponent<Image>());
  EXPECT_EQ(hidden.Get(), root->Find("Hidden"));
  EXPECT_TRUE(panel.IsEmpty());

  Ref<Text> subtitle;
  Ref<Button> titleButton;
  LayoutBinder failing(root, "TestView");
  SPOTDIFF_BIND(failing, subtitle, "Top/Subtitle");
  SPOTDIFF_BIND(failing, titleButton, "Top/Title");
  EXPECT_FALSE(failing.Ok());
  // This has to be an ASSERT, since the checks after it index the list. Two entries also show that
  // binding goes on after the first failure and reports problems in the order of the calls.
  ASSERT_EQ(failing.Errors().size(), 2u);
  EXPECT_NE(failing.Errors()[0].find("layout 'Views/TestView': TestView.subtitle"), std::string::npos);
  EXPECT_NE(failing.Errors()[0].find("no object 'Subtitle' under 'TestView/Top'"), std::string::npos)
      << failing.Errors()[0];
  EXPECT_NE(failing.Errors()[1].find("TestView.titleButton"), std::string::npos);
  EXPECT_NE(failing.Errors()[1].find("has no Button"), std::string::npos) << failing.Errors()[1];
  EXPECT_TRUE(log.Contains(LogLevel::Error, "TestView.subtitle"));
}

TEST_F(LayoutTest, BadInputFailsTheLoadNamingThePlace) {
  struct Case {
    std::string text;
    std::vector<std::string> expected;  // fragments of the error
  };
  // The expected texts are fragments, not whole messages, so wording around them may change as
  // long as the place and the reason are still named. Positions count from 0: "element 1" is the
  // "x" in [1, "x"], and children[1] is the second child, identified by position because it has no
  // name.
  const std::vector<Case> cases = {
      {"{\"version\": 1, \"root\": ", {"layout 'Views/TestView'", "not valid JSON"}},
      {R"({"root": {"name": "Root"}})", {"\"version\": 1"}},
      {R"({"version": 1, "root": {"name": "Root", "components": [{"type": "Gizmo"}]}})",
       {"object 'Root'", "unknown component type 'Gizmo'"}},
      {Wrap(R"({"name": "A", "components": [{"type": "Image", "color": "#GG0000"}]})"),
       {"object 'Root/A'", "Image.color", "expected a colour"}},
      {Wrap(R"({"name": "A", "components": [{"type": "Image", "imageType": "Round"}]})"),
       {"object 'Root/A'", "Image.imageType", "expected one of Simple, Sliced, Tiled, Filled"}},
      {Wrap(R"({"name": "A", "components": [{"type": "Text", "fontSize": 1e12}]})"), {"Text.fontSize", "range"}},
      {Wrap(R"({"name": "A", "components": [{"type": "Text", "fontSize": 1.5}]})"), {"Text.fontSize", "whole number"}},
      {Wrap(R"({"name": "A", "components": [{"type": "Button", "colors": {"tint": "#FFFFFF"}}]})"),
       {"Button.colors", "no member 'tint'"}},
      {Wrap(R"({"name": "A", "components": [{"type": "Probe", "weights": [1, "x"]}]})"),
       {"Probe.weights", "element 1", "expected a number"}},
      {Wrap(R"({"name": "A", "anchorMin": [0]})"), {"object 'Root/A'", "anchorMin", "expected 2 elements"}},
      {Wrap(R"({"name": "A", "active": "yes"})"), {"object 'Root/A'", "active", "expected true or false"}},
      {Wrap(R"({"name": "A/B"})"), {"without '/'"}},
      {Wrap(R"({"name": "A"}, {"active": true})"), {"object 'Root/children[1]'", "\"name\""}},
      {R"({"version": 1, "root": {"name": "Root", "template": true}})", {"the root cannot be a template"}},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Parse(c.text, &error), nullptr) << c.text;
    for (const auto& fragment : c.expected) EXPECT_NE(error.find(fragment), std::string::npos) << fragment << " in: " << error;
    // The text returned to the caller must also appear in the log, so a failure is visible even
    // where no error string is passed, as in Build.
    EXPECT_TRUE(log.Contains(LogLevel::Error, error)) << error;
  }
}

TEST_F(LayoutTest, HostileInputIsBounded) {
  // Makes `levels` objects inside one another with a leaf in the innermost. With the limit at 64,
  // nested(64) is accepted although its leaf is the 65th object on the path, because the root
  // counts as level 0; nested(65) is one level too deep.
  auto nested = [](int levels) {
    std::string text = R"({"version": 1, "root": )";
    for (int i = 0; i < levels; ++i) text += R"({"name": "n", "children": [)";
    text += R"({"name": "leaf"})";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "}";
  };
  std::string error;
  EXPECT_NE(Parse(nested(Layout::kMaxDepth)), nullptr);
  EXPECT_EQ(Parse(nested(Layout::kMaxDepth + 1), &error), nullptr);
  EXPECT_NE(error.find("deeper than 64 levels"), std::string::npos) << error;
  // Far deeper input is refused before the JSON parser recurses into it.
  EXPECT_EQ(Parse(nested(100000), &error), nullptr);
  EXPECT_NE(error.find("nests deeper than"), std::string::npos) << error;

  std::string many;
  // The comma goes before every element but the first. The list holds exactly the permitted number
  // of objects, and the root added by Wrap takes the total to 10001, one over.
  for (std::size_t i = 0; i < Layout::kMaxObjects; ++i) many += std::string(i ? "," : "") + R"({"name": "o"})";
  EXPECT_EQ(Parse(Wrap(many), &error), nullptr);
  EXPECT_NE(error.find("more than 10000 objects"), std::string::npos) << error;

  std::string components;
  // The <= is intended: it makes 65 components where 64 are allowed.
  for (std::size_t i = 0; i <= Layout::kMaxComponentsPerObject; ++i)
    components += std::string(i ? "," : "") + R"({"type": "Probe"})";
  EXPECT_EQ(Parse(Wrap(R"({"name": "A", "components": [)" + components + "]}"), &error), nullptr);
  EXPECT_NE(error.find("more than 64 components"), std::string::npos) << error;

  // Unknown members are skipped, but a flood of them is not a flood of log lines.
  std::string unknown;
  for (int i = 0; i < 1000; ++i) unknown += ",\"extra" + std::to_string(i) + "\": 1";
  auto tolerated = Parse(Wrap(R"({"name": "A")" + unknown + "}"));
  ASSERT_NE(tolerated, nullptr);
  // 1000 unknown members must leave at most 51 entries, both in the list the Layout keeps and
  // among the log lines containing "skipped".
  EXPECT_LE(tolerated->Warnings().size(), 51u);
  EXPECT_LE(log.Count("skipped"), 51);

  // Blank text would be refused as JSON anyway, so the message is checked too: it shows that the
  // size limit is what stopped it.
  EXPECT_EQ(Parse(std::string(Layout::kMaxBytes + 1, ' '), &error), nullptr);
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

TEST_F(LayoutTest, AMissingSpriteIsLoggedAndLeftEmpty) {
  GameObject* root = Build(Wrap(R"({"name": "A", "components": [{"type": "Image", "sprite": "UI/Gone"}]},
                                   {"name": "B", "components": [{"type": "Image", "sprite": "UI/Gone"}]})"));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Find("A")->GetComponent<Image>()->sprite, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "object 'Root/A', property Image.sprite: no sprite 'UI/Gone'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "object 'Root/B', property Image.sprite: no sprite 'UI/Gone'"));
  // Both images report their own error, yet the resolver is asked a single time. A miss therefore
  // has to be remembered during the build just like a hit.
  EXPECT_EQ(spriteLookups["UI/Gone"], 1);  // asked once per instantiation
}

// Layout files through the asset catalogue, and the default resolver against the packaged folder.
class LayoutAssets : public ::testing::Test {
 protected:
  // The new path is set before the catalogue and the layout cache are cleared, so that whatever is
  // loaded next comes from this test's folder and not from an earlier test.
  void SetUp() override {
    previousAssets = Paths::AssetsPath();
    Paths::SetAssetsPath(assets.Path());
    AssetCatalogue::ResetDefault();
    LayoutLoader::ClearCache();
  }
  void TearDown() override {
    Paths::SetAssetsPath(previousAssets);
    AssetCatalogue::ResetDefault();
    LayoutLoader::ClearCache();
  }
  // A failed ASSERT returns from this helper alone. The test is marked as failed but carries on
  // with its next statement.
  void Write(const fs::path& relative, const std::string& text) {
    ASSERT_TRUE(FileSystem::WriteFileAtomic(assets / relative, text));
  }

  Engine engine;
  LogCapture log;
  TempDir assets{"spotdiff-layout-assets"};
  TempDir outside{"spotdiff-layout-outside"};
  fs::path previousAssets;
};

TEST_F(LayoutAssets, LoadsThroughTheCatalogueAndResolvesPackagedSprites) {
  for (const fs::path& folder : {assets / "Sprites", assets / "Textures"}) ASSERT_TRUE(FileSystem::CreateDirectories(folder));
  ASSERT_TRUE(ImageCodec::SavePng(Texture(3, 2), assets / "Sprites/coin.png"));
  ASSERT_TRUE(ImageCodec::SavePng(Texture(5, 5), assets / "Textures/frame.png"));
  ASSERT_TRUE(ImageCodec::SavePng(Texture(7, 7), outside / "secret.png"));
  // A relative path that climbs out of the assets folder to a picture that does exist, so a null
  // sprite below cannot be put down to a missing file. The generic form uses forward slashes,
  // which need no escaping inside the JSON text.
  const std::string escape = fs::relative(outside / "secret.png", assets.Path()).generic_string();
  Write("catalogue.json", R"({"entries": [
      {"key": "Views/CoinView", "path": "Views/CoinView.layout", "type": "layout"},
      {"key": "Icons/Coin", "path": "Sprites/coin.png", "type": "sprite"}]})");
  Write("Views/CoinView.layout", R"({"version": 1, "root": {"name": "CoinView", "children": [
      {"name": "ByKey", "components": [{"type": "Image", "sprite": "Icons/Coin"}]},
      {"name": "ByPath", "components": [{"type": "Image", "sprite": "Textures/frame.png"}]},
      {"name": "Escape", "components": [{"type": "Image", "sprite": ")" + escape + R"("}]}]}})");

  std::shared_ptr<const Layout> layout = LayoutLoader::Load("Views/CoinView");
  ASSERT_NE(layout, nullptr);
  // Compares pointers, not contents: the second load must return the very same Layout.
  EXPECT_EQ(LayoutLoader::Load("Views/CoinView"), layout);  // cached
  GameObject* root = LayoutLoader::Instantiate(*layout);
  ASSERT_NE(root, nullptr);
  auto sprite = [&](const char* path) { return root->Find(path)->GetComponent<Image>()->sprite; };
  ASSERT_NE(sprite("ByKey"), nullptr);
  // The pictures differ in size (3 x 2, 5 x 5 and 7 x 7), so the size alone tells which file a
  // sprite came from.
  EXPECT_EQ(sprite("ByKey")->Size(), Vector2(3, 2));
  ASSERT_NE(sprite("ByPath"), nullptr);
  EXPECT_EQ(sprite("ByPath")->Size(), Vector2(5, 5));
  EXPECT_EQ(sprite("Escape"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "object 'CoinView/Escape', property Image.sprite: no sprite"));

  // The same file as an object template: built once, inactive, copied on demand.
  auto prefab = AssetCatalogue::Default().LoadAsset<PrefabAsset>("Views/CoinView");
  ASSERT_NE(prefab, nullptr);
  ASSERT_NE(prefab->Template(), nullptr);
  // The object held by the asset must stay inactive so that it takes no part in the scene; the
  // copy made from it below is switched on.
  EXPECT_FALSE(prefab->Template()->ActiveInHierarchy());
  GameObject* copy = prefab->Instantiate();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->ActiveInHierarchy());
  EXPECT_NE(copy->Find("ByKey")->GetComponent<Image>()->sprite, nullptr);
  EXPECT_EQ(LayoutInstance::Of(copy)->LayoutName(), "Views/CoinView");

  std::string error;
  EXPECT_EQ(LayoutLoader::Load("Views/Absent", &error), nullptr);
  EXPECT_NE(error.find("Views/Absent"), std::string::npos) << error;
}

TEST_F(LayoutAssets, SmallSpritesAreDecodedOncePerCatalogue) {
  ASSERT_TRUE(FileSystem::CreateDirectories(assets / "UI"));
  ASSERT_TRUE(ImageCodec::SavePng(Texture(4, 4), assets / "UI/white.png"));
  ASSERT_TRUE(ImageCodec::SavePng(Texture(3, 3), assets / "UI/dot.png"));
  ASSERT_TRUE(ImageCodec::SavePng(Texture(200, 200), assets / "UI/backdrop.png"));
  Write("catalogue.json", R"({"entries": [{"key": "UI/White", "path": "UI/white.png", "type": "sprite"}]})");
  const std::string text = R"({"version": 1, "root": {"name": "Screen", "children": [
      {"name": "Key", "components": [{"type": "Image", "sprite": "UI/White"}]},
      {"name": "Path", "components": [{"type": "Image", "sprite": "UI/dot.png"}]},
      {"name": "Big", "components": [{"type": "Image", "sprite": "UI/backdrop.png"}]}]}})";
  auto layout = LayoutLoader::Parse(text, "Screen");
  ASSERT_NE(layout, nullptr);
  // Builds the tree afresh from the same parsed layout and returns its sprites by object name. If
  // the build fails the map is empty, and looking up a name then gives null.
  auto build = [&] {
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    GameObject* root = LayoutLoader::Instantiate(*layout);
    if (!root) return sprites;
    for (const char* name : {"Key", "Path", "Big"}) sprites[name] = root->Find(name)->GetComponent<Image>()->sprite;
    return sprites;
  };
  auto first = build();
  auto second = build();
  for (const char* name : {"Key", "Path", "Big"}) ASSERT_NE(second[name], nullptr) << name;
  // Equal pointers mean the second build reused the decoded picture. The map `first` keeps its
  // sprites alive, so a newly made sprite cannot land on the same address and pass for the old
  // one.
  EXPECT_EQ(second["Key"], first["Key"]);
  EXPECT_EQ(second["Path"], first["Path"]);
  EXPECT_NE(second["Big"], first["Big"]);  // a large picture is not held beyond its screens

  // A new catalogue reads its files again.
  ASSERT_TRUE(ImageCodec::SavePng(Texture(6, 6), assets / "UI/white.png"));
  // Needed for the new picture to be seen: without the reset, the cached 4 x 4 sprite would be
  // handed out again. The parsed layout can stay, as it holds sprite keys and not the sprites.
  AssetCatalogue::ResetDefault();
  auto third = build();
  ASSERT_NE(third["Key"], nullptr);
  EXPECT_EQ(third["Key"]->Size(), Vector2(6, 6));
  // dot.png was not rewritten, so its size would prove nothing; a different pointer shows that it
  // was decoded again.
  EXPECT_NE(third["Path"], first["Path"]);
}

TEST_F(LayoutAssets, CatalogueSpritesAreFetchedAheadAndNoReferenceOutlivesTheBuild) {
  ASSERT_TRUE(FileSystem::CreateDirectories(assets / "Icons"));
  for (const char* name : {"a", "b", "c"})
    ASSERT_TRUE(ImageCodec::SavePng(Texture(200, 130), assets / "Icons" / (std::string(name) + ".png")));
  Write("catalogue.json", R"({"entries": [
      {"key": "Icons/A", "path": "Icons/a.png", "type": "sprite"},
      {"key": "Icons/B", "path": "Icons/b.png", "type": "sprite"},
      {"key": "Icons/C", "path": "Icons/c.png", "type": "sprite"},
      {"key": "Icons/Gone", "path": "Icons/gone.png", "type": "sprite"}]})");
  auto layout = LayoutLoader::Parse(R"({"version": 1, "root": {"name": "Screen", "children": [
      {"name": "A", "components": [{"type": "Image", "sprite": "Icons/A"}]},
      {"name": "B", "components": [{"type": "Image", "sprite": "Icons/B"}]},
      {"name": "A2", "components": [{"type": "Image", "sprite": "Icons/A"}]},
      {"name": "Gone", "components": [{"type": "Image", "sprite": "Icons/Gone"}]},
      {"name": "C", "components": [{"type": "Image", "sprite": "Icons/C"}]}]}})", "Screen");
  ASSERT_NE(layout, nullptr);
  // Keys are listed in order of first use and without repeats. A2 asks for Icons/A again and adds
  // nothing, and Icons/Gone is listed because parsing does not check that the file is there.
  EXPECT_EQ(layout->SpriteKeys(), (std::vector<std::string>{"Icons/A", "Icons/B", "Icons/Gone", "Icons/C"}));

  GameObject* root = LayoutLoader::Instantiate(*layout);
  ASSERT_NE(root, nullptr);
  for (const char* name : {"A", "B", "A2", "C"}) {
    auto sprite = root->Find(name)->GetComponent<Image>()->sprite;
    ASSERT_NE(sprite, nullptr) << name;
    EXPECT_EQ(sprite->Size(), Vector2(200, 130)) << name;
  }
  EXPECT_EQ(root->Find("Gone")->GetComponent<Image>()->sprite, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "object 'Screen/Gone', property Image.sprite: no sprite 'Icons/Gone'"));
  // The images still hold their sprites here, yet the catalogue counts no users. Any reference
  // taken during the build must be given back, including for the key whose file is missing.
  for (const char* key : {"Icons/A", "Icons/B", "Icons/C", "Icons/Gone"})
    EXPECT_EQ(AssetCatalogue::Default().ReferenceCount(key), 0) << key;
}

TEST_F(LayoutAssets, ABrokenFileFailsTheLoadAndIsNotCached) {
  Write("catalogue.json", R"({"entries": [{"key": "Views/Broken", "path": "Views/Broken.layout", "type": "layout"}]})");
  Write("Views/Broken.layout", Wrap(R"({"name": "A", "components": [{"type": "Gizmo"}]})"));
  std::string error;
  EXPECT_EQ(LayoutLoader::Load("Views/Broken", &error), nullptr);
  EXPECT_NE(error.find("layout 'Views/Broken': object 'Root/A'"), std::string::npos) << error;
  EXPECT_NE(error.find("unknown component type 'Gizmo'"), std::string::npos) << error;
  // The message gives the file's path as well as the key, since the catalogue is free to map a key
  // to a path that looks quite different.
  EXPECT_NE(error.find("file 'Views/Broken.layout'"), std::string::npos) << error;
  EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown component type 'Gizmo'"));

  // The file is repaired without resetting the catalogue or clearing the layout cache, so this
  // load succeeds only if the earlier failure was not remembered and the file is read again.
  Write("Views/Broken.layout", Wrap(R"({"name": "A", "components": [{"type": "Image"}]})"));
  EXPECT_NE(LayoutLoader::Load("Views/Broken"), nullptr);
}
