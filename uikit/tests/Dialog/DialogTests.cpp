// [Dialog] the declarative dialog: records over their templates, the section stack and its gaps,
// the operation area's height, fitting to the safe area, right-to-left, and its show and close on
// the frame clock.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/ui/RectTransform.h"
#include "uikit/Dialog/DialogBuilders.h"
#include "uikit/Dialog/DialogPresets.h"
#include "uikit/Root/MavoUIProp.h"
#include "uikit/tests/KitFixture.h"

namespace mavo::ui {
namespace {

// Builds dialogs under a phone-sized parent. The presets are shared by the whole process, so tests
// go through Own or Clone where they need a record to change.
class DialogTest : public testing::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    parent = engine::RectTransform::Of(engine::GameObject::Create("parent"));
    parent->sizeDelta = {1080, 2340};
  }
  void TearDown() override {
    // The direction flag is process-wide; left on, it would mirror the dialogs of later tests.
    MavoUIProp::Instance().SetIsRtl(false);
    KitTest::TearDown();
  }
  UIDialog* Build(PropsRef<DialogPropsCustomized> props) { return DialogBuilder(parent, std::move(props)).GetDialog(); }
  // A customized copy of a preset, so a test never edits the process-wide record.
  static PropsRef<DialogPropsCustomized> Own(const PropsRef<DialogPropsCustomized>& preset) {
    auto own = std::make_shared<DialogPropsCustomized>();
    // The copy's own fields stay empty and the preset is merely referenced, so the build takes
    // whatever the test doesn't set from the preset.
    own->Template = preset;
    return own;
  }
  static float Y(engine::RectTransform* rect) { return rect->anchoredPosition.y; }
  engine::RectTransform* parent = nullptr;
};

// The build clones the caller's record and merges the preset into the clone. The preset stays as
// it was, but the caller's part text does get filled, because Clone shares that one record.
TEST_F(DialogTest, BuilderOverAPresetOverridesOnlyWhatWasSetAndLeavesThePresetAlone) {
  // A copy of the string, so an edit to the preset would show up in the comparison at the end.
  const std::string presetTitle = DialogPreset2::Props()->Title->TextAreaProps->Text;
  auto custom = DialogPropsBuilder(DialogPreset2::Props()).SetTitle("Hello").SetPrimaryButtonText("Go").Build();
  UIDialog* dialog = Build(custom);
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->Title(), nullptr);
  EXPECT_EQ(dialog->Title()->TextArea()->text->text, "Hello");
  EXPECT_NE(dialog->Desc(), nullptr) << "the preset's description stays";
  UIButton* button = dialog->Operations()->PrimaryButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(dialog->Operations()->SecondaryButton(), nullptr);
  engine::Text* label = button->FirstButtonPart()->text.Get();
  EXPECT_EQ(label->text, "Go");
  // The caller set just the caption; size, colour and the button's 840 x 188 come from the preset.
  EXPECT_EQ(label->fontSize, 80);
  EXPECT_EQ(label->color, (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(button->rectTransform->Size(), (engine::Vector2{840, 188}));

  EXPECT_EQ(DialogPreset2::Props()->Title->TextAreaProps->Text, presetTitle);
  EXPECT_EQ(DialogPreset2::Props()->Operation->PrimaryButton->FirstPart->Text->Text, "Button");
  // The clone shared the caller's part text, and the merge filled it from the template.
  const TextProps& customText = *custom->Operation->PrimaryButton->FirstPart->Text;
  EXPECT_EQ(customText.FontSize, 80);
  EXPECT_EQ(customText.FontPath, "mavo_ui/font/Libre_Franklin/static/LibreFranklin-Medium");
  EXPECT_EQ(customText.Width, 840);
  // The width went into the clone. Of the caller's button, just the shared part text was filled.
  EXPECT_EQ(custom->Operation->PrimaryButton->Width, 0) << "the caller's other fields stay empty";

  engine::LogCapture log;
  button->button->onClick.Invoke();
  EXPECT_TRUE(log.Contains("OnOkHandler")) << "the preset's handler";
}

TEST_F(DialogTest, RecordWithoutTemplateIsUsedItselfAndWithATemplateACloneIs) {
  // Handlers are read from the built record at click time, which tells which record was built.
  auto plain = std::make_shared<DialogPropsCustomized>();
  // Copies the DialogProps part alone, which leaves Template unset, so the build takes this record
  // as it is.
  static_cast<DialogProps&>(*plain) = *DialogPreset3::Props()->Clone();
  UIDialog* direct = Build(plain);
  int runs = 0;
  // Replaced after the build. It runs on the click, which proves the dialog holds this same
  // record.
  plain->Operation->PrimaryButton->ButtonHandler = [&] { ++runs; };
  direct->Operations()->PrimaryButton()->button->onClick.Invoke();
  EXPECT_EQ(runs, 1);

  auto templated = DialogPropsBuilder(DialogPreset3::Props()->Clone()).SetPrimaryButtonText("Go").Build();
  UIDialog* merged = Build(templated);
  // Too late to matter: the dialog holds the clone made during the build. Had it used this record,
  // runs would be 11 and not 1.
  templated->Operation->PrimaryButton->ButtonHandler = [&] { runs += 10; };
  engine::LogCapture log;
  merged->Operations()->PrimaryButton()->button->onClick.Invoke();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(log.Contains("OK")) << "the template's handler, merged into the clone";
}

// Sections are stacked and their heights added up. A top margin becomes a gap object of its own,
// so 480 + 48 gives 528, and a margin of 0 makes no object.
TEST_F(DialogTest, SectionGapsAddToTheDialogHeightAndZeroMarginsAddNone) {
  auto record = std::make_shared<DialogPropsCustomized>();
  record->PrefabPath = "mavo_ui/dialog/prefab/mavo_dialog";
  auto content = [](float marginTop) {
    auto c = std::make_shared<DialogContentProps>();
    c->PrefabPath = "mavo_ui/dialog/item/mavo_dialog_content";
    c->Width = 984;
    c->Height = 480;
    c->MarginTop = marginTop;
    return c;
  };
  record->Content = content(0);
  UIDialog* bare = Build(record);
  EXPECT_EQ(bare->CalculatedHeight(), 480);
  EXPECT_EQ(bare->nodeRect->GetGameObject()->ChildCount(), 1);
  // The record is reused, but the content is a new object, so the dialog built first keeps the
  // content it was given.
  record->Content = content(48);
  UIDialog* spaced = Build(record);
  EXPECT_EQ(spaced->CalculatedHeight(), 528);
  EXPECT_EQ(spaced->nodeRect->GetGameObject()->Children()[0]->Name(), "vertical_gap");
}

// Side by side the area is as high as the primary button. Stacked it adds both buttons and the
// gap: 188 + 40 + 164 = 392, or 188 + 72 + 75 = 335.
TEST_F(DialogTest, OperationAreaHeightFollowsItsStyle) {
  struct Case {
    // Points at the shared preset itself; Own wraps it before the build.
    const PropsRef<DialogPropsCustomized>* preset;
    float expected;
  } cases[] = {
      {&DialogPreset3::Props(), 188},            // side by side: the primary's height
      {&DialogPreset6::Props(), 188 + 40 + 164},  // stacked: both buttons and the gap between
      {&DialogPreset4::Props(), 188 + 72 + 75},
  };
  for (const Case& c : cases) {
    UIDialog* dialog = Build(Own(*c.preset));
    UIDialogOperation* op = dialog->Operations();
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->rectTransform->Size().y, c.expected);
  }
  auto single = Own(DialogPreset2::Props());
  single->Operation = std::make_shared<DialogOperationProps>();
  // Cloned so that the merge during the build can't write into preset 4's own button.
  single->Operation->SecondaryButton = DialogPreset4::Props()->Operation->SecondaryButton->Clone();
  UIDialog* dialog = Build(single);
  EXPECT_NE(dialog->Operations()->SecondaryButton(), nullptr);
  EXPECT_EQ(dialog->Operations()->rectTransform->Size().y, 188) << "a single-button area keeps the primary's height";
}

// The panel shrinks when the safe area, less 96 in width or 128 in height, is smaller than the
// panel. It isn't enlarged to fill the space.
TEST_F(DialogTest, PanelFitsTheSafeAreaWithItsMargins) {
  // Phone 1080 x 2340: design factor 1. Preset 1 stacks a tall panel; preset 3 a short one.
  auto scaleOf = [&](engine::SafeAreaRect safe, const PropsRef<DialogPropsCustomized>& record) {
    // The fit is worked out during the build, so the safe area has to be in place before it.
    engine::DeviceInfo::Instance().SetSafeArea(safe);
    UIDialog* dialog = Build(record);
    return std::pair{dialog->rootRect->localScale.x, dialog->nodeRect->Size()};
  };
  auto full = scaleOf({0, 0, 1080, 2340}, Own(DialogPreset3::Props()));
  EXPECT_EQ(full.first, 1) << "984 wide fits 1080 - 96";

  // 900 - 96 leaves 804 for a panel 984 wide, a scale of about 0.82.
  auto narrow = scaleOf({90, 0, 900, 2340}, Own(DialogPreset3::Props()));
  EXPECT_FLOAT_EQ(narrow.first, (900 - 96) / narrow.second.x);

  // The safe area is made exactly as high as the panel, so the 128 of margin alone forces it to
  // shrink.
  const float tallHeight = full.second.y;
  auto shortArea = scaleOf({0, 0, 1080, tallHeight}, Own(DialogPreset3::Props()));
  EXPECT_FLOAT_EQ(shortArea.first, (tallHeight - 128) / tallHeight);

  // Too wide and too short: the width alone decides.
  auto both = scaleOf({90, 0, 900, tallHeight}, Own(DialogPreset3::Props()));
  EXPECT_FLOAT_EQ(both.first, (900 - 96) / both.second.x);
}

// The safe area is converted from pixels by one factor d. At aspect 0.6 the height sets it, 2048 /
// 2000 = 1.024; at 0.59 the width does, 1080 / 1180, about 0.915.
TEST_F(DialogTest, DialogAreaCoversTheSafeAreaInDesignUnits) {
  struct Case {
    int width, height;
    float d;
  } cases[] = {{1200, 2000, 2048.0f / 2000}, {1180, 2000, 1080.0f / 1180}};  // aspect 0.6 and 0.59
  for (const Case& c : cases) {
    SetScreen(c.width, c.height);
    // Leaves 100 pixels free at one end and 200 at the other, so the area isn't centred on the
    // screen.
    engine::DeviceInfo::Instance().SetSafeArea({0, 100, static_cast<float>(c.width), static_cast<float>(c.height - 300)});
    auto record = Own(DialogPreset3::Props());
    UIDialog* dialog = Build(record);
    EXPECT_NEAR(dialog->rectTransform->Size().x, c.d * c.width, 0.01f) << c.width;
    EXPECT_NEAR(dialog->rectTransform->Size().y, c.d * (c.height - 300), 0.01f);
    // The centre moves by half the difference of the two free strips: (100 - 200) / 2 = -50
    // pixels, which is -51.2 at d = 1.024.
    EXPECT_NEAR(Y(dialog->rectTransform.Get()), (c.d * 100 - c.d * 200) * 0.5f, 0.01f);
  }
}

// Show and Close move the panel over several frames, so the test advances the clock and looks at
// the position in between. The close handler runs once, after the slide out.
TEST_F(DialogTest, ShowSlidesInAndCloseWaitsBeforeReleasingAndRunningTheHandler) {
  int closed = 0;
  auto record = Own(DialogPreset3::Props());
  record->CloseHandler = [&] { ++closed; };
  UIDialog* dialog = Build(record);
  engine::GameObject* object = dialog->GetGameObject();
  engine::RectTransform* panel = dialog->rootRect.Get();
  const float start = Y(panel);
  dialog->Show();
  // The panel starts half a screen height, 1170, below its place and moves up from there.
  EXPECT_FLOAT_EQ(Y(panel), start - 2340 / 2.0f);
  Frames(15);  // 0.25 s: risen above its place
  EXPECT_NEAR(Y(panel), start + 30, 0.5f);
  // 31 frames in all, about 0.52 s, by which time the panel has come back down from its overshoot
  // to its final place.
  Frames(16);
  EXPECT_NEAR(Y(panel), start, 0.01f);

  dialog->closeBtn->onClick.Invoke();
  dialog->Close();  // a second close while sliding changes nothing
  // Just before the end of the wait: the panel is already moving down, but the object is still
  // there and the handler hasn't run. Two more frames take it past the end.
  Frames(17);       // 0.283 s
  EXPECT_EQ(closed, 0);
  EXPECT_FALSE(object->IsDestroyed());
  EXPECT_LT(Y(panel), start);
  Frames(2);
  EXPECT_EQ(closed, 1);
  // Runs on well past the end, so a second run started by the repeated Close would be counted.
  Frames(30);
  EXPECT_EQ(closed, 1);
}

// The direction is read while the dialog is built, so a new dialog is made for each setting. The
// close button changes sides and the operation area is reversed, as are the icon and text inside a
// part.
TEST_F(DialogTest, RightToLeftMovesTheCloseButtonAndReversesTheOperationArea) {
  for (bool rtl : {false, true}) {
    MavoUIProp::Instance().SetIsRtl(rtl);
    UIDialog* dialog = Build(Own(DialogPreset7::Props()));
    EXPECT_EQ(dialog->closeBtnRect->anchoredPosition.x < 0, rtl);
    EXPECT_EQ(dialog->Operations()->nodeLayoutGroup->reverseArrangement, rtl);
    UIButton* button = dialog->Operations()->PrimaryButton();
    EXPECT_EQ(button->FirstButtonPart()->nodeHorizontalLayoutGroup->reverseArrangement, rtl);
    // Checked first because the next line reads through it, and a null here should fail the test
    // rather than crash it.
    ASSERT_NE(button->nodeLayoutGroup, nullptr);
    EXPECT_FALSE(button->nodeLayoutGroup->reverseArrangement) << "a button's two parts keep their order";
  }
}

}  // namespace
}  // namespace mavo::ui
