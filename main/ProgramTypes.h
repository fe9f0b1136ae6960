#pragma once

// The registry of the program's types for the tools: every type of the game's catalog, with
// the hook interfaces the level assembly looks for and the markers of the animator keys.

namespace engine {
class TypeCatalog;
}

namespace bix {

class TypeRegistry;

// `catalog` holds the engine's and the game's registrations (as a prepared world's does) and
// must outlive the registry's use of the types' factories.
void DescribeProgramTypes(TypeRegistry& registry, const engine::TypeCatalog& catalog);

}  // namespace bix
