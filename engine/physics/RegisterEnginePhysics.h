#pragma once

namespace hh {

class TypeRegistry;

// Adds every physics component type with its scene fields, and the collision-mesh asset loader.
void RegisterEnginePhysics(TypeRegistry& registry);

}  // namespace hh
