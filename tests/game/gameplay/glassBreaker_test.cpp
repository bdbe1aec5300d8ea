/*
 * Breaks panes of glass and checks what replaces them: a copy of the shattered template under the
 * pane, one sound picked from a list, and removal of everything ten seconds later. GlassScene
 * builds panes and throws balls at them. The first test goes through real physics, while the other
 * two call OnCollisionEnter directly to control how often a pane is hit. The pane object outlives
 * its own breaking, because the copy and the audio source hang on it until the delay ends.
 */
#include "game/gameplay/glassBreaker.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/gameplay/ObjectiveTestWorld.h"

namespace hh {
namespace {

// 22050 samples on one channel at 44100 a second make half a second of silence; only the clip's
// identity and its playing state matter here.
std::shared_ptr<AudioClip> Clip(const std::string& name) {
    return std::make_shared<AudioClip>(name, std::vector<float>(22050, 0.0f), 1, 44100);
}

// Panes of glass with a shattered template (never active, with one shard), every frame one
// physics step.
struct GlassScene : test::ObjectiveWorld {
    GlassScene() : ObjectiveWorld(1, 0.02) {
        Runtime& rt = world.runtime();
        shattered = &rt.CreateObjectIn(rt.templateStore(), "BrokenGlass");
        // The shard gives the template a child, so a copy with one child shows that the hierarchy
        // was cloned and not just its root.
        rt.CreateObject("Shard", shattered);
    }

    glassBreaker& Pane(const std::string& name, Vector3 position,
                       std::vector<std::shared_ptr<AudioClip>> sounds) {
        SceneObject& pane = world.Create(name);
        pane.transform().SetPosition(position);
        // The turn and the uneven scale are deliberate: a copy left at identity rotation or unit
        // scale would fail the comparisons in the first test.
        pane.transform().SetLocalEulerAngles({0, 30, 0});
        pane.transform().SetLocalScale({2, 1.5f, 1});
        world.Add<BoxCollider>(pane).SetSize(Vector3(1, 1, 0.05f));
        world.Add<MeshRenderer>(pane);
        auto& glass = world.Add<glassBreaker>(pane);
        glass.brokenGlass = shattered;
        glass.breakSounds = std::move(sounds);
        return glass;
    }

    // A ball on its way into `target` at 5 m/s.
    void Throw(Vector3 target) {
        SceneObject& ball = world.Create("Ball");
        // The ball starts 1.5 m short of the target and covers that in about 0.3 s, some 15
        // frames, well inside the 100 frames the test allows.
        ball.transform().SetPosition(target + Vector3(0, 0, -1.5f));
        world.Add<SphereCollider>(ball).SetRadius(0.1f);
        auto& body = world.Add<RigidBody>(ball);
        // Without gravity the ball flies straight along z and meets the pane at the height it was
        // aimed at.
        body.useGravity = false;
        body.SetVelocity({0, 0, 5});
    }

    SceneObject* shattered = nullptr;
};

TEST(GlassBreakerTest, APaneHitShattersIntoItsBrokenCopyPlaysASoundAndIsGoneTenSecondsLater) {
    // Three sounds, a single one and none cover the random pick, the pick without a choice and the
    // silent break.
    for (int sounds : {3, 1, 0}) {
        SCOPED_TRACE(std::to_string(sounds) + " sounds");
        GlassScene s;
        std::vector<std::shared_ptr<AudioClip>> clips;
        for (int i = 0; i < sounds; ++i) clips.push_back(Clip("crash" + std::to_string(i)));
        glassBreaker& glass = s.Pane("Window", {1, 1, 3}, clips);
        Ref<SceneObject> pane(&glass.gameObject());
        s.Throw({1, 1, 3});

        ASSERT_GT(s.FramesUntil([&] { return glass.broken(); }, 100), 0);
        const int brokeAt = Time::frameCount;
        // Only the renderer and collider are switched off. Deactivating the whole object would
        // hide the shards and stop the sound as well.
        EXPECT_FALSE(pane->GetComponent<MeshRenderer>()->enabled());
        EXPECT_FALSE(pane->GetComponent<BoxCollider>()->enabled());

        ASSERT_EQ(pane->transform().childCount(), 1);
        Transform& shards = *pane->transform().GetChild(0);
        EXPECT_EQ(shards.gameObject().name, "BrokenGlass(Clone)");
        EXPECT_EQ(shards.childCount(), 1);
        EXPECT_LT(glm::length(shards.position() - pane->transform().position()), 1e-4f);
        // A quaternion and its negative describe the same rotation, so the absolute value of the
        // dot product is compared with one.
        EXPECT_GT(std::abs(glm::dot(shards.rotation(), pane->transform().rotation())), 1 - 1e-5f);
        EXPECT_LT(glm::length(shards.lossyScale() - Vector3(2, 1.5f, 1)), 1e-4f) << "the pane's size";

        auto* source = pane->GetComponent<AudioSource>();
        if (sounds == 0) {
            // With an empty list no AudioSource is added at all, and the log says why the pane is
            // silent.
            EXPECT_EQ(source, nullptr);
            EXPECT_TRUE(s.world.LogHas("has no break sounds; it breaks silently"));
        } else {
            ASSERT_NE(source, nullptr);
            EXPECT_TRUE(source->isPlaying());
            EXPECT_NE(std::find(clips.begin(), clips.end(), source->clip), clips.end());
        }

        // Taken while the copy still exists, this shows later that the shards go together with
        // their parent.
        Ref<SceneObject> shardsRef(&shards.gameObject());
        ASSERT_GT(s.FramesUntil([&] { return !pane; }, 600), 0);
        // The clock runs from the frame of the break: 10 s / 0.02 s = 500 frames, and the search
        // limit of 600 leaves room for it.
        EXPECT_EQ(Time::frameCount - brokeAt, 500) << "10 s at 50 frames a second";
        EXPECT_FALSE(shardsRef);
    }
}

TEST(GlassBreakerTest, ItBreaksOnceAndPicksAnyOfItsSounds) {
    GlassScene s;
    const std::vector<std::shared_ptr<AudioClip>> clips = {Clip("a"), Clip("b"), Clip("c")};
    std::set<AudioClip*> heard;
    // If the three clips are equally likely, the chance that 30 picks miss one of them is about 3
    // × (2/3)^30, or roughly 1 in 64,000.
    for (int i = 0; i < 30; ++i) {
        glassBreaker& glass = s.Pane("Pane" + std::to_string(i), {i * 3.0f, 0, 0}, clips);
        // Two bodies meeting it in the same step.
        glass.OnCollisionEnter(Collision{});
        glass.OnCollisionEnter(Collision{});
        // The second call must change nothing: a second copy would make two children, and a second
        // sound would add another AudioSource.
        ASSERT_EQ(glass.transform().childCount(), 1);
        ASSERT_EQ(glass.gameObject().GetComponents<AudioSource>().size(), 1u);
        // Raw pointers are enough to tell the clips apart, since the vector above keeps all three
        // alive for the whole test.
        heard.insert(glass.GetComponent<AudioSource>()->clip.get());
    }
    EXPECT_EQ(heard.size(), clips.size()) << "each of the three, the last one included";
}

TEST(GlassBreakerTest, AShatteredPaneKeptInactiveInTheSceneShowsInItsCopy) {
    GlassScene s;
    SceneObject& kept = *s.Inactive("BrokenGlassInScene");
    glassBreaker& glass = s.Pane("Window", {0, 1, 0}, {Clip("crash")});
    // This replaces the template that Pane() assigned with one whose own active flag is off. A
    // clone starts with the same flag, so it shows only if the breaker activates it.
    glass.brokenGlass = &kept;
    glass.OnCollisionEnter(Collision{});
    ASSERT_EQ(glass.transform().childCount(), 1);
    EXPECT_TRUE(glass.transform().GetChild(0)->gameObject().activeInHierarchy());
    // The activation must reach the copy alone and leave the original hidden.
    EXPECT_FALSE(kept.activeSelf());
}

}  // namespace
}  // namespace hh
