/*
 * Passes a component's requests on to the runtime, which it reaches through its scene object; the
 * component itself keeps only flags and links. Scheduled calls and messages use the object
 * unchecked, so they need a component that is already attached, while SetEnabled, StartRoutine and
 * isActiveAndEnabled also cope without one.
 */
#include "engine/core/Component.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

Component::~Component() = default;

const std::string& Component::TypeName() const {
    return type_->name;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!object_ || destroyPending_) return;
    Runtime& rt = object_->runtime();
    // `enableDelivered_` keeps the two hooks paired: switching on under an inactive object
    // delivers nothing here, and a component whose OnEnable has not run gets no OnDisable.
    if (on && object_->activeInHierarchy_ && !enableDelivered_) {
        rt.DeliverEnable(*this);
    } else if (!on && enableDelivered_) {
        rt.DeliverDisable(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy_;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // A routine cannot run on an inactive object: it would be ended at once anyway.
    if (!object_ || !object_->activeInHierarchy_ || destroyPending_) return {};
    return object_->runtime().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle routine) {
    object_->runtime().routines().Stop(routine);
}

void Component::StopAllRoutines() {
    // UINT32_MAX marks an empty routine list, so a component without routines returns before
    // touching its object.
    if (routineHead_ != UINT32_MAX) object_->runtime().routines().StopAllOf(*this);
}

void Component::Invoke(std::string_view op, float delaySeconds) {
    // The -1 in the repeat place sets this single call apart from InvokeRepeating.
    object_->runtime().scheduledCalls().Schedule(*this, op, delaySeconds, -1);
}

void Component::InvokeRepeating(std::string_view op, float delaySeconds, float repeatSeconds) {
    object_->runtime().scheduledCalls().Schedule(*this, op, delaySeconds, repeatSeconds);
}

bool Component::IsInvoking() const {
    return object_->runtime().scheduledCalls().IsPending(*this);
}

bool Component::IsInvoking(std::string_view op) const {
    return object_->runtime().scheduledCalls().IsPending(*this, op);
}

void Component::CancelInvoke() {
    object_->runtime().scheduledCalls().Cancel(*this);
}

void Component::CancelInvoke(std::string_view op) {
    object_->runtime().scheduledCalls().Cancel(*this, op);
}

void Component::SendMessage(std::string_view op, std::any argument) const {
    object_->SendMessage(op, std::move(argument));
}

}  // namespace hh
