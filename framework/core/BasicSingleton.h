#pragma once

namespace bix {

// A plain object that exists once: made by T's parameterless constructor on first use and kept
// until the program ends.
template <typename T>
class BasicSingleton {
public:
    static T& Instance() {
        static T* instance = new T();
        return *instance;
    }
};

}  // namespace bix
