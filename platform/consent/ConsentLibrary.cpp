/*
 * Asks the player for data consent, stores the choice and tells the game the outcome. A request is
 * answered at once when consent is not required or a valid answer is stored; otherwise the form is
 * posted to the main thread, and the reply waits until a button leads to Decide. initSDK must come
 * before a reply is due, as it names the object and callback that receive it. LibraryState holds
 * those names and the open form; the choice itself lives in the file and is read again for each
 * query.
 */
#include "platform/consent/ConsentLibrary.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"
#include "engine/ui/SystemSheet.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaLibraries.h"

namespace platform::consent {
namespace {

constexpr int kNotRequired = 1;
constexpr int kObtained = 3;

// The countries whose players are asked: the EEA, the United Kingdom and Switzerland.
constexpr std::array<const char*, 32> kAskedCountries = {
    "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT", "LV",
    "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "GB", "CH"};

// The purposes of the manage view: a term, its English text and the purposes (1 … 10) it covers.
struct PurposeGroup {
  const char* term;
  const char* english;
  std::array<int, 3> purposes;  // 0: none
};
// Together the groups cover each purpose from 1 to 10 once, so five switches decide the whole
// purpose string. A purpose left out here could not be granted from the manage view.
constexpr std::array<PurposeGroup, 5> kGroups = {{
    {"consent_purpose_storage", "Store and access information on your device", {1, 0, 0}},
    {"consent_purpose_ads", "Personalised ads", {2, 3, 4}},
    {"consent_purpose_content", "Personalised content", {5, 6, 0}},
    {"consent_purpose_measure", "Measure ads and content", {7, 8, 9}},
    {"consent_purpose_improve", "Develop and improve the game", {10, 0, 0}},
}};

struct LibraryState {
  std::mutex mutex;
  std::string objectName;
  std::string callbackName;
  bool formShowing = false;
  engine::Ref<engine::GameObject> form;
};

LibraryState& State() {
  static LibraryState state;
  return state;
}

std::filesystem::path StateFile() { return engine::Paths::PersistentDataPath() / "consent" / "consent.json"; }

// The stored answer: its purpose string, or none before the first answer.
std::optional<std::string> StoredPurposes() {
  auto text = engine::FileSystem::ReadText(StateFile(), 4096);
  if (!text.value) return std::nullopt;
  engine::Json json = engine::ParseJsonOrDiscarded(*text.value);
  if (!json.is_object() || !json.contains("purposes") || !json["purposes"].is_string()) return std::nullopt;
  std::string purposes = json["purposes"].get<std::string>();
  // The string needs ten characters of 0 and 1, with purpose n at index n - 1. Anything else
  // counts as no answer, so a damaged file leads to the form again.
  const bool valid = purposes.size() == ConsentLibrary::kPurposeCount &&
                     std::all_of(purposes.begin(), purposes.end(), [](char c) { return c == '0' || c == '1'; });
  return valid ? std::optional(purposes) : std::nullopt;
}

void Answer(int status, const std::string& msg) {
  std::string objectName, callbackName;
  {
    // The names are copied out so that the lock, which initSDK also takes, is free while the
    // message is sent.
    std::lock_guard lock(State().mutex);
    objectName = State().objectName;
    callbackName = State().callbackName;
  }
  // Without a name from initSDK there is nobody to tell, and the reply is dropped.
  if (objectName.empty()) return;
  engine::Json json = {{"action", "gdpr"}, {"data", {{"status", status}, {"msg", msg}}}};
  native::JavaClass::Find(native::EnginePlayer::kClassName)
      .CallStatic("sendMessage", objectName, callbackName, json.dump());
}

void CloseForm() {
  State().formShowing = false;
  if (engine::GameObject* form = State().form.Get()) engine::Destroy(form);
  State().form = nullptr;
}

// Stores first and replies last: when the game hears of the answer, getDMAValue can already give
// the new string and the form is closed. A failed write is logged and the reply still goes out;
// with nothing stored, a later request that needs consent asks again.
void Decide(std::string purposes) {
  engine::Json json = {{"status", kObtained}, {"purposes", purposes}};
  std::string error;
  if (!engine::FileSystem::WriteFileAtomic(StateFile(), json.dump(), &error)) engine::Log::Warning("Consent store: " + error);
  engine::Log::Info("[ConsentForm] answered: " + purposes);
  CloseForm();
  Answer(kObtained, "ok");
}

// The debug geography counts only along with a device id. With an id, 1 means required and 2 not
// required, even in Germany; other values fall through to the country. With a null or empty id, 2
// in Germany still means required.
bool Required(const std::optional<std::string>& deviceId, int debugGeography) {
  if (deviceId && !deviceId->empty()) {
    if (debugGeography == 1) return true;
    if (debugGeography == 2) return false;
  }
  const std::string country = engine::DeviceInfo::Instance().Country();
  return std::find(kAskedCountries.begin(), kAskedCountries.end(), country) != kAskedCountries.end();
}

void BuildFirstPage(engine::GameObject* card) {
  using namespace engine::sheet;
  AddLabel(card, "Title", Translate("consent_title", "We value your privacy"), 56, {820, 150}, {0, 360}, true);
  auto* body = AddLabel(card, "Body",
                        Translate("consent_body",
                                  "We and our partners store and access information on your device and use it to "
                                  "show ads, measure them and improve the game. You choose what you allow, and can "
                                  "change it later."),
                        38, {820, 380}, {0, 110});
  body->color = InkSoft();
  AddButton(card, "Consent", Translate("consent_accept", "Consent"), ButtonStyle::Primary, {820, 124}, {0, -170},
            [] { ConsentLibrary::Accept(); });
  AddButton(card, "DoNotConsent", Translate("consent_reject", "Do not consent"), ButtonStyle::Secondary, {820, 124},
            {0, -310}, [] { ConsentLibrary::Reject(); });
  AddButton(card, "ManageOptions", Translate("consent_manage", "Manage options"), ButtonStyle::Plain, {820, 120},
            {0, -440}, [] { ConsentLibrary::ManageOptions(); });
}

void ShowForm() {
  // Two requests made before an answer each post a form; closing the earlier one keeps a single
  // form open.
  CloseForm();
  engine::GameObject* root = engine::sheet::CreateOverlay(ConsentLibrary::kFormName, 0.55f);
  engine::GameObject* card = engine::sheet::AddCard(root, "Card", {940, 1040});
  BuildFirstPage(card);
  State().form = engine::Ref<engine::GameObject>(root);
  State().formShowing = true;
  engine::Log::Info("[ConsentForm] shown");
}

// Status 3 says that a choice exists, not what it was: a stored "0000000000" gives it too, and the
// game reads the details from getDMAValue. Without a current engine no form is posted and no reply
// follows.
void Request(const std::optional<std::string>& deviceId, int32_t debugGeography) {
  if (!Required(deviceId, debugGeography)) {
    Answer(kNotRequired, "ok");
    return;
  }
  if (StoredPurposes()) {
    Answer(kObtained, "ok");
    return;
  }
  // The form is drawn on the main thread, as the library posts it to the activity's.
  if (engine::Engine* engine = engine::Engine::TryCurrent()) engine->PostToMain([] { ShowForm(); });
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { ConsentLibrary::Reset(); });
[[maybe_unused]] const bool kJavaLibraryAdded = native::JavaLibraries::Add(&ConsentLibrary::Register);

}  // namespace

void ConsentLibrary::Register() {
  native::JavaClassBuilder<>(kClassName)
      .StaticMethod("initSDK",
                    [](const std::string& objectName, const std::string& callbackName) {
                      std::lock_guard lock(State().mutex);
                      State().objectName = objectName;
                      State().callbackName = callbackName;
                    })
      .StaticMethod("requestGDPR", [](std::optional<std::string> deviceId, int32_t geography) { Request(deviceId, geography); })
      .StaticMethod("resetGDPR", [] {
        // Removing the file is enough for the next request to find no answer; the names from
        // initSDK stay.
        std::string error;
        engine::FileSystem::DeleteFile(StateFile(), &error);
      })
      .StaticMethod("getDMAValue", []() -> std::string { return StoredPurposes().value_or(""); })
      .Register();
}

bool ConsentLibrary::FormShowing() { return State().formShowing; }

void ConsentLibrary::Accept() {
  // A press that comes after the form was answered finds formShowing cleared and does nothing.
  if (FormShowing()) Decide(std::string(kPurposeCount, '1'));
}

void ConsentLibrary::Reject() {
  if (FormShowing()) Decide(std::string(kPurposeCount, '0'));
}

void ConsentLibrary::ManageOptions() {
  engine::GameObject* root = State().form.Get();
  engine::GameObject* card = root ? root->Find("Card") : nullptr;
  // Nothing to do without an open form, or when the manage view is already built, so a second
  // press does not stack its rows.
  if (!card || card->Find("Purposes")) return;
  using namespace engine::sheet;
  for (const char* page : {"Title", "Body", "Consent", "DoNotConsent", "ManageOptions"})
    if (engine::GameObject* child = card->Find(page)) engine::Destroy(child);
  AddLabel(card, "Title", Translate("consent_manage", "Manage options"), 56, {820, 120}, {0, 400}, true);
  engine::GameObject* list = engine::GameObject::Create("Purposes", card);
  list->GetOrAddComponent<engine::RectTransform>()->sizeDelta = {820, 700};
  // Rows sit 140 apart and are 120 high, which leaves 20 between them: their positions run 260,
  // 120, -20, -160, -300. Their names count from Purpose1 to Purpose5, and ConfirmChoices finds
  // them by those names.
  for (std::size_t i = 0; i < kGroups.size(); ++i)
    // Off until the player switches a purpose on: a consent is given, never assumed.
    AddSwitch(list, "Purpose" + std::to_string(i + 1), Translate(kGroups[i].term, kGroups[i].english), false,
              {820, 120}, {0, 260 - 140.0f * i});
  AddButton(card, "Confirm", Translate("consent_confirm", "Confirm choices"), ButtonStyle::Primary, {820, 124},
            {0, -420}, [] { ConsentLibrary::ConfirmChoices(); });
}

void ConsentLibrary::ConfirmChoices() {
  engine::GameObject* root = State().form.Get();
  engine::GameObject* list = root ? root->Find("Card/Purposes") : nullptr;
  if (!list) return;
  std::string purposes(kPurposeCount, '0');
  for (std::size_t i = 0; i < kGroups.size(); ++i) {
    engine::GameObject* row = list->Find("Purpose" + std::to_string(i + 1) + "/Switch");
    auto* toggle = row ? row->GetComponent<engine::Toggle>() : nullptr;
    if (!toggle || !toggle->IsOn()) continue;
    // With ads and measuring switched on, purposes 2, 3, 4 and 7, 8, 9 are set, which gives
    // "0111001110". The zeros that pad a group are skipped, as index -1 would lie outside the
    // string.
    for (int purpose : kGroups[i].purposes)
      if (purpose > 0) purposes[purpose - 1] = '1';
  }
  Decide(purposes);
}

// Forgets the names and the form but leaves the stored answer on disk, so a player who has
// answered is not asked again after it.
void ConsentLibrary::Reset() {
  std::lock_guard lock(State().mutex);
  State().objectName.clear();
  State().callbackName.clear();
  State().formShowing = false;
  State().form = nullptr;
}

}  // namespace platform::consent
