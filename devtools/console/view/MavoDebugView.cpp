/*
 * Fills the debug console with four pages of rows (basic info, account, ads and remote config) and
 * keeps the changing ones up to date. The constructor builds the pages through the controller it
 * owns, then hooks the controller's shared events. Opening the account tab deletes and rebuilds
 * that page; opening the remote tab subscribes to config updates, and each update rebuilds that
 * page until the subscription ends. Many rows hold delegates that read the proxy when called,
 * through a raw pointer, so the proxy must outlive them.
 */
#include "devtools/console/view/MavoDebugView.h"

#include <ctime>

#include "devtools/console/IDebuggerProxy.h"
#include "devtools/console/OptionLayoutExtension.h"
#include "devtools/console/view/GlobalVars.h"
#include "engine/device/Application.h"
#include "engine/device/DeviceInfo.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextMeasurer.h"
#include "framework/core/account/AccountManager.h"
#include "framework/core/account/Credential.h"
#include "framework/core/log/Log.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"

#ifndef SPOTDIFF_ENGINE_VERSION
// Lets the file compile when the build does not define the version; a definition from the build
// takes precedence.
#define SPOTDIFF_ENGINE_VERSION ""
#endif

namespace mavo::varozu::debugger {
namespace {

namespace fw = mavo::sdk::framework;
using fw::Log;
using RemoteConfig = fw::core::firebase::remoteconfig::RemoteConfigManager;
constexpr const char* kTag = "MavoDebugger";
constexpr const char* kCopy = "Copy";

// The same tab constants serve here, in DeleteTable and in BeforeTabOpen, so they must stay in
// step. A title may bring slashes of its own: a coloured one ends in "</color>", so the last slash
// of an address need not be the one between tab and title.
std::string TabUri(const char* tab, const std::string& title) { return std::string(tab) + "/" + title; }

// `rgb` is hex digits without the hash, which is added here: "x" with "88ff00" becomes
// "<color=#88ff00>x</color>".
std::string Colored(const std::string& text, const char* rgb) {
  return std::string("<color=#") + rgb + ">" + text + "</color>";
}
// Account row titles: values green, absences orange.
std::string Green(const std::string& text) { return Colored(text, "88ff00"); }
std::string Absent(const std::string& text) { return Colored(text, "ff8800"); }

// The search resumes after the inserted text, because a replacement may contain `from` itself, as
// the coloured "[Remote]" does; starting again at `at` would match it forever. `from` must not be
// empty, since an empty string is found at each position and the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

const char* StrategyName(fw::BindCredentialStrategy strategy) {
  switch (strategy) {
    case fw::BindCredentialStrategy::ForceBind: return "ForceBind";
    case fw::BindCredentialStrategy::PromptOnConflict: return "PromptOnConflict";
    case fw::BindCredentialStrategy::IgnoreOnConflict: return "IgnoreOnConflict";
  }
  // Reached just for a value outside the named strategies. With no default case, a compiler can
  // warn when a new strategy is not handled above.
  return "";
}

}  // namespace

std::string MavoDebugView::SafeStringField(const std::string& value, const std::string& fallback) {
  return value.empty() ? fallback : value;
}

// Formats in UTC, hence the closing Z: the epoch gives "1970-01-01 00:00:00Z". An unset time gives
// the fallback.
std::string MavoDebugView::SafeTimeField(const std::optional<std::chrono::system_clock::time_point>& value,
                                         const std::string& fallback) {
  if (!value) return fallback;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(*value);
  std::tm utc{};
  // Writes into the local `utc`, whereas plain gmtime returns a buffer shared across the process.
  gmtime_r(&seconds, &utc);
  char text[32];
  // Zero means the text did not fit and the buffer's contents are unspecified, so it must not be
  // returned. A four-digit year needs 20 characters and the terminator, well within 32.
  if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%SZ", &utc) == 0) return fallback;
  return text;
}

// Shows the last four characters, and those just for tokens longer than eight, so a short token is
// not half revealed: "abcdefgh" gives "****", "abcdefghi" gives "****fghi". The number of stars is
// fixed and does not tell the length.
std::string MavoDebugView::MaskToken(const std::string& token) {
  if (token.empty()) return NotAvailable;
  if (token.size() <= 8) return "****";
  return "****" + token.substr(token.size() - 4);
}

// Colours the source marker inside a key and leaves the rest as it is: "[Remote]speed" becomes
// "<color=#88ff00>[Remote]</color>speed". A key with neither marker comes back unchanged.
std::string MavoDebugView::RemoteTitle(const std::string& key) {
  std::string title = key;
  ReplaceAll(title, "[Remote]", Colored("[Remote]", "88ff00"));
  ReplaceAll(title, "[Default]", Colored("[Default]", "0088AA"));
  return title;
}

MavoDebugView::MavoDebugView(IDebuggerProxy* proxy, bool registerCallbacks)
    : _proxy(proxy), _debugger(std::make_unique<DebugOptionsController>(proxy)) {
  BuildInfoPage();
  BuildAccountPage();
  BuildAdsPage();
  BuildRemotePage();
  // Without the callbacks, opening a tab neither rebuilds the account page nor subscribes to
  // remote config; the pages stay as built above unless something else refreshes them.
  if (registerCallbacks) {
    _closedHandle = DebugOptionsController::OnClosed().Add([this] { OnOptionsClosed(); });
    _renderHandle =
        DebugOptionsController::BeforeTabPageRender().Add([this](const std::string& tab) { BeforeTabOpen(tab); });
  }
}

// The handlers and the subscription capture `this`, and the events belong to the controller class,
// not to this view's controller object. They must be detached before the members go, or a later
// event would call into a destroyed view.
MavoDebugView::~MavoDebugView() {
  EndRemoteConfigSubscription();
  DebugOptionsController::OnClosed().Remove(_closedHandle);
  DebugOptionsController::BeforeTabPageRender().Remove(_renderHandle);
}

// Adds a row with a styled title and neither content nor click handler; callers hang details or
// buttons on the returned model.
std::shared_ptr<OptionModel> MavoDebugView::AddHeader(const std::string& uri) {
  // A map of its own per row: the pool empties a row's map in place when the row goes.
  using P = GlobalVars::Properties;
  auto style = std::make_shared<ExtraDataMap>(ExtraDataMap{
      {P::TitleSize, 32},
      {P::TitleColor, GlobalVars::Colors::Orange},
      {P::TitleAlignment, engine::TextAnchor::MiddleLeft},
      {P::TitleFontStyle, engine::FontStyle::Bold},
  });
  return _debugger->AddOption(uri, StringValueDelegate(), {}, std::move(style));
}

// The confirm button copies, the other one just closes. `details` is captured by value, so the
// clipboard gets exactly the text that was shown, even if its source has changed since; a caller
// that passes masked text also gets masked text copied.
void MavoDebugView::ShowDetailsDialog(const std::string& title, const std::string& details) {
  _debugger->ShowDialog(title, details, DialogCopyLabel, std::string(DialogCloseLabel), [this, details](bool ok) {
    if (ok) _debugger->SetSystemCopyBuffer(details);
  });
}

void MavoDebugView::BuildInfoPage() {
  IDebuggerProxy* proxy = _proxy;
  // Turns a proxy getter into a delegate that calls it anew each time, so an identifier that
  // arrives late appears at the next read. It captures the pointers by value because the delegate
  // outlives this function.
  auto value = [proxy](std::string (IDebuggerProxy::*read)() const) -> StringValueDelegate {
    return [proxy, read] { return SafeStringField((proxy->*read)()); };
  };
  // Capturing by reference is fine here, since this helper is called just within this function;
  // what the row keeps is the delegate made by `value`.
  auto copyable = [&](const char* title, std::string (IDebuggerProxy::*read)() const) {
    OptionLayoutExtension::AddCopyButton(AddOption(TabUri(TabBasicInfo, title), value(read)), {}, kCopy);
  };
  AddOption(TabUri(TabBasicInfo, "Mavo SDK"), value(&IDebuggerProxy::SdkVersion));
  AddOption(TabUri(TabBasicInfo, "Engine Version"), [] { return SafeStringField(SPOTDIFF_ENGINE_VERSION); });
  AddOption(TabUri(TabBasicInfo, "Name"), value(&IDebuggerProxy::ProductName));
  AddOption(TabUri(TabBasicInfo, "Bundle Id"), value(&IDebuggerProxy::BundleId));
  AddOption(TabUri(TabBasicInfo, "Version"), value(&IDebuggerProxy::AppVersion));
  copyable("Device ID", &IDebuggerProxy::DeviceId);
  // A token is shown, and copied, masked.
  OptionLayoutExtension::AddCopyButton(
      AddOption(TabUri(TabBasicInfo, "Push Token"), [proxy] { return MaskToken(proxy->PushToken()); }), {}, kCopy);
  copyable("Firebase App Id", &IDebuggerProxy::FirebaseId);
  copyable("Adjust Id", &IDebuggerProxy::AdjustId);
  copyable("IDFA", &IDebuggerProxy::Idfa);
  copyable("GSADID", &IDebuggerProxy::GpsAdId);
  AddOption(TabUri(TabBasicInfo, "Debug Mode"), [proxy] { return std::string(proxy->DebugMode() ? "true" : "false"); });
  AddOption(TabUri(TabBasicInfo, "Screen size"), [] {
    const engine::DeviceInfo& device = engine::DeviceInfo::Instance();
    return std::to_string(device.ScreenWidth()) + " x " + std::to_string(device.ScreenHeight());
  });
  // The command's name is used as the full row address, with no tab prefix added, so the proxy
  // must supply the tab part itself.
  for (const OptionSpec& command : proxy->ExtraMainCommands())
    AddOption(command.OptionName, command.ContentDelegate, command.Handler);
  AddOption(TabUri(TabBasicInfo, std::string("Debugger (") + Version + ")"),
            [] { return std::string("Quit Debugger (") + Version + ")"; }, [this] { CloseAll(); });
}

// Which rows exist depends on the account at the moment of building: with nobody signed in the
// page is a single row, and the credential and Firebase rows are left out until a rebuild finds a
// user.
void MavoDebugView::BuildAccountPage() {
  IDebuggerProxy* proxy = _proxy;
  const std::optional<fw::MavoUser> user = proxy->CurrentUser();
  if (!user) {
    AddOption(TabUri(TabAccount, Absent("No User Logged In")), StringValueDelegate());
    return;
  }
  // Each row reads the account again when it is drawn; the page itself is rebuilt at each opening.
  auto userField = [proxy](auto read) -> StringValueDelegate {
    // The user may sign out while the page is still up, so the check is repeated at each read.
    // `current` holds the account for as long as `read` works on it.
    return [proxy, read] {
      const std::optional<fw::MavoUser> current = proxy->CurrentUser();
      return current ? SafeStringField(read(*current)) : std::string(NotAvailable);
    };
  };
  auto copyable = [&](const std::string& title, StringValueDelegate content) {
    OptionLayoutExtension::AddCopyButton(AddOption(TabUri(TabAccount, Green(title)), std::move(content)), {}, kCopy);
  };
  AddOption(TabUri(TabAccount, Green("Is User ")),
            userField([](const fw::MavoUser& u) { return std::string(u.NewUser ? "True" : "False"); }));
  copyable("User ID", userField([](const fw::MavoUser& u) { return u.Uid; }));
  copyable("Created At", userField([](const fw::MavoUser& u) { return std::to_string(u.CreatedAtTimestamp); }));
  copyable("Uid2Identity", userField([](const fw::MavoUser& u) { return u.Uid2Identity; }));
  copyable("Game Bind Strategy", [proxy] {
    const std::optional<fw::BindCredentialStrategy> strategy = proxy->GameBindStrategy();
    return strategy ? std::string(StrategyName(*strategy)) : std::string(NotAvailable);
  });

  // The token leaves the console only masked: on the row, in its dialog and on the clipboard.
  auto maskedToken = userField([](const fw::MavoUser& u) { return MaskToken(u.Token); });
  // Row and dialog share one delegate, but the dialog calls it at the click, so it can show a
  // newer token than the row drew. An empty token and a missing user both come out as
  // NotAvailable.
  AddHeader(TabUri(TabAccount, "Auth Token"))
      ->SetDetails(maskedToken, [this, maskedToken] { ShowDetailsDialog("Auth Token Details", maskedToken()); });

  // Adds a count row and then one row per credential, or a single orange row when the list is
  // empty. Shared by the two credential lists, which differ just in their wording.
  auto credentialRows = [&](const std::vector<std::shared_ptr<fw::Credential>>& credentials, const std::string& label,
                            const std::string& countText, const std::string& noneLabel,
                            const std::string& dialogTitle) {
    if (credentials.empty()) {
      AddOption(TabUri(TabAccount, Absent(noneLabel)), StringValueDelegate());
      return;
    }
    const std::string count = std::to_string(credentials.size()) + " " + countText;
    AddOption(TabUri(TabAccount, Green(label)), [count] { return count; });
    for (const std::shared_ptr<fw::Credential>& credential : credentials) {
      // A null entry gets no row, though the count above includes it: three entries with one null
      // read "3 credentials found" above two rows.
      if (!credential) continue;
      // The text is taken now and kept by the button, so the dialog shows the credential as it was
      // when the page was built, unlike the delegate rows.
      const std::string text = credential->ToString();
      AddHeader(TabUri(TabAccount, fw::AuthUtils::GetAuthName(credential->Type())))
          ->AddButton("Details", [this, dialogTitle, text] { ShowDetailsDialog(dialogTitle, text); });
    }
  };
  credentialRows(proxy->Credentials(), "Credentials", "credentials found", "No Credentials Found",
                 "Credential Details");
  credentialRows(proxy->DiscreteCredentials(), "DiscreteCredentials", "discrete credentials found",
                 "No Discrete Credentials Found", "Discrete Credential Details");

  // Counterpart of userField for the cloud account, which is looked up separately and can be
  // absent while a user is signed in.
  auto firebaseField = [proxy](auto read) -> StringValueDelegate {
    return [proxy, read] {
      const std::optional<fw::CloudUser> current = proxy->CurrentFirebaseUser();
      return current ? SafeStringField(read(*current)) : std::string(NotAvailable);
    };
  };
  copyable("Firebase User Id", firebaseField([](const fw::CloudUser& u) { return u.UserId; }));
  // The cloud sign-in keeps no display name or e-mail address.
  copyable("Firebase User Name", [] { return std::string(NotAvailable); });
  copyable("Firebase User Email", [] { return std::string(NotAvailable); });

  // Puts the refresh time first, then a blank line and the masked token. The time does not depend
  // on the user; with no user an empty string goes to MaskToken, which turns it into NotAvailable.
  StringValueDelegate firebaseToken = [proxy] {
    const std::optional<fw::MavoUser> current = proxy->CurrentUser();
    return "LastRefreshTime: " + SafeTimeField(proxy->FirebaseTokenLastRefreshTime()) + "\n\n" +
           MaskToken(current ? current->FirebaseToken : std::string());
  };
  AddHeader(TabUri(TabAccount, "Firebase Token"))
      ->SetDetails(firebaseToken,
                   [this, firebaseToken] { ShowDetailsDialog("Firebase Token Details", firebaseToken()); })
      .AddButton("Refresh manually", [] { fw::AccountManager::Instance().ForceRefreshFirebaseToken(); });
}

// The three placement rows read their ids at each call, while the list of platform debuggers is
// taken once, when the page is built. Those commands bring their full address, as on the info
// page.
void MavoDebugView::BuildAdsPage() {
  IDebuggerProxy* proxy = _proxy;
  AddOption(TabUri(TabAds, "Banner Id"), [proxy] { return SafeStringField(proxy->BannerId()); });
  AddOption(TabUri(TabAds, "Interstitial Id"), [proxy] { return SafeStringField(proxy->InterstitialId()); });
  AddOption(TabUri(TabAds, "Rewarded Id"), [proxy] { return SafeStringField(proxy->RewardsId()); });
  for (const OptionSpec& command : proxy->AdsPlatformDebuggers())
    AddOption(command.OptionName, command.ContentDelegate, command.Handler);
}

// Rows here hold copies of the values, not delegates to the proxy, so the page is a snapshot;
// ListenerRemoteConfig replaces it as a whole when the config changes.
void MavoDebugView::BuildRemotePage() {
  IDebuggerProxy* proxy = _proxy;
  _debugger->AddOption(TabUri(TabRemote, "Update"), StringValueDelegate())
      ->AddButton("Force fetch", [proxy] { proxy->ForceFetch(); });
  for (const auto& [key, value] : proxy->RemoteData()) {
    // A named copy is needed because before C++20 a lambda cannot capture a structured binding,
    // and the row outlives the loop.
    const std::string details = value;
    AddHeader(TabUri(TabRemote, RemoteTitle(key)))
        ->SetDetails([details] { return details; },
                     [this, details] { ShowDetailsDialog("Remote Config Details", details); });
  }
}

// The old rows go first, so a key no longer delivered disappears instead of lingering. The refresh
// comes last because the redraw must find the finished page.
void MavoDebugView::ListenerRemoteConfig() {
  _debugger->DeleteTable(TabRemote);
  BuildRemotePage();
  _debugger->RefreshCurrentPage();
}

void MavoDebugView::BeforeTabOpen(const std::string& tabName) {
  Log::I("=== Open Tab: " + tabName + " ===", kTag);
  if (tabName == TabRemote) {
    Log::I("=== Refresh Remote Config ===", kTag);
    // Ending the previous subscription first keeps a single one alive when the tab is opened
    // repeatedly; otherwise one update would rebuild the page several times.
    EndRemoteConfigSubscription();
    _removeConfigSubscribe =
        RemoteConfig::Instance().ObserveConfigGetter().Subscribe([this](const RemoteConfig::Getter&) {
          ListenerRemoteConfig();
        });
  } else if (tabName == TabAccount) {
    Log::I("=== Refresh Account ===", kTag);
    // Deleting first matters because a sign-in or sign-out changes the set of rows, not just their
    // contents; a signed-out account must not keep its former rows.
    _debugger->DeleteTable(TabAccount);
    BuildAccountPage();
    _debugger->RefreshCurrentPage();
  } else {
    EndRemoteConfigSubscription();
  }
}

// With the console closed there is no page to keep current; opening the remote tab again makes a
// new subscription.
void MavoDebugView::OnOptionsClosed() { EndRemoteConfigSubscription(); }

void MavoDebugView::ShowMonitor() { _debugger->HideOptions(true); }

void MavoDebugView::HideMonitor(bool autoOpenOptions) { _debugger->HideMonitor(autoOpenOptions); }

// Opens at the basic info tab, whichever tab was shown before.
void MavoDebugView::ShowOptions() { _debugger->ShowOptions(TabBasicInfo); }

void MavoDebugView::CloseAll() { _debugger->CloseAll(); }

// Shorthand for rows without a style of their own; AddHeader calls the controller directly because
// it passes one. The returned model lets callers attach buttons or details.
std::shared_ptr<OptionModel> MavoDebugView::AddOption(const std::string& uri, StringValueDelegate contentDel,
                                                      std::function<void()> clickHandler) {
  return _debugger->AddOption(uri, std::move(contentDel), std::move(clickHandler));
}

}  // namespace mavo::varozu::debugger
