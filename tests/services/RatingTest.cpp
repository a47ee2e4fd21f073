// The rating prompt, its feedback form, store links and the cross-promotion request.
#include "ServicesTestSupport.h"
#include "platform/Log.h"
#include "services/ServiceSettings.h"
#include "services/analytics/AnalyticController.h"
#include "services/net/HttpClient.h"
#include "services/rating/RateUsController.h"
#include "services/rating/StoreLinks.h"

namespace {

using Quenrix::QuenFunc;

// Gives each test a fresh RateUsController with default user data, and records what the prompt
// itself does not show: the URLs handed to the device and how often onClosed was called. Tests use
// the prompt's click methods and then let loop time pass with Advance, since opening the store
// page and closing the prompt are delayed.
class RatingTest : public ServicesFixture {
protected:
    void SetUp() override {
        // The base version resets the frame loop and the static data, so it has to run before
        // userData is filled and the prompt is spawned.
        ServicesFixture::SetUp();
        StaticData::userData = UserData::UserData{};
        Services::ServiceSettings::Current() = {};
        Services::ServiceSettings::Current().storeId = "com.pawnwick.chess";
        Services::ServiceSettings::Current().rateStoreId = "com.pawnwick.rate";
        // Keeps the loop time next to each URL, so that a test can measure the delay between a
        // click and the store page.
        Platform::Device::SetOpenUrlHandler([this](const std::string& url) {
            opened.push_back({url, Platform::FrameLoop::Instance().clock().time()});
        });
        // The loop owns the prompt; the pointer holds until the base TearDown resets the loop.
        prompt = &Platform::FrameLoop::Instance().Spawn<RateUsController>();
        prompt->onClosed = [this] { ++closings; };
        QuenFunc::otherAppId.clear();
        QuenFunc::baseUrl.clear();
    }
    void TearDown() override {
        Services::ServiceSettings::Current() = {};
        QuenFunc::otherAppId.clear();
        QuenFunc::baseUrl.clear();
        ServicesFixture::TearDown();
    }
    // "name:key=value" of the last parameter of each event, for order checks.
    std::vector<std::string> Reports() {
        std::vector<std::string> out;
        for (const auto& e : sink->events) {
            // Needs at least one parameter in each event, and a last value that is an int64 or a
            // string; std::get throws for another type.
            const auto& p = e.parameters.back();
            std::string v = std::holds_alternative<std::int64_t>(p.value)
                                ? std::to_string(std::get<std::int64_t>(p.value))
                                : std::get<std::string>(p.value);
            out.push_back(e.name + ":" + p.key + "=" + v);
        }
        return out;
    }
    // Moves loop time and not real time, in steps of 0.01, so timing checks can be no finer than
    // that.
    static void Advance(double s) { Platform::FrameLoop::Instance().Advance(s, 0.01); }

    struct Opened {
        std::string url;
        double at;
    };
    std::vector<Opened> opened;
    RateUsController* prompt = nullptr;
    int closings = 0;
};

TEST_F(RatingTest, PromptRisesAutomaticallyOnlyAtTheThirdWinOfARecord) {
    auto& data = StaticData::userData->data;
    const std::pair<int, bool> wins[] = {{2, false}, {3, true}, {4, false}};
    for (auto [count, expected] : wins) {
        data.statistic.winRandom = count;
        // Lowered by hand, so that a prompt raised in the previous round is not mistaken for one
        // raised in this round.
        prompt->open = false;
        EXPECT_EQ(prompt->TryAutoShow(), expected) << count << " wins";
        EXPECT_EQ(prompt->open, expected);
    }
    EXPECT_EQ(data.countShowRateUs, 1);
    EXPECT_EQ(StaticData::isAutoShowRate, 1);
    data.statistic.winRandom = 3;  // asked once already: never again
    EXPECT_FALSE(prompt->TryAutoShow());
    // Drops the preferences held in memory, so that the next Instance() has to read what was
    // really stored. This shows that the count outlives the run.
    Platform::PlayerPrefs::CloseInstance();
    EXPECT_NE(Platform::PlayerPrefs::Instance().GetString("DATABASE_USERDATA").find(
                  "\"countShowRateUs\":1"),
              std::string::npos);
}

TEST_F(RatingTest, FiveStarsOpenTheStorePageThenCloseThePrompt) {
    prompt->Show();
    const double start = Platform::FrameLoop::Instance().clock().time();
    // The click reports at once, opens the store page about 0.1 s later and closes the prompt
    // after that. The checks fall at 0.05 s (nothing opened), 0.12 s (page opened, prompt still
    // up) and 0.22 s (prompt closed).
    prompt->OnClickSelectStar(5);
    EXPECT_EQ(prompt->lstStarActive, (std::array<bool, 5>{true, true, true, true, true}));
    EXPECT_EQ(Reports(), (std::vector<std::string>{"show_rate_ev:show_rate_ev_reason=0",
                                                   "show_rate_ev:show_rate_ev_action=3",
                                                   "click_button_ev:click_button_ev_name=RateGameBtn"}));
    Advance(0.05);
    EXPECT_TRUE(opened.empty());
    Advance(0.07);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].url, "market://details?id=com.pawnwick.chess");
    // The delay can only end on a frame, so the tolerance covers one step of 0.01 s with a little
    // to spare.
    EXPECT_NEAR(opened[0].at - start, 0.1, 0.015);
    EXPECT_TRUE(prompt->open);
    Advance(0.1);
    EXPECT_FALSE(prompt->open);
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(Reports().back(), "show_rate_ev:show_rate_ev_action=2");
    EXPECT_EQ(StaticData::userData->data.countShowRateUs, 1);
}

TEST_F(RatingTest, FewerStarsLeadToTheFeedbackFormWithThoseStarsLit) {
    prompt->Show();
    prompt->OnClickSelectStar(2);
    EXPECT_FALSE(prompt->open);
    ASSERT_TRUE(prompt->popupRateConfirm.open);
    EXPECT_EQ(prompt->popupRateConfirm.lstStarActive,
              (std::array<bool, 5>{true, true, false, false, false}));
    // Showing the prompt sends nothing by itself. With five stars the show event is out once the
    // star is clicked, whereas here the reporting is left to the feedback form.
    EXPECT_TRUE(sink->events.empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(RatingTest, FeedbackReportsTheLastToggleAndTheFreeText) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, bool>> toggles;
        std::string text;
        // Values expected in the reports, in order: the number of the last toggle touched, then 4
        // if there is free text, or a single 0 if nothing was touched.
        std::vector<std::string> reasons;
    };
    const Case cases[] = {
        {"bad controls, no text", {{3, true}}, "", {"3"}},
        {"bad controls and text", {{3, true}}, "too small", {"3", "4"}},
        {"nothing touched", {}, "", {"0"}},
        {"gameplay then graphics, graphics off again", {{1, true}, {2, true}, {2, false}}, "",
         {"2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink->events.clear();
        // A new form drops the toggles and the text of the previous case, which could otherwise
        // show up in this one's reports.
        prompt->popupRateConfirm = PopupRateConfirm{};
        prompt->Show();
        prompt->OnClickSelectStar(3);
        auto& form = prompt->popupRateConfirm;
        for (auto [toggle, on] : c.toggles) form.SetToggle(toggle, on);
        // The three bools add up as integers. Switching one toggle on must switch the others off,
        // so the sum is 1, or 0 when none is lit.
        const int onCount = form.badGamePlay + form.badGraphic + form.badControl;
        EXPECT_LE(onCount, 1);
        form.otherReason = c.text;
        form.OnClickSendFeedBack();
        EXPECT_FALSE(form.open);
        std::vector<std::string> reasons;
        for (const auto& r : Reports()) reasons.push_back(r.substr(r.find('=') + 1));
        // In the last case toggle 1 goes on, toggle 2 replaces it and then goes off. No toggle is
        // lit, yet 2 is reported, because the form remembers the last one touched and not the ones
        // that are on.
        EXPECT_EQ(reasons, c.reasons);
    }
    // One for each of the four cases: a prompt that ends in the feedback form counts as shown too.
    EXPECT_EQ(StaticData::userData->data.countShowRateUs, 4);
}

TEST_F(RatingTest, StoreLinksNeedAnIdAndTheMoreGamesButtonLogsWithoutOne) {
    std::vector<std::string> warnings;
    Platform::Log::SetSink([&](Platform::Log::Level l, std::string_view m) {
        if (l == Platform::Log::Level::Warning) warnings.emplace_back(m);
    });
    // Called first, while the fixture has left otherAppId cleared, so that its warning is
    // warnings[0].
    QuenFunc::ShowMoreApp();
    Services::OpenStorePage("");
    // Characters such as &, = and a space would alter the query of the market URL, so an id that
    // holds them opens no page.
    Services::OpenStorePage("x&y=1 evil");
    QuenFunc::Init("com.pawnwick.other");
    QuenFunc::ShowMoreApp();
    // Must come before the assertions: a failed ASSERT returns from the test, and the sink would
    // keep a reference to the dead warnings vector.
    Platform::Log::SetSink(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].url, "market://details?id=com.pawnwick.other");
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("otherAppId is empty"), std::string::npos);
}

TEST_F(RatingTest, CrossPromotionTakesOnlyAStoreIdFromAGoodAnswer) {
    TestHttpServer server;
    using B = TestHttpServer::Behaviour;
    struct Case {
        const char* name;
        B behaviour;
        int status;
        std::string body;
        // Equal to the id given to Init when the answer must be rejected; the loop derives the
        // expected callback value from that.
        std::string expected;
    };
    // An answer counts only with a good status and a body that is an acceptable store id once the
    // blanks around it are trimmed. So the padded id is taken, while the same id with status 500
    // is not, and neither are markup, 50000 letters or a broken reply.
    const Case cases[] = {
        {"store id", B::Answer, 200, "  com.maker.puzzle\n", "com.maker.puzzle"},
        {"html page", B::Answer, 200, "<html><body>oops</body></html>", "com.pawnwick.other"},
        {"huge answer", B::Answer, 200, std::string(50000, 'a'), "com.pawnwick.other"},
        {"error status", B::Answer, 500, "com.maker.puzzle", "com.pawnwick.other"},
        {"garbage", B::Garbage, 200, "", "com.pawnwick.other"},
        {"closed mid-answer", B::CloseMidAnswer, 200, "", "com.pawnwick.other"},
    };
    QuenFunc::baseUrl = server.url("/ads/");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the fallback id back in each round; otherwise the id accepted in the first case
        // would still be there in the later ones.
        QuenFunc::Init("com.pawnwick.other");
        server.then = c.behaviour;
        server.answerStatus = c.status;
        server.answerBody = c.body;
        // Empty until the callback has run, so that false can be told from no answer yet. The
        // callback writes to this local, so the round has to wait for it.
        std::optional<bool> replaced;
        QuenFunc::RequestMoreAppId("android", "com.pawnwick.chess",
                                   [&](bool r) { replaced = r; });
        ASSERT_TRUE(PumpUntil([&] { return replaced.has_value(); }, 10000));
        EXPECT_EQ(*replaced, c.expected != "com.pawnwick.other");
        EXPECT_EQ(QuenFunc::otherAppId, c.expected);
    }
    ASSERT_FALSE(server.answered.empty());
    EXPECT_EQ(server.answered[0].target, "/ads/adt.php?type=android&package=com.pawnwick.chess");

    // Without a base URL the callback must still come, or a caller waiting for it would never go
    // on. The unchanged count shows that the server was not asked.
    const int requests = server.requests;
    QuenFunc::baseUrl.clear();
    std::optional<bool> replaced;
    QuenFunc::RequestMoreAppId("android", "com.pawnwick.chess", [&](bool r) { replaced = r; });
    ASSERT_TRUE(PumpUntil([&] { return replaced.has_value(); }));
    EXPECT_EQ(server.requests, requests);  // no address, no request
}

}  // namespace
