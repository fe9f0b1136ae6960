/*
 * Checks small presentation scripts on hand-built object chains: who hears an animation clip's
 * events, how a checkpoint sprite gets its scale, and what linking a cover does to its entity. For
 * the events, listeners write to a shared list under their object's name, so the list shows which
 * one was chosen. The resizer is judged by its transform and by the error it logs when it finds no
 * box.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics2d/Body2D.h"
#include "engine/testing/Harness.h"
#include "presentation/PresentationTypes.h"
#include "presentation/views/AnimationGlue.h"
#include "presentation/views/DecorViews.h"

namespace bix {
namespace {

// Records the events and ends it hears, under its own name.
class Owner final : public engine::Script, public IAnimationEventListener, public IAnimationEndedListener {
public:
    explicit Owner(std::vector<std::string>& heard) : _heard(heard) {}
    void OnAnimationEvent(int eventArg) override {
        _heard.push_back(sceneObject().name() + " " + std::to_string(eventArg));
    }
    void OnAnimationEnded() override { _heard.push_back(sceneObject().name() + " ended"); }

private:
    std::vector<std::string>& _heard;
};

class AnimationGlueTest : public engine::testing::EngineTest {
protected:
    // The catalog needs the presentation types registered before Fire can call their methods by
    // name.
    AnimationGlueTest() { RegisterPresentationTypes(world().catalog()); }
    // A chain root > middle > clip object; the listeners sit where the case says.
    engine::SceneObject& Chain(bool onRoot, bool onMiddle, bool onClip) {
        engine::SceneObject& root = world().create("root");
        engine::SceneObject& middle = world().create("middle", &root.transform());
        engine::SceneObject& clip = world().create("clip", &middle.transform());
        if (onRoot) root.add<Owner>(heard);
        if (onMiddle) middle.add<Owner>(heard);
        if (onClip) clip.add<Owner>(heard);
        // The clip object carries both scripts in each case, so the cases differ only in where the
        // owners sit.
        clip.add<AnimationEventForwarder>();
        clip.add<AnimationEventReceiver>();
        return clip;
    }
    // The clip's named calls, as its events make them.
    void Fire(engine::SceneObject& clip, int code) {
        // The code travels as the integer argument and should arrive unchanged as the owner's
        // eventArg; the ended call carries no argument.
        engine::CallArguments args;
        args.intValue = code;
        world().catalog().callNamed(clip, "OnAnimationEvent", args);
        world().catalog().callNamed(clip, "OnAnimationEnded");
    }
    std::vector<std::string> heard;
};

TEST_F(AnimationGlueTest, EventsReachTheOwnListenerFirstThenTheNearestParent) {
    struct Case {
        bool onRoot, onMiddle, onClip;
        std::vector<std::string> heard;
    };
    // Each case expects one entry per call, so a listener further up must stay silent once a
    // nearer one is found. With owners on root and middle, 7 gives "middle 7" and no "root 7".
    // With no owner at all the calls pass without effect.
    const Case cases[] = {
        {true, true, true, {"clip 7", "clip ended"}},
        {true, true, false, {"middle 7", "middle ended"}},
        {true, false, false, {"root 7", "root ended"}},
        {false, false, false, {}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, since chains of earlier cases stay in the world and reuse the
        // same object names.
        heard.clear();
        engine::SceneObject& clip = Chain(c.onRoot, c.onMiddle, c.onClip);
        Fire(clip, 7);
        EXPECT_EQ(heard, c.heard) << c.onRoot << c.onMiddle << c.onClip;
    }
}

TEST_F(AnimationGlueTest, TheCheckpointSpriteTakes25UnitsPerBoxUnit) {
    engine::SceneObject& checkpoint = world().create("checkpoint");
    // The resizer must not wake before the box has its size and the sprite hangs below it, so the
    // parent stays inactive until both are done.
    checkpoint.setActive(false);
    checkpoint.add<engine::BoxShape2D>().size = {2.0f, 4.0f};
    engine::SceneObject& sprite = world().create("sprite", &checkpoint.transform());
    sprite.add<CheckpointSpriteResizer>();
    checkpoint.setActive(true);  // wakes the resizer
    // The box of 2 by 4 gives 2 * 25 = 50 and 4 * 25 = 100; z keeps its scale of 1.
    EXPECT_EQ(sprite.transform().localScale(), (engine::Vec3{50.0f, 100.0f, 1.0f}));

    engine::SceneObject& loose = world().create("loose");
    loose.add<CheckpointSpriteResizer>();
    // Without a box the scale is left as it was, and the error names the object.
    EXPECT_EQ(loose.transform().localScale(), (engine::Vec3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(log().count(engine::LogLevel::Error, "No box collider to size the checkpoint sprite loose"), 1);
}

TEST_F(AnimationGlueTest, ALinkedCoverIsHiddenWithItsEntity) {
    Contexts contexts;
    engine::SceneObject& object = world().create("cover");
    CoverViewBehaviour& cover = object.add<CoverViewBehaviour>();
    GameEntity* e = contexts.game().CreateEntity();
    cover.Link(e, contexts);
    // Linking alone sets this flag, the one that makes the view service deactivate an object when
    // its entity is destroyed.
    EXPECT_TRUE(e->isRemoveAssetIfDestroyed());
    // The contexts are local to this test and go before the world does, so the cover has to
    // release its entity here.
    cover.Unlink();
}

}  // namespace
}  // namespace bix
