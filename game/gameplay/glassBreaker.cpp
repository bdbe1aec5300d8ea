/*
 * The first contact runs the whole break: the pane is hidden, shards are placed, a sound starts
 * and the removal is scheduled. The pane object itself stays active throughout, because it carries
 * the sound and becomes the parent of the shards.
 */
#include "game/gameplay/glassBreaker.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/render/MeshRenderer.h"

namespace hh {

void glassBreaker::Describe(TypeInfo<glassBreaker>& t) {
    t.Field("brokenGlass", &glassBreaker::brokenGlass)
        .Field("breakSounds", &glassBreaker::breakSounds)
        .Op("Destroy", &glassBreaker::Destroy);
}

void glassBreaker::OnCollisionEnter(const Collision&) {
    if (broken_) return;
    // Set before any other work, so each later contact returns at once and no second set of shards
    // appears.
    broken_ = true;

    if (auto* renderer = GetComponent<MeshRenderer>()) renderer->SetEnabled(false);
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);

    Transform& pane = transform();
    SceneObject* shards = Instantiate(*brokenGlass, pane.position(), pane.rotation());
    shards->transform().SetLocalScale(pane.localScale());
    // A shattered pane kept in the scene as a template stays inactive there; its copy is in view.
    shards->SetActive(true);

    PlayBreakSound();
    // The string is the name under which Describe registers the operation; the two must stay the
    // same.
    Invoke("Destroy", kRemoveAfterSeconds);
    shards->transform().SetParent(&pane);
}

void glassBreaker::PlayBreakSound() {
    if (breakSounds.empty()) {
        Log("glassBreaker: \"" + gameObject().name + "\" has no break sounds; it breaks silently");
        return;
    }
    auto* source = gameObject().AddComponent<AudioSource>();
    // This relies on Range leaving out its upper bound: three sounds give indices 0 to 2.
    source->clip =
        breakSounds[static_cast<std::size_t>(Random::Range(0, static_cast<int>(breakSounds.size())))];
    source->Play();
}

void glassBreaker::Destroy() {
    // Without the qualifier the name would resolve to this member, which takes no argument.
    hh::Destroy(&gameObject());
}

}  // namespace hh
