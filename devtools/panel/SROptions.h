#pragma once
// The game's developer options page: one object whose option table the debug panel lists. It
// holds almost no state: nearly every option reads or writes the service that owns the value.
// Another area's options join by `AddOptionTable`, so the page stays one object on the panel.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/panel/DebugPanel.h"

namespace devtools::panel {

class SROptions final : public IOptionsSource, public std::enable_shared_from_this<SROptions> {
 public:
  enum class CheatEnv : int { release = 0, debug = 1 };

  SROptions() = default;
  ~SROptions() override;
  SROptions(const SROptions&) = delete;
  SROptions& operator=(const SROptions&) = delete;

  static constexpr const char* Top = "常用功能";
  static constexpr const char* CAT_INFO = "基础信息";
  static constexpr const char* CAT_PLAYER_NUM = "玩家数值";
  static constexpr const char* CAT_AD = "广告";
  static constexpr const char* CAT_RATE = "评分";
  static constexpr const char* CAT_CONFIG = "游戏配置";
  static constexpr const char* CAT_TIME = "游戏时间";

  using Handler = std::function<void(const SROptions&, const std::string&)>;
  using TableFactory = std::function<std::vector<OptionEntry>(SROptions&)>;

  // Creates the page once, keeps it in `Current` and registers it with the panel.
  static void OnStartup();
  static SROptions* Current();

  // Developer mode and the main-level replacement in every country: stored 1 is on, else off.
  static bool IsOpenCheat();
  static void SetIsOpenCheat(bool on);
  static bool IsCheatEnableMainReplace();
  static void SetIsCheatEnableMainReplace(bool on);

  // Tables of later areas: each factory's rows join the page's own, in registration order.
  static void AddOptionTable(TableFactory factory);
  // Where tips go (the game's tip screen unless a test listens).
  static inline std::function<void(const std::string&)> ShowTip;

  std::vector<OptionEntry> Options() override;
  std::function<void()> SubscribeChanges(std::function<void(const std::string&)> changed) override;

  // Raises the change event, then the standard notification, each only when subscribed.
  void OnPropertyChanged(const std::string& name) const;
  // Both lists are swapped whole (compare-and-swap), so any thread may subscribe.
  int SubscribePropertyChanged(Handler handler);
  void UnsubscribePropertyChanged(int id);
  int SubscribeInterfacePropertyChanged(Handler handler);
  void UnsubscribeInterfacePropertyChanged(int id);

  // The clock shift, for the options and tests.
  int TimeOffset();
  const std::string& GameTime() const { return _gameTime; }
  void RefreshGameTime();
  void AddOffset();
  void MinusOffset();
  void InitTimeOffset();
  int offset = 0;

  int selectNewLevelCount() const { return _selectNewLevelCount; }
  static void Reset();

 private:
  struct Subscriber {
    int id;
    Handler handler;
  };
  using List = std::vector<Subscriber>;
  static int Subscribe(std::shared_ptr<const List>& list, Handler handler);
  static void Unsubscribe(std::shared_ptr<const List>& list, int id);
  static void Raise(const std::shared_ptr<const List>& list, const SROptions& self, const std::string& name);

  std::vector<OptionEntry> OwnOptions();
  void SetTimeOffset(int value);
  void FetchRemoteConfig();

  std::shared_ptr<const List> _propertyChanged;
  std::shared_ptr<const List> _interfacePropertyChanged;
  std::optional<int> _lastRateTime;
  CheatEnv _cheatEnv = CheatEnv::release;
  bool _initTimeOffset = false;
  std::string _gameTime;
  int _selectNewLevelCount = 3;
  std::uint64_t _fetchTipHandle = 0;  // the one fetch-tip handler of this page
  static inline bool isCloseBanner = false;
};

}  // namespace devtools::panel
