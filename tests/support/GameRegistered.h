#pragma once

#include "engine/core/TypeRegistry.h"
#include "game/RegisterGame.h"

namespace hh::test {

// Registers every type of the game before a fixture builds its objects: a base (or the first
// member) of a test fixture whose scenes name game components.
struct GameRegistered {
    GameRegistered() { RegisterGame(TypeRegistry::Instance()); }
};

}  // namespace hh::test
