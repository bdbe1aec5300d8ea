#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/Expect.h"
#include "tests/support/World.h"

namespace hh::test {

// A world whose frames are one physics step each, with helpers to place colliders.
class PhysicsScene {
public:
    World world{0.02};

    SceneObject& Box(const std::string& name, Vector3 position, Vector3 size, int layer = 0,
                     bool trigger = false) {
        SceneObject& o = world.Create(name);
        o.layer = layer;
        o.transform().SetPosition(position);
        auto& box = world.Add<BoxCollider>(o);
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return o;
    }
    SceneObject& Ball(const std::string& name, Vector3 position, float radius = 0.5f, float mass = 1) {
        SceneObject& o = world.Create(name);
        o.transform().SetPosition(position);
        world.Add<SphereCollider>(o).SetRadius(radius);
        world.Add<RigidBody>(o).mass = mass;
        return o;
    }
    // Floor: a 40 x 1 x 40 box whose top is at y = 0.
    SceneObject& Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
};

// Writes down every trigger and contact hook it receives, with the other object's name.
class HookRecorder : public Component {
public:
    std::vector<std::string> events;
    void OnTriggerEnter(Collider& c) override { events.push_back("enter " + c.gameObject().name); }
    void OnTriggerStay(Collider& c) override { events.push_back("stay " + c.gameObject().name); }
    void OnTriggerExit(Collider& c) override { events.push_back("exit " + c.gameObject().name); }
    void OnCollisionEnter(const Collision& c) override {
        events.push_back("collision " + c.gameObject->name);
        lastCollision = c;
    }
    Collision lastCollision;
};

}  // namespace hh::test
