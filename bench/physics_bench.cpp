// Physics costs. Rays: 200 static 2 m boxes in a 20 x 10 grid over 100 x 50 m and 100,000 rays
// between random point pairs 1 m above the ground, through Physics::Raycast (the closed-form
// fast path) and through Bullet's own closest-hit ray test on the same world; a third run checks
// that both find the same hits. Step: one fixed step with 100 trigger volumes and 10 bodies
// moving through them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace hh {
namespace {

constexpr int kRays = 100000;

struct Ray {
    Vector3 from, to;
};

// The grid of boxes and the rays through it, in a runtime of their own.
struct RayScene {
    Runtime runtime;
    std::vector<Ray> rays;

    RayScene() {
        for (int i = 0; i < 20; ++i) {
            for (int j = 0; j < 10; ++j) {
                SceneObject& o = runtime.CreateObject("Box");
                o.transform().SetPosition({-50 + 2.5f + 5.0f * i, 1, -25 + 2.5f + 5.0f * j});
                o.AddComponent<BoxCollider>()->SetSize({2, 2, 2});
            }
        }
        Physics::SyncTransforms();
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> x(-50, 50), z(-25, 25);
        rays.reserve(kRays);
        for (int i = 0; i < kRays; ++i) rays.push_back({{x(rng), 1, z(rng)}, {x(rng), 1, z(rng)}});
    }
};

void BM_RaycastOurs(benchmark::State& state) {
    RayScene scene;
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = scene.rays[i];
        auto hit = Physics::Raycast(r.from, r.to - r.from, glm::length(r.to - r.from));
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
        if (++i == scene.rays.size()) i = 0;
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastOurs);

void BM_RaycastBullet(benchmark::State& state) {
    RayScene scene;
    auto& world = scene.runtime.Get<PhysicsWorld>();
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = scene.rays[i];
        auto hit = world.ReferenceRaycast(r.from, r.to - r.from, glm::length(r.to - r.from),
                                          Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
        if (++i == scene.rays.size()) i = 0;
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastBullet);

// The first box on a ray by brute force over every box, in double precision: an independent
// answer to check both tests against. Boxes holding the origin are passed out of, as ours does.
struct ExactHit {
    int box = -1;
    double distance = 0;
};
ExactHit ExactFirstHit(const Ray& r) {
    const double from[3] = {r.from.x, r.from.y, r.from.z};
    double d[3] = {r.to.x - r.from.x, r.to.y - r.from.y, r.to.z - r.from.z};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (double& c : d) c /= length;
    ExactHit best;
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 10; ++j) {
            const double centre[3] = {-47.5 + 5.0 * i, 1, -22.5 + 5.0 * j};
            double near = -1e30, far = 1e30;
            for (int a = 0; a < 3; ++a) {
                const double lo = centre[a] - 1 - from[a], hi = centre[a] + 1 - from[a];
                if (std::abs(d[a]) < 1e-15) {
                    if (lo > 0 || hi < 0) near = 1e30;
                    continue;
                }
                double t1 = lo / d[a], t2 = hi / d[a];
                if (t1 > t2) std::swap(t1, t2);
                near = std::max(near, t1);
                far = std::min(far, t2);
            }
            if (near > far || near < 0 || near > length) continue;
            if (best.box < 0 || near < best.distance) best = {i * 10 + j, near};
        }
    }
    return best;
}

// Not a timing: both tests and the brute-force answer over all rays, counting where they differ
// (another box, or more than a millimetre apart). Rays starting inside a box are left out (ours
// passes out of the box by design, Bullet's reports it at once).
void BM_RaycastAgreement(benchmark::State& state) {
    RayScene scene;
    auto& world = scene.runtime.Get<PhysicsWorld>();
    // Box index from its collider: the scene made them in grid order.
    std::map<const Collider*, int> index;
    int n = 0;
    scene.runtime.VisitObjects([&](SceneObject& o) {
        if (auto* c = o.GetComponent<Collider>()) index[c] = n++;
    });
    int compared = 0, oursOff = 0, bulletOff = 0, apart = 0, startInside = 0;
    auto off = [&](const std::optional<RaycastHit>& hit, const ExactHit& exact) {
        if (hit.has_value() != (exact.box >= 0)) return true;
        return hit && (index[hit->collider] != exact.box || std::abs(hit->distance - exact.distance) > 1e-3);
    };
    for (auto _ : state) {
        compared = oursOff = bulletOff = apart = startInside = 0;
        for (const Ray& r : scene.rays) {
            const Vector3 d = r.to - r.from;
            // Each box fills the middle 2 m of its 5 m cell.
            auto inBox = [](float fromCellStart) {
                const float m = std::fmod(fromCellStart, 5.0f);
                return m > 1.5f && m < 3.5f;
            };
            if (inBox(r.from.x + 50) && inBox(r.from.z + 25)) {
                ++startInside;
                continue;
            }
            auto ours = world.Raycast(r.from, d, glm::length(d), Physics::DefaultRaycastLayers,
                                      QueryTriggerInteraction::Ignore);
            auto theirs = world.ReferenceRaycast(r.from, d, glm::length(d), Physics::DefaultRaycastLayers,
                                                 QueryTriggerInteraction::Ignore);
            const ExactHit exact = ExactFirstHit(r);
            ++compared;
            oursOff += off(ours, exact);
            bulletOff += off(theirs, exact);
            apart += ours.has_value() != theirs.has_value() || (ours && ours->collider != theirs->collider);
        }
    }
    state.counters["compared"] = compared;
    state.counters["start_inside"] = startInside;
    state.counters["ours_off_exact"] = oursOff;
    state.counters["bullet_off_exact"] = bulletOff;
    state.counters["other_box"] = apart;
}
BENCHMARK(BM_RaycastAgreement)->Iterations(1)->Unit(benchmark::kMillisecond);

// Counts the trigger hooks a volume receives.
class TriggerCount : public Component {
public:
    static inline long long events = 0;
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerStay(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
};

void BM_FixedStepTriggers(benchmark::State& state) {
    Runtime runtime;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            SceneObject& o = runtime.CreateObject("Volume");
            o.transform().SetPosition({-45 + 10.0f * i, 1, -22.5f + 5.0f * j});
            auto* box = o.AddComponent<BoxCollider>();
            box->SetSize({3, 2, 3});
            box->SetIsTrigger(true);
            o.AddComponent<TriggerCount>();
        }
    }
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 10; ++i) {
        SceneObject& o = runtime.CreateObject("Ball");
        o.transform().SetPosition({-50, 1, -22.5f + 5.0f * i});
        o.AddComponent<SphereCollider>()->SetRadius(0.5f);
        auto* body = o.AddComponent<RigidBody>();
        body->useGravity = false;
        bodies.push_back(body);
    }
    auto& world = runtime.Get<PhysicsWorld>();
    for (RigidBody* b : bodies) b->SetVelocity({8, 0, 0});
    TriggerCount::events = 0;
    long long steps = 0;
    for (auto _ : state) {
        world.Step(0.02f);
        ++steps;
        // Across the field and back to the start, which also exercises a teleport now and then.
        state.PauseTiming();
        for (RigidBody* b : bodies) {
            Transform& t = b->transform();
            if (t.position().x > 50) t.SetPosition({-50, 1, t.position().z});
        }
        state.ResumeTiming();
    }
    state.counters["hooks_per_step"] = static_cast<double>(TriggerCount::events) / static_cast<double>(steps);
}
BENCHMARK(BM_FixedStepTriggers)->Unit(benchmark::kMicrosecond);

// A whole frame of a scene where nothing moves: a floor, 40 walls and 10 trigger volumes, no
// bodies, no movers. Every frame takes one fixed step (the frame is as long as the step).
void BM_StaticSceneFrame(benchmark::State& state) {
    Runtime runtime;
    runtime.SetFrameSeconds(0.02);
    SceneObject& floor = runtime.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    for (int i = 0; i < 40; ++i) {
        SceneObject& o = runtime.CreateObject("Wall");
        o.transform().SetPosition({-19.5f + static_cast<float>(i), 1.5f, static_cast<float>(i % 7) * 5 - 15});
        o.AddComponent<BoxCollider>()->SetSize({0.2f, 3, 4});
    }
    for (int i = 0; i < 10; ++i) {
        SceneObject& o = runtime.CreateObject("Volume");
        o.transform().SetPosition({-15 + 3.0f * static_cast<float>(i), 1, 0});
        auto* box = o.AddComponent<BoxCollider>();
        box->SetSize({2, 2, 2});
        box->SetIsTrigger(true);
    }
    runtime.Step();
    for (auto _ : state) runtime.Step();
}
BENCHMARK(BM_StaticSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
