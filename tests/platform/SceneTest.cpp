/*
 * Checks what a scene load destroys, builds and keeps, and at which moment it takes effect. The
 * fixture registers three scenes whose builders add logging objects; the tests then mix immediate,
 * deferred and background loads with single steps and compare the recorded order. Object callbacks
 * write to the global events list, while a listener records finished loads in loaded. The events
 * list and Keeper::instance outlive a test, so SetUp resets both.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/FrameLoop.h"
#include "platform/SceneManager.h"

using namespace Platform;

namespace {

std::vector<std::string> events;

class Controller : public SceneObject {
public:
    // The name is set during construction because Awake already uses it.
    explicit Controller(std::string tag) { setName(std::move(tag)); }
    void Awake() override { events.push_back(name() + ".Awake"); }
    void Start() override { events.push_back(name() + ".Start"); }
    void OnDestroy() override { events.push_back(name() + ".Destroy"); }
};

// A survivor following the first-instance rule.
class Keeper : public SceneObject {
public:
    static Keeper* instance;
    explicit Keeper(int number) : id(number) {}
    void Awake() override {
        // The first Keeper claims the pointer and gets true. A later copy gets false and must do
        // nothing more, since it is about to be discarded.
        if (!KeepFirstInstance(instance)) return;
        events.push_back("Keeper" + std::to_string(id) + ".kept");
    }
    void Start() override { events.push_back("Keeper" + std::to_string(id) + ".Start"); }
    void OnDestroy() override {
        // A discarded copy must not clear the pointer, which still belongs to the survivor.
        if (instance == this) instance = nullptr;
    }
    int id;
};
Keeper* Keeper::instance = nullptr;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        // A pointer left from an earlier test would make the first Keeper of this one look like a
        // copy.
        Keeper::instance = nullptr;
        scenes.RegisterScene("Login", [](SceneContext& s) {
            s.Add<Controller>("login");
            s.Add<Keeper>(1);
        });
        scenes.RegisterScene("UI", [](SceneContext& s) {
            s.Add<Controller>("menu");
            s.Add<Keeper>(2);  // a copy of the survivor in the next scene
        });
        scenes.RegisterScene("Play", [](SceneContext& s) { s.Add<Controller>("match"); });
        scenes.AddSceneLoadedListener([this](const std::string& n) { loaded.push_back(n); });
    }
    // Declared before scenes, which is constructed from it; members are built in this order and
    // destroyed in reverse.
    FrameLoop loop;
    SceneManager scenes{loop};
    std::vector<std::string> loaded;
};

}  // namespace

TEST_F(SceneTest, LoadingReplacesSceneObjectsAndSurvivorsKeepTheFirstInstance) {
    scenes.LoadSceneImmediately("Login");
    EXPECT_EQ(scenes.activeSceneName(), "Login");
    loop.Step(0.0);
    EXPECT_EQ(events, (std::vector<std::string>{"login.Awake", "Keeper1.kept", "login.Start",
                                                "Keeper1.Start"}));
    Keeper* first = Keeper::instance;
    // The survivor no longer belongs to Login, which is why unloading Login leaves it alone.
    EXPECT_EQ(first->sceneName(), "DontDestroyOnLoad");
    events.clear();

    scenes.LoadScene("UI");  // deferred to the end of the next frame
    EXPECT_EQ(scenes.activeSceneName(), "Login");
    loop.Step(0.0);
    EXPECT_EQ(scenes.activeSceneName(), "UI");
    // The old scene's objects go first; the copy of the survivor is discarded at once.
    EXPECT_EQ(events, (std::vector<std::string>{"login.Destroy", "menu.Awake"}));
    EXPECT_EQ(Keeper::instance, first);
    // The menu was built at the end of the previous frame, so its Start only comes in this one.
    loop.Step(0.0);
    EXPECT_EQ(events.back(), "menu.Start");
    EXPECT_EQ(loop.ObjectCount(), 2u);  // menu + the first keeper
    EXPECT_EQ(loaded, (std::vector<std::string>{"Login", "UI"}));

    // Reloading a scene rebuilds it.
    events.clear();
    scenes.LoadSceneImmediately("UI");
    // No Keeper entry appears: the reload builds another copy, and it is turned away again.
    EXPECT_EQ(events, (std::vector<std::string>{"menu.Destroy", "menu.Awake"}));
}

TEST_F(SceneTest, UnknownScenesAreIgnored) {
    scenes.LoadSceneImmediately("Play");
    scenes.LoadScene("Nowhere");
    // An unknown scene gives no operation at all, so callers have to check for null before using
    // the result.
    EXPECT_EQ(scenes.LoadSceneAsync("Nowhere"), nullptr);
    // Two frames give a wrongly queued load time to show itself.
    loop.StepFrames(2, 0.0);
    EXPECT_EQ(scenes.activeSceneName(), "Play");
    EXPECT_NE(loop.FindObject<Controller>(), nullptr);
}

TEST_F(SceneTest, BackgroundLoadHoldsActivationUntilAllowed) {
    scenes.LoadSceneImmediately("Login");
    auto op = scenes.LoadSceneAsync("Play");
    ASSERT_NE(op, nullptr);
    // Must be set before the next step, as a load that may activate would finish there.
    op->setAllowSceneActivation(false);
    bool completed = false;
    op->setCompleted([&] { completed = true; });
    EXPECT_LT(op->progress(), 0.9f);
    loop.StepFrames(5, 0.1);
    // A held load stops at 0.9 however many frames pass; the rest is the activation itself.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(scenes.activeSceneName(), "Login");
    EXPECT_FALSE(completed);

    op->setAllowSceneActivation(true);
    loop.Step(0.1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_TRUE(completed);
    EXPECT_EQ(scenes.activeSceneName(), "Play");
}

TEST_F(SceneTest, AsyncLoadWithActivationAllowedCompletesOnTheNextFrameAndLoadsQueue) {
    scenes.LoadSceneImmediately("Login");
    auto ui = scenes.LoadSceneAsync("UI");
    auto play = scenes.LoadSceneAsync("Play");
    // Loads finish one per frame in the order requested: UI in this step, Play in the next.
    loop.Step(0.0);
    EXPECT_TRUE(ui->isDone());
    EXPECT_FALSE(play->isDone());  // waits for the load before it
    loop.Step(0.0);
    EXPECT_TRUE(play->isDone());
    EXPECT_EQ(scenes.activeSceneName(), "Play");
    EXPECT_EQ(loaded, (std::vector<std::string>{"Login", "UI", "Play"}));
}

TEST_F(SceneTest, UnloadingStopsTheRoutinesOfSceneObjects) {
    scenes.LoadSceneImmediately("Play");
    auto* match = loop.FindObject<Controller>();
    int ticks = 0;
    match->StartRoutine([&]() -> Routine {
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    });
    loop.StepFrames(3, 0.0);
    EXPECT_EQ(ticks, 3);
    // Takes effect at the end of the next frame. After that match points to a destroyed object, so
    // nothing below touches it.
    scenes.LoadScene("UI");
    loop.StepFrames(3, 0.0);
    EXPECT_EQ(ticks, 4);  // the frame of the load still ran it
}

TEST_F(SceneTest, ALoadRequestedByASceneObjectRunsAfterItsCallReturns) {
    // Asks for a load that will destroy the button itself, then reads its own name. Were the load
    // carried out inside the call, that read would touch a dead object.
    struct Button : SceneObject {
        SceneManager* scenes;
        explicit Button(SceneManager* s) : scenes(s) {}
        void Update() override {
            scenes->LoadSceneImmediately("UI");  // inside a frame: deferred
            stillHere = name();                  // must not be freed yet
        }
        std::string stillHere;
    };
    scenes.LoadSceneImmediately("Play");
    // Spawned outside a scene builder, yet it goes with the active scene: after the load it can no
    // longer be found.
    loop.Spawn<Button>(&scenes).setName("button");
    loop.Step(0.0);  // Start
    loop.Step(0.0);
    EXPECT_EQ(scenes.activeSceneName(), "UI");
    EXPECT_EQ(loop.FindObject<Button>(), nullptr);
}

TEST_F(SceneTest, LoadsFromRoutinesOrAwakeOutsideAFrameWaitUntilTheCallerIsDone) {
    scenes.LoadSceneImmediately("Play");
    auto* match = loop.FindObject<Controller>();
    std::string seen;
    // The first part of a routine runs at once, outside any frame.
    match->StartRoutine([&]() -> Routine {
        // No frame is running here, but a call on match is still on the stack, so the load has to
        // wait all the same.
        scenes.LoadSceneImmediately("UI");
        seen = match->name();  // the owner is still alive here
        co_await NextFrame();
    });
    EXPECT_EQ(seen, "match");
    EXPECT_EQ(scenes.activeSceneName(), "Play");
    loop.Step(0.0);
    EXPECT_EQ(scenes.activeSceneName(), "UI");

    struct Redirect : SceneObject {
        SceneManager* scenes;
        explicit Redirect(SceneManager* s) : scenes(s) {}
        void Awake() override { scenes->LoadSceneImmediately("Play"); }
    };
    // Awake runs inside Spawn, before the reference is returned. An immediate load would destroy
    // the new object and leave r dangling.
    auto& r = loop.Spawn<Redirect>(&scenes);
    EXPECT_FALSE(r.IsDestroyed());
    loop.Step(0.0);
    EXPECT_EQ(scenes.activeSceneName(), "Play");
}

TEST_F(SceneTest, AHeldLoadNobodyCanAllowDoesNotBlockLaterLoads) {
    scenes.LoadSceneImmediately("Login");
    // The returned handle is a temporary that dies with this statement, so nobody can lift the
    // hold afterwards.
    scenes.LoadSceneAsync("UI")->setAllowSceneActivation(false);  // handle dropped at once
    auto kept = scenes.LoadSceneAsync("Play");
    loop.StepFrames(2, 0.0);
    EXPECT_TRUE(kept->isDone());
    EXPECT_EQ(scenes.activeSceneName(), "Play");
    // UI is absent, so the abandoned load was dropped and not activated on the way to Play.
    EXPECT_EQ(loaded, (std::vector<std::string>{"Login", "Play"}));
}
