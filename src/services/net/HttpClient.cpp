/*
 * Runs each request on one worker thread that owns the network manager. Send checks the address
 * and queues the work; Start issues the request there and collects the answer through two signal
 * handlers that share one state object. Since the handlers run on the worker thread, that state
 * needs no lock. The constructor and destructor wait for the worker thread, so the client must not
 * be destroyed from one of its own callbacks.
 */
#include "services/net/HttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <mutex>

namespace Services {
namespace {

std::mutex gSharedMutex;
HttpClient* gShared = nullptr;

}  // namespace

HttpClient::HttpClient() {
    thread_.setObjectName(QStringLiteral("http"));
    context_ = new QObject;
    context_->moveToThread(&thread_);
    thread_.start();
    // The manager has to be created on the thread that uses it. The blocking call means network_
    // is set before the constructor returns, so a Send right after it finds the manager ready.
    QMetaObject::invokeMethod(
        context_,
        [this] {
            network_ = new QNetworkAccessManager(context_);
            network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        },
        Qt::BlockingQueuedConnection);
}

HttpClient::~HttpClient() {
    // Replies are children of the manager: deleting it aborts them on their own thread.
    QMetaObject::invokeMethod(
        context_,
        [this] {
            // Aborting emits finished at once, so the pending callbacks run here, before the
            // manager and its replies are deleted.
            for (QNetworkReply* reply : network_->findChildren<QNetworkReply*>()) reply->abort();
            delete context_;
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

HttpClient& HttpClient::Shared() {
    std::lock_guard lock(gSharedMutex);
    if (!gShared) gShared = new HttpClient;
    return *gShared;
}

// Does nothing when no client was started. A later call to Shared would start a new one.
void HttpClient::ShutdownShared() {
    std::lock_guard lock(gSharedMutex);
    delete gShared;
    gShared = nullptr;
}

void HttpClient::Send(HttpRequest request, Callback callback) {
    const QUrl url(QString::fromStdString(request.url));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        HttpReply reply;
        reply.error = "not an http(s) address";
        // On this path the callback runs before Send returns, so the caller must not hold a lock
        // the callback needs.
        if (callback) callback(reply);
        return;
    }
    QMetaObject::invokeMethod(
        context_,
        [this, request = std::move(request), callback = std::move(callback)]() mutable {
            Start(std::move(request), std::move(callback));
        },
        Qt::QueuedConnection);
}

void HttpClient::Start(HttpRequest request, Callback callback) {
    QNetworkRequest q(QUrl(QString::fromStdString(request.url)));
    // The limit applies to a stall: it starts again whenever data moves, so a slow but steady
    // answer may take longer in total.
    q.setTransferTimeout(request.timeoutMs);
    QNetworkReply* reply = nullptr;
    // Any method other than exactly "POST" goes out as GET, and the body is then ignored.
    if (request.method == "POST") {
        q.setHeader(QNetworkRequest::ContentTypeHeader,
                    QString::fromStdString(request.contentType));
        reply = network_->post(q, QByteArray::fromStdString(request.body));
    } else {
        reply = network_->get(q);
    }
    struct State {
        std::string body;
        bool tooLarge = false;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    const std::size_t limit = request.maxBytes;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state, limit] {
        const QByteArray chunk = reply->readAll();
        if (state->tooLarge) return;
        if (state->body.size() + static_cast<std::size_t>(chunk.size()) > limit) {
            // Set before abort, because abort emits finished right away and that handler reads the
            // flag. With a limit of 1024 and 1000 bytes held, a chunk of 24 still fits and one of
            // 25 does not.
            state->tooLarge = true;
            reply->abort();
            return;
        }
        state->body.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, state, limit, callback] {
        if (state->done) return;
        state->done = true;
        // Bytes may still be unread at the end, so they count against the limit too. An aborted
        // reply is closed and has nothing to read.
        const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
        if (!state->tooLarge &&
            state->body.size() + static_cast<std::size_t>(rest.size()) > limit)
            state->tooLarge = true;
        else if (!state->tooLarge)
            state->body.append(rest.constData(), static_cast<std::size_t>(rest.size()));
        HttpReply result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Checked first because our own abort also sets a network error, which would hide the real
        // reason.
        if (state->tooLarge) {
            result.error = "answer larger than " + std::to_string(limit) + " bytes";
        } else if (reply->error() != QNetworkReply::NoError) {
            result.error = reply->errorString().toStdString();
        } else if (result.status < 200 || result.status > 299) {
            result.error = "HTTP status " + std::to_string(result.status);
        } else {
            result.ok = true;
            result.body = std::move(state->body);
        }
        // The reply is still emitting this signal, so it can't be deleted directly.
        reply->deleteLater();
        if (callback) callback(result);
    });
}

}  // namespace Services
