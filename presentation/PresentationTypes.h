#pragma once

namespace engine {
class TypeCatalog;
}

namespace bix {

class TypeRegistry;

// Registers the presentation's scene behaviours with the catalog.
void RegisterPresentationTypes(engine::TypeCatalog& catalog);
// Adds what the catalog cannot tell the tools of those types: the animator keys with their
// parameters. The types must be described already.
void DescribePresentationTypes(TypeRegistry& registry);

}  // namespace bix
