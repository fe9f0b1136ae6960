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

// A lone subscriber is called without a capture of the list; what it changes reaches the next
// raise only, and a bare callable that unsubscribes itself (or drops the event) stays alive.
struct SwappingListener {
    Event<int>* event;
    std::vector<std::string>* log;
    Listener* next;
    void On(int v) {
        log->push_back("swap" + std::to_string(v));
        event->Remove<&SwappingListener::On>(this);
        event->Add<&Listener::On>(next);
    }
};

TEST(Event, LoneSubscriberChangingTheSubscriptionsReachesTheNextRaiseOnly) {
    {
        Event<int> event;
        std::vector<std::string> log;
        Listener next{&log, "next"};
        SwappingListener swapper{&event, &log, &next};
        event.Add<&SwappingListener::On>(&swapper);
        event(1);
        event(2);
        EXPECT_EQ(log, (std::vector<std::string>{"swap1", "next2"}));
    }
    {
        Event<int> event;
        std::vector<std::string> log;
        Listener next{&log, "next"};
        HandlerId self{};
        self = event.Add([&, text = std::string("callable")](int v) {
            event.Remove(self);  // frees this callable's list entry while it runs
            event.Add<&Listener::On>(&next);
            log.push_back(text + std::to_string(v));
        });
        event(1);
        event(2);
        EXPECT_EQ(log, (std::vector<std::string>{"callable1", "next2"}));
    }
    {
        auto event = std::make_unique<Event<int>>();
        std::vector<std::string> log;
        struct Dropper {
            std::unique_ptr<Event<int>>* event;
            std::vector<std::string>* log;
            void On(int v) {
                event->reset();
                log->push_back("dropped" + std::to_string(v));
            }
        } dropper{&event, &log};
        event->Add<&Dropper::On>(&dropper);
        (*event)(1);
        EXPECT_EQ(event, nullptr);
        EXPECT_EQ(log, (std::vector<std::string>{"dropped1"}));
    }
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
