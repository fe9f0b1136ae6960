#pragma once

namespace engine {
class TypeCatalog;
}

namespace bix {

// Registers the presentation's scene behaviours with the catalog.
void RegisterPresentationTypes(engine::TypeCatalog& catalog);

}  // namespace bix
