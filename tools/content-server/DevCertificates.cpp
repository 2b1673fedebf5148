#include "tools/content-server/DevCertificates.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>
#include <system_error>

namespace contentserver {
namespace {

namespace fs = std::filesystem;
using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;
using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;

constexpr long kDay = 24 * 3600;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("development certificates: " + what); }

KeyPtr MakeKey() {
  KeyPtr key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  if (!key) Fail("key generation failed");
  return key;
}

void AddExtension(X509* cert, X509V3_CTX& context, int nid, const char* value) {
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension) Fail(std::string("bad certificate extension ") + value);
  X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
}

// The CA when no issuer is given; else a server certificate for localhost and 127.0.0.1.
CertPtr MakeCertificate(EVP_PKEY* key, const char* commonName, long days, X509* issuer, EVP_PKEY* issuerKey) {
  CertPtr cert(X509_new(), X509_free);
  if (!cert) Fail("X509_new failed");
  X509_set_version(cert.get(), 2);
  std::unique_ptr<BIGNUM, decltype(&BN_free)> serial(BN_new(), BN_free);
  BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
  BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get()));
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * kDay);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  auto text = [](const char* value) { return reinterpret_cast<const unsigned char*>(value); };
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, text("Development content server"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, text(commonName), -1, -1, 0);
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);

  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer ? issuer : cert.get(), cert.get(), nullptr, nullptr, 0);
  AddExtension(cert.get(), context, NID_subject_key_identifier, "hash");
  if (!issuer) {
    AddExtension(cert.get(), context, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    AddExtension(cert.get(), context, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(cert.get(), context, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), context, NID_key_usage, "critical,digitalSignature");
    AddExtension(cert.get(), context, NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), context, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    AddExtension(cert.get(), context, NID_authority_key_identifier, "keyid:always");
  }
  if (X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) <= 0) Fail("signing failed");
  return cert;
}

void WriteCert(const fs::path& path, X509* cert) {
  BioPtr bio(BIO_new_file(path.c_str(), "w"), BIO_free);
  if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) Fail("cannot write " + path.string());
}

// Private keys are created owner-only before anything is written to them.
void WriteKey(const fs::path& path, EVP_PKEY* key) {
  std::error_code ec;
  fs::remove(path, ec);
  BioPtr bio(BIO_new_file(path.c_str(), "w"), BIO_free);
  if (!bio) Fail("cannot write " + path.string());
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
  if (ec) Fail("cannot restrict " + path.string() + ": " + ec.message());
  if (PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    Fail("cannot write " + path.string());
  }
}

CertPtr ReadCert(const fs::path& path) {
  BioPtr bio(BIO_new_file(path.c_str(), "r"), BIO_free);
  return CertPtr(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr, X509_free);
}

KeyPtr ReadKey(const fs::path& path) {
  BioPtr bio(BIO_new_file(path.c_str(), "r"), BIO_free);
  return KeyPtr(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
}

// Usable for signing: the key matches, and it stays valid for at least a month.
bool CaIsUsable(X509* cert, EVP_PKEY* key) {
  if (!cert || !key) return false;
  if (X509_check_private_key(cert, key) != 1) return false;
  if (X509_check_ca(cert) == 0) return false;
  time_t inAMonth = time(nullptr) + 31 * kDay;
  return X509_cmp_time(X509_get0_notAfter(cert), &inAMonth) > 0;
}

}  // namespace

DevCertificates PrepareDevCertificates(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) Fail("cannot create " + folder.string() + ": " + ec.message());
  DevCertificates files{folder / "ca.pem", folder / "server.pem", folder / "server-key.pem"};
  const fs::path caKeyFile = folder / "ca-key.pem";

  CertPtr caCert = ReadCert(files.caFile);
  KeyPtr caKey = ReadKey(caKeyFile);
  if (!CaIsUsable(caCert.get(), caKey.get())) {
    caKey = MakeKey();
    caCert = MakeCertificate(caKey.get(), "Development content CA", 365, nullptr, nullptr);
    WriteKey(caKeyFile, caKey.get());
    WriteCert(files.caFile, caCert.get());
  }
  KeyPtr serverKey = MakeKey();
  CertPtr serverCert = MakeCertificate(serverKey.get(), "localhost", 30, caCert.get(), caKey.get());
  WriteKey(files.keyFile, serverKey.get());
  WriteCert(files.certFile, serverCert.get());
  return files;
}

}  // namespace contentserver
