/*
 * Opens store pages from an id and fetches the id of another app to promote. An id passes
 * IsStoreId before it becomes a link, whether it comes from settings or from the network.
 * RequestMoreAppId stores a usable answer in otherAppId, which ShowMoreApp reads when it is
 * called.
 */
#include "services/rating/StoreLinks.h"

#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cctype>

#include "platform/Device.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "services/net/HttpClient.h"

namespace Services {

// The allowed characters keep an id from adding parts to the link: "a.b&c=d" is refused because of
// & and =. The unsigned char parameter matters, since isalnum is undefined for negative values.
bool IsStoreId(const std::string& id) {
    if (id.empty() || id.size() > 255) return false;
    return std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == '-';
    });
}

// Appends the id without escaping, so callers check it with IsStoreId first.
std::string StoreLink(const std::string& id) {
    return "market://details?id=" + id;
}

void OpenStorePage(const std::string& id) {
    if (!IsStoreId(id)) {
        Platform::Log::Warning("[QuenLib] no store page opened: the store id is empty or malformed");
        return;
    }
    Platform::Device::OpenUrl(StoreLink(id));
}

}  // namespace Services

namespace Quenrix {

void QuenFunc::ShowMoreApp() {
    if (otherAppId.empty()) {
        Platform::Log::Warning("[QuenLib] otherAppId is empty");
        return;
    }
    Services::OpenStorePage(otherAppId);
}

void QuenFunc::RequestMoreAppId(const std::string& platformType, const std::string& bundleId,
                                std::function<void(bool)> done) {
    auto& loop = Platform::FrameLoop::Instance();
    if (baseUrl.empty()) {
        Platform::Log::Debug("[QuenLib] no cross-promotion address: no request");
        // Posted instead of called directly, so done runs from the frame loop here just as it does
        // after a real request.
        if (done) loop.Post([done] { done(false); });
        return;
    }
    // Joined without a separator, so baseUrl has to end with a slash.
    QUrl url(QString::fromStdString(baseUrl + "adt.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("type"), QString::fromStdString(platformType));
    query.addQueryItem(QStringLiteral("package"), QString::fromStdString(bundleId));
    url.setQuery(query);
    Services::HttpRequest request;
    request.url = url.toString(QUrl::FullyEncoded).toStdString();
    request.timeoutMs = 8000;
    request.maxBytes = 1024;  // a store id is short; anything longer is not one
    Services::HttpClient::Shared().Send(
        std::move(request), [&loop, done](const Services::HttpReply& reply) {
            std::string id = reply.body;
            auto notSpace = [](unsigned char c) { return !std::isspace(c); };
            // Trims white space at both ends, so an id followed by a newline is still accepted. An
            // answer of blanks becomes empty, which IsStoreId refuses.
            id.erase(id.begin(), std::find_if(id.begin(), id.end(), notSpace));
            id.erase(std::find_if(id.rbegin(), id.rend(), notSpace).base(), id.end());
            const bool usable = reply.ok && Services::IsStoreId(id);
            if (!reply.ok)
                Platform::Log::Warning("[QuenLib] cross-promotion request failed: " + reply.error);
            else if (!usable)
                Platform::Log::Warning("[QuenLib] cross-promotion answer is not a store id; ignored");
            // The reply arrives on the network thread, so the shared id is changed on the frame
            // loop. An unusable answer leaves the earlier id in place.
            loop.Post([usable, id, done] {
                if (usable) otherAppId = id;
                if (done) done(usable);
            });
        });
}

}  // namespace Quenrix
