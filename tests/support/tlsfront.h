// A TLS front for a FakeService in tests: listens on 127.0.0.1, takes TLS with the server
// certificate it is given, and relays the plain bytes to the service behind it, so a local
// test site answers over HTTPS exactly as it does over HTTP.
//
//   lumio::test::TestCertificates certificates(dir);
//   lumio::test::FakeService site;
//   lumio::test::TlsFront front(site.Port(), certificates.Server(ServerCertificate::Good));
//   ... front.Origin() is "https://127.0.0.1:PORT" ...
#pragma once

#include "testcertificates.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ssl_ctx_st;

namespace lumio::test {

class TlsFront {
public:
    TlsFront(std::uint16_t backendPort, KeyedCertificate certificate);
    ~TlsFront();
    TlsFront(const TlsFront&) = delete;
    TlsFront& operator=(const TlsFront&) = delete;

    std::uint16_t Port() const { return port_; }
    // "https://127.0.0.1:PORT"
    std::string Origin() const;
    std::string Url(const std::string& pathAndQuery) const { return Origin() + pathAndQuery; }
    // Connections whose TLS handshake did not complete (the client refused the certificate).
    int FailedHandshakes() const { return failedHandshakes_.load(); }

private:
    void AcceptLoop();
    void Relay(int clientFd);

    KeyedCertificate certificate_;
    std::uint16_t backendPort_;
    ssl_ctx_st* context_ = nullptr;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> failedHandshakes_{0};
    std::mutex threadsMutex_;
    std::vector<std::thread> threads_;
    std::thread acceptThread_;
};

} // namespace lumio::test
