/*
 * The code under test works partly on the frame loop and partly through Qt's events, and in a test
 * neither moves until something such as PumpUntil drives it. The HTTP server shares the test's
 * thread, so its replies are written during that pumping too, and a blocking wait would hold them
 * up. The fixture resets the process-wide services, preferences, scenes and loop before and after
 * each test and points saved data at a temporary folder. Analytics events end in the sink, where
 * tests read them back.
 */
#pragma once
// Shared pieces of the services tests: a recording analytics sink, a fresh data folder and frame
// loop per test, waiting while the loop and Qt's events run, and a local HTTP server that can
// answer, hang, talk garbage or hang up mid-answer.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "data/StaticData.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/FrameLoop.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneManager.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/remoteconfig/ServicesHelper.h"

// Keeps events in the order they were sent. The mutex guards the vector in Send and Names, so
// those two may run on different threads; Names returns copies, which stay good after the lock is
// released.
class RecordingSink : public Quenrix::IEventSink {
public:
    void Send(Quenrix::AnalyticsEvent event) override {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }
    std::vector<std::string> Names() {
        std::lock_guard lock(mutex);
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e.name);
        return names;
    }
    std::mutex mutex;
    std::vector<Quenrix::AnalyticsEvent> events;
};

// Steps the frame loop and Qt's event queue until the condition holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        // Checked before stepping, so a condition that already holds costs no frame.
        if (done()) return true;
        // Loop time grows by 1/60 s per pass however long the pass really takes, while the timeout
        // is measured in real time. Delays counted by the loop can therefore pass faster than the
        // clock on the wall.
        Platform::FrameLoop::Instance().Step(1.0 / 60.0);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    // One last look, since the final pass may have met the condition just as the time ran out.
    return done();
}

// A derived fixture that overrides SetUp or TearDown must call these versions, first in SetUp and
// last in TearDown, so that its own objects are made after the reset and let go before the next
// one.
class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Closed before the data path changes, so that the next use opens the preferences in this
        // test's folder and not in the previous one.
        Platform::PlayerPrefs::CloseInstance();
        Platform::Device::ResetOverrides();
        // Has to follow ResetOverrides, which would otherwise discard the new path.
        Platform::Device::SetPersistentDataPath(folder());
        Platform::SceneManager::Instance().Reset();
        Platform::FrameLoop::Instance().Reset();
        StaticData::ResetToDefaults();
        Quenrix::ServicesHelper::Reset();
        Quenrix::AnalyticsHelper::Reset();
        sink = std::make_shared<RecordingSink>();
        Quenrix::AnalyticsHelper::SetSink(sink);
    }
    void TearDown() override {
        // The services go first, while the loop and the preferences still stand. The preferences
        // are closed before the path override is dropped, and the folder itself is deleted later,
        // together with dir_.
        Quenrix::ServicesHelper::Reset();
        Quenrix::AnalyticsHelper::Reset();
        Platform::SceneManager::Instance().Reset();
        Platform::FrameLoop::Instance().Reset();
        Platform::PlayerPrefs::CloseInstance();
        Platform::Device::ResetOverrides();
        Platform::Clock::Instance().useSystemUtc();
        StaticData::ResetToDefaults();
    }
    std::string folder() const { return dir_.path().toStdString(); }
    std::string path(const std::string& name) const { return folder() + "/" + name; }

    std::shared_ptr<RecordingSink> sink;

private:
    QTemporaryDir dir_;
};

// An HTTP server on 127.0.0.1 living on the test's thread (answers while PumpUntil runs).
class TestHttpServer {
public:
    enum class Behaviour { Answer, Hang, Garbage, CloseMidAnswer };

    TestHttpServer() {
        // Port 0 lets the system pick a free port, so parallel runs do not collide; url() reads
        // back the chosen one.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so take them until none is
            // left.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // One buffer for each connection: a request may arrive in several pieces, and the
                // pointer held by the lambda keeps the buffer alive between them.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket, buffer] { OnData(socket, *buffer); });
                // deleteLater waits for the event loop, so the socket is not destroyed inside its
                // own signal.
                QObject::connect(socket, &QTcpSocket::disconnected, socket,
                                 &QObject::deleteLater);
            }
        });
    }

    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }

    // Behaviours for the next requests, in order; after them, `then` for every request.
    std::vector<Behaviour> next;
    Behaviour then = Behaviour::Answer;
    std::string answerBody = "ok";
    int answerStatus = 200;

    struct Request {
        std::string method, target, body;
    };
    std::vector<Request> answered;  // requests that got a full answer
    // Counts each complete request, including those left hanging or broken off, so it can be
    // larger than answered.size().
    int requests = 0;

private:
    void OnData(QTcpSocket* socket, QByteArray& buffer) {
        buffer += socket->readAll();
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        // The header is not complete yet; the bytes stay in the buffer until the next readyRead.
        if (headerEnd < 0) return;
        const QByteArray head = buffer.left(headerEnd);
        qsizetype length = 0;
        for (const QByteArray& line : head.split('\n')) {
            const QByteArray l = line.trimmed().toLower();
            // Header names ignore case, hence toLower, and 15 is the length of "content-length:".
            // Without this header length stays 0 and the request ends at the blank line.
            if (l.startsWith("content-length:")) length = l.mid(15).trimmed().toLongLong();
        }
        // With the blank line found at offset 60 and a body of 5 bytes, 60 + 4 + 5 = 69 bytes must
        // have arrived before the request is handled.
        if (buffer.size() < headerEnd + 4 + length) return;
        const QByteArray body = buffer.mid(headerEnd + 4, length);
        const QList<QByteArray> first = head.split('\n').first().trimmed().split(' ');
        buffer.clear();
        ++requests;
        Behaviour b = then;
        if (!next.empty()) {
            b = next.front();
            next.erase(next.begin());
        }
        switch (b) {
            case Behaviour::Hang:
                return;  // keeps the connection open, says nothing
            case Behaviour::Garbage:
                socket->write("\x01\x02 this is not HTTP \xff\r\n\r\n");
                socket->disconnectFromHost();
                return;
            case Behaviour::CloseMidAnswer:
                // Promises 200 bytes and sends 10, so the client sees a good status and then a
                // body cut short.
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\n{\"disable_");
                socket->flush();
                socket->disconnectFromHost();
                return;
            case Behaviour::Answer:
                break;
        }
        answered.push_back({first.value(0).toStdString(), first.value(1).toStdString(),
                            body.toStdString()});
        const QByteArray payload = QByteArray::fromStdString(answerBody);
        socket->write("HTTP/1.1 " + QByteArray::number(answerStatus) +
                      " X\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(payload.size()) + "\r\n\r\n" + payload);
        socket->flush();
        // Qt still sends what is waiting to be written before it closes the connection, so the
        // answer arrives whole.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
};
