/*
 * Gives each test its own engine on a fresh folder tree, steps it frame by frame, and deletes the
 * tree at the end.
 */
#include "engine/testing/Harness.h"

#include <unistd.h>
#include <atomic>
#include <fstream>

namespace engine::testing {

namespace fs = std::filesystem;

namespace {
fs::path scratchFolder() {
    // The process id separates test programs running side by side; the counter separates harnesses
    // within one, such as "-0" and "-1".
    static std::atomic<int> counter{0};
    fs::path p = fs::temp_directory_path() /
                 ("bix-engine-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
    fs::create_directories(p / "Resources");
    fs::create_directories(p / "StreamingAssets");
    fs::create_directories(p / "Persistent");
    return p;
}
}  // namespace

Harness::Harness(HeadlessBackend::Config config)
    : _root(scratchFolder()), _backend(config), _engine(std::make_unique<Engine>(_backend)) {
    // Set before boot, which the constructor leaves to the test.
    world().paths() = {_root / "Persistent", _root, _root / "StreamingAssets"};
    world().assets().setRoot(_root / "Resources");
}

Harness::~Harness() {
    // The engine goes first, while its backend and folders still exist.
    _engine.reset();
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(_root, ec);
}

void Harness::writeResource(std::string_view relativePath, std::string_view text) {
    const fs::path file = _root / "Resources" / fs::path(std::string(relativePath));
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i) _engine->runFrame();
}

}  // namespace engine::testing
