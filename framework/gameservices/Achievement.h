#pragma once
// One achievement definition: its id, kind, target and default texts. Definitions are made
// once by the generated table (Achievements) and shared by the whole process; they never change.
#include <string>

namespace mavo::sdk::framework::gameservices {

enum class AchievementRecordType : int { Single = 0, Incremental = 1 };

class Achievement {
 public:
  // Throws std::invalid_argument for an empty id. Target is at least 1, points at least 0.
  static Achievement Create(std::string id, AchievementRecordType type, int target, std::string defaultTitle,
                            std::string defaultDescription, int defaultPoints = 0);

  const std::string& Id() const { return _id; }
  AchievementRecordType Type() const { return _type; }
  int Target() const { return _target; }
  const std::string& DefaultTitle() const { return _defaultTitle; }
  const std::string& DefaultDescription() const { return _defaultDescription; }
  int DefaultPoints() const { return _defaultPoints; }
  bool IsIncremental() const { return _type == AchievementRecordType::Incremental; }

 private:
  Achievement() = default;

  std::string _id;
  AchievementRecordType _type = AchievementRecordType::Single;
  int _target = 1;
  std::string _defaultTitle;
  std::string _defaultDescription;
  int _defaultPoints = 0;
};

}  // namespace mavo::sdk::framework::gameservices
