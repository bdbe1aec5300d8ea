/*
 * Looks up component types by name or by C++ type, and settles the name a new type is stored
 * under. The by-name map owns the records and the by-type map points at the same ones. A failed
 * lookup gives null and registers nothing.
 */
#include "engine/core/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace hh {

// The first match wins, and Base() puts inherited fields in front, so a name used by both base and
// derived type finds the base's field.
const FieldAccess<Component>* TypeRecord::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeRecord::FindOp(std::string_view n) const {
    auto it = ops.find(n);
    return it == ops.end() ? nullptr : &it->second;
}

const StaticInfo* TypeRecord::FindStatic(std::string_view n) const {
    for (const auto& s : statics)
        if (s.name == n) return &s;
    return nullptr;
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

const TypeRecord* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeRecord* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeRecord*> TypeRegistry::All() const {
    std::vector<const TypeRecord*> out;
    for (const auto& [name, record] : byName_) out.push_back(record.get());
    return out;
}

// With "Probe" taken, a second Probe in namespace a becomes "a::Probe", then "a::Probe#2" if that
// is taken too.
std::string TypeRegistry::ClaimName(std::string wanted, const std::type_info& info) {
    if (wanted.empty()) wanted = DemangledName(info);
    if (!byName_.count(wanted)) return wanted;
    // Two classes of one name (test helpers in different files, say) must not share a record.
    int status = 0;
    char* raw = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string full = status == 0 && raw ? raw : info.name();
    // The demangler allocates its result with malloc; after a failure this frees null, which does
    // nothing.
    std::free(raw);
    std::string name = full;
    for (int n = 2; byName_.count(name); ++n) name = full + "#" + std::to_string(n);
    Log("TypeRegistry: the name " + wanted + " is taken by another type; this one is " + name);
    return name;
}

void TypeRegistry::AddReset(void (*reset)()) {
    // A function added twice still runs once per reset.
    for (auto r : resets_)
        if (r == reset) return;
    resets_.push_back(reset);
}

void TypeRegistry::ResetStatics() {
    for (auto r : resets_) r();
}

std::string DemangledName(const std::type_info& info) {
    int status = 0;
    char* raw = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : info.name();
    std::free(raw);
    // Types are named without their namespaces (and without template arguments' clutter).
    std::size_t angle = name.find('<');
    // Searching backwards from the "<" keeps a "::" inside template arguments from being the cut:
    // "hh::Pool<hh::Door>" gives "Pool<hh::Door>".
    std::size_t colon = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

}  // namespace hh
