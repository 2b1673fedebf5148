/*
 * Carries four boolean streams from the ads layer to a page of status rows. The provider is built
 * with the streams, the view model subscribes to them and mirrors the latest value of each in a
 * state, and the view binds to those states. The page knows the ads layer only through these
 * streams.
 */
#pragma once
// The "ads" page: whether each ad format has a loaded ad, live from the ads layer's loaded
// streams through the ads provider the app registers.
#include <memory>
#include <string>

#include "devtools/diagnostics/AssistantEntryViewModel.h"
#include "devtools/diagnostics/AssistantPageView.h"
#include "engine/reactive/Observable.h"

namespace devtools {

// The four loaded-state streams of the ads layer.
struct AssistantAdsLoadedStreams {
  engine::Observable<bool> banner, interstitial, rewarded, nativeInterstitial;
};

// Takes the streams at construction and hands them out unchanged. IsAvailable is always true here,
// yet InitializeAsync checks it before following a stream.
class AssistantAdsProvider : public IAssistantProvider {
 public:
  explicit AssistantAdsProvider(AssistantAdsLoadedStreams streams) : _streams(std::move(streams)) {}
  std::string Id() const override { return "assistant-ads-provider"; }
  bool IsAvailable() const override { return true; }
  void ApplyGateContext(const AssistantGateContext&) override {}
  void Dispose() override {}
  engine::Observable<bool> ObservableBannerLoaded() const { return _streams.banner; }
  engine::Observable<bool> ObservableInterstitialAdsLoaded() const { return _streams.interstitial; }
  engine::Observable<bool> ObservableRewardedAdsLoaded() const { return _streams.rewarded; }
  engine::Observable<bool> ObservableNativeInterstitialAdsLoaded() const { return _streams.nativeInterstitial; }

 private:
  AssistantAdsLoadedStreams _streams;
};

class AssistantAdsEntryViewModel : public AssistantEntryViewModel {
 public:
  explicit AssistantAdsEntryViewModel(std::shared_ptr<AssistantEntryContext> context);
  engine::Task<void> InitializeAsync() override;
  mavo::ui::toolkit::State<bool>& BannerLoadedState() { return *_banner; }
  mavo::ui::toolkit::State<bool>& InterstitialLoadedState() { return *_interstitial; }
  mavo::ui::toolkit::State<bool>& RewardedLoadedState() { return *_rewarded; }
  mavo::ui::toolkit::State<bool>& NativeInterstitialLoadedState() { return *_native; }

 private:
  // One-way guard for InitializeAsync; it is never cleared.
  bool _started = false;
  // Created in the constructor, so the accessors above can return references before
  // InitializeAsync has run.
  std::shared_ptr<mavo::ui::toolkit::State<bool>> _banner, _interstitial, _rewarded, _native;
};

class AssistantAdsEntryView : public AssistantPageView {
 public:
  explicit AssistantAdsEntryView(std::shared_ptr<AssistantAdsEntryViewModel> viewModel);

 private:
  // Shared ownership keeps the view model, whose states the rows are bound to, alive as long as
  // the view.
  std::shared_ptr<AssistantAdsEntryViewModel> _viewModel;
};

class AssistantAdsEntry {
 public:
  static constexpr const char* EntryId = "ads";
  static constexpr const char* TokenStyleSheetResourcePath = "Assistant/Theme/Tokens/AssistantTokens_Feature_Ads";
  static constexpr const char* FeatureStyleSheetResourcePath = "Assistant/Styles/Feature_Ads";
  static std::shared_ptr<AssistantEntryDescriptor> CreateDescriptor();
};

}  // namespace devtools
