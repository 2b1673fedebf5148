#pragma once
// Certificates for loopback HTTPS in development and tests: P-256 keys, a CA, and server
// certificates for localhost and 127.0.0.1, written as PEM files. Failures throw
// std::runtime_error naming what failed.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>

namespace engine::certificates {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

struct Subject {
  const char* organisation;
  const char* commonName;
};

KeyPtr MakeKey();
// A CA certificate when `isCa`, else a server certificate for localhost and 127.0.0.1; signed by
// `issuer` with `issuerKey`, or by itself without them. Valid from an hour ago for `days`.
CertPtr MakeCertificate(EVP_PKEY* key, Subject subject, bool isCa, long days, X509* issuer = nullptr,
                        EVP_PKEY* issuerKey = nullptr);

void WriteCertificate(const std::filesystem::path& path, X509* cert);
// Owner-only from its creation on: the file is made private before the key is written to it.
void WritePrivateKey(const std::filesystem::path& path, EVP_PKEY* key);
CertPtr ReadCertificate(const std::filesystem::path& path);
KeyPtr ReadPrivateKey(const std::filesystem::path& path);

}  // namespace engine::certificates
