// [ConsentLibrary] the native consent library over the seam: where consent is not required it
// answers at once; elsewhere its form asks once, the answer is kept in the data folder and its
// purpose string read back, and a reset of the answer asks again.
#include "platform/consent/ConsentLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "platform/native/JavaObject.h"
#include "platform/native/NativeMessageReceiver.h"

namespace platform::consent {
namespace {

using native::JavaClass;

// The game's messenger: the status of each answer it received.
class Messenger : public engine::Behaviour<Messenger>, public native::NativeMessageReceiver {
 public:
  // Returning false for other method names leaves such a message unhandled. The payload is JSON of
  // the form {"action":"gdpr","data":{"status":n}}, and only the number is kept.
  bool OnNativeMessage(std::string_view method, const std::string& text) override {
    if (method != "OnConsent") return false;
    engine::Json json = engine::Json::parse(text);
    EXPECT_EQ(json["action"], "gdpr");
    statuses.push_back(json["data"]["status"].get<int>());
    return true;
  }
  std::vector<int> statuses;
};

class ConsentLibraryTest : public ::testing::Test {
 protected:
  // The reset comes first so that the messenger object is created in a clean state, and the data
  // folder is switched before a test can read or write an answer.
  void SetUp() override {
    engine::ResetRegistry::ResetAll();
    previous = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(dir.Path());
    // The object's name is the address the library is given in initSDK, so the two strings have to
    // match for an answer to arrive. The scene object owns the component; the fixture only keeps a
    // plain pointer.
    messenger = engine::GameObject::Create("ConsentMessenger")->AddComponent<Messenger>();
  }
  void TearDown() override {
    // Work still queued in the engine is settled while the messenger and the temporary folder are
    // in place; the old path is restored last.
    engine.Settle();
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(previous);
  }
  static JavaClass Plugin() { return JavaClass::Find(ConsentLibrary::kClassName); }
  // The defaults mean no test device and no geography override, so the country alone decides.
  static void Request(std::optional<std::string> deviceId = std::nullopt, int32_t geography = 0) {
    Plugin().CallStatic("requestGDPR", deviceId, geography);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(1.0f / 60);
  }

  engine::Engine engine;
  engine::TempDir dir{"consent-library-test"};
  std::filesystem::path previous;
  Messenger* messenger = nullptr;
};

TEST_F(ConsentLibraryTest, WhereConsentIsNotRequiredTheAnswerComesWithoutAForm) {
  // The cases are a country without the requirement, the same with a geography of 1 but no test
  // device, and a country with the requirement where a test device sets geography 2. The second
  // shows that the override has no effect without a device id.
  const struct {
    const char* country;
    const char* deviceId;
    int32_t geography;
  } cases[] = {{"US", nullptr, 0}, {"US", nullptr, 1}, {"DE", "test-device", 2}};
  Plugin().CallStatic("initSDK", "ConsentMessenger", "OnConsent");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.country) + " " + std::to_string(c.geography));
    // Cleared for each case, so that exactly one answer per request can be checked.
    messenger->statuses.clear();
    engine::DeviceInfo::Instance().SetCountry(c.country);
    Request(c.deviceId ? std::optional<std::string>(c.deviceId) : std::nullopt, c.geography);
    Frames(2);
    // Status 1 is the answer where no consent is required; the form test below gets 3 once the
    // player has answered.
    EXPECT_EQ(messenger->statuses, std::vector<int>{1});
    EXPECT_FALSE(ConsentLibrary::FormShowing());
  }
  EXPECT_EQ(Plugin().CallStatic<std::string>("getDMAValue"), "") << "nothing answered yet";
}

TEST_F(ConsentLibraryTest, TheFormAsksOnceKeepsTheAnswerAndAResetAsksAgain) {
  engine::DeviceInfo::Instance().SetCountry("US");
  Plugin().CallStatic("initSDK", "ConsentMessenger", "OnConsent");
  // The country is US, so the form can only come from the test device together with geography 1.
  Request("test-device", 1);  // a test device in the EEA
  Frames(1);
  ASSERT_TRUE(ConsentLibrary::FormShowing());
  EXPECT_TRUE(messenger->statuses.empty()) << "no answer before the player's";
  ConsentLibrary::Accept();
  // The answer travels as a message, so a frame is run before the statuses are read.
  Frames(1);
  EXPECT_EQ(messenger->statuses, std::vector<int>{3});
  EXPECT_FALSE(ConsentLibrary::FormShowing());
  EXPECT_EQ(Plugin().CallStatic<std::string>("getDMAValue"), "1111111111");

  // The same request now finds the stored answer: it reports 3 again, giving {3, 3}, without
  // showing the form.
  Request("test-device", 1);
  Frames(1);
  EXPECT_FALSE(ConsentLibrary::FormShowing()) << "answered before";
  EXPECT_EQ(messenger->statuses, (std::vector<int>{3, 3}));

  Plugin().CallStatic("resetGDPR");
  EXPECT_EQ(Plugin().CallStatic<std::string>("getDMAValue"), "");
  // A damaged answer file counts as no answer.
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(dir / "consent" / "consent.json", R"({"purposes":"11x"})"));
  // The x is not a valid purpose digit, so the whole string is dropped and the two leading ones
  // are not used. The request that follows therefore shows the form again.
  EXPECT_EQ(Plugin().CallStatic<std::string>("getDMAValue"), "");
  Request("test-device", 1);
  Frames(1);
  ASSERT_TRUE(ConsentLibrary::FormShowing());
  ConsentLibrary::Reject();
  Frames(1);
  // Rejecting is stored as an answer too: ten zeros, distinct from the empty text that means
  // nothing was answered.
  EXPECT_EQ(Plugin().CallStatic<std::string>("getDMAValue"), "0000000000");
}

}  // namespace
}  // namespace platform::consent
