/*
 * Lends out temporary render targets from one pool shared by the whole program, matched by exact
 * size. Acquiring marks an entry as in use, releasing stamps it with the pool's frame number, and
 * endFrame advances that number and drops entries that have been idle too long. The idle time is
 * therefore counted in calls of endFrame.
 */
#include "engine/render/RenderTarget.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {
struct Pooled {
    std::shared_ptr<RenderTarget> target;
    bool inUse = false;
    std::uint64_t idleSince = 0;
};

struct Pool {
    std::vector<Pooled> entries;
    std::uint64_t frame = 0;
};

Pool& pool() {
    static Pool p;
    return p;
}
}  // namespace

std::shared_ptr<RenderTarget> RenderTarget::acquireTemporary(int width, int height) {
    // Clamped before the search, so that a request for 0 x 0 finds the 1 x 1 target made for an
    // earlier one.
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    for (Pooled& e : pool().entries) {
        if (e.inUse || e.target->width() != width || e.target->height() != height) continue;
        e.inUse = true;
        e.target->_drawnInFrame = 0;
        return e.target;
    }
    Pooled e;
    e.target = std::make_shared<RenderTarget>(width, height);
    e.inUse = true;
    pool().entries.push_back(e);
    return e.target;
}

void RenderTarget::releaseTemporary(std::shared_ptr<RenderTarget>& target) {
    if (!target) return;
    for (Pooled& e : pool().entries) {
        if (e.target != target) continue;
        if (!e.inUse) {
            Log::error("A temporary render target was given back twice");
        } else {
            e.inUse = false;
            e.idleSince = pool().frame;
        }
        target.reset();
        return;
    }
    Log::error("A render target that is no temporary cannot be given back to the pool");
}

void RenderTarget::endFrame(int keepFrames) {
    Pool& p = pool();
    ++p.frame;
    std::erase_if(p.entries, [&](const Pooled& e) {
        // With keepFrames at 120, a target given back in frame 10 stays through frame 130 and is
        // dropped when the count reaches 131.
        return !e.inUse && p.frame - e.idleSince > static_cast<std::uint64_t>(keepFrames);
    });
}

int RenderTarget::temporaryCount() { return static_cast<int>(pool().entries.size()); }

int RenderTarget::temporariesInUse() {
    int n = 0;
    for (const Pooled& e : pool().entries) n += e.inUse ? 1 : 0;
    return n;
}

}  // namespace engine
