#pragma once

// What the tests that play the shipped game from its first scene share: the pictures of a run
// (written as bitmaps under the build folder and read back at known pixels), finding the screens'
// parts and their centres on the screen, the loading screen's state and
// the save file.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "engine/ui/UiRect.h"
#include "generated/Contexts.h"
#include "presentation/image/BmpEncoder.h"
#include "tests/main/MainTestState.h"
#include "ui/loading/LoadingGUIInternal.h"

#ifndef BIX_TEST_OUTPUT_DIR
#error "the pictures of a run go under the build folder"
#endif

namespace bix::testing {

// A 24-bit bitmap read back from its file: the colour at (x, y) from the lower left.
class Bitmap {
public:
    explicit Bitmap(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        _bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (_bytes.size() < 54 || _bytes[0] != 'B' || _bytes[1] != 'M' || U16(28) != 24)
            throw std::runtime_error("not a 24-bit bitmap: " + file.string());
        _offset = U32(10);
        _width = static_cast<int>(U32(18));
        _height = static_cast<int>(U32(22));
    }
    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<char>& bytes() const { return _bytes; }
    // Transparent black outside the picture.
    engine::Color32 at(int x, int y) const {
        if (x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
        const std::size_t row = static_cast<std::size_t>(3 * _width + BmpEncoder::RowPadding(_width));
        const std::size_t i = _offset + static_cast<std::size_t>(y) * row + 3u * static_cast<std::size_t>(x);
        return {Byte(i + 2), Byte(i + 1), Byte(i), 255};
    }
    engine::Color32 at(engine::Vec2 screen) const { return at(static_cast<int>(screen.x), static_cast<int>(screen.y)); }

private:
    std::uint8_t Byte(std::size_t i) const { return static_cast<std::uint8_t>(_bytes.at(i)); }
    std::uint32_t U16(std::size_t i) const { return Byte(i) | (Byte(i + 1) << 8); }
    std::uint32_t U32(std::size_t i) const { return U16(i) | (U16(i + 2) << 16); }
    std::vector<char> _bytes;
    std::size_t _offset = 0;
    int _width = 0;
    int _height = 0;
};

inline ::testing::AssertionResult Near(engine::Color32 got, engine::Color32 want, int tolerance = 3) {
    const int d = std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << "), wanted (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b)
                                         << ")";
}

inline engine::Color32 Bytes(float r, float g, float b) {
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255.0f)); };
    return {byte(r), byte(g), byte(b), 255};
}

// The next frame drawn, written as a bitmap under the build folder, and read back. Only this frame
// is drawn: drawing every frame would take most of the run's time.
inline Bitmap Screenshot(engine::testing::Harness& harness, const std::string& name) {
    harness.backend().drawPixels(true);
    harness.step();
    engine::SoftwareSurface* picture = harness.backend().pixels();
    if (picture == nullptr || !picture->valid()) throw std::runtime_error("no picture drawn");
    std::vector<engine::Color32> pixels;
    picture->readPixels(pixels);
    const std::filesystem::path file = std::filesystem::path(BIX_TEST_OUTPUT_DIR) / (name + ".bmp");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (!BmpEncoder::Encode(picture->width(), picture->height(), out, pixels))
            throw std::runtime_error("cannot write " + file.string());
    }
    harness.backend().drawPixels(false);
    return Bitmap(file);
}

// The object of that name in the tree of the component's object.
inline engine::SceneObject& Named(engine::Component& in, const std::string& name) {
    std::vector<engine::Transform*> all;
    in.sceneObject().findAllInTree(all, true);
    for (engine::Transform* t : all)
        if (t->sceneObject().name() == name) return t->sceneObject();
    throw std::runtime_error("missing " + name);
}

// The centre of an object's UI rectangle on the screen.
inline engine::Vec2 Centre(engine::SceneObject& object) {
    engine::UiRect* rect = object.find<engine::UiRect>();
    if (rect == nullptr) throw std::runtime_error("no rectangle on " + object.name());
    std::array<engine::Vec3, 4> corners;
    rect->worldCorners(corners);
    return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
}

template <class T>
T& Find(engine::World& world) {
    T* found = world.findFirst<T>(true);
    if (found == nullptr) throw std::runtime_error("missing component");
    return *found;
}

inline bool NextSceneIs(Scenes scene, int index) {
    MetaContext& meta = Contexts::sharedInstance().meta();
    return meta.hasNextScene() && meta.nextScene()->Scene == scene && meta.nextScene()->Index == index;
}

// The loading screen's panel is down again.
inline bool Uncovered(engine::World& world) {
    LoadingGUIInternal& loading = Find<LoadingGUIInternal>(world);
    return !loading.changeSceneEnumerator.running() && loading.Temp.get() != nullptr &&
           !loading.Temp->sceneObject().activeInTree();
}

// The save file the game wrote into the harness's folder.
inline std::string SavedFile(const engine::testing::Harness& harness) {
    std::ifstream in(harness.root() / "Persistent" / "Documents" / "PlayerPrefsLocalStorage", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace bix::testing
