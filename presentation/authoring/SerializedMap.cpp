/*
 * Ties a placed object to its stored record, game entity and template while a map is assembled. It
 * keeps plain pointers, so what they name must outlive it.
 */
#include "presentation/authoring/SerializedMap.h"

#include "data/templates/TemplateTools.h"

namespace bix {

// The template is looked up once; an empty function falls back to the default lookup.
DeserializedMapObject::DeserializedMapObject(SerializedPrefab& prefab, engine::SceneObject& placed,
                                             bix::GameEntity* gameEntity, DatabaseContext& context,
                                             const TemplateByName& templates)
    : Prefab(&prefab),
      sceneObject(&placed),
      databaseContext(&context),
      DatabaseEntity(templates ? templates(context, placed.name())
                               : DatabaseContextHelper::TryLoadEntityByName(context, placed.name())),
      GameEntity(gameEntity) {}

// Ranges overlap: z 2 is background and has wind.
bool DeserializedMapObject::IsBackgroundObject() const { return sceneObject->transform().position().z > 0.5f; }

bool DeserializedMapObject::IsSimulatingWind() const { return sceneObject->transform().position().z < 4.0f; }

}  // namespace bix
