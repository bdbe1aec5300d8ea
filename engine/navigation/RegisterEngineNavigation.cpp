/*
 * Puts NavAgent into the given type registry under the name "NavAgent".
 */
#include "engine/navigation/RegisterEngineNavigation.h"

#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavAgent.h"

namespace hh {

void RegisterEngineNavigation(TypeRegistry& registry) {
    registry.Add<NavAgent>("NavAgent");
}

}  // namespace hh
