#pragma once
// LocalHttpServer: an HTTP server on 127.0.0.1 at a free port, run on its own thread for one test
// (cpp-httplib), with a few fixed routes:
//   /text/<name>   the body set with Serve(name, body), status 200; 404 for a name never served
//   /stall         sends headers and then nothing for `stallSeconds`
//   /redirect/<n>  redirects n times, then to /text/<name given by Serve last>
// RefusedUrl() is an address on which nothing listens.
#include <memory>
#include <string>

namespace test {

class LocalHttpServer {
public:
    explicit LocalHttpServer(double stallSeconds = 5);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void Serve(const std::string& name, std::string body);
    /// "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path) const;
    static std::string RefusedUrl();

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace test
