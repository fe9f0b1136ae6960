#pragma once

namespace engine {
class TypeCatalog;
}

namespace bix {

// Registers the screens' and UI behaviours' scene types with the catalog.
void RegisterUITypes(engine::TypeCatalog& catalog);

}  // namespace bix
