#pragma once
// The game's remote-configuration records. A record is read from the JSON text under its
// remote key: members the text lacks keep the constructor's values, unknown members are
// ignored, a wrong type refuses the text. InitConfig sets the defaults used when the key has
// no usable text.
#include <string>
#include <string_view>

namespace game {

class IRemoteConfig {
 public:
  virtual ~IRemoteConfig() = default;

  virtual std::string remoteKey() const = 0;
  virtual void InitConfig() = 0;
  // A developer override of the values; nothing in the game calls it.
  virtual void CheatConfig() = 0;
  // Runs on a record just read from a freshly fetched configuration.
  virtual void OnFetchConfigComplete() = 0;

  // Fills this record from a JSON object text; false (record unchanged) with the reason otherwise.
  virtual bool ReadJson(std::string_view text, std::string& error) = 0;
  virtual std::string ToJson() const = 0;
};

// The usual base: T is the record type itself.
template <class T>
class RemoteConfig : public IRemoteConfig {
 public:
  void CheatConfig() override {}
  void OnFetchConfigComplete() override {}
};

}  // namespace game
