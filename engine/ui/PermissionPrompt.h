#pragma once
// The phone's runtime-permission prompt, a system sheet: the question, "Allow" and "Don't allow",
// answering engine::Permission. Main thread.
#include <string>

namespace engine {

class GameObject;

// Its root object, named Permission::kPromptName.
GameObject* ShowPermissionPrompt(const std::string& permission);

}  // namespace engine
