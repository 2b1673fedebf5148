/*
 * Gathers account, credential, device and Firebase values into a snapshot of titled sections and
 * draws it as rows that copy their shown text when pressed. The provider's LoadAsync builds the
 * snapshot, the view model stores it in a state, and the view rebuilds its list from that state.
 * Loads start from InitializeAsync, from the Refresh button and from two streams that report
 * Firebase token changes. InitializeAsync has to resolve the provider before a refresh does
 * anything.
 */
#include "devtools/diagnostics/AssistantAccountPage.h"

#include <algorithm>

#include "devtools/diagnostics/AssistantUidocumentHost.h"
#include "devtools/diagnostics/AssistantUtils.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/account/AccountManager.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/Log.h"
#include "framework/core/messaging/FirebaseMessagingManager.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/CommonPropertyExtension.h"
#include "uikit/UIToolkit/UIToolkitElementUtils.h"

namespace devtools {

using namespace engine::elements;
using namespace mavo::ui::toolkit;
namespace fw = mavo::sdk::framework;
using fw::Log;

namespace {
// Strips spaces, tabs, carriage returns and line feeds from both ends: " ab \n" gives "ab". The
// early return keeps npos out of the length sum; past it, a last character to keep is sure to
// exist.
std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}
// A missing or blank value becomes "N/A", the same text LoadAsync later compares against to decide
// whether there is something to mask.
std::string Normalize(const std::optional<std::string>& v) {
  if (!v || IsBlank(*v)) return "N/A";
  return Trim(*v);
}
// Returns the first candidate that is present and not blank, untrimmed: from a missing value and "
// x " it returns " x ", which Normalize then cuts to "x".
std::optional<std::string> FirstNonEmpty(std::initializer_list<std::optional<std::string>> candidates) {
  for (const auto& c : candidates)
    if (c && !IsBlank(*c)) return c;
  return std::nullopt;
}
AssistantAccountItem Item(std::string title, std::string value) {
  AssistantAccountItem item;
  item.Title = std::move(title);
  item.Value = std::move(value);
  return item;
}
// There is no default case, so a compiler can warn about an enumerator added without a name; a
// value outside the three ends at "Unknown".
const char* StrategyName(fw::BindCredentialStrategy s) {
  switch (s) {
    case fw::BindCredentialStrategy::ForceBind: return "ForceBind";
    case fw::BindCredentialStrategy::PromptOnConflict: return "PromptOnConflict";
    case fw::BindCredentialStrategy::IgnoreOnConflict: return "IgnoreOnConflict";
  }
  return "Unknown";
}

void AddCredentials(AssistantAccountSection& section, const fw::CredentialMap& map, const std::string& itemTitle,
                    const std::string& emptyTitle) {
  // Null credentials are dropped here, so the sort and the loop below can dereference each entry,
  // and a map holding nothing but nulls still gets the "No ... found." row.
  std::vector<std::shared_ptr<fw::Credential>> list;
  for (const auto& [type, credential] : map)
    if (credential) list.push_back(credential);
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return fw::AuthUtils::GetAuthName(a->Type()) < fw::AuthUtils::GetAuthName(b->Type());
  });
  if (list.empty()) {
    std::string lower = emptyTitle;
    // tolower is undefined for negative char values, hence the unsigned char. "Discrete
    // Credentials" ends up as "No discrete credentials found."
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    section.Items.push_back(Item(emptyTitle, "No " + lower + " found."));
    return;
  }
  for (const auto& credential : list) {
    AssistantAccountItem item = Item(itemTitle, Normalize(credential->ToString()));
    // The body carries the sign-in's secrets: only its ends show.
    if (auto body = credential->AuthBody()) {
      const std::string text = body->ToString();
      std::string masked = item.Value;
      // Only the body's stretch of the text is replaced, leaving what stands around it readable.
      // The empty test matters because find returns 0 for an empty string, and replace would then
      // insert the mask at the front.
      if (auto at = masked.find(text); !text.empty() && at != std::string::npos)
        masked.replace(at, text.size(), MaskSecret(text));
      item.MaskedValue = masked;
    }
    item.Chips.push_back(fw::AuthUtils::GetAuthName(credential->Type()));
    section.Items.push_back(std::move(item));
  }
}
}  // namespace

const AssistantAccountSnapshot& AssistantAccountSnapshot::Empty() {
  static const AssistantAccountSnapshot empty;
  return empty;
}

// Builds the sections in the order they are shown: Account, Credentials, Device, Firebase. An
// absent user, device or core does not stop the load; the values it would have given become "N/A"
// unless a fallback has them.
engine::Task<AssistantAccountSnapshot> AssistantAccountProvider::LoadAsync() {
  auto& store = fw::AccountDataStore::Instance();
  std::string storedDeviceId;
  // The stored ID is read only once AppProperty is initialized; otherwise it stays empty. This is
  // the only co_await in the method and comes before the store is queried, so user and device are
  // read after the wait and not held across it.
  if (fw::storage::AppProperty::IsInitialized()) storedDeviceId = co_await fw::storage::CommonPropertyExtension::GetDeviceId();
  const auto user = store.User();
  const auto device = store.CurrentDevice();
  const auto identification = fw::MavoAnalytics::Instance().LatestUserIdentification();
  AssistantAccountSnapshot snapshot;

  AssistantAccountSection account{"Account", {}};
  AssistantAccountItem uid = Item("User ID", Normalize(user ? std::optional(user->Uid) : std::nullopt));
  if (user) uid.Timestamp = AssistantTimeFormatter::FormatUnixTime("created", std::optional<uint64_t>(user->CreatedAtTimestamp));
  account.Items.push_back(std::move(uid));
  std::optional<std::string> strategy;
  if (auto* core = fw::RevaRuvCore::Instance()) strategy = StrategyName(core->Deployment().BindGameCredentialStrategy());
  account.Items.push_back(Item("Game Bind Strategy", Normalize(strategy)));
  snapshot.Sections.push_back(std::move(account));

  AssistantAccountSection credentials{"Credentials", {}};
  AddCredentials(credentials, store.Credentials(), "Credential", "Credentials");
  AddCredentials(credentials, store.DiscreteCredentials(), "Discrete Credential", "Discrete Credentials");
  snapshot.Sections.push_back(std::move(credentials));

  AssistantAccountSection deviceSection{"Device", {}};
  // The device record wins; the analytics identification is the fallback when the record is
  // missing or its ID is blank.
  deviceSection.Items.push_back(
      Item("GP Ad ID", Normalize(FirstNonEmpty({device ? device->GpsAdid : std::nullopt, identification.GpsAdId}))));
  deviceSection.Items.push_back(Item("Android ID", Normalize(device ? device->AndroidId : std::nullopt)));
  deviceSection.Items.push_back(
      Item("Device ID", Normalize(FirstNonEmpty({device ? device->DeviceId : std::nullopt, storedDeviceId}))));
  snapshot.Sections.push_back(std::move(deviceSection));

  AssistantAccountSection firebase{"Firebase", {}};
  const auto cloudUser = store.FirebaseUser();
  firebase.Items.push_back(Item("Firebase User ID", Normalize(cloudUser ? std::optional(cloudUser->UserId) : std::nullopt)));
  firebase.Items.push_back(Item("Firebase App Instance ID",
                                Normalize(FirstNonEmpty({device ? device->FirebaseAppInstanceId : std::nullopt,
                                                         identification.FirebaseAppInstanceId}))));
  AssistantAccountItem token = Item("Firebase Token", Normalize(user ? std::optional(user->FirebaseToken) : std::nullopt));
  // The placeholder is left alone: masking "N/A" would hide that no token exists.
  if (token.Value != "N/A") token.MaskedValue = MaskSecret(token.Value);
  token.Timestamp = AssistantTimeFormatter::FormatDateTime("refreshed", store.FirebaseTokenLastRefreshTime());
  token.Action = AssistantAccountItemAction::RefreshFirebaseToken;
  firebase.Items.push_back(std::move(token));
  AssistantAccountItem push = Item("Firebase Push Token",
                                   Normalize(FirstNonEmpty({device ? device->DeviceToken : std::nullopt,
                                                            fw::FirebaseMessagingManager::Instance().FcmToken()})));
  if (push.Value != "N/A") push.MaskedValue = MaskSecret(push.Value);
  firebase.Items.push_back(std::move(push));
  snapshot.Sections.push_back(std::move(firebase));
  co_return snapshot;
}

AssistantAccountEntryViewModel::AssistantAccountEntryViewModel(std::shared_ptr<AssistantEntryContext> context)
    : AssistantEntryViewModel(std::move(context)) {
  // The states exist from construction on, because the view binds to them in its own constructor,
  // whether or not a load has finished.
  _snapshot = Bindings().Add(std::make_shared<State<AssistantAccountSnapshot>>(AssistantAccountSnapshot::Empty()));
  _loading = Bindings().Add(std::make_shared<State<bool>>(false));
}

engine::Task<void> AssistantAccountEntryViewModel::InitializeAsync() {
  if (_started || IsDisposed()) co_return;
  // Set before the first co_await, so a second call returns at once instead of subscribing twice.
  // It stays set when no provider is found, so a later call does not look again.
  _started = true;
  _provider = TryResolveProvider<AssistantAccountProvider>();
  if (!_provider) {
    Log::W("[AssistantAccountEntryViewModel] account provider is not registered.", "AssistantGate");
    co_return;
  }
  auto refresh = [this] {
    auto t = RefreshAsync();
    (void)t;
  };
  // Skip(1) drops the first value and the filter drops empty times; the first load is started
  // explicitly at the end of this method. Delivery moves to the main thread because a refresh
  // writes states that UI elements are bound to.
  auto times = fw::AccountDataStore::Instance()
                   .ObservableFirebaseTokenLastRefreshTime()
                   .Skip(1)
                   .Where([](const std::optional<fw::AccountDataStore::TimePoint>& t) { return t.has_value(); })
                   .ObserveOnMainThread()
                   .Subscribe([refresh](const auto&) { refresh(); });
  Bindings().Add(std::make_shared<SubscriptionDisposable>(std::move(times)));
  auto tokens = fw::FirebaseMessagingManager::Instance().ObservableFcmToken().Skip(1).ObserveOnMainThread().Subscribe(
      [refresh](const std::string&) { refresh(); });
  Bindings().Add(std::make_shared<SubscriptionDisposable>(std::move(tokens)));
  co_await RefreshAsync();
}

engine::Task<void> AssistantAccountEntryViewModel::RefreshAsync() {
  if (!_provider || IsDisposed()) co_return;
  // Keeps the view model alive across the co_await below, so the members used afterwards still
  // exist even if the page let go of it meanwhile. shared_from_this needs a shared_ptr owner,
  // which the make_shared in CreateDescriptor provides.
  auto self = shared_from_this();
  _loading->SetIfChanged(true);
  try {
    auto snapshot = co_await _provider->LoadAsync();
    // Disposal may happen during the wait; then neither state is written any more.
    if (IsDisposed()) co_return;
    _snapshot->Set(snapshot);
  } catch (const std::exception& e) {
    // A failed load keeps the previous snapshot on screen and still goes on to clear the loading
    // flag.
    Log::W(std::string("[AssistantAccountEntryViewModel] refresh failed. ") + e.what(), "AssistantGate");
  }
  if (!IsDisposed()) _loading->SetIfChanged(false);
}

// The toast confirms the request, not its result. When a new refresh time is published, the
// subscription made in InitializeAsync reloads the page.
void AssistantAccountEntryViewModel::RefreshFirebaseToken() {
  fw::AccountManager::Instance().ForceRefreshFirebaseToken();
  AssistantUidocumentHost::ShowToast("Firebase token refresh requested", AssistantToastKind::Info, 2);
}

AssistantAccountEntryView::AssistantAccountEntryView(std::shared_ptr<AssistantAccountEntryViewModel> viewModel)
    : AssistantPageView("assistant-feature-account-root"), _viewModel(std::move(viewModel)) {
  name = "assistant-feature-account-root";
  auto* toolbar = Add<VisualElement>("assistant-feature-account-toolbar");
  toolbar->AddToClassList("assistant-feature-account-toolbar");
  auto* refresh = AddButton(*toolbar, "Refresh", "assistant-feature-account-refresh-button",
                            "assistant-feature-account-refresh-button");
  _empty = AddLabel(*this, "No account data.", "assistant-feature-account-empty");
  _empty->name = "assistant-feature-account-empty";
  _list = AddList("assistant-feature-account-list", "assistant-feature-account-list-content");
  std::weak_ptr<AssistantAccountEntryViewModel> weak = _viewModel;
  _binder.BindCommand(*refresh, [weak] {
    if (auto vm = weak.lock()) {
      auto t = vm->RefreshAsync();
      (void)t;
    }
  });
  // Disabling the button during a load keeps clicks from starting a second one.
  _binder.BindState<bool>(_viewModel->IsLoadingState(), [refresh](const bool& on) {
    refresh->text = on ? "Loading" : "Refresh";
    refresh->SetEnabled(!on);
  });
  _binder.BindState<AssistantAccountSnapshot>(_viewModel->SnapshotState(),
                                              [this](const AssistantAccountSnapshot& s) { Rebuild(s); });
}

// Rebuilds the whole list from the snapshot rather than patching rows. The base LoadAsync always
// yields four sections, so the empty label goes with the initial snapshot.
void AssistantAccountEntryView::Rebuild(const AssistantAccountSnapshot& snapshot) {
  UIToolkitElementUtils::SetDisplay(*_empty, snapshot.Sections.empty());
  VisualElement& content = _list->contentContainer();
  content.Clear();
  std::weak_ptr<AssistantAccountEntryViewModel> weak = _viewModel;
  for (const auto& section : snapshot.Sections) {
    auto* box = content.Add<VisualElement>("assistant-feature-account-section");
    box->AddToClassList("assistant-feature-account-section");
    AddLabel(*box, section.Title, "assistant-feature-account-section-title");
    for (const auto& item : section.Items) {
      auto* row = box->Add<VisualElement>("assistant-feature-account-row");
      row->AddToClassList("assistant-feature-account-row");
      auto* header = row->Add<VisualElement>("assistant-feature-account-header");
      header->AddToClassList("assistant-feature-account-header");
      auto* line = header->Add<VisualElement>("assistant-feature-account-header-line");
      line->AddToClassList("assistant-feature-account-header-line");
      AddLabel(*line, item.Title, "assistant-feature-account-key");
      if (item.Action == AssistantAccountItemAction::RefreshFirebaseToken) {
        auto* action = AddButton(*line, "Refresh", "assistant-feature-account-item-action-button",
                                 "assistant-feature-account-item-action-button");
        action->AddClickHandler([weak] {
          if (auto vm = weak.lock()) vm->RefreshFirebaseToken();
        });
      }
      if (item.Timestamp && !IsBlank(*item.Timestamp)) AddLabel(*header, *item.Timestamp, "assistant-feature-account-timestamp");
      if (!item.Chips.empty()) {
        auto* chips = row->Add<VisualElement>("assistant-feature-account-chips");
        chips->AddToClassList("assistant-feature-account-chips");
        chips->pickingMode = PickingMode::Ignore;
        for (const auto& chip : item.Chips)
          AssistantColorPoolIndex::ApplyByKey(*AddLabel(*chips, chip, "assistant-feature-account-chip"), chip);
      }
      AddLabel(*row, item.Shown(), "assistant-feature-account-value");
      // Copies, because the handler outlives this loop and the snapshot reference. Using Shown()
      // means an item with a masked form puts that form on the clipboard.
      const std::string title = item.Title, shown = item.Shown();
      OnPressed(*row, [title, shown] { CopyWithToast(title, shown); });
    }
  }
}

std::shared_ptr<AssistantEntryDescriptor> AssistantAccountEntry::CreateDescriptor() {
  // The view factory receives the view model as a base pointer, so it is converted to this page's
  // type before the view is built.
  return AssistantEntryDescriptor::Create(
      EntryId, "account",
      [](std::shared_ptr<AssistantEntryContext> c) { return std::make_shared<AssistantAccountEntryViewModel>(std::move(c)); },
      [](std::shared_ptr<AssistantEntryViewModel> vm) -> std::unique_ptr<VisualElement> {
        return std::make_unique<AssistantAccountEntryView>(RequireViewModel<AssistantAccountEntryViewModel>(vm));
      },
      250, {}, AssistantEntryWindowSize::Large, {TokenStyleSheetResourcePath, FeatureStyleSheetResourcePath});
}

}  // namespace devtools
