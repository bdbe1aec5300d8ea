// Loading a whole scene file: parse, build every object and component, read every field, wake it.
// Two shapes: 2,000 objects with four components each, and 10,000 objects with one each.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"

namespace hh {
namespace {

// The text names are what a scene file uses for a lane: SceneText writes "Right", so a renamed
// entry must be changed there too. The unnamed parameter of EnumEntries only carries the enum's
// type, so other enums can have their own overload.
enum class Lane { Left, Middle, Right };
constexpr auto EnumEntries(Lane) {
    return std::array{std::pair{Lane::Left, "Left"}, std::pair{Lane::Middle, "Middle"},
                      std::pair{Lane::Right, "Right"}};
}

class BenchMover : public Component {
public:
    // The strings are the keys SceneText writes under "fields"; keep both in step.
    static void Describe(TypeInfo<BenchMover>& t) {
        t.Field("speed", &BenchMover::speed)
            .Field("direction", &BenchMover::direction)
            .Field("loop", &BenchMover::loop)
            .Field("lane", &BenchMover::lane);
    }
    // Scales in place, so the fields must already be read: the file's direction (1, 0, 0) and
    // speed 2.5 give (2.5, 0, 0), while the defaults would leave (0, 0, 1). A second call would
    // scale again.
    void Awake() override { direction = direction * speed; }
    float speed = 1;
    Vector3 direction{0, 0, 1};
    bool loop = false;
    Lane lane = Lane::Middle;
};

class BenchLabel : public Component {
public:
    static void Describe(TypeInfo<BenchLabel>& t) {
        t.Field("text", &BenchLabel::text).Field("id", &BenchLabel::id).Field("tint", &BenchLabel::tint);
    }
    std::string text;
    int id = 0;
    Color tint;
};

class BenchLink : public Component {
public:
    static void Describe(TypeInfo<BenchLink>& t) {
        t.Field("target", &BenchLink::target)
            .Field("mover", &BenchLink::mover)
            .Field("weight", &BenchLink::weight);
    }
    Ref<SceneObject> target;
    // The file gives an object path such as "@Root60" here, not a component; it can name a mover
    // because SceneText puts a BenchMover on every object.
    Ref<BenchMover> mover;
    float weight = 1;
};

class BenchRange : public Component {
public:
    static void Describe(TypeInfo<BenchRange>& t) {
        // The key "enabledAt" differs from the member name `at`, and `enables` is left out because
        // it is a run-time count, not scene data.
        t.Field("values", &BenchRange::values)
            .Field("range", &BenchRange::range)
            .Field("enabledAt", &BenchRange::at);
    }
    void OnEnable() override { ++enables; }
    std::vector<int> values;
    Vector2 range{0, 1};
    float at = 0;
    int enables = 0;
};

// Runs at the start of every LoadScene call, so the same four names are added repeatedly within
// one process. They must match the "type" strings in SceneText.
void RegisterBenchTypes() {
    auto& r = TypeRegistry::Instance();
    r.Add<BenchMover>("BenchMover");
    r.Add<BenchLabel>("BenchLabel");
    r.Add<BenchLink>("BenchLink");
    r.Add<BenchRange>("BenchRange");
}

// Lays objects out in rows of 50: i = 123 gives position (23, 0, 2) and a yaw of 123 degrees. The
// fragment has no trailing comma; the caller adds it.
std::string TransformText(int i) {
    return "\"transform\": {\"position\": [" + std::to_string(i % 50) + ", 0, " + std::to_string(i / 50) +
           "], \"euler\": [0, " + std::to_string(i % 360) + ", 0]}";
}

// Roots of 20 objects each (a root and 19 children), so that references cross the hierarchy and
// half of them point forward.
std::string SceneText(int objects, bool fourComponents) {
    const int perRoot = 20;
    // Whole roots only: 2,000 objects make 100 roots, and a remainder below 20 would be dropped.
    const int roots = objects / perRoot;
    std::string out = "{\"name\": \"Bench\", \"objects\": [\n";
    for (int r = 0; r < roots; ++r) {
        for (int k = 0; k < perRoot; ++k) {
            int i = r * perRoot + k;
            std::string name = k == 0 ? "Root" + std::to_string(r) : "Item" + std::to_string(k);
            std::string mover =
                "{\"type\": \"BenchMover\", \"fields\": {\"speed\": 2.5, \"direction\": [1, 0, 0], "
                "\"loop\": true, \"lane\": \"Right\"}}";
            std::string components = "[" + mover;
            if (fourComponents) {
                // Half the list further on, wrapping round: with 100 roots, root 10 refers to root
                // 60 and root 60 back to root 10.
                int other = (r + roots / 2) % roots;
                components += ", {\"type\": \"BenchLabel\", \"fields\": {\"text\": \"object " +
                              std::to_string(i) + "\", \"id\": " + std::to_string(i) +
                              ", \"tint\": [1, 0.5, 0.25, 1]}}";
                // The item number stays within 1 to 19, the children that exist: k = 18 gives
                // Item19 and k = 19 wraps to Item1.
                components += ", {\"type\": \"BenchLink\", \"fields\": {\"target\": \"@Root" +
                              std::to_string(other) + "/Item" + std::to_string(1 + k % (perRoot - 1)) +
                              "\", \"mover\": \"@Root" + std::to_string(other) + "\", \"weight\": 0.5}}";
                components +=
                    ", {\"type\": \"BenchRange\", \"fields\": {\"values\": [1, 2, 3, 4], \"range\": "
                    "[0.5, 2], \"enabledAt\": 1.5}}";
            }
            components += "]";
            // The closing brace is left off because a root still has its children to hold; a child
            // is closed at once, a root only after its last child.
            std::string object = "{\"name\": \"" + name +
                                 "\", \"tag\": \"Bench\", \"layer\": " + std::to_string(i % 8) + ", " +
                                 TransformText(i) + ", \"components\": " + components;
            if (k == 0) {
                out += object + ", \"children\": [\n";
            } else {
                out += "  " + object + "}" + (k + 1 < perRoot ? ",\n" : "\n");
            }
        }
        out += "]}" + std::string(r + 1 < roots ? ",\n" : "\n");
    }
    out += "]}\n";
    return out;
}

std::string WriteScene(const std::string& name, const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / ("hh_bench_" + name + ".json");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out for loading.
    std::ofstream(path.string()) << text;
    return path.string();
}

void LoadScene(benchmark::State& state, int objects, bool fourComponents) {
    RegisterBenchTypes();
    Runtime runtime;
    SceneManager& scenes = runtime.Get<SceneManager>();
    std::string error;
    scenes.Configure(HH_CONTENT_DIR, error);
    std::string big = WriteScene("scene_" + std::to_string(objects), SceneText(objects, fourComponents));
    std::string empty = WriteScene("empty", "{\"name\": \"Empty\", \"objects\": []}");
    for (auto _ : state) {
        // Starting the previous copy and taking it down are not part of the figure.
        state.PauseTiming();
        runtime.Step();
        // Loading the empty scene here moves the big scene's teardown out of the timed load below.
        if (!scenes.LoadFileNow(empty, error)) state.SkipWithError(error.c_str());
        state.ResumeTiming();
        if (!scenes.LoadFileNow(big, error)) state.SkipWithError(error.c_str());
    }
    // Counted from the loaded scene's roots rather than from the argument; the 20 must follow
    // perRoot in SceneText.
    state.counters["objects"] = static_cast<double>(runtime.activeScene().roots().size() * 20);
    std::filesystem::remove(big);
    std::filesystem::remove(empty);
}

void BM_Load2000ObjectsFourComponents(benchmark::State& state) {
    LoadScene(state, 2000, true);
}
// These objects carry only a BenchMover, so unlike the run above this one has no references to
// resolve.
void BM_Load10000ObjectsOneComponent(benchmark::State& state) {
    LoadScene(state, 10000, false);
}
BENCHMARK(BM_Load2000ObjectsFourComponents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load10000ObjectsOneComponent)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
