#pragma once
// The key exchange groups every TLS context of ours offers, fastest first. A system default may
// put P-384 first, which costs a handshake about twenty times what X25519 does; the slower curves
// stay in the list so a peer that knows no other still connects.
namespace engine {

inline constexpr char kTlsGroups[] = "X25519:P-256:P-384:P-521";

}  // namespace engine
