#include "testcertificates.h"

#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>

namespace lumio::test {
namespace {

constexpr long kDay = 24 * 60 * 60;

void Require(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("test certificate: ") + what);
}

std::unique_ptr<EVP_PKEY, KeyDeleter> NewKey()
{
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_EC_gen("P-256"));
    Require(key != nullptr, "key");
    return key;
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Require(extension != nullptr, "extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `name` valid from `fromDays` to `toDays` (days from now), signed by
// `issuer` (itself when null).
KeyedCertificate Make(const std::string& name, const char* altNames, long fromDays, long toDays,
                      const KeyedCertificate* issuer, bool isCa)
{
    static std::atomic<long> serial{1};
    KeyedCertificate made{std::unique_ptr<X509, X509Deleter>(X509_new()), NewKey()};
    X509* certificate = made.certificate.get();
    Require(certificate != nullptr, "certificate");
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++);
    X509_gmtime_adj(X509_getm_notBefore(certificate), fromDays * kDay);
    X509_gmtime_adj(X509_getm_notAfter(certificate), toDays * kDay);
    X509_set_pubkey(certificate, made.key.get());
    X509_NAME* subject = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()), -1,
                               -1, 0);
    X509* issuerCertificate = issuer != nullptr ? issuer->certificate.get() : certificate;
    X509_set_issuer_name(certificate, X509_get_subject_name(issuerCertificate));
    if (isCa) {
        AddExtension(certificate, issuerCertificate, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(certificate, issuerCertificate, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(certificate, issuerCertificate, NID_basic_constraints, "CA:FALSE");
        AddExtension(certificate, issuerCertificate, NID_subject_alt_name, altNames);
        AddExtension(certificate, issuerCertificate, NID_ext_key_usage, "serverAuth");
    }
    AddExtension(certificate, issuerCertificate, NID_subject_key_identifier, "hash");
    EVP_PKEY* signer = issuer != nullptr ? issuer->key.get() : made.key.get();
    Require(X509_sign(certificate, signer, EVP_sha256()) > 0, "signature");
    return made;
}

constexpr const char* kLocalNames = "DNS:localhost,IP:127.0.0.1";

} // namespace

TestCertificates::TestCertificates(const std::filesystem::path& folder)
    : ca_(Make("lumio test CA", nullptr, -1, 30, nullptr, true)), caFile_(folder / "test-ca.pem")
{
    std::FILE* file = std::fopen(caFile_.c_str(), "wb");
    Require(file != nullptr, "CA file");
    const bool written = PEM_write_X509(file, ca_.certificate.get()) == 1;
    Require(std::fclose(file) == 0 && written, "CA file");
}

KeyedCertificate TestCertificates::Server(ServerCertificate kind) const
{
    switch (kind) {
    case ServerCertificate::Good:
        return Make("localhost", kLocalNames, -1, 30, &ca_, false);
    case ServerCertificate::OtherName:
        return Make("shop.example.jp", "DNS:shop.example.jp", -1, 30, &ca_, false);
    case ServerCertificate::Expired:
        return Make("localhost", kLocalNames, -30, -1, &ca_, false);
    case ServerCertificate::SelfSigned:
        return Make("localhost", kLocalNames, -1, 30, nullptr, false);
    }
    throw std::logic_error("test certificate kind");
}

} // namespace lumio::test
