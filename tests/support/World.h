#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Value.h"

namespace hh::test {

// How many lines of `log` contain `text`.
int CountLines(const std::vector<std::string>& log, std::string_view text);

// A headless game for tests: a fresh runtime on the simulated clock, an empty in-memory
// preferences store and a clean log.
class World {
public:
    explicit World(double frameSeconds = 1.0 / 60.0);
    ~World();

    Runtime& runtime() { return runtime_; }
    SceneObject& Create(std::string name, SceneObject* parent = nullptr);
    template <class T>
    T& Add(SceneObject& object) {
        return *object.AddComponent<T>();
    }

    void Step(int frames = 1) { runtime_.Step(frames); }
    void Advance(double seconds) { runtime_.Advance(seconds); }

    // The log since the last call.
    std::vector<std::string> TakeLog() { return LogSinks::TakeCaptured(); }
    // Whether any line since the start (or last TakeLog) contains `text`.
    bool LogHas(std::string_view text) const;

    // A scene file's value for the field `field` of a new component of type `type`, read into it
    // and written back as a scene file would hold it; null, with a test failure, when the type
    // or the field is not registered.
    Json FieldRoundTrip(std::string_view type, std::string_view field, const Json& given);

    // Loads a scene given as the text of its file, with templates and assets from `contentDir`
    // (the text is written to a temporary file of this test's own and removed again). False, with
    // the loader's message in `error`, when the content folder or the scene cannot be loaded.
    bool LoadSceneText(const std::string& contentDir, std::string_view text, std::string& error);

private:
    Runtime runtime_;
};

}  // namespace hh::test
