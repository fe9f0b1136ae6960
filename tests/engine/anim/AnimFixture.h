#pragma once

// What the animation tests share: an engine with clip files written into its resources, and a
// behaviour that writes down the clip events that reach it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Clip.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/testing/Harness.h"

namespace engine::test {

// Writes "name:argument" for each named call.
class EventRecorder : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;
    std::vector<std::string>* journal = nullptr;
    void Hit() { note("Hit"); }
    void OnAnimationEvent(int code) { note("OnAnimationEvent:" + std::to_string(code)); }
    void PlaySound(const std::string& name) { note("PlaySound:" + name); }
    void SetLevel(float level) { note("SetLevel:" + std::to_string(static_cast<int>(level * 10))); }
    template <class M>
    static void methods(M& m) {
        m("Hit", &EventRecorder::Hit);
        m("OnAnimationEvent", &EventRecorder::OnAnimationEvent);
        m("PlaySound", &EventRecorder::PlaySound);
        m("SetLevel", &EventRecorder::SetLevel);
    }

private:
    void note(std::string line) {
        if (journal) journal->push_back(std::move(line));
    }
};

class AnimTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        harness.boot();
        world().catalog().add<EventRecorder>("EventRecorder");
    }
    // Writes Anim/<name>.clip.json and loads it.
    AssetRef<Clip> clip(std::string_view name, std::string_view json) {
        writeResource("Anim/" + std::string(name) + ".clip.json", json);
        auto c = world().assets().load<Clip>("Anim/" + std::string(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    // Writes a broken file at <path><extension> and checks that loading it as a T fails with a
    // logged reason that names the file and says `reason`.
    template <class T>
    void expectRefused(const std::string& path, const char* extension, const char* text, const char* reason) {
        writeResource(path + extension, text);
        log().clear();
        EXPECT_FALSE(world().assets().load<T>(path)) << path;
        EXPECT_TRUE(log().contains(path + extension)) << path;
        EXPECT_TRUE(log().contains(reason)) << path << ": " << (log().entries.empty() ? "" : log().entries[0].message);
    }
    // A clip that moves position.x of the object at `path` from 0 to `to` over `length`.
    AssetRef<Clip> slide(std::string_view name, float length, float to, std::string_view wrap = "once",
                         std::string_view path = "") {
        return clip(name, "{\"length\":" + std::to_string(length) + ",\"wrap\":\"" + std::string(wrap) +
                              "\",\"curves\":[{\"path\":\"" + std::string(path) +
                              "\",\"property\":\"position.x\",\"keys\":[[0,0],[" + std::to_string(length) + "," +
                              std::to_string(to) + "]]}]}");
    }
};

}  // namespace engine::test
