// [UISettingEditorItem] the settings page's name row from its packaged template: its labels' insets
// and alignments in both directions, its name and its tap.
#include "game/integration/UISettingEditorItem.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchor.h"
#include "game/tests/GameScreensFixture.h"

namespace game {
namespace {

// Builds the settings row from its packaged prefab under the fixture's views object and checks
// layout, name and tap on the live component. Make loads and instantiates the template, and Insets
// reads back the left and right offsets that the layout wrote. A direction takes effect through
// SetIsRTLLayout followed by UpdateLayout. Make gives null when the prefab or its component is
// absent, so each test asserts the row before using it.
class UISettingEditorItemTest : public testing::GameScreensTest {
 protected:
  UISettingEditorItem* Make() {
    _template = engine::AssetCatalogue::Default().LoadAsset<engine::PrefabAsset>(
        "GameModules/MavoUIKitImp/Prefabs/UISettingEditorItem");
    if (!_template) return nullptr;
    engine::GameObject* row = _template->Instantiate(views->GetGameObject());
    return row ? row->GetComponent<UISettingEditorItem>() : nullptr;
  }
  static engine::Vector2 Insets(engine::Text* text) {
    engine::RectTransform* rect = engine::RectTransform::Of(text->GetGameObject());
    return {rect->offsetMin().x, rect->offsetMax().x};
  }

 private:
  std::shared_ptr<engine::PrefabAsset> _template;
};

TEST_F(UISettingEditorItemTest, TheLabelsMirrorTheirInsetsAndAlignmentsForRightToLeft) {
  UISettingEditorItem* row = Make();
  ASSERT_TRUE(row && row->_txtDesc && row->_txtName);
  struct Case {
    bool rtl;
    engine::Vector2 desc, name;
    engine::TextAnchor descAlign, nameAlign;
  } cases[] = {
      {true, {550, -50}, {144, -654}, engine::TextAnchor::MiddleRight, engine::TextAnchor::MiddleLeft},
      {false, {50, -550}, {654, -144}, engine::TextAnchor::MiddleLeft, engine::TextAnchor::MiddleRight},
  };
  // Read before any layout runs, so both passes are compared with the bottom offset the prefab
  // came with.
  const float y = engine::RectTransform::Of(row->_txtName->GetGameObject())->offsetMin().y;
  // Right-to-left comes first on the same row, so the second pass also shows that the layout
  // returns from the mirrored state. Mirroring swaps and negates the insets: 50 and -550 become
  // 550 and -50.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtl);
    row->SetIsRTLLayout(c.rtl);
    row->UpdateLayout();
    EXPECT_EQ(Insets(row->_txtDesc.Get()), c.desc);
    EXPECT_EQ(Insets(row->_txtName.Get()), c.name);
    EXPECT_EQ(row->_txtDesc->alignment, c.descAlign);
    EXPECT_EQ(row->_txtName->alignment, c.nameAlign);
    EXPECT_EQ(engine::RectTransform::Of(row->_txtName->GetGameObject())->offsetMin().y, y) << "vertical kept";
    ASSERT_TRUE(row->_arrowTrans);
    EXPECT_EQ(row->_arrowTrans->localScale.x, c.rtl ? -1 : 1) << "the arrow points the reading way";
  }
}

TEST_F(UISettingEditorItemTest, TheRowShowsTheNameAndReportsItsTap) {
  UISettingEditorItem* row = Make();
  ASSERT_TRUE(row && row->_btnItem);
  row->SetName("Rf3yb7Wg");
  EXPECT_EQ(row->_txtName->text, "Rf3yb7Wg");
  // No handler is set yet, so this tap must pass without one; only the second tap is counted.
  row->_btnItem->onClick.Invoke();
  int taps = 0;
  row->OnClickItem = [&] { ++taps; };
  row->_btnItem->onClick.Invoke();
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace game
