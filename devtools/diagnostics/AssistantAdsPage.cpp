/*
 * Shows four ad formats as rows that read "loading" or "loaded". InitializeAsync resolves the
 * provider and feeds each of its streams into one boolean state, and the view's bindings turn each
 * state into a text and a visual state. Data flows only that way: nothing here loads an ad or
 * writes back to the provider. Until its stream reports true, a row keeps its warning look.
 */
#include "devtools/diagnostics/AssistantAdsPage.h"

#include "devtools/diagnostics/AssistantUtils.h"
#include "framework/core/log/Log.h"

namespace devtools {

using namespace engine::elements;
using namespace mavo::ui::toolkit;
using mavo::sdk::framework::Log;

AssistantAdsEntryViewModel::AssistantAdsEntryViewModel(std::shared_ptr<AssistantEntryContext> context)
    : AssistantEntryViewModel(std::move(context)) {
  // All four start as false, matching the "loading" text and warning look the view gives new rows.
  _banner = Bindings().Add(std::make_shared<State<bool>>(false));
  _interstitial = Bindings().Add(std::make_shared<State<bool>>(false));
  _rewarded = Bindings().Add(std::make_shared<State<bool>>(false));
  _native = Bindings().Add(std::make_shared<State<bool>>(false));
}

engine::Task<void> AssistantAdsEntryViewModel::InitializeAsync() {
  if (_started || IsDisposed()) co_return;
  // Set before the provider checks, so the streams are never followed twice, and a missing or
  // unavailable provider is not asked again.
  _started = true;
  auto provider = TryResolveProvider<AssistantAdsProvider>();
  if (!provider) {
    Log::W("[AssistantAdsEntryViewModel] ads provider is not registered.", "AssistantGate");
    co_return;
  }
  if (!provider->IsAvailable()) {
    Log::W("[AssistantAdsEntryViewModel] ads provider is unavailable.", "AssistantGate");
    co_return;
  }
  // The handler captures the shared state and not this view model, and SetIfChanged passes over
  // repeated values. Delivery on the main thread is needed because each state drives UI elements.
  auto follow = [this](engine::Observable<bool> stream, std::shared_ptr<State<bool>> state) {
    auto s = stream.ObserveOnMainThread().Subscribe([state](const bool& loaded) { state->SetIfChanged(loaded); });
    Bindings().Add(std::make_shared<SubscriptionDisposable>(std::move(s)));
  };
  follow(provider->ObservableBannerLoaded(), _banner);
  follow(provider->ObservableInterstitialAdsLoaded(), _interstitial);
  follow(provider->ObservableRewardedAdsLoaded(), _rewarded);
  follow(provider->ObservableNativeInterstitialAdsLoaded(), _native);
}

AssistantAdsEntryView::AssistantAdsEntryView(std::shared_ptr<AssistantAdsEntryViewModel> viewModel)
    : AssistantPageView("assistant-feature-ads-root"), _viewModel(std::move(viewModel)) {
  name = "assistant-feature-ads-root";
  // The table pairs each title with a pointer to its state; the states themselves belong to the
  // view model.
  const std::pair<const char*, State<bool>*> rows[] = {
      {"banner", &_viewModel->BannerLoadedState()},
      {"interstitial", &_viewModel->InterstitialLoadedState()},
      {"rewarded", &_viewModel->RewardedLoadedState()},
      {"native interstitial", &_viewModel->NativeInterstitialLoadedState()}};
  for (const auto& [title, state] : rows) {
    auto* row = Add<VisualElement>(std::string("ads_row_") + title);
    row->AddToClassList("assistant-feature-ads-status-row");
    AddLabel(*row, title, "assistant-feature-ads-status-label");
    auto* value = AddLabel(*row, "loading", "assistant-feature-ads-status-value");
    AssistantStateIndex::Apply(*row, AssistantVisualState::Warning);
    AssistantStateIndex::Apply(*value, AssistantVisualState::Warning);
    // A std::string, because the log line below joins it to a literal with +, which two C strings
    // do not allow.
    const std::string label = title;
    _binder.BindState<bool>(*state, [row, value, label](const bool& loaded) {
      value->text = loaded ? "loaded" : "loading";
      const auto visual = loaded ? AssistantVisualState::Success : AssistantVisualState::Warning;
      AssistantStateIndex::Apply(*row, visual);
      AssistantStateIndex::Apply(*value, visual);
      Log::D(label + " triggered by state : " + value->text.str(), "AssistantAdsEntry");
    });
  }
}

std::shared_ptr<AssistantEntryDescriptor> AssistantAdsEntry::CreateDescriptor() {
  return AssistantEntryDescriptor::Create(
      EntryId, "ads", [](std::shared_ptr<AssistantEntryContext> c) { return std::make_shared<AssistantAdsEntryViewModel>(std::move(c)); },
      [](std::shared_ptr<AssistantEntryViewModel> vm) -> std::unique_ptr<VisualElement> {
        return std::make_unique<AssistantAdsEntryView>(RequireViewModel<AssistantAdsEntryViewModel>(vm));
      },
      100, {}, AssistantEntryWindowSize::Small, {TokenStyleSheetResourcePath, FeatureStyleSheetResourcePath});
}

}  // namespace devtools
