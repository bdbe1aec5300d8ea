#include "tests/support/World.h"

namespace hh::test {

World::World(double frameSeconds) : runtime_(RuntimeOptions{frameSeconds, 1}) {
    Prefs::OpenInMemory();
}

World::~World() = default;

SceneObject& World::Create(std::string name, SceneObject* parent) {
    return runtime_.CreateObject(std::move(name), parent);
}

bool World::LogHas(std::string_view text) const {
    for (const auto& line : LogSinks::Captured())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace hh::test
