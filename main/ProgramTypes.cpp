#include "main/ProgramTypes.h"

#include "data/reflection/TypeRegistry.h"
#include "data/templates/AuthoringHooks.h"
#include "presentation/PresentationTypes.h"

namespace bix {

void DescribeProgramTypes(TypeRegistry& registry, const engine::TypeCatalog& catalog) {
    // Interfaces first: the catalog feed tests each component for them.
    registry.DeclareInterface<ISerializeRuntimeComponent>(registry.ModuleNamed(TypeRegistry::GameModuleName), "bix",
                                                          "ISerializeRuntimeComponent");
    registry.DescribeCatalog(catalog);
    DescribePresentationTypes(registry);
}

}  // namespace bix
