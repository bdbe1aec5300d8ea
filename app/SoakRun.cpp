/*
 * Plays the scenes of the build list one after another under random input, to see whether the game
 * survives it. RunSoak sets up the engine, then alternates Soak::Feed with Runtime::Frame, so a
 * frame's input is in place before the game reads it. Feed draws a few actions, which reach the
 * game through the static Input, through clicks on live buttons or through writes into component
 * fields by way of their type descriptions. One Soak, and so one random generator, serves the
 * whole run: what a later scene receives depends on the draws made in the scenes before it.
 */
#include "app/SoakRun.h"

#include <map>
#include <ostream>
#include <random>
#include <vector>

#include "app/EngineSetup.h"
#include "engine/core/Input.h"
#include "engine/core/KeyCode.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIButton.h"

namespace hh::app {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr const char* kAxes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"};
constexpr const char* kButtons[] = {"Jump", "Fire1", "Fire2", "Fire3", "Submit", "Cancel"};
constexpr TouchPhase kPhases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary,
                                  TouchPhase::Ended, TouchPhase::Canceled};

class Soak {
public:
    Soak(Runtime& runtime, std::uint32_t seed) : runtime_(runtime), random_(seed) {}

    // Random input for the next frame.
    void Feed() {
        // Both bounds of Uniform are included, so a frame gets zero to three actions. Of the ten
        // kinds drawn below, 0 and 1 are both keys and 8 and 9 both fall to the default, so keys
        // and field writes each come up twice as often as another kind.
        const int actions = Uniform(0, 3);
        for (int i = 0; i < actions; ++i) {
            switch (Uniform(0, 9)) {
                case 0:
                case 1: {
                    // Starts at 1, so the key code 0 is never drawn; the last one possible is
                    // kKeyCodeCount - 1.
                    const auto key = static_cast<KeyCode>(Uniform(1, kKeyCodeCount - 1));
                    Chance(0.5) ? Input::PressKey(key) : Input::ReleaseKey(key);
                    break;
                }
                case 2:
                    // A release picks its name independently of earlier presses, so it may name a
                    // button that is not down, and a pressed one may stay down for many frames.
                    Chance(0.5) ? Input::PressButton(Pick(kButtons)) : Input::ReleaseButton(Pick(kButtons));
                    break;
                case 3:
                    // Three draws in ten centre the axis at exactly 0, a value the continuous
                    // range would hardly ever give.
                    Input::SetAxis(Pick(kAxes), Chance(0.3) ? 0.0f : Real(-1, 1));
                    break;
                case 4:
                    Input::SetMousePosition(ScreenPoint());
                    Input::MoveMouse({Real(-50, 50), Real(-50, 50)});
                    if (Chance(0.2)) Input::Scroll({0, Real(-3, 3)});
                    break;
                case 5:
                    Chance(0.5) ? Input::PressMouse(Uniform(0, 2)) : Input::ReleaseMouse(Uniform(0, 2));
                    break;
                case 6: {
                    // An empty list is a possible draw too. The ids are the indices, so the same
                    // ids come back in later frames, with phases drawn at random rather than in
                    // the order a finger would give.
                    std::vector<Touch> touches(static_cast<std::size_t>(Uniform(0, 3)));
                    for (std::size_t t = 0; t < touches.size(); ++t)
                        touches[t] = {static_cast<int>(t),
                                      ScreenPoint(),
                                      {Real(-20, 20), Real(-20, 20)},
                                      Pick(kPhases)};
                    Input::SetTouches(std::move(touches));
                    break;
                }
                case 7:
                    ClickAButton();
                    break;
                default:
                    WriteAField();
                    break;
            }
        }
    }

    [[nodiscard]] long long fieldWrites() const { return fieldWrites_; }

private:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    float Real(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
    template <class T, std::size_t N>
    const T& Pick(const T (&items)[N]) {
        return items[static_cast<std::size_t>(Uniform(0, static_cast<int>(N) - 1))];
    }
    glm::vec2 ScreenPoint() {
        return {Real(0, static_cast<float>(Screen::width())), Real(0, static_cast<float>(Screen::height()))};
    }

    // Looks the buttons up anew each time, since the frames between clicks may have created or
    // destroyed some. With none, nothing is drawn from the generator.
    void ClickAButton() {
        std::vector<UIButton*> buttons = runtime_.FindObjectsOfType<UIButton>();
        if (!buttons.empty())
            buttons[static_cast<std::size_t>(Uniform(0, static_cast<int>(buttons.size()) - 1))]
                ->SimulateClick();
    }

    // A number, bool or vector of the value there now, replaced by another of the same kind.
    Json Mutate(const Json& now) {
        if (now.is_boolean()) return !now.get<bool>();
        // Tested before is_number(), which holds for integers as well; in the other order whole
        // numbers would be turned into fractions.
        if (now.is_number_integer()) {
            // The last two are the limits of a 32-bit int. The other half of the draws nudges the
            // value there now: 5 becomes something from 2 to 8.
            static constexpr long long kInts[] = {0, 1, -1, 2, 7, 100, -2147483647 - 1LL, 2147483647};
            return Chance(0.5) ? Json(Pick(kInts)) : Json(now.get<long long>() + Uniform(-3, 3));
        }
        if (now.is_number()) {
            static constexpr double kReals[] = {0, 1, -1, 0.001, 1000, -1000, 1e6};
            // Scaling keeps the result near the present size: 10 ends up between -20 and 20, while
            // 0 stays 0 in this branch.
            return Chance(0.5) ? Json(Pick(kReals)) : Json(now.get<double>() * Real(-2, 2));
        }
        // One to four elements, the first a number, count as a vector. Each element is mutated on
        // its own, so some may take an extreme value while others only shift.
        if (now.is_array() && !now.empty() && now.size() <= 4 && now[0].is_number()) {
            Json out = now;
            for (Json& v : out) v = Mutate(v);
            return out;
        }
        return nullptr;  // strings, references, lists: left alone
    }

    // Draws an object, then one of its components, then one of that type's fields, so an object
    // with many components is no likelier to be hit than one with few. Several draws end without a
    // write, which is why fieldWrites() counts fewer than the attempts.
    void WriteAField() {
        std::vector<SceneObject*> objects;
        runtime_.VisitObjects([&](SceneObject& o) { objects.push_back(&o); });
        if (objects.empty()) return;
        SceneObject& object =
            *objects[static_cast<std::size_t>(Uniform(0, static_cast<int>(objects.size()) - 1))];
        const auto& components = object.components();
        Component& component =
            *components[static_cast<std::size_t>(Uniform(0, static_cast<int>(components.size()) - 1))];
        const auto& fields = component.type().fields;
        if (fields.empty()) return;
        const auto& field = fields[static_cast<std::size_t>(Uniform(0, static_cast<int>(fields.size()) - 1))];
        if (field.readOnly) return;
        try {
            // Write turns the field's present value into Json and Read stores Json into the
            // component, so the mutated value has the form the field itself produces.
            Json value = Mutate(field.Write(&component, DefaultValueContext()));
            // Null is Mutate's sign that it has no replacement for this kind of value.
            if (value.is_null()) return;
            field.Read(&component, value, DefaultValueContext());
            ++fieldWrites_;
        } catch (const std::exception&) {
            // A value the field refuses is refused as the drive would refuse it.
        }
    }

    Runtime& runtime_;
    // Every draw for the input comes from here in sequence, so adding, dropping or reordering one
    // changes the run that a given seed produces.
    std::mt19937 random_;
    long long fieldWrites_ = 0;
};

}  // namespace

int RunSoak(const SoakOptions& options, std::ostream& out, std::ostream& err) {
    Runtime runtime;
    DataFolder data("");
    std::string error;
    if (!SetUpEngine(runtime, options.contentDir, error)) {
        err << "hushhouse: soak needs the build list: " << error << '\n';
        return 1;
    }
    // Nobody reads the log here; it must not pile up over millions of frames.
    runtime.AddSystem(FramePhase::EndOfFrame, [] { LogSinks::ClearCaptured(); });
    const std::vector<std::string> scenes = runtime.Get<SceneManager>().build().scenes;
    if (scenes.empty()) {
        err << "hushhouse: soak needs the build list: it has no scenes\n";
        return 1;
    }
    Soak soak(runtime, options.seed);
    std::map<std::string, long long> framesIn;
    long long total = 0;
    for (int index = 0; index < static_cast<int>(scenes.size()); ++index) {
        // A scene that fails to load is reported and skipped; the exit status stays 0.
        if (!runtime.Get<SceneManager>().LoadNowByIndex(index, error)) {
            out << "soak: cannot load " << scenes[static_cast<std::size_t>(index)] << ": " << Printable(error)
                << std::endl;
            continue;
        }
        for (long long f = 0; f < options.frames; ++f) {
            soak.Feed();
            runtime.Frame(kFrameSeconds);
            // Counted under the scene active after the frame. With 1000 frames asked for, a game
            // that has moved from A to B by the end of frame 401 gives A 400 and B 600.
            ++framesIn[runtime.activeScene().name];
            ++total;
        }
    }
    // The map orders these lines by scene name, not by place in the build list.
    for (const auto& [scene, frames] : framesIn) out << "soak: " << scene << ": " << frames << " frames\n";
    out << "soak: seed " << options.seed << ", " << total << " frames, " << soak.fieldWrites()
        << " field writes, no crash" << std::endl;
    return 0;
}

}  // namespace hh::app
