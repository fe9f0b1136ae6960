#pragma once

// Layers of the game's scene objects and the query masks made of them.
namespace bix {

struct Layers {
    static constexpr int PLAYER_LAYER = 8;
    static constexpr int FRONTGROUND_LAYER = 9;
    static constexpr int ENEMY_LAYER = 10;
    static constexpr int FRONTGROUND_LAYERMASK = 512;
    static constexpr int ENEMY_LAYERMASK = 1024;
    static constexpr int PLAYERONLY_LAYERMASK = 16384;  // layer 14
};

}  // namespace bix
