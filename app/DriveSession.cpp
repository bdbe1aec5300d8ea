/*
 * Turns lines of JSON into commands on a running game and writes one JSON line back for each
 * request. Run reads the lines, Answer drops blanks and comments, and Handle parses the request,
 * finds its command in the table from Commands, checks the argument names and calls the handler,
 * which fills in the reply. Handlers report trouble by throwing, and Handle turns that into an
 * error reply. Input commands only feed state, so a step or advance has to follow before the game
 * reacts. Once `finished` is set, Run reads no further line.
 */
#include "app/DriveSession.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "app/DriveAdsCommands.h"
#include "app/DriveRequest.h"
#include "engine/core/Input.h"
#include "engine/core/JsonReader.h"
#include "engine/core/KeyCode.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ScreenshotPath.h"

namespace hh::app {

namespace {

// One hook for all sessions of the process; while it is null, Screenshot refuses.
ScreenshotHook g_screenshot = nullptr;

// Deeper requests are refused while parsing: nothing in the protocol nests more than a few
// levels, and quoting a deeply nested value back in a message would recurse as deep.
constexpr int kMaxNesting = 32;

// References resolve the way the protocol's paths do: the loaded scene, then the kept objects,
// never the template store.
class DriveValueContext : public ValueContext {
public:
    explicit DriveValueContext(Runtime& runtime) : runtime_(runtime) {}
    SceneObject* ResolveObject(std::string_view path) override { return runtime_.FindByPath(path); }

private:
    // Held by reference, so the runtime must outlive the context and the session that owns it.
    Runtime& runtime_;
};

// Single-precision values (every field, the clock) are printed in their shortest form, 0.1 rather
// than 0.10000000149011612.
void TidyNumbers(Reply& value) {
    // Works in place on the finished reply. Integers, strings and booleans match neither branch
    // and stay as they are.
    if (value.is_number_float()) {
        double d = value.get<double>();
        // Rotations read back as -0 as often as 0; they mean the same to every reader.
        if (d == 0) {
            value = 0.0;
            return;
        }
        // Only a double that some float equals exactly is rewritten. The float 0.1 widens to
        // 0.10000000149011612; printed as a float it is "0.1", which strtod reads as the double
        // nearest 0.1. A double that is no exact float, such as 0.1 itself, is left alone.
        float f = static_cast<float>(d);
        if (std::isfinite(d) && static_cast<double>(f) == d) {
            char text[32];
            auto end = std::to_chars(text, text + sizeof text, f).ptr;
            *end = '\0';
            value = std::strtod(text, nullptr);
        }
    } else if (value.is_structured()) {
        // Walking an object this way yields its values, so keys are not touched.
        for (auto& item : value) TidyNumbers(item);
    }
}

std::string Trimmed(std::string_view line) {
    // The "\r" matters for input with CRLF line ends, because getline removes only the "\n". A
    // line of nothing but blanks comes back empty, which Answer skips.
    auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    auto last = line.find_last_not_of(" \t\r\n");
    return std::string(line.substr(first, last - first + 1));
}

Reply Vec(Vector3 v) {
    return Reply::array({v.x, v.y, v.z});
}

Reply FrameAnswer() {
    return Reply{{"frame", Time::frameCount}, {"time", Time::time}, {"unscaledTime", Time::unscaledTime}};
}

// Works key by key so that "ok" and "id", already in the reply, stay in front; a key present in
// both takes the value from `from`.
void Merge(Reply& into, const Reply& from) {
    for (auto it = from.begin(); it != from.end(); ++it) into[it.key()] = it.value();
}

enum class Action { Down, Up, Tap };

// Matching is exact and case-sensitive, and a missing "action" throws in String, so there is no
// default action.
Action ActionArg(const Request& r) {
    std::string a = r.String("action");
    if (a == "down") return Action::Down;
    if (a == "up") return Action::Up;
    if (a == "tap") return Action::Tap;
    throw RequestError("\"action\" must be \"down\", \"up\" or \"tap\", got " + JsonShort(a));
}

// Builds the lists of valid names that error messages show.
std::string Names(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct DriveSession::Impl {
    using Handler = void (Impl::*)(const Request&, Reply&);
    // A row of the command table. `name` and `args` are views, so they must refer to text that
    // lives as long as the table, as string literals do. `args` says which arguments are accepted;
    // the handler decides which ones are required.
    struct Command {
        std::string_view name;
        Handler run;
        std::vector<std::string_view> args;
    };

    Runtime& runtime;
    std::string dataDir;
    // Limit on the frames that one step or advance request may ask for; both check it before
    // running any.
    int maxFrames;
    DriveValueContext context;
    // Set by the quit command or after a request that leaves the runtime wanting to quit, and not
    // cleared again.
    bool finished = false;

    Impl(Runtime& rt, std::string dir, int frames)
        : runtime(rt), dataDir(std::move(dir)), maxFrames(frames), context(rt) {}

    static const std::vector<Command>& Commands();
    Reply Handle(const std::string& line);

    // Objects, components, fields and operations named by a request.
    SceneObject& ObjectAt(const Request& r);
    static const TypeRecord& TypeNamed(const Request& r);
    static Component& ComponentOf(SceneObject& object, const TypeRecord& type);
    static const FieldAccess<Component>& FieldOf(const Request& r, const TypeRecord& type);

    // Scenes and time.
    void Load(const Request& r, Reply& a);
    void StepFrames(const Request& r, Reply& a);
    void AdvanceSeconds(const Request& r, Reply& a);
    void SetFrame(const Request& r, Reply& a);
    void TimeNow(const Request& r, Reply& a);
    void SceneNow(const Request& r, Reply& a);
    // Preferences.
    void PrefsGet(const Request& r, Reply& a);
    void PrefsSet(const Request& r, Reply& a);
    void PrefsDelete(const Request& r, Reply& a);
    void PrefsClear(const Request& r, Reply& a);
    // Input.
    void Key(const Request& r, Reply& a);
    void Button(const Request& r, Reply& a);
    void Axis(const Request& r, Reply& a);
    void Mouse(const Request& r, Reply& a);
    void Touches(const Request& r, Reply& a);
    // The game's objects.
    void Click(const Request& r, Reply& a);
    void Call(const Request& r, Reply& a);
    void Get(const Request& r, Reply& a);
    void Set(const Request& r, Reply& a);
    void Static(const Request& r, Reply& a);
    void ObjectRecord(const Request& r, Reply& a);
    void Find(const Request& r, Reply& a);
    // The program.
    void LogLines(const Request& r, Reply& a);
    // The stand-in advertising SDKs.
    void AdsSet(const Request& r, Reply& a);
    void AdsClose(const Request& r, Reply& a);
    void Screenshot(const Request& r, Reply& a);
    void QuitGame(const Request& r, Reply& a);
};

const std::vector<DriveSession::Impl::Command>& DriveSession::Impl::Commands() {
    // Built once, on first use. The order of the rows is the order of the names in the "unknown
    // command" message, and the order of each argument list is the one CheckKeys prints. A new
    // command needs its row here as well as its handler.
    static const std::vector<Command> commands = {
        {"load", &Impl::Load, {"scene", "index", "file"}},
        {"step", &Impl::StepFrames, {"frames"}},
        {"advance", &Impl::AdvanceSeconds, {"seconds"}},
        {"frame", &Impl::SetFrame, {"seconds"}},
        {"prefs.get", &Impl::PrefsGet, {"key"}},
        {"prefs.set", &Impl::PrefsSet, {"key", "value"}},
        {"prefs.delete", &Impl::PrefsDelete, {"key"}},
        {"prefs.clear", &Impl::PrefsClear, {}},
        {"key", &Impl::Key, {"key", "action"}},
        {"button", &Impl::Button, {"name", "action"}},
        {"axis", &Impl::Axis, {"name", "value"}},
        {"mouse", &Impl::Mouse, {"button", "action", "position", "move", "scroll"}},
        {"touches", &Impl::Touches, {"touches"}},
        {"click", &Impl::Click, {"path"}},
        {"call", &Impl::Call, {"path", "type", "op", "arg"}},
        {"get", &Impl::Get, {"path", "type", "field"}},
        {"set", &Impl::Set, {"path", "type", "field", "value"}},
        {"static", &Impl::Static, {"type", "field", "value"}},
        {"object", &Impl::ObjectRecord, {"path"}},
        {"find", &Impl::Find, {"name", "tag"}},
        {"log", &Impl::LogLines, {}},
        {"time", &Impl::TimeNow, {}},
        {"scene", &Impl::SceneNow, {}},
        {"screenshot", &Impl::Screenshot, {"file"}},
        {"ads.set", &Impl::AdsSet, {"network", "fill", "loadSeconds", "outcome", "closeSeconds"}},
        {"ads.close", &Impl::AdsClose, {}},
        {"quit", &Impl::QuitGame, {}},
    };
    return commands;
}

// Exceptions from parsing and from handlers end here as error replies, so a bad request does not
// stop the session.
Reply DriveSession::Impl::Handle(const std::string& line) {
    Reply answer = {{"ok", true}};
    // Declared outside the try, like `id`, because the catch blocks need both. An empty command
    // means that the failure came before a valid one was known.
    std::string command;
    std::optional<Json> id;
    try {
        Json json;
        try {
            json = ParseJson(line, kMaxNesting);
        } catch (const JsonNestingError&) {
            throw RequestError("the request nests deeper than " + std::to_string(kMaxNesting) + " levels");
        } catch (const Json::parse_error& e) {
            std::string what = e.what();
            // The library starts its messages with a bracketed tag such as
            // "[json.exception.parse_error.101] "; the text up to and including "] " is cut off,
            // leaving the part a reader can use.
            if (auto colon = what.find("] "); colon != std::string::npos) what.erase(0, colon + 2);
            throw RequestError("not JSON: " + what);
        }
        if (!json.is_object()) throw RequestError("a request must be a JSON object, got " + JsonShort(json));
        // Read before "cmd", so that complaints about the command already carry the id. A null id
        // is accepted and echoed; arrays, objects and booleans are refused.
        if (auto it = json.find("id"); it != json.end()) {
            if (!it->is_string() && !it->is_number() && !it->is_null())
                throw RequestError("\"id\" must be a string or a number, got " + JsonShort(*it));
            id = *it;
            answer["id"] = *id;
        }
        Request request(json);
        command = request.String("cmd");
        const auto& commands = Commands();
        auto found = std::find_if(commands.begin(), commands.end(),
                                  [&](const Command& c) { return c.name == command; });
        if (found == commands.end()) {
            std::vector<std::string> names;
            for (const auto& c : commands) names.emplace_back(c.name);
            // With `command` cleared, the catch block does not put an unknown name in front of the
            // message as if it were a command. The name is moved out first because the message
            // still quotes it.
            std::string name = std::move(command);
            command.clear();
            throw RequestError("unknown command " + JsonShort(name) + " (commands: " + Names(names) + ")");
        }
        // Runs before the handler, so a misspelt argument is refused with nothing changed.
        request.CheckKeys(found->args);
        (this->*(found->run))(request, answer);
        // Any command may lead the game to ask for its end, and the reply that first sees this
        // carries "quit". The quit command sets `finished` itself, so its own reply does not have
        // the key.
        if (!finished && runtime.quitRequested()) {
            answer["quit"] = true;
            finished = true;
        }
    } catch (const std::exception& e) {
        // The reply is started afresh, so keys a handler wrote before it threw do not appear
        // beside the error.
        answer = {{"ok", false}};
        if (id) answer["id"] = *id;
        // A request for step with "frames" of -1 is answered with an error starting: step:
        // "frames" must be an integer from 0 to ...
        answer["error"] = command.empty() ? std::string(e.what()) : command + ": " + e.what();
    } catch (...) {
        // Catches thrown values that do not derive from std::exception and so have no message to
        // pass on.
        answer = {{"ok", false}};
        if (id) answer["id"] = *id;
        answer["error"] = (command.empty() ? "" : command + ": ") + "failed with an unknown exception";
    }
    return answer;
}

// ---------------------------------------------------------------------------------------------
// What a request names

SceneObject& DriveSession::Impl::ObjectAt(const Request& r) {
    std::string path = r.String("path");
    std::string_view p = path;
    // One leading slash is optional: "/A/B" and "A/B" name the same object. `p` is a view into
    // `path`, which has to stay alive until the lookup is done; the error quotes the path as it
    // was sent.
    if (p.starts_with('/')) p.remove_prefix(1);
    SceneObject* object = runtime.FindByPath(p);
    if (!object) throw RequestError("no object at " + JsonShort(path));
    return *object;
}

// Needs no object, so Static can use it alone, while Call, Get and Set combine it with ObjectAt
// and ComponentOf.
const TypeRecord& DriveSession::Impl::TypeNamed(const Request& r) {
    std::string name = r.String("type");
    const TypeRecord* type = TypeRegistry::Instance().Find(name);
    if (!type) throw RequestError("unknown type " + JsonShort(name));
    return *type;
}

// A request names a component by object and type only, so it cannot choose between two of the same
// type on one object.
Component& DriveSession::Impl::ComponentOf(SceneObject& object, const TypeRecord& type) {
    Component* c = object.GetComponent(type);
    if (!c) throw RequestError(JsonShort(object.Path()) + " has no " + type.name);
    return *c;
}

// The reference returned is to an entry of the type's record, not to the field of a particular
// component; the caller supplies the component when it uses it.
const FieldAccess<Component>& DriveSession::Impl::FieldOf(const Request& r, const TypeRecord& type) {
    std::string name = r.String("field");
    if (const auto* field = type.FindField(name)) return *field;
    std::vector<std::string> names;
    for (const auto& f : type.fields) names.push_back(f.name);
    throw RequestError(type.name + " has no field " + JsonShort(name) + " (fields: " + Names(names) + ")");
}

// ---------------------------------------------------------------------------------------------
// Scenes and time

void DriveSession::Impl::Load(const Request& r, Reply& a) {
    // Counts the keys present, whatever their values: "scene" together with "index" makes 2 and is
    // refused, and so is none at all, which makes 0.
    int given = (r.Has("scene") ? 1 : 0) + (r.Has("index") ? 1 : 0) + (r.Has("file") ? 1 : 0);
    if (given != 1) throw RequestError("give one of \"scene\", \"index\" or \"file\"");
    SceneManager& scenes = runtime.Get<SceneManager>();
    std::string error;
    bool loaded = false;
    if (r.Has("scene"))
        loaded = scenes.LoadNow(r.String("scene"), error);
    else if (r.Has("index"))
        loaded = scenes.LoadNowByIndex(r.Int("index", INT32_MIN, INT32_MAX), error);
    else
        loaded = scenes.LoadFileNow(r.String("file"), error);
    if (!loaded) throw RequestError(error);
    // Answers from the scene now active instead of echoing the request, so loading by index or by
    // file also tells the caller the name.
    a["scene"] = runtime.activeScene().name;
    a["index"] = runtime.activeScene().buildIndex;
}

void DriveSession::Impl::StepFrames(const Request& r, Reply& a) {
    // Without "frames" one frame is run; 0 is accepted and passed on.
    int frames = r.Has("frames") ? r.Int("frames", 0, maxFrames) : 1;
    runtime.Step(frames);
    Merge(a, FrameAnswer());
}

void DriveSession::Impl::AdvanceSeconds(const Request& r, Reply& a) {
    double seconds = r.Number("seconds", 0, 1e9);
    // Each frame adds its length to the unscaled clock, capped like every frame.
    double perFrame = std::min(runtime.frameSeconds(), static_cast<double>(Time::maxDeltaTime));
    // Refused before any frame runs. With frames of 0.02 s and a limit of 600, 10 s is about 500
    // frames and passes, while 30 s is about 1500 and does not. The cap counts: frames of 0.5 s
    // under a cap of 0.1 s advance 0.1 s each, so 10 s takes about 100 frames, not 20. The
    // division needs a frame length above zero, which SetFrame insists on.
    if (seconds / perFrame > maxFrames)
        throw RequestError("\"seconds\": " + JsonShort(r.Need("seconds")) + " s would run more than " +
                           std::to_string(maxFrames) + " frames; send several requests");
    runtime.Advance(seconds);
    Merge(a, FrameAnswer());
}

void DriveSession::Impl::SetFrame(const Request& r, Reply& a) {
    double seconds = r.Number("seconds", 0, 10);
    // Number accepts both ends of its range, so 0 gets past it and has to be refused here.
    if (seconds <= 0) throw RequestError("\"seconds\" must be above 0, got " + JsonShort(r.Need("seconds")));
    runtime.SetFrameSeconds(seconds);
    a["frameSeconds"] = seconds;
}

void DriveSession::Impl::TimeNow(const Request&, Reply& a) {
    a["time"] = Time::time;
    a["unscaledTime"] = Time::unscaledTime;
    a["deltaTime"] = Time::deltaTime;
    a["unscaledDeltaTime"] = Time::unscaledDeltaTime;
    a["realtimeSinceStartup"] = Time::realtimeSinceStartup;
    a["timeScale"] = Time::timeScale;
    a["fixedDeltaTime"] = Time::fixedDeltaTime;
    a["frame"] = Time::frameCount;
    // The length that SetFrame changes, as opposed to the delta times above, which are read from
    // Time.
    a["frameSeconds"] = runtime.frameSeconds();
}

void DriveSession::Impl::SceneNow(const Request&, Reply& a) {
    Scene& scene = runtime.activeScene();
    a["scene"] = scene.name;
    a["index"] = scene.buildIndex;
    Reply roots = Reply::array();
    // Roots already marked for destruction still stand in the list, so they are filtered out here,
    // as they are for the kept scene below.
    for (SceneObject* o : scene.roots())
        if (!o->destroyPending()) roots.push_back(o->name);
    a["roots"] = roots;
    Reply kept = Reply::array();
    for (SceneObject* o : runtime.keptScene().roots())
        if (!o->destroyPending()) kept.push_back(o->name);
    a["kept"] = kept;
    SceneManager* scenes = runtime.Find<SceneManager>();
    // Find gives a pointer that may be null; a runtime without a scene manager answers false
    // instead of failing.
    a["loadPending"] = scenes && scenes->loadPending();
}

// ---------------------------------------------------------------------------------------------
// Preferences

void DriveSession::Impl::PrefsGet(const Request& r, Reply& a) {
    std::string key = r.String("key");
    // A key that is not stored answers null, which tells it apart from a stored 0. Both branches
    // are wrapped in Reply because the conditional needs one common type.
    a["value"] = Prefs::HasKey(key) ? Reply(Prefs::GetInt(key)) : Reply(nullptr);
}

namespace {

// A change the store did not take is never answered as done; the log line says why.
void RequireStored(bool stored) {
    if (!stored) throw RequestError("the change did not reach the preferences store (the log says why)");
}

}  // namespace

void DriveSession::Impl::PrefsSet(const Request& r, Reply&) {
    std::string key = r.String("key");
    // Int checks the 32-bit range before SetInt runs, so 2147483648 is refused and the stored
    // value stays.
    RequireStored(Prefs::SetInt(key, r.Int("value", INT32_MIN, INT32_MAX)));
}

void DriveSession::Impl::PrefsDelete(const Request& r, Reply&) {
    RequireStored(Prefs::DeleteKey(r.String("key")));
}

void DriveSession::Impl::PrefsClear(const Request&, Reply&) {
    RequireStored(Prefs::DeleteAll());
}

// ---------------------------------------------------------------------------------------------
// Input: fed now, read by the game from the next frame on

void DriveSession::Impl::Key(const Request& r, Reply&) {
    std::string name = r.String("key");
    auto key = KeyCodeFromName(name);
    // Two cases are refused: a name that has no key code, and one that maps to None, which is not
    // a key that can be pressed.
    if (!key || *key == KeyCode::None)
        throw RequestError("unknown key " + JsonShort(name) +
                           " (names: A-Z, Alpha0-Alpha9, Space, Return, Escape, UpArrow, F1, Mouse0, ... "
                           "as in docs/drive-protocol.md)");
    // The action is read after the key's name was checked, so a request with both wrong hears
    // about the name. A bad action throws before any input is fed.
    switch (ActionArg(r)) {
        case Action::Down:
            Input::PressKey(*key);
            break;
        case Action::Up:
            Input::ReleaseKey(*key);
            break;
        case Action::Tap:
            Input::TapKey(*key);
            break;
    }
}

void DriveSession::Impl::Button(const Request& r, Reply&) {
    std::string name = r.String("name");
    if (!Input::IsKnownButton(name))
        throw RequestError("unknown button " + JsonShort(name) +
                           " (buttons: Jump, Fire1, Fire2, Fire3, Submit, Cancel)");
    switch (ActionArg(r)) {
        case Action::Down:
            Input::PressButton(name);
            break;
        case Action::Up:
            Input::ReleaseButton(name);
            break;
        case Action::Tap:
            Input::TapButton(name);
            break;
    }
}

void DriveSession::Impl::Axis(const Request& r, Reply&) {
    std::string name = r.String("name");
    if (!Input::IsKnownAxis(name))
        throw RequestError("unknown axis " + JsonShort(name) +
                           " (axes: Horizontal, Vertical, Mouse X, Mouse Y, Mouse ScrollWheel)");
    // The bounds lie far inside the range of float, so the cast cannot overflow. Values beyond -1
    // and 1 are let through.
    Input::SetAxis(name, static_cast<float>(r.Number("value", -1e6, 1e6)));
}

void DriveSession::Impl::Mouse(const Request& r, Reply&) {
    // Everything is read before anything is fed, so that a bad argument feeds nothing.
    std::optional<Vector2> position, move, scroll;
    if (r.Has("position")) position = r.Vec2("position");
    if (r.Has("move")) move = r.Vec2("move");
    if (r.Has("scroll")) scroll = r.Vec2("scroll");
    std::optional<int> button;
    std::optional<Action> action;
    // Button and action come as a pair: a button without an action fails in ActionArg, and an
    // action without a button is refused below.
    if (r.Has("button")) {
        button = r.Int("button", 0, 2);
        action = ActionArg(r);
    } else if (r.Has("action")) {
        throw RequestError("\"action\" needs a \"button\"");
    }
    if (!position && !move && !scroll && !button)
        throw RequestError("give at least one of \"position\", \"move\", \"scroll\" or \"button\"");

    // The order counts when a request combines several parts. With "position" [10, 20], "move" [5,
    // 0] and a tap, the position is set first, then the move is applied, and the tap is fed last.
    if (position) Input::SetMousePosition(*position);
    if (move) Input::MoveMouse(*move);
    if (scroll) Input::Scroll(*scroll);
    if (button) {
        // `action` has a value whenever `button` does, since both are set in the same branch
        // above.
        switch (*action) {
            case Action::Down:
                Input::PressMouse(*button);
                break;
            case Action::Up:
                Input::ReleaseMouse(*button);
                break;
            case Action::Tap:
                Input::TapMouse(*button);
                break;
        }
    }
}

// The whole list is read before SetTouches is called, so one bad entry means that none of the
// touches are fed. An empty array is accepted and hands over an empty list.
void DriveSession::Impl::Touches(const Request& r, Reply&) {
    const Json& list = r.Need("touches");
    if (!list.is_array()) throw RequestError("\"touches\" must be an array, got " + JsonShort(list));
    if (list.size() > Input::kMaxTouches)
        throw RequestError("at most " + std::to_string(Input::kMaxTouches) + " touches a request, got " +
                           std::to_string(list.size()));
    std::vector<Touch> touches;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string where = "touches[" + std::to_string(i) + "]";
        try {
            if (!list[i].is_object()) throw RequestError("must be an object, got " + JsonShort(list[i]));
            // Wrapping the entry in a Request gives it the same readers and messages as top-level
            // arguments. It only refers to the entry, which belongs to the outer request and
            // outlives it.
            Request t(list[i]);
            // Inside a touch "id" is the finger and is listed by name, and "cmd" means nothing, so
            // the exemption for common keys is switched off.
            t.CheckKeys({"id", "position", "delta", "phase"}, /*allowCommon=*/false);
            Touch touch;
            // Without an id a touch takes its index in the array, so a finger keeps its number
            // between requests only while it keeps its place.
            touch.fingerId = t.Has("id") ? t.Int("id", 0, 1000) : static_cast<int>(i);
            touch.position = t.Vec2("position");
            if (t.Has("delta")) touch.deltaPosition = t.Vec2("delta");
            std::string phase = t.String("phase");
            auto p = TouchPhaseFromName(phase);
            if (!p)
                throw RequestError("\"phase\" must be began, moved, stationary, ended or canceled, got " +
                                   JsonShort(phase));
            touch.phase = *p;
            touches.push_back(touch);
        } catch (const RequestError& e) {
            // Adds the index to the message. With Handle's prefix, a second entry lacking its
            // position reads: touches: touches[1]: missing "position".
            throw RequestError(where + ": " + e.what());
        }
    }
    Input::SetTouches(std::move(touches));
}

// ---------------------------------------------------------------------------------------------
// The game's objects

// Until the interface has buttons of its own, any component with an operation "SimulateClick"
// that answers a bool stands for one: it says whether the click ran anything.
void DriveSession::Impl::Click(const Request& r, Reply& a) {
    SceneObject& object = ObjectAt(r);
    bool clicked = false;
    for (const auto& c : object.components()) {
        if (c->destroyPending()) continue;
        const OpInfo* op = c->type().FindOp("SimulateClick");
        // An empty `argKind` means that the operation takes no argument; one that wants an
        // argument is not a click and is passed over.
        if (!op || !op->argKind.empty()) continue;
        Json result = op->Call(c.get(), OpArg{}, context);
        // The first bool ends the search, even when it is false. An operation that answers
        // something else has already run by then, and the search goes on to the next component.
        if (result.is_boolean()) {
            clicked = result.get<bool>();
            break;
        }
    }
    a["clicked"] = clicked;
}

void DriveSession::Impl::Call(const Request& r, Reply& a) {
    SceneObject& object = ObjectAt(r);
    const TypeRecord& type = TypeNamed(r);
    Component& component = ComponentOf(object, type);
    std::string name = r.String("op");
    const OpInfo* op = type.FindOp(name);
    if (!op) {
        std::vector<std::string> names;
        for (const auto& [n, info] : type.ops) names.push_back(n);
        throw RequestError(type.name + " has no operation " + JsonShort(name) +
                           " (operations: " + Names(names) + ")");
    }
    std::string label = type.name + "." + name;
    const Json* arg = r.Find("arg");
    // An explicit null counts as no argument here. For an operation that takes one, only the key
    // has to be present, and a null goes on to the operation as its value.
    if (op->argKind.empty() && arg && !arg->is_null()) throw RequestError(label + " takes no argument");
    if (!op->argKind.empty() && !arg) throw RequestError(label + " needs an \"arg\" (" + op->argKind + ")");
    Json result;
    try {
        result = op->Call(&component, OpArg{nullptr, arg}, context);
    } catch (const std::exception& e) {
        // Names the operation in the error. For a type registered as DriveProbe, calling Fail is
        // answered with: call: DriveProbe.Fail: the probe was asked to fail.
        throw RequestError(label + ": " + e.what());
    }
    // A null result leaves the key out, so the reply then holds just "ok" and the id, if there was
    // one.
    if (!result.is_null()) a["result"] = result;
}

void DriveSession::Impl::Get(const Request& r, Reply& a) {
    SceneObject& object = ObjectAt(r);
    const TypeRecord& type = TypeNamed(r);
    Component& component = ComponentOf(object, type);
    // Write and Read are named from the JSON side: Write produces JSON from the component's field,
    // and Read takes JSON and changes the field.
    a["value"] = FieldOf(r, type).Write(&component, context);
}

void DriveSession::Impl::Set(const Request& r, Reply& a) {
    SceneObject& object = ObjectAt(r);
    const TypeRecord& type = TypeNamed(r);
    Component& component = ComponentOf(object, type);
    const auto& field = FieldOf(r, type);
    const Json& value = r.Need("value");
    // Has to come before Read, which is the call that changes the component.
    if (field.readOnly) throw RequestError(type.name + "." + field.name + " is read-only");
    try {
        field.Read(&component, value, context);
    } catch (const std::exception& e) {
        throw RequestError(type.name + "." + field.name + ": " + e.what());
    }
    // Reads the field back instead of echoing the request, so the caller sees what was stored. A
    // float field set to 0.1 comes back as 0.10000000149011612, and TidyNumbers makes it 0.1
    // again.
    a["value"] = field.Write(&component, context);
}

void DriveSession::Impl::Static(const Request& r, Reply& a) {
    const TypeRecord& type = TypeNamed(r);
    std::string name = r.String("field");
    const StaticInfo* info = type.FindStatic(name);
    if (!info) {
        std::vector<std::string> names;
        for (const auto& s : type.statics) names.push_back(s.name);
        throw RequestError(type.name + " has no static " + JsonShort(name) + " (statics: " + Names(names) +
                           ")");
    }
    // With "value" the static is set first and then read back; without it the request only reads.
    // A null counts as given and is passed to the setter.
    if (const Json* value = r.Find("value")) {
        try {
            info->set(*value, context);
        } catch (const std::exception& e) {
            throw RequestError(type.name + "::" + name + ": " + e.what());
        }
    }
    a["value"] = info->get(context);
}

void DriveSession::Impl::ObjectRecord(const Request& r, Reply& a) {
    std::string path = r.String("path");
    std::string_view p = path;
    if (p.starts_with('/')) p.remove_prefix(1);
    SceneObject* object = runtime.FindByPath(p);
    // Unlike ObjectAt, a path that leads nowhere is a normal answer here, so a tool can ask
    // whether an object exists. The reply then ends with "exists" false and has none of the keys
    // below.
    a["exists"] = object != nullptr;
    if (!object) return;
    const Transform& t = object->transform();
    a["path"] = object->Path();
    a["name"] = object->name;
    a["tag"] = object->tag;
    a["layer"] = object->layer;
    a["activeSelf"] = object->activeSelf();
    a["activeInHierarchy"] = object->activeInHierarchy();
    a["position"] = Vec(t.position());
    a["euler"] = Vec(t.eulerAngles());
    a["localPosition"] = Vec(t.localPosition());
    a["localEuler"] = Vec(t.localEulerAngles());
    a["scale"] = Vec(t.localScale());
    Reply children = Reply::array();
    for (Transform* child : t.children())
        if (!child->gameObject().destroyPending()) children.push_back(child->gameObject().name);
    a["children"] = children;
    Reply components = Reply::array();
    // Disabled components are listed with their flag, whereas those marked for destruction are
    // left out.
    for (const auto& c : object->components())
        if (!c->destroyPending()) components.push_back({{"type", c->TypeName()}, {"enabled", c->enabled()}});
    a["components"] = components;
}

void DriveSession::Impl::Find(const Request& r, Reply& a) {
    // The two are equal when both or neither are given, and both cases are refused.
    if (r.Has("name") == r.Has("tag")) throw RequestError("give one of \"name\" or \"tag\"");
    Reply paths = Reply::array();
    if (r.Has("tag")) {
        for (SceneObject* o : runtime.FindAllWithTag(r.String("tag"))) paths.push_back(o->Path());
    } else {
        std::string name = r.String("name");
        // A slash changes the meaning of "name": with one it is a path giving at most one object,
        // without one it can match many.
        if (name.find('/') != std::string::npos) {
            // A path, as the game's own find takes it: that one object when it is active.
            if (SceneObject* o = runtime.FindByName(name)) paths.push_back(o->Path());
        } else {
            // Collects every visited object that is active and has exactly this name. No match
            // gives an empty list, not an error.
            runtime.VisitObjects([&](SceneObject& o) {
                if (o.activeInHierarchy() && o.name == name) paths.push_back(o.Path());
            });
        }
    }
    a["paths"] = paths;
}

// ---------------------------------------------------------------------------------------------
// The program

void DriveSession::Impl::LogLines(const Request&, Reply& a) {
    Reply lines = Reply::array();
    // The strings are moved into the reply, not copied; with nothing captured, "lines" is an empty
    // array.
    for (auto& line : LogSinks::TakeCaptured()) lines.push_back(std::move(line));
    a["lines"] = lines;
}

void DriveSession::Impl::Screenshot(const Request& r, Reply& a) {
    // The default name comes from the frame count, for example screenshot-120.png at frame 120, so
    // two unnamed shots in the same frame share a name.
    const std::string name =
        r.Has("file") ? r.String("file") : "screenshot-" + std::to_string(Time::frameCount) + ".png";
    std::string file;
    std::string error;
    // The name is checked before the hook, so a bad one is reported even when there is no
    // renderer. The hook and the reply both get the resolved path, not the name that was sent.
    if (!ResolveScreenshotPath(name, dataDir, file, error)) throw RequestError(error);
    if (!g_screenshot) throw RequestError("no renderer: screenshots need the window platform");
    // A hook that fails without filling in `error` still gets a readable message.
    if (!g_screenshot(file, error)) throw RequestError(error.empty() ? "the screenshot failed" : error);
    a["file"] = file;
}

// Only forwards; the argument names have already been checked against the table, and what
// AdsSetCommand throws becomes an error reply in Handle.
void DriveSession::Impl::AdsSet(const Request& r, Reply& a) {
    AdsSetCommand(runtime, r, a);
}

void DriveSession::Impl::AdsClose(const Request&, Reply& a) {
    AdsCloseCommand(runtime, a);
}

void DriveSession::Impl::QuitGame(const Request&, Reply&) {
    runtime.Quit();
    // Lets Run stop once this reply is written, without reading another line.
    finished = true;
}

// ---------------------------------------------------------------------------------------------

DriveSession::DriveSession(Runtime& runtime, std::string dataDir, int maxFramesPerRequest)
    : impl_(std::make_unique<Impl>(runtime, std::move(dataDir), maxFramesPerRequest)) {}

// Defined here because the unique_ptr can delete Impl only where its full definition is known.
DriveSession::~DriveSession() = default;

// Returns nothing for blank lines and for those starting with "#" or "//", so a script of requests
// can carry comments without upsetting the count of replies.
std::optional<std::string> DriveSession::Answer(std::string_view line) {
    std::string request = Trimmed(line);
    if (request.empty() || request.starts_with('#') || request.starts_with("//")) return std::nullopt;
    Reply answer = impl_->Handle(request);
    TidyNumbers(answer);
    // An indent of -1 keeps the reply on one line, and line breaks inside strings are escaped, so
    // one line is one reply. Invalid UTF-8, perhaps from an object's name, is replaced instead of
    // throwing; a throw here would be outside Handle's try and would leave Run.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void DriveSession::Run(std::istream& in, std::ostream& out) {
    std::string line;
    // `finished` is tested before getline, so no line after the one that ended the session is
    // taken from the stream.
    while (!impl_->finished && std::getline(in, line)) {
        if (auto answer = Answer(line)) {
            out << *answer << '\n';
            // A driver that waits for each answer before sending its next request would hang if
            // the reply stayed in the buffer.
            out.flush();
        }
    }
    // The driver going away ends the game the way closing its window would.
    if (!impl_->runtime.quitRequested()) impl_->runtime.Quit();
}

// Lets code that calls Answer directly, without Run, know when to stop.
bool DriveSession::finished() const {
    return impl_->finished;
}

// Replaces the hook for every session at once; passing null makes Screenshot refuse again.
void DriveSession::SetScreenshotHook(ScreenshotHook hook) {
    g_screenshot = hook;
}

}  // namespace hh::app
