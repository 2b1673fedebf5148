/*
 * Makes EC keys and X.509 certificates with OpenSSL and moves them to and from PEM files. A caller
 * makes a key, passes it to MakeCertificate, with an issuer's certificate and key unless it is to
 * sign itself, and then writes the results. Returned handles own their objects, while raw pointers
 * passed in stay the caller's. Making and writing throw through Fail, but the two readers answer a
 * failure with a null pointer.
 */
#include "engine/testing/Certificates.h"

#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace engine::certificates {
namespace {

namespace fs = std::filesystem;
using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("certificates: " + what); }

// The context names the subject and issuer certificates, from which OpenSSL computes values such
// as "hash" and "keyid:always".
void AddExtension(X509* cert, X509V3_CTX& context, int nid, const char* value) {
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension) Fail(std::string("bad certificate extension ") + value);
  // Appends a copy (-1 is the end of the list), so the original is still freed here.
  X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
}

}  // namespace

KeyPtr MakeKey() {
  KeyPtr key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  if (!key) Fail("key generation failed");
  return key;
}

CertPtr MakeCertificate(EVP_PKEY* key, Subject subject, bool isCa, long days, X509* issuer, EVP_PKEY* issuerKey) {
  CertPtr cert(X509_new(), X509_free);
  if (!cert) Fail("X509_new failed");
  // The field counts from zero: 2 means version 3, which extensions require.
  X509_set_version(cert.get(), 2);
  std::unique_ptr<BIGNUM, decltype(&BN_free)> serial(BN_new(), BN_free);
  // At most 63 bits keep the serial positive within eight bytes.
  BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
  BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get()));
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  // Counted from now, not from notBefore: 7 days give 604800 seconds.
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  auto text = [](const char* value) { return reinterpret_cast<const unsigned char*>(value); };
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, text(subject.organisation), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, text(subject.commonName), -1, -1, 0);
  // The name is copied, so a self-signed certificate must have its own entries filled in by now.
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);

  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer ? issuer : cert.get(), cert.get(), nullptr, nullptr, 0);
  AddExtension(cert.get(), context, NID_subject_key_identifier, "hash");
  if (isCa) {
    // With pathlen:0 this CA can sign server certificates but no further CA below it.
    AddExtension(cert.get(), context, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    AddExtension(cert.get(), context, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(cert.get(), context, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), context, NID_key_usage, "critical,digitalSignature");
    AddExtension(cert.get(), context, NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), context, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    // Taken from the issuer's subject key identifier, which "always" requires to be present;
    // MakeCertificate gives one to each certificate.
    if (issuer) AddExtension(cert.get(), context, NID_authority_key_identifier, "keyid:always");
  }
  // Comes last because the signature covers every field and extension set above.
  if (X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) <= 0) Fail("signing failed");
  return cert;
}

void WriteCertificate(const fs::path& path, X509* cert) {
  BioPtr bio(BIO_new_file(path.c_str(), "w"), BIO_free);
  if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) Fail("cannot write " + path.string());
}

void WritePrivateKey(const fs::path& path, EVP_PKEY* key) {
  std::error_code ec;
  // A missing file is no error here, and `ec` is set anew by the permissions call.
  fs::remove(path, ec);
  BioPtr bio(BIO_new_file(path.c_str(), "w"), BIO_free);
  if (!bio) Fail("cannot write " + path.string());
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
  if (ec) Fail("cannot restrict " + path.string() + ": " + ec.message());
  // No cipher is passed, so ReadPrivateKey needs no passphrase.
  if (PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    Fail("cannot write " + path.string());
  }
}

// Null when the file cannot be opened or holds no PEM certificate; callers must check.
CertPtr ReadCertificate(const fs::path& path) {
  BioPtr bio(BIO_new_file(path.c_str(), "r"), BIO_free);
  return CertPtr(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr, X509_free);
}

KeyPtr ReadPrivateKey(const fs::path& path) {
  BioPtr bio(BIO_new_file(path.c_str(), "r"), BIO_free);
  return KeyPtr(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
}

}  // namespace engine::certificates
