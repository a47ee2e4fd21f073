#pragma once

// Plain HTTP(S) requests on a thread of their own, so nobody on the frame loop waits for the
// network. Callbacks run on that thread: hand anything that changes game state to the frame
// loop (FrameLoop::Post). Every request ends exactly once, with an answer or an error: a server
// that never answers hits the time limit, an answer larger than the size limit is cut off and
// reported as an error.

#include <QThread>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class QObject;
class QNetworkAccessManager;

namespace Services {

struct HttpReply {
    bool ok = false;     // a 2xx answer read completely
    int status = 0;      // HTTP status, 0 without an answer
    std::string body;    // at most the size limit
    std::string error;   // why ok is false, for the log
};

struct HttpRequest {
    std::string url;
    std::string method = "GET";  // GET or POST
    std::string body;
    std::string contentType = "application/json";
    int timeoutMs = 10000;
    std::size_t maxBytes = 1 << 20;
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpReply&)>;

    HttpClient();
    ~HttpClient();  // aborts what is in flight; their callbacks get an error
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The process-wide client, started on first use. ShutdownShared stops it (at quit, before
    // the Qt application goes away).
    static HttpClient& Shared();
    static void ShutdownShared();

    // Safe from any thread. A URL that is not http(s) fails at once (on the calling thread).
    void Send(HttpRequest request, Callback callback);

private:
    void Start(HttpRequest request, Callback callback);

    QThread thread_;
    QObject* context_ = nullptr;  // lives in thread_
    QNetworkAccessManager* network_ = nullptr;
};

}  // namespace Services
