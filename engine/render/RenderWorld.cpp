/*
 * Finds the running runtime's RenderWorld, or null when none runs.
 */
#include "engine/render/RenderWorld.h"

namespace hh {

RenderWorld* RenderWorld::Current() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? &rt->Get<RenderWorld>() : nullptr;
}

}  // namespace hh
