#include "ecs/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ecs/Context.h"
#include "tests/ecs/TestWorld.h"

namespace bix {
namespace {

struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void On(int v) { log->push_back(name + std::to_string(v)); }
};

TEST(Event, RaiseWalksTheListAsItWasWhenTheRaiseBegan) {
    Event<int> event;
    std::vector<std::string> log;
    Listener late{&log, "late"};
    HandlerId second{};
    event.Add([&](int v) {
        log.push_back("first" + std::to_string(v));
        event.Remove(second);             // still called in this raise
        event.Add<&Listener::On>(&late);  // called from the next raise on
    });
    second = event.Add([&](int v) { log.push_back("second" + std::to_string(v)); });
    event(1);
    event(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first1", "second1", "first2", "late2"}));
}

TEST(Event, CaptureHoldsTheListUntilItIsInvokedOrDropped) {
    Event<int> event;
    std::vector<std::string> log;
    Listener a{&log, "a"};
    Listener b{&log, "b"};
    event.Add<&Listener::On>(&a);
    Event<int>::Capture captured = event.capture();
    event.Remove<&Listener::On>(&a);  // the capture keeps the list it took
    event.Add<&Listener::On>(&b);
    captured.Invoke(1);
    EXPECT_FALSE(captured);
    event(2);
    Event<int>::Capture dropped = event.capture();
    event.Clear();
    dropped.Drop();
    event(3);
    EXPECT_FALSE(Event<int>().capture());  // nothing to capture without subscribers
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b2"}));
}

TEST(Event, DestroyedWhileItsSubscribersRunIsSafe) {
    auto event = std::make_unique<Event<int>>();
    int calls = 0;
    event->Add([&](int) {
        ++calls;
        event.reset();  // the raise in progress keeps the list alive
    });
    event->Add([&](int) { ++calls; });
    (*event)(1);
    EXPECT_EQ(calls, 2);
}

TEST(Event, RemoveTakesTheLastMatchingSubscriptionOnly) {
    Event<int> event;
    std::vector<std::string> log;
    Listener a{&log, "a"};
    Listener b{&log, "b"};
    event.Add<&Listener::On>(&a);
    event.Add<&Listener::On>(&b);
    event.Add<&Listener::On>(&a);
    event.Remove<&Listener::On>(&a);
    event.Remove<&Listener::On>(&b);
    event.Remove<&Listener::On>(&b);  // not subscribed any more: nothing
    event(0);
    EXPECT_EQ(log, (std::vector<std::string>{"a0"}));
}

TEST(Event, SubscriberMakingAGroupOnTheChangedIndexDuringRoutingIsSafe) {
    using testing::TestEntity;
    using testing::TestWorld;
    using M = Matcher<TestEntity>;
    TestWorld world(2, 0);
    GroupBase& first = world.context->GetGroup(M::AllOf({0}));
    GroupBase* made = nullptr;
    first.OnEntityAdded.Add([&](GroupBase*, Entity*, int, IComponent*) {
        // Several new groups on index 0 grow its routing list while the change is routed.
        for (int i = 0; i < 8 && !made; ++i) world.context->GetGroup(M::AnyOf({0, 1}));
        made = &world.context->GetGroup(M::AnyOf({0}));
    });
    TestEntity* e = world.Create();
    TestWorld::AddValue(*e, 0, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->ContainsEntity(e));  // filled when made
    e->RemoveNonFlagComponent(0);
    EXPECT_FALSE(made->ContainsEntity(e));
}

}  // namespace
}  // namespace bix
