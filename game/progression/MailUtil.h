#pragma once
// The two support mails (contact, and the feedback of a low rating), handed to the device's mail
// application as a "mailto:" link to the app's support address, with the player's report in the
// body. Nothing is sent by the game itself. Main thread.
#include <string>
#include <vector>

namespace game {

class MailUtil {
 public:
  static void SendContactUsMail();
  static void SendRateMail(const std::string& adviceContent, int rateStarNum);

  // One line per fact, each ending with a line break.
  static std::string GenerateMailUserContent();
  static std::string ContactSubject();
  static std::string ContactBody();
  static std::string RateSubject(int rateStarNum);
  static std::string RateBody(const std::string& adviceContent, int rateStarNum);
  static std::vector<std::string> GetEmails();
  static std::string MailLink(const std::vector<std::string>& recipients, const std::string& subject,
                              const std::string& body);
  static void SendMailByMailApp(const std::vector<std::string>& recipients, const std::string& subject,
                                const std::string& body);
  // Hands `link` to the device; when nothing opens it (at once, or when the desktop's handler
  // finds no program), a dialog titled `title` (a term) shows `shown` (the address) to copy.
  static bool OpenLink(const std::string& link, const std::string& shown, const std::string& title);
  static constexpr const char* kNoMailAppTerm = "link_no_app_mail";
  static constexpr const char* kNoBrowserTerm = "link_no_app_web";

 private:
  static std::string AppVersionText();
};

}  // namespace game
