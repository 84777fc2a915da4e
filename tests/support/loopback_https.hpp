// An HTTPS server on 127.0.0.1 for tests of the HTTP client and its callers. Its certificate
// is made with openssl when first needed and trusted through the client's CA file setting.
// Link with cpp-httplib (see tests/unit/lookup/extra.cmake).
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/test_support.hpp"

namespace tovik::test {

// A self-signed certificate for 127.0.0.1, made once per test program.
struct LoopbackCertificate {
    TempDir dir;
    std::filesystem::path cert, key;

    static const LoopbackCertificate& get() {
        static LoopbackCertificate certificate;
        return certificate;
    }

   private:
    LoopbackCertificate() : cert(dir.path() / "cert.pem"), key(dir.path() / "key.pem") {
        std::string command =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
            " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
            key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("openssl could not make a certificate");
    }
};

class LoopbackHttps {
   public:
    LoopbackHttps()
        : server_(LoopbackCertificate::get().cert.c_str(), LoopbackCertificate::get().key.c_str()) {
        // A client that stops reading (a time-out, a body past its limit) makes the server's next
        // write fail; without this it would end the test program instead.
        ::signal(SIGPIPE, SIG_IGN);
        server_.set_tcp_nodelay(true);  // small replies otherwise wait on delayed acknowledgements
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("cannot bind a port on 127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackHttps() {
        release();
        server_.stop();
        thread_.join();
    }
    LoopbackHttps(const LoopbackHttps&) = delete;
    LoopbackHttps& operator=(const LoopbackHttps&) = delete;

    httplib::SSLServer& server() { return server_; }
    int port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path) const { return "https://" + host() + path; }
    static std::string ca_file() { return LoopbackCertificate::get().cert.string(); }

    // A handler that answers only once release() is called (or the server goes), so a
    // client's time-out can be provoked without a fixed sleep.
    void hold() {
        std::unique_lock<std::mutex> lock(held_lock_);
        held_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(held_lock_);
        released_ = true;
        held_.notify_all();
    }

   private:
    httplib::SSLServer server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex held_lock_;
    std::condition_variable held_;
    bool released_ = false;
};

// A port on 127.0.0.1 where nothing listens (bound and closed again).
inline int closed_loopback_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace tovik::test
