#pragma once
// Observable values for view models and the records of a view's bindings to element-tree
// elements. A view model registers what it creates in one BindingScope; a view records each
// subscription and click hook in one UIToolkitViewBinder; both release newest first.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/reactive/ReactiveProperty.h"

namespace engine::elements {
class VisualElement;
class Button;
}  // namespace engine::elements

namespace mavo::ui::toolkit {

struct IDisposable {
  virtual ~IDisposable() = default;
  virtual void Dispose() = 0;
};

// Use of an object after its disposal.
class ObjectDisposedError : public std::logic_error {
 public:
  explicit ObjectDisposedError(std::string objectName)
      : std::logic_error("Cannot access a disposed object. Object name: '" + objectName + "'."),
        _objectName(std::move(objectName)) {}
  const std::string& ObjectName() const { return _objectName; }

 private:
  std::string _objectName;
};

// A missing required argument; `ParamName` names it.
class ArgumentNullError : public std::invalid_argument {
 public:
  explicit ArgumentNullError(std::string paramName)
      : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"), _param(std::move(paramName)) {}
  const std::string& ParamName() const { return _param; }

 private:
  std::string _param;
};

// A subscription of the reactive streams as a disposable.
class SubscriptionDisposable : public IDisposable {
 public:
  explicit SubscriptionDisposable(engine::Subscription s) : _subscription(std::move(s)) {}
  void Dispose() override { _subscription.Dispose(); }

 private:
  engine::Subscription _subscription;
};

template <class T>
struct IReadOnlyState {
  virtual ~IReadOnlyState() = default;
  virtual T Value() const = 0;
  // Delivers the current value at once, then every change.
  virtual engine::Observable<T> Observe() = 0;
};

template <class T>
struct IWritableState : IReadOnlyState<T> {
  virtual bool SetIfChanged(const T& value) = 0;
};

template <class T>
class State : public IWritableState<T>, public IDisposable {
 public:
  explicit State(T initial) : _property(std::move(initial)) {}

  bool SetIfChanged(const T& value) override {
    if (_property.Value() == value) return false;
    Set(value);
    return true;
  }
  T Value() const override { return _property.Value(); }
  engine::Observable<T> Observe() override {
    if (_property.IsDisposed()) throw ObjectDisposedError("State");
    return _property.AsObservable();
  }
  void Dispose() override {
    if (!_property.IsDisposed()) _property.Dispose();
  }
  // Equal values call nobody; others reach every subscriber, in subscription order, before this returns.
  virtual void Set(const T& value) {
    if (_property.IsDisposed()) throw ObjectDisposedError("State");
    _property.Set(value);
  }

 private:
  engine::ReactiveProperty<T> _property;
};

enum class AsyncStatus : int32_t { Idle = 0, Loading = 1, Ready = 2, Empty = 3, Error = 4 };

template <class T>
class AsyncStateValue {
 public:
  AsyncStateValue() = default;
  AsyncStateValue(AsyncStatus status, T data, std::shared_ptr<const std::string> errorMessage)
      : _status(status), _data(std::move(data)), _error(std::move(errorMessage)) {}
  AsyncStatus Status() const { return _status; }
  const T& Data() const { return _data; }
  // Null when there is no message.
  const std::string* ErrorMessage() const { return _error.get(); }
  bool operator==(const AsyncStateValue& o) const {
    const bool sameMessage = (!_error && !o._error) || (_error && o._error && *_error == *o._error);
    return _status == o._status && _data == o._data && sameMessage;
  }

 private:
  AsyncStatus _status = AsyncStatus::Idle;
  T _data{};
  std::shared_ptr<const std::string> _error;
};

template <class T>
class AsyncState : public IReadOnlyState<AsyncStateValue<T>>, public IDisposable {
 public:
  AsyncState() : _state(AsyncStateValue<T>(AsyncStatus::Idle, T{}, nullptr)) {}
  AsyncStateValue<T> Value() const override { return _state.Value(); }
  engine::Observable<AsyncStateValue<T>> Observe() override { return _state.Observe(); }
  void Dispose() override { _state.Dispose(); }

 private:
  State<AsyncStateValue<T>> _state;
};

class BindingScope : public IDisposable {
 public:
  // Kept until the scope is disposed; after that, disposed at once. Either way handed back.
  template <class D>
  std::shared_ptr<D> Add(std::shared_ptr<D> item) {
    if (_disposed) item->Dispose();
    else _disposables.push_back(item);
    return item;
  }
  // Newest first; marked disposed before, so what a disposal adds is disposed at once.
  void Dispose() override;
  bool IsDisposed() const { return _disposed; }

 private:
  std::vector<std::shared_ptr<IDisposable>> _disposables;
  bool _disposed = false;
};

class UIToolkitViewBinder : public IDisposable {
 public:
  class CallbackDisposable : public IDisposable {
   public:
    explicit CallbackDisposable(std::function<void()> dispose);
    void Dispose() override;

   private:
    std::function<void()> _dispose;
  };

  template <class T>
  void BindState(IReadOnlyState<T>& state, std::function<void(const T&)> apply) {
    auto subscription = state.Observe().Subscribe(std::move(apply));
    Track(std::make_shared<SubscriptionDisposable>(std::move(subscription)));
  }
  void BindClassToggle(engine::elements::VisualElement& element, const std::string& className,
                       IReadOnlyState<bool>& state);
  void BindCommand(engine::elements::Button& button, std::function<void()> command);
  // Releases every binding, newest first; the binder stays usable.
  void Clear();
  void Dispose() override;
  int BindingCount() const { return static_cast<int>(_bindings.size()); }

 private:
  void Track(std::shared_ptr<IDisposable> binding);
  std::vector<std::shared_ptr<IDisposable>> _bindings;
  bool _disposed = false;
};

}  // namespace mavo::ui::toolkit
