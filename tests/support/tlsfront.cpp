#include "tlsfront.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <system_error>

namespace lumio::test {
namespace {

// How often blocked waits look at the stop flag.
constexpr int kStopCheckMs = 20;

sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

struct SslDeleter {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

// Reads and writes time out, so the relay looks at the stop flag between tries.
void SetTimeouts(int fd)
{
    timeval tick{0, kStopCheckMs * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tick, sizeof tick);
}

bool Retry(SSL* ssl, int result)
{
    const int error = SSL_get_error(ssl, result);
    return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
}

bool SendAll(int fd, const char* data, std::size_t size, const std::atomic<bool>& stopping)
{
    while (size > 0 && !stopping.load()) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return size == 0;
}

bool SslWriteAll(SSL* ssl, const char* data, std::size_t size, const std::atomic<bool>& stopping)
{
    while (size > 0 && !stopping.load()) {
        const int written = SSL_write(ssl, data, static_cast<int>(size));
        if (written <= 0) {
            if (Retry(ssl, written))
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return size == 0;
}

} // namespace

TlsFront::TlsFront(std::uint16_t backendPort, KeyedCertificate certificate)
    : certificate_(std::move(certificate)), backendPort_(backendPort)
{
    // OpenSSL writes to the socket with write(): a client that hung up on a refused
    // certificate must not end the test process with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    context_ = SSL_CTX_new(TLS_server_method());
    if (context_ == nullptr || SSL_CTX_use_certificate(context_, certificate_.certificate.get()) != 1
        || SSL_CTX_use_PrivateKey(context_, certificate_.key.get()) != 1)
        throw std::runtime_error("TLS test front: certificate");
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listenFd_, 64) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0
        || ::pipe2(wakeFds_, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "TLS test front");
    port_ = ntohs(address.sin_port);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

TlsFront::~TlsFront()
{
    stopping_.store(true);
    char wake = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wakeFds_[1], &wake, 1);
    acceptThread_.join();
    for (std::thread& thread : threads_)
        thread.join();
    ::close(listenFd_);
    ::close(wakeFds_[0]);
    ::close(wakeFds_[1]);
    SSL_CTX_free(context_);
}

std::string TlsFront::Origin() const
{
    return "https://127.0.0.1:" + std::to_string(port_);
}

void TlsFront::AcceptLoop()
{
    while (!stopping_.load()) {
        pollfd entries[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0 && errno != EINTR)
            return;
        if (stopping_.load() || !(entries[0].revents & POLLIN))
            continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(threadsMutex_);
        threads_.emplace_back([this, fd] { Relay(fd); });
    }
}

void TlsFront::Relay(int clientFd)
{
    SetTimeouts(clientFd);
    std::unique_ptr<SSL, SslDeleter> ssl(SSL_new(context_));
    SSL_set_fd(ssl.get(), clientFd);
    int accepted = 0;
    while (!stopping_.load() && (accepted = SSL_accept(ssl.get())) <= 0 && Retry(ssl.get(), accepted)) {
    }
    const int backendFd = accepted == 1 ? ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    sockaddr_in backend = Loopback(backendPort_);
    if (accepted != 1) {
        failedHandshakes_.fetch_add(1);
    } else if (backendFd >= 0 && ::connect(backendFd, reinterpret_cast<sockaddr*>(&backend), sizeof backend) == 0) {
        SetTimeouts(backendFd);
        char buffer[16384];
        bool open = true;
        while (open && !stopping_.load()) {
            pollfd entries[2] = {{clientFd, POLLIN, 0}, {backendFd, POLLIN, 0}};
            if (SSL_pending(ssl.get()) == 0 && ::poll(entries, 2, kStopCheckMs) <= 0)
                continue;
            if (SSL_pending(ssl.get()) > 0 || (entries[0].revents & (POLLIN | POLLHUP | POLLERR))) {
                const int read = SSL_read(ssl.get(), buffer, sizeof buffer);
                if (read > 0)
                    open = SendAll(backendFd, buffer, static_cast<std::size_t>(read), stopping_);
                else
                    open = Retry(ssl.get(), read);
            }
            if (open && (entries[1].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t read = ::recv(backendFd, buffer, sizeof buffer, 0);
                if (read > 0)
                    open = SslWriteAll(ssl.get(), buffer, static_cast<std::size_t>(read), stopping_);
                else
                    open = read < 0 && (errno == EINTR || errno == EAGAIN);
            }
        }
        SSL_shutdown(ssl.get());
    }
    if (backendFd >= 0)
        ::close(backendFd);
    ::close(clientFd);
    ERR_clear_error();
}

} // namespace lumio::test
