// Shared utilities: language lookup, name rule, pictures, avatar file, sort, server report.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <mutex>

#include "DataFixture.h"
#include "data/Commons.h"
#include "data/LanguageText.h"
#include "data/Params.h"
#include "platform/Log.h"
#include "platform/UiModels.h"
#include "platform/image/Pictures.h"

namespace {

using CommonsTest = DataFixture;

// The accepted names have 4 to 12 characters, all ASCII letters or digits.
TEST(CommonsNameRule, LengthAndCharacters) {
    struct Case {
        const char* name;
        bool valid;
    };
    // The lengths sit on both edges: 3 characters fail and 4 pass, 12 pass and 13 fail.
    // "Tr\xc3\xa2n123" is 8 bytes or 7 characters, inside the range either way, so it is the
    // non-ASCII letter that gets it refused.
    const Case cases[] = {{"abc", false},
                          {"abcd", true},
                          {"Player12", true},
                          {"abcdefghijkl", true},
                          {"abcdefghijklm", false},
                          {"ab_cd", false},
                          {"ab cd", false},
                          {"Tr\xc3\xa2n123", false},
                          {"", false},
                          {"ABCD9", true}};
    for (const Case& c : cases)
        EXPECT_EQ(Commons::IsValidateDisplayName(c.name), c.valid) << c.name;
}

// Rows 'a' and 'c' share key 2, and 'a' must stay ahead of 'c' in both directions. Descending is
// therefore not ascending reversed: that would give "cabd" instead of "acbd".
TEST(CommonsSort, StableInBothDirections) {
    struct Row {
        int key;
        char tag;
    };
    std::vector<Row> rows{{2, 'a'}, {1, 'b'}, {2, 'c'}, {0, 'd'}};
    auto tags = [](const std::vector<Row>& r) {
        std::string s;
        for (const Row& x : r) s += x.tag;
        return s;
    };
    // Sort works in place, so each direction gets its own copy and starts from the same input
    // order.
    auto down = rows;
    Commons::Sort(
        down, [](const Row& r) { return r.key; }, Dir::DECENDING);
    EXPECT_EQ(tags(down), "acbd");
    auto up = rows;
    Commons::Sort(
        up, [](const Row& r) { return r.key; }, Dir::ASCENDING);
    EXPECT_EQ(tags(up), "dbac");
}

TEST_F(CommonsTest, LanguageLookupAndMarkers) {
    EXPECT_EQ(Commons::GetStringLanguage("TXT_PLAY"), "..key..") << "table not loaded";
    // Each key maps to its texts by language code. The four entries cover a full entry, one with
    // empty texts, one without "VN" and one with no language at all.
    StaticData::dataLanguage = DataJson::ParseTree(
        R"({"data":{"TXT_PLAY":{"EN":"Play","VN":"Chơi"},"TXT_EMPTY":{"EN":"","VN":""},)"
        R"("TXT_EN_ONLY":{"EN":"Only"},"TXT_NONE":{}}})");
    StaticData::gameSetting.emplace();
    StaticData::gameSetting->data.language = "VN";
    EXPECT_EQ(Commons::GetStringLanguage("TXT_PLAY"), "Chơi");
    // The two markers differ: "..content.." means the key has an entry but its text is empty,
    // "..key.." that no text entry was found for it.
    EXPECT_EQ(Commons::GetStringLanguage("TXT_EMPTY"), "..content..");
    EXPECT_EQ(Commons::GetStringLanguage("TXT_MISSING"), "..key..");
    EXPECT_EQ(Commons::GetStringLanguage("TXT_EN_ONLY"), "Only") << "English stands in";
    EXPECT_EQ(Commons::GetStringLanguage("TXT_NONE"), "..key..");
    // The language is read on each lookup, so changing the setting is enough and the table needs
    // no reload.
    StaticData::gameSetting->data.language = "EN";
    EXPECT_EQ(Commons::GetStringLanguage("TXT_PLAY"), "Play");

    // Labels take the text once, and keep their designed text on a marker.
    Platform::UiText title, empty, unknown;
    title.setText("design");
    empty.setText("design");
    unknown.setText("design");
    // The constructor does the whole job, with no later call needed. The language is "EN" by now,
    // hence "Play" below.
    LanguageText titleLabel(title, "TXT_PLAY");
    LanguageText emptyLabel(empty, "TXT_EMPTY");
    LanguageText unknownLabel(unknown, "TXT_MISSING");
    EXPECT_EQ(title.textStd(), "Play");
    EXPECT_EQ(empty.textStd(), "design");
    EXPECT_EQ(unknown.textStd(), "design");

    EXPECT_TRUE(Commons::IsShowDefaultLanguage("..key.."));
    EXPECT_TRUE(Commons::IsShowDefaultLanguage("..content.."));
    EXPECT_FALSE(Commons::IsShowDefaultLanguage("Play"));
    EXPECT_EQ(Commons::GetLanguage("VN"), UserData::Vietnamese);
    EXPECT_EQ(Commons::GetLanguage("EN"), UserData::English);
    // A code that is not known falls back to English.
    EXPECT_EQ(Commons::GetLanguage("FR"), UserData::English);
}

// The first argument picks the piece (0 pawn, 3 rook, 4 queen), the second the skin folder and the
// third the colour, 0 for W and 1 for B. So (4, 3, 1) gives folder 3 and BQueen.
TEST_F(CommonsTest, PicturePaths) {
    EXPECT_EQ(Commons::GetPieceSprite(4, 3, 1), "Skin/Chess/3/BQueen");
    EXPECT_EQ(Commons::GetPieceSprite(3, 0, 0), "Skin/Chess/0/WRook");
    EXPECT_EQ(Commons::GetPieceSprite(0, 6, 0), "Skin/Chess/6/WPawn");
    EXPECT_EQ(Commons::GetSpriteSkinBoard(0), "Skin/BoardGameplay/img_BoardB1");
    EXPECT_EQ(Commons::GetSpriteSkinBackground(2), "Skin/BackgroundGameplay/img_BG_Ocean");
    // An index outside the list, too high or negative, gives an empty path.
    EXPECT_EQ(Commons::GetSpriteSkinBoard(99), "");
    EXPECT_EQ(Commons::GetSpriteSkinBackground(-1), "");
}

TEST_F(CommonsTest, AvatarPrefersTheFileWithoutExtension) {
    EXPECT_FALSE(Commons::LoadAvatarBytes().has_value());
    ASSERT_TRUE(Commons::SaveAvatarBytes("png-bytes"));
    EXPECT_EQ(Commons::LoadAvatarBytes().value_or(""), "png-bytes");
    // QFile creates no folders, so this open relies on the avatar folder being there after the
    // save above.
    QFile plain(QString::fromStdString(Commons::AvatarFolder() + "/MyAvatar"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("plain-bytes");
    // QFile buffers its writes; closing puts the bytes on disk before they are read back.
    plain.close();
    EXPECT_EQ(Commons::LoadAvatarBytes().value_or(""), "plain-bytes");
    EXPECT_EQ(Commons::AvatarFolder(), folder() + "/IamgesAvatar");
    // LoadAvatar also decodes: the bytes are found, but they are no image, so the result is empty.
    EXPECT_FALSE(Commons::LoadAvatar().has_value()) << "not a picture";

    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(0xff336699);
    QByteArray png = Platform::EncodePng(picture);
    // The size is passed because PNG data holds zero bytes, and a string built from the pointer
    // alone would end at the first one.
    ASSERT_TRUE(Commons::SaveAvatarBytes(std::string(png.constData(), png.size())));
    // While the plain file exists it wins over the saved PNG, and LoadAvatar would go on failing.
    QFile::remove(QString::fromStdString(Commons::AvatarFolder() + "/MyAvatar"));
    auto avatar = Commons::LoadAvatar();
    ASSERT_TRUE(avatar.has_value());
    EXPECT_EQ(avatar->size(), QSize(3, 2));
}

// A one-shot HTTP server that records the request and answers with a fixed status line, headers
// and body.
class FakeServer {
public:
    // The head must come without a final line end, because the reply code adds one before
    // Content-Length. Extra headers, such as Location, can be appended to it in the same way.
    explicit FakeServer(QByteArray answer,
                        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json")
        : answer_(std::move(answer)), head_(std::move(head)) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        // The handlers run only while the event loop turns, so a test has to spin after sending.
        // They capture this, so the server must outlive the exchange.
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
                // A request may arrive in several pieces, so they are gathered until it is
                // complete. The buffer is not cleared between connections.
                request_ += socket->readAll();
                int end = request_.indexOf("\r\n\r\n");
                if (end < 0) return;
                int length = 0;
                // Splitting at '\n' leaves a '\r' on each line, which trimmed() drops:
                // "Content-Length: 22\r" gives " 22\r" after 15 characters, then 22. Without this
                // header the length stays 0.
                for (const QByteArray& line : request_.left(end).split('\n'))
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toInt();
                // The 4 is the blank line "\r\n\r\n". With end at 200 and a body of 22 bytes,
                // nothing is answered before 226 bytes are in.
                if (request_.size() < end + 4 + length) return;
                ++requests_;
                socket->write(head_ + "\r\nContent-Length: " + QByteArray::number(answer_.size()) +
                              "\r\nConnection: close\r\n\r\n" + answer_);
                // The socket closes only after the pending answer has been written.
                socket->disconnectFromHost();
            });
        });
    }
    // listen() was given no port, so the system picked a free one, which is read here.
    std::string url() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }
    const QByteArray& request() const { return request_; }
    int requests() const { return requests_; }

private:
    QTcpServer server_;
    QByteArray answer_;
    QByteArray head_;
    QByteArray request_;
    int requests_ = 0;
};

// Runs the Qt event loop until done() or the time is up.
template <class F>
bool SpinUntil(F done, int milliseconds = 5000) {
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    // The timer can fire only through processEvents below; being single-shot, it then turns
    // inactive and ends the loop.
    timeout.start(milliseconds);
    while (!done() && timeout.isActive()) loop.processEvents(QEventLoop::AllEvents, 20);
    // The condition is asked once more, so success in the last pass still counts, and false means
    // the time ran out.
    return done();
}

// Collects log lines, down to Debug level, so that a token leaking at a low level is seen too. The
// sink is shared by the whole process, so use one capture at a time.
class LogCapture {
public:
    LogCapture() {
        Platform::Log::SetSink([this](Platform::Log::Level, std::string_view line) {
            // The lock lets a line be logged on another thread while the test reads the text.
            std::lock_guard lock(mutex_);
            text_ += std::string(line) + "\n";
        });
        Platform::Log::SetMinimumLevel(Platform::Log::Level::Debug);
    }
    ~LogCapture() {
        // The sink holds this, so it must be taken out before the object goes.
        Platform::Log::SetSink({});
        Platform::Log::SetMinimumLevel(Platform::Log::Level::Info);
    }
    std::string text() {
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    std::mutex mutex_;
    std::string text_;
};

TEST_F(CommonsTest, PostDataSendsFormWithBearerTokenAndNeverLogsIt) {
    LogCapture log;
    FakeServer server(R"({"status":"ok"})");
    Configs::BASE_URL = server.url();
    std::optional<ServerReply> reply;
    // The reply comes later through the event loop, so reply must stay in scope until the spin
    // ends. In the body the space becomes %20 and the '&' becomes %26, which keeps it from
    // starting a new field.
    Commons::PostData("/user/CounterOnlineTime", {{"time", "42"}, {"note", "a b&c"}},
                      "secret-token-123", [&](const ServerReply& r) { reply = r; });
    ASSERT_TRUE(SpinUntil([&] { return reply.has_value(); }));
    const QByteArray& req = server.request();
    EXPECT_TRUE(req.startsWith("POST /user/CounterOnlineTime HTTP/1.1")) << req.toStdString();
    EXPECT_TRUE(req.contains("Authorization: Bearer secret-token-123"));
    EXPECT_TRUE(req.contains("Accept: application/json"));
    EXPECT_TRUE(req.endsWith("time=42&note=a%20b%26c")) << req.toStdString();
    EXPECT_FALSE(reply->transportError);
    EXPECT_EQ(reply->httpStatus, 200);
    EXPECT_EQ(reply->body, R"({"status":"ok"})");
    EXPECT_EQ(log.text().find("secret-token-123"), std::string::npos);
    EXPECT_EQ(prefs().GetString("secret-token-123"), "");
}

TEST_F(CommonsTest, PostDataReportsTransportFailureAndEmptyAddressDisables) {
    LogCapture log;
    bool called = false;
    // SetUp has cleared BASE_URL, so this call has no server to go to.
    Commons::PostData("/x", {}, "tok", [&](const ServerReply&) { called = true; });
    EXPECT_FALSE(called) << "no server address: nothing sent, no error";

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // Listening for a moment yields a free port that refuses connections once closed. It is read
    // before close(), after which serverPort() returns 0.
    Configs::BASE_URL = "http://127.0.0.1:" + std::to_string(closed.serverPort());
    closed.close();
    std::optional<ServerReply> reply;
    Commons::PostData("/x", {{"time", "1"}}, "tok-999", [&](const ServerReply& r) { reply = r; });
    ASSERT_TRUE(SpinUntil([&] { return reply.has_value(); }));
    EXPECT_TRUE(reply->transportError);
    EXPECT_FALSE(reply->errorText.empty());
    EXPECT_EQ(log.text().find("tok-999"), std::string::npos);
}

// A redirect to another origin is not followed, so the token never leaves the configured server
// (a 307 would re-send the POST with it, a 302 a GET).
TEST_F(CommonsTest, PostDataFollowsNoRedirectToAnotherOrigin) {
    for (const char* status : {"307 Temporary Redirect", "302 Found", "301 Moved Permanently"}) {
        SCOPED_TRACE(status);
        // A different port already makes this a different origin, though the host is the same.
        FakeServer elsewhere(R"({"status":"ok"})");
        FakeServer origin("", QByteArray("HTTP/1.1 ") + status + "\r\nLocation: " +
                                  QByteArray::fromStdString(elsewhere.url()) + "/stolen");
        Configs::BASE_URL = origin.url();
        std::optional<ServerReply> reply;
        Commons::PostData("/user/CounterOnlineTime", {{"time", "5"}}, "secret-token-123",
                          [&](const ServerReply& r) { reply = r; });
        ASSERT_TRUE(SpinUntil([&] { return reply.has_value(); }));
        // A followed redirect could arrive after the reply, so wait up to 300 ms for one. The
        // result is ignored because the counts below decide.
        SpinUntil([&] { return elsewhere.requests() > 0; }, 300);
        EXPECT_EQ(origin.requests(), 1);
        EXPECT_EQ(elsewhere.requests(), 0) << elsewhere.request().toStdString();
    }
}

// A token holding a line end would add request headers of its own: it is refused, the request
// is not sent, and the log never shows the token.
TEST_F(CommonsTest, PostDataRefusesATokenWithALineEnd) {
    LogCapture log;
    FakeServer server(R"({"status":"ok"})");
    Configs::BASE_URL = server.url();
    // Covers all three line ends: CR LF, LF alone and CR alone.
    for (const char* token : {"tok\r\nX-Injected: 1", "tok\nX-Injected: 1", "tok\rX"}) {
        std::optional<ServerReply> reply;
        Commons::PostData("/user/CounterOnlineTime", {{"time", "5"}}, token,
                          [&](const ServerReply& r) { reply = r; });
        ASSERT_TRUE(SpinUntil([&] { return reply.has_value(); }));
        // The refusal still reaches the callback, as a transport error, so a caller is not left
        // waiting.
        EXPECT_TRUE(reply->transportError);
    }
    SpinUntil([&] { return server.requests() > 0; }, 300);
    EXPECT_EQ(server.requests(), 0) << server.request().toStdString();
    EXPECT_EQ(log.text().find("X-Injected"), std::string::npos);
    // The refusal must be logged by the word "token". The values hold only "tok", so they cannot
    // produce this match.
    EXPECT_NE(log.text().find("token"), std::string::npos);
}

TEST_F(CommonsTest, OnlineTimeReportStartsCountingThenSendsElapsedSeconds) {
    FakeServer server(R"({"status":"fail"})");
    Configs::BASE_URL = server.url();
    // A default record is enough here: its token is empty, which the last check relies on.
    StaticData::userData.emplace();
    auto& clock = Platform::Clock::Instance();
    clock.pinUtcMilliseconds(1'700'000'000'000);
    Commons::CounterOnlineTime();
    // The time is kept in milliseconds; the first call only stores it.
    EXPECT_EQ(StaticData::LastCounterTime, 1'700'000'000'000.0);
    SpinUntil([] { return false; }, 200);  // give a stray request the chance to arrive
    EXPECT_EQ(server.requests(), 0) << "the first match only starts the count";

    // 95,900 ms after the first call, which is sent as 95 whole seconds, rounded down.
    clock.pinUtcMilliseconds(1'700'000'095'900);
    Commons::CounterOnlineTime();
    // Checked before the event loop runs again, so the count moves on when the report is sent,
    // without waiting for the server's answer.
    EXPECT_EQ(StaticData::LastCounterTime, 1'700'000'095'900.0);
    ASSERT_TRUE(SpinUntil([&] { return server.requests() == 1; }));
    EXPECT_TRUE(server.request().endsWith("time=95"));
    EXPECT_TRUE(server.request().contains("Authorization: Bearer \r\n") ||
                server.request().contains("Authorization: Bearer\r\n"))
        << "the token is empty";
}

}  // namespace

int main(int argc, char** argv) {
    // Qt's event loop, timers and sockets need the application object, so it must exist before the
    // tests run.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
