/*
 * Gives tests a runtime to build objects in, and checks on its log, on component fields and on
 * scene loading. Scenes and objects made through one World share its runtime, while log checks
 * read the captured lines held by LogSinks.
 */
#include "tests/support/World.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace hh::test {

int CountLines(const std::vector<std::string>& log, std::string_view text) {
    int n = 0;
    // A line counts once however often it holds the text, so "aa" in "aaaa" adds 1.
    for (const std::string& line : log) n += line.find(text) != std::string::npos;
    return n;
}

World::World(double frameSeconds) : runtime_(RuntimeOptions{frameSeconds, 1}) {
    Prefs::OpenInMemory();
}

World::~World() = default;

SceneObject& World::Create(std::string name, SceneObject* parent) {
    return runtime_.CreateObject(std::move(name), parent);
}

// Reads the captured lines without taking them, so asking again gives the same answer until
// TakeLog.
bool World::LogHas(std::string_view text) const {
    for (const auto& line : LogSinks::Captured())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

Json World::FieldRoundTrip(std::string_view type, std::string_view field, const Json& given) {
    const TypeRecord* record = TypeRegistry::Instance().Find(type);
    if (!record) {
        ADD_FAILURE() << "no type " << type;
        return {};
    }
    // The object is named after the type and stays in the world after the call.
    Component* component = Create(std::string(type)).AddComponent(*record);
    const auto* access = record->FindField(field);
    if (!access) {
        ADD_FAILURE() << type << " has no field " << field;
        return {};
    }
    access->Read(component, given, DefaultValueContext());
    return access->Write(component, DefaultValueContext());
}

bool World::LoadSceneText(const std::string& contentDir, std::string_view text, std::string& error) {
    // One file per process and test, so that tests running side by side never share one.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto path = std::filesystem::temp_directory_path() / ("hh_scene_" + std::to_string(getpid()) + "_" +
                                                                (test ? test->name() : "none") + ".json");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // loader opens it.
    std::ofstream(path) << text;
    auto& scenes = runtime_.Get<SceneManager>();
    // If Configure fails the scene is not tried, and `error` keeps Configure's message.
    const bool loaded = scenes.Configure(contentDir, error) && scenes.LoadFileNow(path.string(), error);
    std::filesystem::remove(path);
    return loaded;
}

}  // namespace hh::test
