#pragma once

// An HTTP server on 127.0.0.1 in a child process, for benchmarks that measure the
// memory and the event loop of the client: the server's own buffers and work stay
// out of the measured process. Each connection is served by a process of its own
// and closed after one answer. Bodies are made as they are sent, at the pace the
// client reads them (blocking writes).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

struct Route {
    std::string pathSuffix;  // matched against the end of the request path
    std::string body;        // the body, or the pattern repeated to `length`
    long long length = -1;   // >= 0: `body` repeated to this many bytes
    bool endless = false;    // `body` repeated without end, chunked
};

class ForkedServer {
public:
    // Must be made before any thread is started (it forks).
    explicit ForkedServer(std::vector<Route> routes) : m_routes(std::move(routes)) {
        int ports[2];
        if (pipe(ports) != 0)
            std::abort();
        m_child = fork();
        if (m_child == 0) {
            close(ports[0]);
            serve(ports[1]);
            _exit(0);
        }
        close(ports[1]);
        if (read(ports[0], &m_port, sizeof m_port) != sizeof m_port)
            std::abort();
        close(ports[0]);
    }

    ~ForkedServer() {
        kill(m_child, SIGTERM);
        waitpid(m_child, nullptr, 0);
    }

    ForkedServer(const ForkedServer&) = delete;
    ForkedServer& operator=(const ForkedServer&) = delete;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    void serve(int portPipe) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        signal(SIGPIPE, SIG_IGN);
        signal(SIGCHLD, SIG_IGN);  // connection processes leave no zombies
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(listener, 64) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            _exit(1);
        }
        const int port = ntohs(address.sin_port);
        if (write(portPipe, &port, sizeof port) != sizeof port)
            _exit(1);
        close(portPipe);
        for (;;) {
            const int connection = accept(listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            if (fork() == 0) {
                prctl(PR_SET_PDEATHSIG, SIGTERM);
                close(listener);
                answer(connection);
                _exit(0);
            }
            close(connection);
        }
    }

    static bool sendAll(int socket, const char* data, size_t size) {
        while (size > 0) {
            const ssize_t n = send(socket, data, size, 0);
            if (n <= 0)
                return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }

    void answer(int socket) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(socket, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            request.append(buffer, size_t(n));
        }
        const size_t start = request.find(' ') + 1;
        std::string path = request.substr(start, request.find(' ', start) - start);
        path = path.substr(0, path.find('?'));
        const auto route = std::find_if(m_routes.begin(), m_routes.end(), [&](const Route& r) {
            return path.size() >= r.pathSuffix.size() &&
                   path.compare(path.size() - r.pathSuffix.size(), std::string::npos,
                                r.pathSuffix) == 0;
        });
        if (route == m_routes.end()) {
            const std::string missing =
                "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            sendAll(socket, missing.data(), missing.size());
            return;
        }
        std::string head =
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
            "Connection: close\r\n";
        const long long length = route->length >= 0 ? route->length : (long long)route->body.size();
        head += route->endless ? std::string("Transfer-Encoding: chunked\r\n")
                               : "Content-Length: " + std::to_string(length) + "\r\n";
        head += "\r\n";
        if (!sendAll(socket, head.data(), head.size()))
            return;
        if (route->endless) {
            char size[32];
            const int n = std::snprintf(size, sizeof size, "%zx\r\n", route->body.size());
            const std::string chunk = std::string(size, size_t(n)) + route->body + "\r\n";
            while (sendAll(socket, chunk.data(), chunk.size())) {
            }
            return;
        }
        for (long long sent = 0; sent < length;) {
            const size_t n = size_t(std::min<long long>(route->body.size(), length - sent));
            if (!sendAll(socket, route->body.data(), n))
                return;
            sent += (long long)n;
        }
        shutdown(socket, SHUT_WR);
        while (recv(socket, buffer, sizeof buffer, 0) > 0) {
        }
    }

    std::vector<Route> m_routes;
    pid_t m_child = -1;
    int m_port = 0;
};

}  // namespace bench
