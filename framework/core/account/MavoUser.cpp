/*
 * Converts the backend user to and from JSON, compares and copies it, and builds the log texts of
 * the account types. Reading is lenient: once the text is an object, a wrongly typed field counts
 * as missing, so callers that need a usable user have to check IsValid() themselves.
 */
#include "framework/core/account/MavoUser.h"

#include "engine/storage/Json.h"

namespace mavo::sdk::framework {

// Unlike operator==, this leaves out NewUser and Uid2Identity, so a user read from the backend can
// match its copy from CopyWith. An absent user never matches.
bool MavoUser::IsSame(const std::optional<MavoUser>& other) const {
  return other && other->Uid == Uid && other->Token == Token && other->FirebaseToken == FirebaseToken &&
         other->CreatedAtTimestamp == CreatedAtTimestamp;
}

MavoUser MavoUser::CopyWith(std::optional<std::string> firebaseToken, std::optional<std::string> token,
                            std::optional<std::string> uid2Identity) const {
  // A given empty string counts as a value and clears the field; only nullopt keeps the old one.
  return MavoUser(Uid, token ? *token : Token, firebaseToken ? *firebaseToken : FirebaseToken, CreatedAtTimestamp,
                  uid2Identity ? *uid2Identity : Uid2Identity);
}

std::string MavoUser::ToJson() const {
  return engine::Json{{"uid", Uid},
                      {"token", Token},
                      {"newUser", NewUser},
                      {"firebaseToken", FirebaseToken},
                      {"createdAtTimestamp", CreatedAtTimestamp},
                      {"uid2Identity", Uid2Identity}}
      .dump();
}

std::optional<MavoUser> MavoUser::FromJson(const std::string& text) {
  const engine::Json json = engine::ParseJsonOrDiscarded(text);
  if (!json.is_object()) return std::nullopt;
  // A value of another type is not converted: a "uid" of 42 gives an empty text.
  auto text_of = [&](const char* key) {
    auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  MavoUser user(text_of("uid"), text_of("token"), text_of("firebaseToken"), 0, text_of("uid2Identity"));
  if (auto it = json.find("newUser"); it != json.end() && it->is_boolean()) user.NewUser = it->get<bool>();
  if (auto it = json.find("createdAtTimestamp"); it != json.end() && it->is_number_unsigned()) {
    user.CreatedAtTimestamp = it->get<std::uint64_t>();
  } else if (it != json.end() && it->is_number_integer() && it->get<std::int64_t>() >= 0) {
    user.CreatedAtTimestamp = static_cast<std::uint64_t>(it->get<std::int64_t>());
  }
  return user;
}

std::string MavoUser::ToString() const {
  return "MavoUser{uid: " + Uid + ", token: " + MaskedLength(Token) + ", newUser: " + (NewUser ? "true" : "false") +
         ", firebaseToken: " + MaskedLength(FirebaseToken) + ", createdAtTimestamp: " + std::to_string(CreatedAtTimestamp) +
         ", uid2Identity: " + MaskedLength(Uid2Identity) + "}";
}

std::string AccountAuth::ToString() const {
  return "AccountAuth{user: " + User.ToString() + ", credential: " + (Credential ? Credential->ToString() : std::string("null")) +
         "}";
}

}  // namespace mavo::sdk::framework
