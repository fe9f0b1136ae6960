#pragma once

// Once a level has started (its scene loaded, its entities made, the player there), makes room for
// what its play uses first, so that the first shot, the first food eaten, the first death and the
// first fade of the level allocate nothing: a free pooled object of every run-time asset, the
// contexts' entities, components and tables, the job scheduler's records, and the world's
// reservation pass (the routines its scripts may run, the modules' lists).

namespace bix {

class Contexts;

class LevelWarmUp {
public:
    explicit LevelWarmUp(Contexts& contexts) : _contexts(contexts) {}
    // After each step of the tree: warms up in the step in which the level's player first exists,
    // and again after every new start of a level.
    void AfterStep();

    // The room every context gets beside the entities it holds: one more entity for each entity of
    // the level and each template, which is what a level's spawns, contacts and requests draw on
    // at once. The warm-up adds one for each object the view pool makes ahead for the level's
    // scripts (their shots' splatters, which stay until the level reloads).
    static int Allowance(Contexts& contexts);
    static void WarmUp(Contexts& contexts);

private:
    Contexts& _contexts;
    bool _warm = false;
};

}  // namespace bix
