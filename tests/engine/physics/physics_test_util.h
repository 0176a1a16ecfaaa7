// Shared helpers for the physics tests: a world fixture that also restores the process-wide physics
// settings, and small builders for objects carrying one collider.
#pragma once

#include <gtest/gtest.h>

#include "engine/physics.h"
#include "world_fixture.h"

namespace physics_test {

class PhysicsTest : public fwtest::WorldTest {
  protected:
    void TearDown() override {
        WorldTest::TearDown();
        engine::Physics::gravity = {0, -9.81f, 0};
        engine::Physics2D::gravity = {0, -9.81f};
        engine::Physics::queriesHitTriggers = true;
        engine::Physics2D::queriesHitTriggers = true;
        engine::Physics2D::queriesStartInColliders = true;
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b) {
                engine::Physics::IgnoreLayerCollision(a, b, false);
                engine::Physics2D::IgnoreLayerCollision(a, b, false);
            }
    }

    // An object at `position` with one collider of type T, set up by `setup`.
    template <class T, class Setup>
    T* Make(const char* name, engine::Vector3 position, Setup&& setup) {
        engine::Object* o = world().CreateObject(name);
        o->transform().localPosition = position;
        T* c = o->AddComponent<T>();
        setup(*c);
        return c;
    }
    template <class T>
    T* Make(const char* name, engine::Vector3 position) {
        return Make<T>(name, position, [](T&) {});
    }

    // Frames of exactly one physics step each.
    void Steps(int n) { Frames(n, 0.02); }
};

inline void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected,
                       float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace physics_test
