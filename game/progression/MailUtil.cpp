/*
 * Builds the subject and body of both support mails and hands them to the device as one escaped
 * "mailto:" link. SendContactUsMail and SendRateMail gather the texts, SendMailByMailApp turns
 * them into the link plus a readable address list, and OpenLink passes the link on or explains in
 * a dialog where to write. Both bodies end with the report of GenerateMailUserContent, gathered
 * anew at each call from the player record, the SDK and the device. Nothing is kept between calls.
 */
#include "game/progression/MailUtil.h"

#include "engine/device/Application.h"
#include "engine/device/DeviceInfo.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/settings/MavoAppVersion.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/foundation/DateTime.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILLanguage.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/StringExtension.h"
#include "game/progression/UserInfoManager.h"
#include "game/foundation/ViewMgr.h"
#include "game/progression/views/LinkView.h"

namespace game {
namespace {

using mavo::sdk::framework::LegacySDKProxy;

constexpr const char* kDivider = "--------------------";

// The full date-and-time pattern of the game's culture (en-US): "Tuesday, March 5, 2024 5:08:09 PM".
std::string FullDateTime(const DateTime& time) {
  // Indexed directly by DayOfWeek(), so Sunday has to stay at 0.
  static constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  static constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
  // Hours 0 and 12 both leave remainder 0 and are shown as 12: 0 gives 12 AM, 12 gives 12 PM, 17
  // gives 5 PM.
  const int hour12 = time.Hour() % 12 == 0 ? 12 : time.Hour() % 12;
  char buffer[96];
  // Months count from 1 and the table from 0, hence the minus one. A long result such as
  // "Wednesday, September 30, 2024 12:08:09 PM" takes 41 characters, and snprintf would cut a
  // longer text at the buffer's end instead of writing past it.
  std::snprintf(buffer, sizeof buffer, "%s, %s %d, %04d %d:%02d:%02d %s", kDays[time.DayOfWeek()],
                kMonths[time.Month() - 1], time.Day(), time.Year(), hour12, time.Minute(), time.Second(),
                time.Hour() < 12 ? "AM" : "PM");
  return buffer;
}

}  // namespace

std::string MailUtil::AppVersionText() { return mavo::sdk::framework::MavoAppVersion::Load().ToString(); }

std::string MailUtil::GenerateMailUserContent() {
  UserData& data = UserInfoManager::Instance().Data();
  std::string report;
  // Captures the report by reference, so the lines stand in the mail in the order of the calls
  // below.
  auto line = [&report](const std::string& text) { report += text + "\n"; };
  line("REPORTTIME:" + FullDateTime(DateTime::Now()));
  line("VERSION:" + engine::DeviceInfo::Instance().AppVersion());
  line("DEVICEID:" + LegacySDKProxy::DeviceId());
  line("USER_ID:" + LegacySDKProxy::UID());
  line("FINISH_LEVEL:" + DifferenceLibraryManager::Instance().GetPlayerPlayedLevelArrName());
  line("NEXT_LEVEL:" + DifferenceLibraryManager::Instance().GetPlayerNextLevelArrName());
  line("LEVEL:" + std::to_string(data.Level()));
  line("COIN:" + std::to_string(data.Gold()));
  // The game's culture is en-US whatever the device says, so its region is too.
  line("COUNTRY:US");
  line("LANGUAGE:" + std::string(ILLanguageName(ILTranslate::CurrentLanguage)));
  line("BRAND:" + LegacySDKProxy::Device::Brand());
  line("MODEL:" + LegacySDKProxy::Device::Model());
  return report;
}

// With product "Spot" and version 1.2 this reads "Feedback-Spot(1.2)".
std::string MailUtil::ContactSubject() {
  return "Feedback-" + LegacySDKProxy::ProductName() + "(" + AppVersionText() + ")";
}

std::string MailUtil::ContactBody() { return std::string(kDivider) + "\n" + GenerateMailUserContent(); }

// Only the title is translated; the tail keeps one form in every language, for example "
// Jix(1.2,rate-2)" for two stars.
std::string MailUtil::RateSubject(int rateStarNum) {
  return ILTranslate::Translate(ILConsts::Rate_MailTitle) + " Jix(" + AppVersionText() + ",rate-" +
         std::to_string(rateStarNum) + ")";
}

// The player's own words come first and the divider sets them off from the generated part. Empty
// advice leaves a blank first line.
std::string MailUtil::RateBody(const std::string& adviceContent, int rateStarNum) {
  return adviceContent + "\n" + kDivider + "\n" + "RATING:" + std::to_string(rateStarNum) + "\n" +
         GenerateMailUserContent();
}

std::vector<std::string> MailUtil::GetEmails() { return {LegacySDKProxy::SupportEmail()}; }

std::string MailUtil::MailLink(const std::vector<std::string>& recipients, const std::string& subject,
                               const std::string& body) {
  std::string to;
  for (const std::string& recipient : recipients) to += (to.empty() ? "" : ",") + recipient;
  // Subject and body are escaped because a raw "&" or line break would break up the query: of an
  // unescaped subject "A&B" only "A" would be taken as the subject.
  return "mailto:" + to + "?subject=" + StringExtension::EscapeURL(subject) + "&body=" + StringExtension::EscapeURL(body);
}

void MailUtil::SendMailByMailApp(const std::vector<std::string>& recipients, const std::string& subject,
                                 const std::string& body) {
  // The same addresses again, but joined with ", " for reading in the dialog; the link itself uses
  // a bare comma, as a URL may not contain spaces.
  std::string to;
  for (const std::string& recipient : recipients) to += (to.empty() ? "" : ", ") + recipient;
  OpenLink(MailLink(recipients, subject, body), to, "contact_us");
}

bool MailUtil::OpenLink(const std::string& link, const std::string& shown, const std::string& title) {
  // Nothing here opens it (no mail program or browser): the player still learns where to go.
  const bool mail = link.rfind("mailto:", 0) == 0;
  // Captures copies, since OpenURL may run this after OpenLink has returned and the caller's
  // strings are gone. Without a ViewMgr there is no place for the dialog and it is skipped.
  auto explain = [shown, title, mail] {
    if (ViewMgr* views = ViewMgr::Instance())
      views->ShowView<LinkView>(LinkViewArgs(ILTranslate::Translate(title),
                                             ILTranslate::Translate(mail ? kNoMailAppTerm : kNoBrowserTerm), shown));
  };
  // True means only that the link was taken; a failure found later still reaches the player
  // through the callback.
  if (engine::Application::OpenURL(link, explain)) return true;
  explain();
  return false;
}

void MailUtil::SendContactUsMail() { SendMailByMailApp(GetEmails(), ContactSubject(), ContactBody()); }

void MailUtil::SendRateMail(const std::string& adviceContent, int rateStarNum) {
  SendMailByMailApp(GetEmails(), RateSubject(rateStarNum), RateBody(adviceContent, rateStarNum));
}

}  // namespace game
