/*
 * Runs an HTTP server on a background thread and answers from bodies the test stores in memory.
 * The constructor registers the routes, binds a port, starts the thread and waits until the server
 * runs, so Url() is usable as soon as construction ends. Serve() may be called while requests are
 * in flight, because it shares a mutex with the handlers that read the bodies.
 */
#include "support/LocalHttpServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace test {

struct LocalHttpServer::Impl {
    httplib::Server Server;
    std::thread Thread;
    int Port = 0;
    std::mutex Mutex;
    std::map<std::string, std::string> Bodies;
    std::string Last;
};

LocalHttpServer::LocalHttpServer(double stallSeconds) : m_Impl(std::make_unique<Impl>()) {
    Impl& s = *m_Impl;
    s.Server.Get(R"(/text/([^/]+))", [&s](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(s.Mutex);
        auto it = s.Bodies.find(request.matches[1]);
        if (it == s.Bodies.end()) {
            response.status = 404;
            return;
        }
        response.set_content(it->second, "text/plain");
    });
    s.Server.Get("/stall", [stallSeconds](const httplib::Request&, httplib::Response& response) {
        // The wait sits in the content provider, not in the handler, so the headers can go out
        // before it starts. done() then ends the body with no data.
        response.set_chunked_content_provider("text/plain", [stallSeconds](std::size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::duration<double>(stallSeconds));
            sink.done();
            return true;
        });
    });
    s.Server.Get(R"(/redirect/(\d+))", [&s](const httplib::Request& request, httplib::Response& response) {
        const int left = std::stoi(request.matches[1]);
        std::lock_guard lock(s.Mutex);
        // Each hop lowers the count: /redirect/3 leads to /redirect/2, then /redirect/1, then
        // /text/ with the last name, which makes three redirects.
        response.set_redirect(left > 1 ? "/redirect/" + std::to_string(left - 1) : "/text/" + s.Last);
    });
    // Binding is separate from listening so that the port is known here, while the blocking listen
    // call runs on the thread.
    s.Port = s.Server.bind_to_any_port("127.0.0.1");
    if (s.Port <= 0) throw std::runtime_error("the test HTTP server cannot listen on 127.0.0.1");
    s.Thread = std::thread([&s] { s.Server.listen_after_bind(); });
    while (!s.Server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalHttpServer::~LocalHttpServer() {
    m_Impl->Server.stop();
    // stop() makes the listen call return; without the join, destroying a joinable thread would
    // terminate the process.
    m_Impl->Thread.join();
}

void LocalHttpServer::Serve(const std::string& name, std::string body) {
    std::lock_guard lock(m_Impl->Mutex);
    m_Impl->Bodies[name] = std::move(body);
    m_Impl->Last = name;
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_Impl->Port) + path;
}

std::string LocalHttpServer::RefusedUrl() {
    // A port that was just free: bound, closed, and nothing listens on it.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port is still zero from the initialiser, which asks the system for a free one;
    // getsockname then reads back which it chose.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/text/x";
}

}  // namespace test
