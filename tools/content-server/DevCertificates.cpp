/*
 * Keeps one certificate authority in a folder across starts and issues a new server certificate
 * from it each time. PrepareDevCertificates reads the stored CA, has CaIsUsable judge it, replaces
 * key and certificate together if it fails, and then signs a certificate for a fresh server key.
 */
#include "tools/content-server/DevCertificates.h"

#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>
#include <system_error>

#include "engine/testing/Certificates.h"

namespace contentserver {
namespace {

namespace fs = std::filesystem;
using engine::certificates::CertPtr;
using engine::certificates::KeyPtr;

constexpr long kDay = 24 * 3600;
constexpr engine::certificates::Subject kCa{"Development content server", "Development content CA"};
constexpr engine::certificates::Subject kServer{"Development content server", "localhost"};

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("development certificates: " + what); }

// Usable for signing: the key matches, and it stays valid for at least a month.
bool CaIsUsable(X509* cert, EVP_PKEY* key) {
  if (!cert || !key) return false;
  // With a key that does not belong to the CA, the server certificate would not verify against
  // ca.pem.
  if (X509_check_private_key(cert, key) != 1) return false;
  if (X509_check_ca(cert) == 0) return false;
  time_t inAMonth = time(nullptr) + 31 * kDay;
  // X509_cmp_time answers 0 on an error, so an unreadable end date counts as unusable too. A CA
  // ending in 20 days gives a negative result and is replaced.
  return X509_cmp_time(X509_get0_notAfter(cert), &inAMonth) > 0;
}

}  // namespace

DevCertificates PrepareDevCertificates(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) Fail("cannot create " + folder.string() + ": " + ec.message());
  DevCertificates files{folder / "ca.pem", folder / "server.pem", folder / "server-key.pem"};
  const fs::path caKeyFile = folder / "ca-key.pem";

  namespace certs = engine::certificates;
  CertPtr caCert = certs::ReadCertificate(files.caFile);
  KeyPtr caKey = certs::ReadPrivateKey(caKeyFile);
  if (!CaIsUsable(caCert.get(), caKey.get())) {
    caKey = certs::MakeKey();
    caCert = certs::MakeCertificate(caKey.get(), kCa, true, 365);
    // A new CA replaces the file clients were given, so they must load ca.pem again.
    certs::WritePrivateKey(caKeyFile, caKey.get());
    certs::WriteCertificate(files.caFile, caCert.get());
  }
  KeyPtr serverKey = certs::MakeKey();
  CertPtr serverCert = certs::MakeCertificate(serverKey.get(), kServer, false, 30, caCert.get(), caKey.get());
  certs::WritePrivateKey(files.keyFile, serverKey.get());
  certs::WriteCertificate(files.certFile, serverCert.get());
  return files;
}

}  // namespace contentserver
