#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class CharacterMover;
class SceneObject;

// Keeps the controls that only make sense on foot out of the way while the character is not
// walking: `controls` are active exactly while his `mover` is enabled. The character's mover is
// off while he sits in a car, rides a glider, vaults, climbs or chops, so a control that puts him
// somewhere (the jump to cover) can never pull him out of a seat or a climb.
class OnFootControls : public Component {
public:
    static void Describe(TypeInfo<OnFootControls>& t);

    Ref<CharacterMover> mover;
    std::vector<Ref<SceneObject>> controls;

    void Start() override;
    void LateUpdate() override;
};

}  // namespace hh
