#pragma once
// The in-game debug panel: lists the options of registered option objects, grouped by category
// (groups in the order the categories first appear, the default group last; options by sort priority, then table order),
// one widget per kind. An option is re-read only when its object announces its member name.
// Main thread.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace devtools::panel {

enum class OptionKind { Toggle, Number, Text, Enum, ReadOnly, Button };

using OptionValue = std::variant<bool, double, std::string>;

// One row of an option table. A value option without a setter shows read only.
struct OptionEntry {
  std::string member;       // the member name: what change notifications carry
  std::string category;     // empty: the panel's default group
  std::string displayName;  // empty: the member name is shown
  std::optional<int> sort;
  std::optional<double> step;  // numbers: the − and + step (1 when none)
  OptionKind kind = OptionKind::ReadOnly;
  std::vector<std::string> choices;  // enumerations: the names, by value
  std::function<OptionValue()> get;
  std::function<void(const OptionValue&)> set;
  std::function<void()> action;  // buttons

  const std::string& Shown() const { return displayName.empty() ? member : displayName; }
};

// What an options object hands the panel: its table and its change notification.
class IOptionsSource {
 public:
  virtual ~IOptionsSource() = default;
  virtual std::vector<OptionEntry> Options() = 0;
  // Subscribes a handler of changed member names; the answer unsubscribes it.
  virtual std::function<void()> SubscribeChanges(std::function<void(const std::string&)> changed) = 0;
};

class DebugPanel {
 public:
  static constexpr const char* kDefaultGroup = "Default";

  struct Row {
    OptionEntry entry;
    OptionValue value;  // last read; empty text for buttons
    int reads = 0;      // how often this row was read
  };
  struct Group {
    std::string title;
    std::vector<Row> rows;
  };

  static DebugPanel& Instance();

  // Adds an object's options; they join the groups the next time the panel is built.
  void AddOptionContainer(std::shared_ptr<IOptionsSource> source);
  bool HasContainer(const IOptionsSource* source) const;

  // Builds the groups from every registered object (reading each option once) and shows them.
  void Show();
  void Hide();
  // Forgets the built groups and the subscriptions; the registered objects stay.
  void Destroy();
  bool IsVisible() const { return _visible; }
  bool IsBuilt() const { return _built; }

  const std::vector<Group>& Groups() const { return _groups; }
  const Row* Find(const std::string& member) const;

  // The widgets' edits: a value through its setter (then the row is re-read), a button's action,
  // − and + by the step, an enumeration's next choice. False when the option does not take it.
  bool SetValue(const std::string& member, const OptionValue& value);
  bool Press(const std::string& member);
  bool Increment(const std::string& member, int direction);

  void Reset();

 private:
  DebugPanel() = default;
  Row* FindRow(const std::string& member);
  void Reread(const std::string& member);

  std::vector<std::shared_ptr<IOptionsSource>> _sources;
  std::vector<std::function<void()>> _unsubscribe;
  std::vector<Group> _groups;
  bool _visible = false;
  bool _built = false;
};

}  // namespace devtools::panel
