#include "app/DriveProbe.h"

#include <stdexcept>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace hh::app {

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

void DriveProbe::Add(int amount) {
    ++calls;
    count += amount;
    Log("DriveProbe " + gameObject().name + ": count " + std::to_string(count));
}

int DriveProbe::Total() const {
    ++calls;
    return count;
}

std::string DriveProbe::Greet(std::string who) const {
    ++calls;
    return label + " greets " + who;
}

void DriveProbe::KeepAcrossLoads() {
    ++calls;
    hh::KeepAcrossLoads(gameObject());
}

void DriveProbe::Fail() {
    ++calls;
    throw std::runtime_error("the probe was asked to fail");
}

bool DriveProbe::SimulateClick() {
    ++calls;
    if (!clickable) return false;
    ++count;
    return true;
}

bool DriveProbe::KeyHeld(std::string key) const {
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
