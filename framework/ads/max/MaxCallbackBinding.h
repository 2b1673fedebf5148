#pragma once
// A MAX unit's hold on its SDK callbacks. The SDK tells every subscriber of a format about every
// unit; a bound handler runs only for the unit's own id and only while the unit lives, with the
// unit kept alive for the call. The unit detaches in its destructor, which waits for a handler
// that is just taking hold of it.
//
//   _binding.Bind(&MaxInterstitial::HandleLoaded)   // std::function<void(const std::string&, const AdInfo&)>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

namespace mavo::sdk::framework::ads {

template <class Unit>
class MaxCallbackBinding {
 public:
  MaxCallbackBinding(Unit* unit, std::string unitId) : _guard(std::make_shared<Guard>()), _unitId(std::move(unitId)) {
    _guard->unit = unit;
  }
  MaxCallbackBinding(const MaxCallbackBinding&) = delete;
  MaxCallbackBinding& operator=(const MaxCallbackBinding&) = delete;
  ~MaxCallbackBinding() { Detach(); }

  // `Owner`: the unit's class or one of its bases or derived classes that declares the handler.
  template <class Owner, class... Args>
  std::function<void(const std::string&, const Args&...)> Bind(void (Owner::*handler)(const std::string&, const Args&...)) {
    static_assert(std::is_base_of_v<Unit, Owner> || std::is_base_of_v<Owner, Unit>);
    return [guard = _guard, id = _unitId, handler](const std::string& unitId, const Args&... args) {
      if (unitId != id) return;  // another unit's ad
      std::shared_ptr<Owner> self;
      {
        std::lock_guard lock(guard->mutex);
        if (!guard->unit) return;
        self = std::static_pointer_cast<Owner>(guard->unit->weak_from_this().lock());
      }
      if (self) ((*self).*handler)(unitId, args...);
    };
  }

  void Detach() {
    std::lock_guard lock(_guard->mutex);
    _guard->unit = nullptr;
  }

 private:
  struct Guard {
    std::mutex mutex;
    Unit* unit = nullptr;
  };
  std::shared_ptr<Guard> _guard;
  std::string _unitId;
};

}  // namespace mavo::sdk::framework::ads
