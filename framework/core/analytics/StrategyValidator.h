#pragma once
// The conditions of the analytics strategy's rules, each written as a short text in the rule table:
//
//   "unlimited"  "disabled"  "android" | "ios"  "r10" … "r90"  "up:vip=true"
//   "ve20250101" (also vg, vge, vl, vle)  "cc:us|!ca"
//
// `Parse` answers none for any other text. A validator reads the device's facts when asked, so a
// rule can cache its answer; only the user-property validator must be asked on every lookup.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mavo::sdk::framework {

class StrategyValidator {
 public:
  virtual ~StrategyValidator() = default;
  virtual bool AlwaysVerify() const { return false; }
  virtual bool Validate() const = 0;

  static std::shared_ptr<const StrategyValidator> Parse(std::string_view text);
};

class UnlimitedValidator final : public StrategyValidator {
 public:
  bool Validate() const override { return true; }
};

class DisabledValidator final : public StrategyValidator {
 public:
  bool Validate() const override { return false; }
};

// This system runs as the Android build: "android" passes, "ios" never does.
class PlatformValidator final : public StrategyValidator {
 public:
  explicit PlatformValidator(std::string platform) : _platform(std::move(platform)) {}
  bool Validate() const override { return _platform == "android"; }

 private:
  std::string _platform;
};

// A stable install bucket: the first-install time (ms) modulo 9, compared with percent / 10 - 1.
class RandomValidator final : public StrategyValidator {
 public:
  explicit RandomValidator(int percent) : _percent(percent) {}
  bool Validate() const override;
  static bool Passes(int percent, long long firstInstallTimeMs);

 private:
  int _percent;
};

// Every listed user property's latest recorded value equals the given one.
class UserPropertyValidator final : public StrategyValidator {
 public:
  explicit UserPropertyValidator(std::vector<std::pair<std::string, std::string>> properties)
      : _properties(std::move(properties)) {}
  bool AlwaysVerify() const override { return true; }
  bool Validate() const override;

 private:
  std::vector<std::pair<std::string, std::string>> _properties;
};

// The stored build number against eight digits, compared as texts.
class VersionValidator final : public StrategyValidator {
 public:
  VersionValidator(std::string opt, std::string buildId) : _opt(std::move(opt)), _buildId(std::move(buildId)) {}
  bool Validate() const override;
  bool Passes(std::string_view buildNumber) const;

 private:
  std::string _opt;
  std::string _buildId;
};

// The device country (lower case) is included (when any are listed) and not excluded.
class CountryCodeValidator final : public StrategyValidator {
 public:
  CountryCodeValidator(std::set<std::string> included, std::set<std::string> excluded)
      : _included(std::move(included)), _excluded(std::move(excluded)) {}
  bool Validate() const override;
  bool Passes(std::string country) const;

 private:
  std::set<std::string> _included;
  std::set<std::string> _excluded;
};

}  // namespace mavo::sdk::framework
