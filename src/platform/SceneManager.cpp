#include "platform/SceneManager.h"

#include "platform/Log.h"

namespace Platform {

SceneManager::SceneManager(FrameLoop& loop) : loop_(loop) {
    EnsureHooks();
}

SceneManager::~SceneManager() {
    loop_.RemoveHook(startHook_);
    loop_.RemoveHook(endHook_);
}

SceneManager& SceneManager::Instance() {
    static SceneManager manager(FrameLoop::Instance());
    return manager;
}

void SceneManager::EnsureHooks() {
    // The loop's Reset() drops every hook; put ours back when needed.
    if (!startHook_ || !loop_.HasHook(startHook_)) {
        startHook_ = loop_.AddHook(FrameLoop::Hook::FrameStart, [this] { OnFrameStart(); });
    }
    if (!endHook_ || !loop_.HasHook(endHook_)) {
        endHook_ = loop_.AddHook(FrameLoop::Hook::FrameEnd, [this] { OnFrameEnd(); });
    }
}

void SceneManager::RegisterScene(const std::string& name, SceneFactory factory) {
    factories_[name] = std::move(factory);
}

bool SceneManager::HasScene(const std::string& name) const {
    return factories_.count(name) > 0;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error(Log::Cat("scene '", name, "' is not registered; load ignored"));
        return;
    }
    EnsureHooks();
    pending_.push_back(name);
}

void SceneManager::LoadSceneImmediately(const std::string& name) {
    // From inside a frame, a routine or an object callback the caller may be one of the objects
    // the load destroys: then it waits for the end of the next frame like LoadScene.
    if (loop_.busy()) {
        LoadScene(name);
        return;
    }
    if (!HasScene(name)) {
        Log::Error(Log::Cat("scene '", name, "' is not registered; load ignored"));
        return;
    }
    Activate(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error(Log::Cat("scene '", name, "' is not registered; background load ignored"));
        return nullptr;
    }
    EnsureHooks();
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    op->requestedFrame_ = loop_.frameCount();
    async_.push_back(op);
    loop_.RequestFrame();  // the load is ready on the next frame: that frame need not wait
    return op;
}

void SceneManager::OnFrameStart() {
    // A held load that nobody keeps a handle to can never be allowed; drop it rather than
    // block every later load behind it.
    while (!async_.empty() && async_.front().use_count() == 1 &&
           !async_.front()->allowActivation_) {
        Log::Warning(Log::Cat("background load of '", async_.front()->scene_,
                              "' was abandoned while held; dropped"));
        async_.pop_front();
        if (!async_.empty()) async_.front()->requestedFrame_ = loop_.frameCount() - 1;
    }
    if (async_.empty()) return;
    AsyncOperation& op = *async_.front();
    // Ready on the first frame after the request; scenes here are built from code, so what is
    // left for activation is running the factory.
    if (op.progress_ < 0.9f && loop_.frameCount() > op.requestedFrame_) op.progress_ = 0.9f;
}

void SceneManager::OnFrameEnd() {
    while (!pending_.empty()) {
        std::string name = pending_.front();
        pending_.pop_front();
        Activate(name);
    }
    if (!async_.empty()) {
        auto op = async_.front();
        if (op->progress_ >= 0.9f && op->allowActivation_) {
            async_.pop_front();
            Activate(op->scene_);
            op->progress_ = 1.0f;
            op->done_ = true;
            if (auto done = std::move(op->completed_)) done();
            // The next queued load starts counting from this frame.
            if (!async_.empty()) async_.front()->requestedFrame_ = loop_.frameCount();
        }
    }
}

void SceneManager::Activate(const std::string& name) {
    auto it = factories_.find(name);
    if (it == factories_.end()) return;
    loop_.DestroyScene(active_);
    active_ = name;
    loop_.setCurrentSceneTag(name);
    SceneContext context(loop_, name);
    SceneFactory factory = it->second;  // a factory may register scenes
    try {
        factory(context);
    } catch (const std::exception& e) {
        Log::Error(Log::Cat("scene '", name, "' failed to build: ", e.what()));
    }
    auto listeners = listeners_;
    for (auto& [id, fn] : listeners) {
        if (fn) fn(name);
    }
}

std::uint64_t SceneManager::AddSceneLoadedListener(std::function<void(const std::string&)> fn) {
    std::uint64_t id = nextListener_++;
    listeners_[id] = std::move(fn);
    return id;
}

void SceneManager::RemoveSceneLoadedListener(std::uint64_t id) {
    listeners_.erase(id);
}

void SceneManager::Reset() {
    factories_.clear();
    active_.clear();
    pending_.clear();
    async_.clear();
    listeners_.clear();
    loop_.setCurrentSceneTag({});
    EnsureHooks();
}

}  // namespace Platform
