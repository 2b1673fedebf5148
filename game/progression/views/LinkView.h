#pragma once
// Where a link leads when nothing on the device opens it (no mail program, no browser): the
// address in a dialog the player can read, and a button that copies it.
#include <string>
#include <utility>

#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class ComponentSchema;
class Text;
}  // namespace engine

namespace game {

struct LinkViewArgs {
  LinkViewArgs(std::string title, std::string message, std::string address)
      : title(std::move(title)), message(std::move(message)), address(std::move(address)) {}
  std::string title;    // translated: what the player asked for ("Contact Us")
  std::string message;  // translated: why it did not open, leading to the address
  std::string address;  // shown and copied as it is: a mail address or a web address
};

class LinkView : public engine::Behaviour<LinkView, ViewWithArgs<LinkViewArgs>> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  static constexpr const char* kCopyTerm = "btn_copy";
  static constexpr const char* kCopiedTerm = "btn_copied";

  // Copies the address and says so on the button.
  void Copy();
  const std::string& Address() const { return _address; }

  engine::Ref<engine::Text> TxtTitle;
  engine::Ref<engine::Text> TxtMessage;
  engine::Ref<engine::Text> TxtAddress;
  engine::Ref<engine::Button> BtnCopy;
  engine::Ref<engine::Text> TxtCopy;
  engine::Ref<engine::Button> BtnClose;
  engine::Ref<engine::Button> BtnMask;

 protected:
  void OnInitView() override;
  void OnShow(const LinkViewArgs& args) override;
  void OnClose() override {}

 private:
  std::string _address;
};

}  // namespace game
