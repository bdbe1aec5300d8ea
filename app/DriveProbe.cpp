/*
 * Gives tools and tests a component to work on by name: its fields, operations and one static are
 * registered as strings, and requests reach them through those strings instead of through C++
 * calls. Operations that act on the probe first raise the static `calls`, which all probes share
 * and the registered reset function clears. The input read-outs leave that counter alone and pass
 * on what Input reports.
 */
#include "app/DriveProbe.h"

#include <cstdint>
#include <stdexcept>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace hh::app {

// These strings are the names callers send, so changing one breaks requests while the C++ still
// compiles.
void DriveProbe::Describe(TypeInfo<DriveProbe>& t) {
    t.Field("count", &DriveProbe::count)
        .Field("label", &DriveProbe::label)
        .Field("speed", &DriveProbe::speed)
        .Field("clickable", &DriveProbe::clickable)
        .Field("offset", &DriveProbe::offset)
        .Field("target", &DriveProbe::target)
        .Op("Add", &DriveProbe::Add)
        .Op("Total", &DriveProbe::Total)
        .Op("Greet", &DriveProbe::Greet)
        .Op("KeepAcrossLoads", &DriveProbe::KeepAcrossLoads)
        .Op("Fail", &DriveProbe::Fail)
        .Op("SimulateClick", &DriveProbe::SimulateClick)
        .Op("KeyHeld", &DriveProbe::KeyHeld)
        .Op("ButtonHeld", &DriveProbe::ButtonHeld)
        .Op("Axis", &DriveProbe::Axis)
        .Op("MouseHeld", &DriveProbe::MouseHeld)
        .Op("MousePosition", &DriveProbe::MousePosition)
        .Op("TouchCount", &DriveProbe::TouchCount)
        .Static("calls", &DriveProbe::calls)
        .OnReset(&DriveProbe::ResetStatics);
}

namespace {

// The probe's counters are 32-bit integers that a QA tool may set to anything; they wrap as the
// game's integers do (2147483647 + 1 is -2147483648) instead of overflowing.
int WrappingAdd(int a, int b) {
    // Signed overflow would be undefined, so the sum is made unsigned, modulo 2^32: -1 + 1 becomes
    // 4294967295 + 1, which is 0.
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

void DriveProbe::Add(int amount) {
    calls = WrappingAdd(calls, 1);
    count = WrappingAdd(count, amount);
    Log("DriveProbe " + gameObject().name + ": count " + std::to_string(count));
}

int DriveProbe::Total() const {
    // A const operation can still count itself because `calls` is static.
    calls = WrappingAdd(calls, 1);
    return count;
}

std::string DriveProbe::Greet(std::string who) const {
    calls = WrappingAdd(calls, 1);
    return label + " greets " + who;
}

void DriveProbe::KeepAcrossLoads() {
    calls = WrappingAdd(calls, 1);
    hh::KeepAcrossLoads(gameObject());
}

void DriveProbe::Fail() {
    // Counted before the throw, so a failed call shows in `calls` too.
    calls = WrappingAdd(calls, 1);
    throw std::runtime_error("the probe was asked to fail");
}

bool DriveProbe::SimulateClick() {
    calls = WrappingAdd(calls, 1);
    if (!clickable) return false;
    count = WrappingAdd(count, 1);
    return true;
}

bool DriveProbe::KeyHeld(std::string key) const {
    // A name without a key code answers false, the same as a key that is not held.
    auto code = KeyCodeFromName(key);
    return code && Input::GetKey(*code);
}

bool DriveProbe::ButtonHeld(std::string button) const {
    return Input::GetButton(button);
}

float DriveProbe::Axis(std::string axis) const {
    return Input::GetAxisRaw(axis);
}

bool DriveProbe::MouseHeld(int button) const {
    return Input::GetMouseButton(button);
}

Vector2 DriveProbe::MousePosition() const {
    return Input::mousePosition();
}

int DriveProbe::TouchCount() const {
    return Input::touchCount();
}

}  // namespace hh::app
