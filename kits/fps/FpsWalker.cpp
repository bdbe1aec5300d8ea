/*
 * Exposes the walker's enabled switch by name to the type registry.
 */
#include "kits/fps/FpsWalker.h"

namespace hh {

void FpsWalker::Describe(TypeInfo<FpsWalker>& t) {
    t.Property("enabled", &Component::enabled, &Component::SetEnabled);
}

}  // namespace hh
