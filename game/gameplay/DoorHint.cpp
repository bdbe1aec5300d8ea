#include "game/gameplay/DoorHint.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/ScriptManager.h"

namespace hh {

namespace {

// `t` folded back and forth into 0..length: rising for `length`, falling for `length`.
float PingPong(float t, float length) {
    const float folded = std::fmod(t, 2 * length);
    return length - std::fabs(folded - length);
}

}  // namespace

void DoorHint::Describe(TypeInfo<DoorHint>& t) {
    t.Field("level", &DoorHint::level)
        .Field("GM", &DoorHint::GM)
        .Field("doorSimple", &DoorHint::doorSimple)
        .Field("doorGlow", &DoorHint::doorGlow)
        .Field("rend", &DoorHint::rend)
        .Field("duration", &DoorHint::duration)
        .Field("startGlow", &DoorHint::startGlow);
}

void DoorHint::Start() {
    rend = GetComponent<MeshRenderer>();
    if (!rend) throw MissingReference("\"" + gameObject().name + "\" carries no MeshRenderer");
    rend->SetMaterial(doorSimple);
}

void DoorHint::Update() {
    if (!levelChecked_) CheckLevel();
    if (!startGlow || !rend) return;
    if (!doorSimple || !doorGlow) {
        Log("DoorHint: \"" + gameObject().name + "\" lacks its plain or glowing material; it stops glowing");
        startGlow = false;
        return;
    }
    // A period of no length has nothing to swing through: the door shows its glow.
    const float t = duration > 0 ? PingPong(Time::time, duration) / duration : 1;
    if (auto material = rend->material()) material->Lerp(*doorSimple, *doorGlow, t);
}

void DoorHint::CheckLevel() {
    // The level manager settles its level when it starts, which may be after the door started;
    // by the first update every component of the scene has.
    levelChecked_ = true;
    auto* levelManager = GM->GetComponent<ScriptManager>();
    if (!levelManager) throw MissingReference("\"" + GM->name + "\" carries no ScriptManager");
    startGlow = levelManager->level == level;
}

}  // namespace hh
