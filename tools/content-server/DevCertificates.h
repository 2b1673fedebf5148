#pragma once
// The local certificate authority of the development content server. Its CA is kept in a
// folder and reused from run to run, so a client told to trust "ca.pem" once keeps working;
// the server certificate (for localhost and 127.0.0.1) is made fresh at every start.
//
//   <folder>/ca.pem            the CA certificate: hand this to clients (--content-ca)
//   <folder>/ca-key.pem        the CA's private key (owner-only)
//   <folder>/server.pem        the server certificate
//   <folder>/server-key.pem    its private key (owner-only)
#include <filesystem>
#include <string>

namespace contentserver {

struct DevCertificates {
  std::filesystem::path caFile;
  std::filesystem::path certFile;
  std::filesystem::path keyFile;
};

// Reuses a valid CA of the folder, or makes one; then makes the server certificate.
// Throws std::runtime_error on failure.
DevCertificates PrepareDevCertificates(const std::filesystem::path& folder);

}  // namespace contentserver
