#pragma once

namespace hh {

class TypeRegistry;

// Adds the navigation component types (NavAgent) to the registry, for scene files and drive.
void RegisterEngineNavigation(TypeRegistry& registry);

}  // namespace hh
