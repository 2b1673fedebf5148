/*
 * Wires a page's base states to the gate: the constructor makes the states, then subscribes to the
 * gate context, and each new context recomputes visibility until the bindings are disposed.
 */
#include "devtools/diagnostics/AssistantEntryViewModel.h"

namespace devtools {

using namespace mavo::ui::toolkit;

AssistantEntryViewModel::AssistantEntryViewModel(std::shared_ptr<AssistantEntryContext> context)
    : _context(std::move(context)) {
  if (!_context) throw ArgumentNullError("context");
  // The states must exist before the subscription below, because its first value arrives during
  // construction and writes _visible. An override of HandleGateContextChanged is not reached by
  // that first call, since the derived part does not exist yet.
  _title = _bindings.Add(std::make_shared<State<std::string>>(_context->Descriptor()->Title()));
  _visible = _bindings.Add(std::make_shared<State<bool>>(true));
  _enabled = _bindings.Add(std::make_shared<State<bool>>(true));
  _content = _bindings.Add(std::make_shared<AsyncState<std::shared_ptr<const void>>>());
  // The stream hands over its current value at once, so the page starts from the gate's context.
  auto subscription = _context->GateContextState()->Observe().Subscribe(
      [this](const AssistantGateContext& c) { HandleGateContextChanged(c); });
  _bindings.Add(std::make_shared<SubscriptionDisposable>(std::move(subscription)));
}

// Ends the subscription, which holds a raw this, before the members it touches are destroyed.
AssistantEntryViewModel::~AssistantEntryViewModel() { _bindings.Dispose(); }

void AssistantEntryViewModel::Dispose() { _bindings.Dispose(); }

void AssistantEntryViewModel::HandleGateContextChanged(const AssistantGateContext& context) {
  if (_bindings.IsDisposed()) return;
  _visible->SetIfChanged(Descriptor().IsVisible(context));
}

engine::Task<void> AssistantEntryViewModel::InitializeAsync() { co_return; }
engine::Task<void> AssistantEntryViewModel::RefreshAsync() { co_return; }

}  // namespace devtools
