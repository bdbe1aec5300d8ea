#pragma once

#include <map>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace hh {

// The runtime's lists of what there is to draw: each camera, light, renderer, particle emitter,
// terrain and screen overlay joins its list when it is enabled and leaves it when disabled, so
// that the renderer (and `Camera::main`, `Terrain::activeTerrain`) never walk the whole scene.
// Lists keep the order in which components were enabled.
class RenderWorld : public Subsystem {
public:
    explicit RenderWorld(Runtime&) {}

    // The current runtime's, made on first use; null when no runtime runs.
    static RenderWorld* Current();

    template <class T>
    void Add(T& component) {
        lists_[std::type_index(typeid(T))].emplace_back(&component);
    }
    template <class T>
    void Remove(T& component) {
        auto& list = lists_[std::type_index(typeid(T))];
        std::erase_if(list, [&](const Ref<Component>& r) { return r.Get() == &component || !r; });
    }
    // The enabled ones on active objects, in the order they were enabled.
    template <class T>
    std::vector<T*> All() {
        std::vector<T*> out;
        auto& list = lists_[std::type_index(typeid(T))];
        std::erase_if(list, [](const Ref<Component>& r) { return !r; });
        for (auto& r : list)
            if (r->isActiveAndEnabled()) out.push_back(static_cast<T*>(r.Get()));
        return out;
    }

private:
    std::map<std::type_index, std::vector<Ref<Component>>> lists_;
};

}  // namespace hh
