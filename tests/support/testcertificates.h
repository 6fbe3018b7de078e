// Certificates for the local TLS test sites, made when a test runs (never kept in the
// repository): a test CA only the tests trust, and server certificates good and bad.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lumio::test {

struct X509Deleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

// A certificate with its private key.
struct KeyedCertificate {
    std::unique_ptr<X509, X509Deleter> certificate;
    std::unique_ptr<EVP_PKEY, KeyDeleter> key;
};

enum class ServerCertificate {
    Good,       // for 127.0.0.1 and localhost, by the test CA, valid now
    OtherName,  // by the test CA, valid now, for another name only
    Expired,    // for 127.0.0.1 and localhost, by the test CA, expired yesterday
    SelfSigned, // for 127.0.0.1 and localhost, signed by itself
};

class TestCertificates {
public:
    // Makes the CA and writes its certificate (PEM) into `folder`.
    explicit TestCertificates(const std::filesystem::path& folder);

    // The CA certificate file, for [Service] TestCAFile.
    const std::filesystem::path& CaFile() const { return caFile_; }
    // A new server certificate of that kind (with its key).
    KeyedCertificate Server(ServerCertificate kind) const;

private:
    KeyedCertificate ca_;
    std::filesystem::path caFile_;
};

} // namespace lumio::test
