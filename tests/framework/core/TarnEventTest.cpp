/*
 * Covers the event record and the behaviour base that holds events. An event is rendered as one
 * line of text from its sender, receiver, method names and typed parameters, and a parameter
 * remembers which kind was set last. Behaviours keep subscribed events in tables by name, with
 * permanent ones apart from the rest, and cache lookups on their own object. The world comes from
 * the engine fixture, since senders and receivers must be components on named objects.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "engine/testing/Harness.h"
#include "framework/core/Behaviours.h"

namespace bix {
namespace {

using Kind = TarnEventParam::ParamTypeEnum;

// Matches none of the parameter kinds, so it reaches the unhandled branch.
struct Unsupported {};

class Probe : public TarnBehaviour {};

class TarnEventTest : public engine::testing::EngineTest {};

TEST_F(TarnEventTest, TextListsSenderReceiverAndParameters) {
    TarnEvent e;
    e.SenderMethod = "Fire";
    e.ReceiverMethod = "OnFire";
    // With no sender or receiver the name is left blank, but the label and separators stay, so the
    // layout is the same for every event.
    EXPECT_EQ(e.ToString(), "SenderMethod: Fire | Sender:   | Receiver:   | ReceiverMethod: OnFire | Parameters: ");

    e.Sender = &world().create("Gun").add<Probe>();
    e.Receiver = &world().create("Target").add<Probe>();
    TarnEventParam count;
    count.IntParameter(3);
    TarnEventParam flag;
    flag.BoolParameter(true);
    TarnEventParam where;
    where.Vector3Parameter(engine::Vec3(1.0f, 2.5f, -3.0f));
    e.Parameters = {count, flag, where};
    // Objects are shown by name. Booleans are capitalised and whole floats keep one decimal, so
    // 1.0f prints as 1.0 and not as 1.
    EXPECT_EQ(e.ToString(),
              "SenderMethod: Fire | Sender: Gun | Receiver: Target | ReceiverMethod: OnFire | Parameters: "
              "(intParam = 3), (boolParam = True), (vector3Param = (1.0, 2.5, -3.0))");
}

TEST_F(TarnEventTest, ParameterKindFollowsItsTypeAndItsLastSetter) {
    struct Case {
        TarnEventParam param;
        Kind kind;
    };
    const Case cases[] = {
        {TarnEventParam::ForParameter<int>(), Kind::intParam},
        {TarnEventParam::ForParameter<std::string>(), Kind::stringParam},
        {TarnEventParam::ForParameter<float>(), Kind::floatParam},
        {TarnEventParam::ForParameter<bool>(), Kind::boolParam},
        {TarnEventParam::ForParameter<engine::Ref<engine::Transform>>(), Kind::transformParam},
        {TarnEventParam::ForParameter<engine::Vec3>(), Kind::vector3Param},
        {TarnEventParam::ForParameter<Unsupported>(), Kind::unhandledParam},
    };
    for (const Case& c : cases) EXPECT_EQ(c.param.ParamType, c.kind) << TarnEventParam::KindName(c.kind);

    // An unhandled kind has no current value, so the returned std::any is empty and must be tested
    // before a cast.
    EXPECT_FALSE(TarnEventParam::ForParameter<Unsupported>().GetCurrentParam().has_value());
    EXPECT_EQ(std::any_cast<int>(TarnEventParam::ForParameter<int>(7).GetCurrentParam()), 7);
    EXPECT_EQ(std::any_cast<std::string>(TarnEventParam::ForParameter<std::string>("x").GetCurrentParam()), "x");

    TarnEventParam p = TarnEventParam::ForParameter<float>(1.5f);
    p.IntParameter(4);
    EXPECT_EQ(p.ParamType, Kind::intParam);
    EXPECT_EQ(std::any_cast<int>(p.GetCurrentParam()), 4);
    EXPECT_FLOAT_EQ(p.FloatParameter(), 1.5f);  // kept, no longer current
}

TEST_F(TarnEventTest, EventTablesKeepEventsByNameAndPermanence) {
    Probe& probe = world().create("P").add<Probe>();
    // The tables are made on first subscription, so code reading them directly has to expect null
    // before that.
    EXPECT_EQ(probe.EventPool, nullptr);
    TarnEvent a;
    a.ReceiverMethod = "a";
    TarnEvent b;
    b.ReceiverMethod = "b";
    probe.SubscribeEvent("hit", a);
    probe.SubscribeEvent("hit", b, true);
    probe.SubscribeEvent("hit", b);
    ASSERT_NE(probe.EventPool, nullptr);
    // The two plain subscriptions, a and b, land here. The permanent one is counted only in the
    // other table, giving 2 and 1 instead of 3.
    EXPECT_EQ((*probe.EventPool)["hit"].size(), 2u);
    EXPECT_EQ((*probe.PermanentEvents)["hit"].size(), 1u);
    probe.InvokeIfExists("hit");
    // Invoking a name nobody subscribed to must pass quietly.
    probe.InvokeIfExists("missing");
}

TEST_F(TarnEventTest, CachedLayerIsReadOnce) {
    Probe& probe = world().create("P").add<Probe>();
    probe.sceneObject().setLayer(4);
    // This first read fixes the cached value at 4. The later change to 9 reaches the object but
    // not the cache, so callers that change layers must read the object itself.
    EXPECT_EQ(probe.cachedLayer(), 4);
    probe.sceneObject().setLayer(9);
    EXPECT_EQ(probe.cachedLayer(), 4);
    EXPECT_EQ(&probe.cachedGameObject(), &probe.sceneObject());
    EXPECT_EQ(&probe.cachedTransform(), &probe.sceneObject().transform());
}

}  // namespace
}  // namespace bix
