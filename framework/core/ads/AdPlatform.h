#pragma once
// Named ad platforms and ad strategies: one shared instance per name, so instances compare by
// identity. `Define` answers the registered instance or registers a new one; the predefined
// ones are registered on first use, never during static initialisation.
#include <string>

namespace mavo::sdk::framework {

class AdPlatform {
 public:
  static const AdPlatform& Define(const std::string& name);

  static const AdPlatform& AdPlatform_Admob();        // "ADMOB"
  static const AdPlatform& AdPlatform_Amazon();       // "AMZ"
  static const AdPlatform& AdPlatform_IronSource();   // "IronSource"
  static const AdPlatform& AdPlatform_Facebook();     // "FB"
  static const AdPlatform& AdPlatform_TradPlus();     // "TP"
  static const AdPlatform& AdPlatform_Max();          // "MAX"
  static const AdPlatform& AdPlatform_Pangle();       // "Pangle"

  const std::string& Name() const { return _name; }
  std::string ToString() const { return _name; }

  AdPlatform(const AdPlatform&) = delete;
  AdPlatform& operator=(const AdPlatform&) = delete;

 private:
  explicit AdPlatform(std::string name) : _name(std::move(name)) {}
  std::string _name;
};

class AdStrategy {
 public:
  static const AdStrategy& Define(const std::string& name);

  static const AdStrategy& AdStrategy_Default();   // "Default"
  static const AdStrategy& AdStrategy_Multiple();  // "Mab"

  const std::string& Name() const { return _name; }
  std::string ToString() const { return _name; }

  AdStrategy(const AdStrategy&) = delete;
  AdStrategy& operator=(const AdStrategy&) = delete;

 private:
  explicit AdStrategy(std::string name) : _name(std::move(name)) {}
  std::string _name;
};

}  // namespace mavo::sdk::framework
