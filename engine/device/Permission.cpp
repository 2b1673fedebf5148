/*
 * Settles permission requests and remembers the answers in a JSON file. A request is answered
 * without a prompt when the permission does not exist on the device, is granted or is denied for
 * good; otherwise its callbacks wait, and a prompt goes up unless one is showing. AnswerPrompt
 * then records and saves the answer and hands it to the waiting callbacks. Stored answers are read
 * at the first lookup, and the shared state has no lock.
 */
#include "engine/device/Permission.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"

namespace engine {
namespace {

// These numbers are what the store file holds, so changing them would misread answers already
// saved.
enum class Answer { None = 0, Granted = 1, Denied = 2, DeniedForGood = 3 };

struct PermissionState {
  bool loaded = false;
  std::map<std::string, int, std::less<>> answers;  // Answer by permission
  std::vector<std::string> requested;
  std::string prompting;
  std::vector<PermissionCallbacks> waiting;
  Ref<GameObject> prompt;
};

PermissionState& State() {
  static PermissionState state;
  return state;
}

std::filesystem::path StoreFile() { return Paths::PersistentDataPath() / "system" / "permissions.json"; }

void Load() {
  PermissionState& state = State();
  if (state.loaded) return;
  // Set before reading, so a missing or malformed file counts as no answers and is not tried again
  // until a reset.
  state.loaded = true;
  auto text = FileSystem::ReadText(StoreFile(), 64 * 1024);
  if (!text.value) return;
  Json json = ParseJsonOrDiscarded(*text.value);
  if (!json.is_object()) return;
  for (auto& [name, value] : json.items())
    if (value.is_number_integer()) state.answers[name] = value.get<int>();
}

// Writes the whole map over the file, so Load has to run first or the other saved answers would be
// lost; AnswerPrompt sees to that through AnswerOf.
void Save() {
  Json json = Json::object();
  for (const auto& [name, value] : State().answers) json[name] = value;
  std::string error;
  if (!FileSystem::WriteFileAtomic(StoreFile(), json.dump(), &error)) Log::Warning("Permission store: " + error);
}

Answer AnswerOf(std::string_view permission) {
  Load();
  auto it = State().answers.find(permission);
  return it == State().answers.end() ? Answer::None : static_cast<Answer>(it->second);
}

bool ExistsOnDevice(std::string_view permission) {
  return permission != Permission::kPostNotifications ||
         DeviceInfo::Instance().AndroidSdk() >= Permission::kRuntimeNotificationSdk;
}

// This function hides the enum of the same name, hence "enum Answer" in the declarations from here
// on. With no current engine the callbacks run before it returns.
void Answer(std::vector<PermissionCallbacks> callbacks, const std::string& permission, enum Answer answer) {
  auto run = [callbacks = std::move(callbacks), permission, answer] {
    for (const auto& c : callbacks) {
      if (answer == Answer::Granted && c.PermissionGranted) c.PermissionGranted(permission);
      if (answer == Answer::Denied && c.PermissionDenied) c.PermissionDenied(permission);
      if (answer == Answer::DeniedForGood) {
        // A caller without a handler for the final refusal hears of it as a plain one.
        if (c.PermissionDeniedAndDontAskAgain) c.PermissionDeniedAndDontAskAgain(permission);
        else if (c.PermissionDenied) c.PermissionDenied(permission);
      }
    }
  };
  if (Engine* engine = Engine::TryCurrent()) engine->PostToMain(std::move(run));
  else run();
}

// Kept outside PermissionState so that Reset leaves it in place. While it is null no object is
// drawn, but a request still waits for AnswerPrompt.
Permission::PromptPresenter gPresenter = nullptr;

void ShowPrompt(const std::string& permission) {
  State().prompt = Ref<GameObject>(gPresenter ? gPresenter(permission) : nullptr);
}

[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Register([] { Permission::Reset(); });

}  // namespace

void Permission::RequestUserPermission(std::string_view permission, PermissionCallbacks callbacks) {
  PermissionState& state = State();
  state.requested.emplace_back(permission);
  const std::string name(permission);
  if (!ExistsOnDevice(permission)) {
    Answer({std::move(callbacks)}, name, Answer::Denied);
    return;
  }
  const enum Answer known = AnswerOf(permission);
  // A single earlier refusal is not settled here, so it goes on to a second prompt.
  if (known == Answer::Granted || known == Answer::DeniedForGood) {
    Answer({std::move(callbacks)}, name, known);
    return;
  }
  state.waiting.push_back(std::move(callbacks));
  if (!state.prompting.empty()) return;  // one prompt at a time; the same permission shares it
  state.prompting = name;
  Log::Info("Permission prompt: " + name);
  ShowPrompt(name);
}

bool Permission::HasUserAuthorizedPermission(std::string_view permission) {
  return ExistsOnDevice(permission) && AnswerOf(permission) == Answer::Granted;
}

std::vector<std::string> Permission::Requested() { return State().requested; }

bool Permission::PromptShowing() { return !State().prompting.empty(); }

void Permission::AnswerPrompt(bool allow) {
  PermissionState& state = State();
  if (state.prompting.empty()) return;
  const std::string name = std::exchange(state.prompting, {});
  if (GameObject* prompt = state.prompt.Get()) Destroy(prompt);
  state.prompt = nullptr;
  // The phone asks twice at most: a second refusal is final.
  const enum Answer before = AnswerOf(name);
  // The first refusal turns None into Denied, stored as 2; the next finds Denied and stores 3.
  const enum Answer answer = allow ? Answer::Granted : before == Answer::Denied ? Answer::DeniedForGood : Answer::Denied;
  state.answers[name] = static_cast<int>(answer);
  Save();
  Log::Info(std::string("Permission ") + name + (allow ? " granted" : answer == Answer::Denied ? " denied" : " denied for good"));
  // The waiting list and the prompting name are both cleared before the callbacks run, so a
  // callback can make a new request and get a prompt of its own.
  Answer(std::exchange(state.waiting, {}), name, answer);
}

// The file is untouched and loaded goes back to false, so the next lookup reads the saved answers
// again.
void Permission::Reset() { State() = PermissionState(); }

void Permission::SetPromptPresenter(PromptPresenter presenter) { gPresenter = presenter; }

}  // namespace engine
