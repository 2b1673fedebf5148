#pragma once
// How a level ended; its name is the "result" of "level_end".
namespace game {

enum class ExitType : int { success = 0, exit = 1, fail = 2 };

inline const char* ToString(ExitType type) {
  switch (type) {
    case ExitType::success: return "success";
    case ExitType::exit: return "exit";
    case ExitType::fail: return "fail";
  }
  return "exit";
}

}  // namespace game
