/*
 * Writes a run of the game to a text file of JSON lines and plays such a file back with the same
 * inputs and frame lengths. While recording, feeds, clicks and turns gather in `pending_`; the end
 * of a frame, or a load from outside a frame, writes them as one line and empties the list. The
 * replay takes the lines in order on a new runtime, giving back a line's inputs before running its
 * frame. Finish ends the file with a hash of the game's state, and the replay hashes its own final
 * state to show whether the two runs agree.
 */
#include "app/InputRecording.h"

#include <cstring>
#include <ostream>

#include "app/EngineSetup.h"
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
#include "engine/render/Screen.h"
#include "engine/ui/UIButton.h"

namespace hh::app {
namespace {

// The preferences the game reads and writes; a recording starts from their values.
constexpr const char* kGameKeys[] = {"level",      "UnlockedLevels",         "Level1CutScene", "showConsent",
                                     "setConsent", "Coming_From_OtherScene", "ShowAds",        "Screenshot"};

// The recorder that the static NoteClick and NoteTurn write to, or null when nothing is being
// recorded. There is one slot, so a later Start takes it over.
InputRecorder*& ActiveRecorder() {
    static InputRecorder* recorder = nullptr;
    return recorder;
}

// One feed as an array whose first element names its kind: the mouse at (640, 360) becomes
// ["mouse", 640.0, 360.0]. ApplyFeed reads the same positions and names, so the two must change
// together.
Json FeedToJson(const InputFeed& f) {
    switch (f.kind) {
        case InputFeed::Kind::Key:
            return Json::array({"key", std::string(KeyCodeName(f.key)), f.down});
        case InputFeed::Kind::Button:
            return Json::array({"button", f.name, f.down});
        case InputFeed::Kind::Axis:
            return Json::array({"axis", f.name, f.value});
        case InputFeed::Kind::MousePosition:
            return Json::array({"mouse", f.vector.x, f.vector.y});
        case InputFeed::Kind::MouseMove:
            return Json::array({"move", f.vector.x, f.vector.y});
        case InputFeed::Kind::Scroll:
            return Json::array({"scroll", f.vector.x, f.vector.y});
        case InputFeed::Kind::Touches: {
            Json list = Json::array();
            // Six elements a touch: finger, position x and y, movement x and y, phase. The whole
            // list is one feed, and an empty list is kept as such.
            for (const Touch& t : f.touches)
                list.push_back(Json::array({t.fingerId, t.position.x, t.position.y, t.deltaPosition.x,
                                            t.deltaPosition.y, std::string(TouchPhaseName(t.phase))}));
            return Json::array({"touches", list});
        }
    }
    return nullptr;
}

// Keys that are not set are left out rather than written as 0, so a replay can tell "never set"
// from "set to 0". The values are read as integers, and the replay stores them as integers.
Json GamePrefs() {
    Json prefs = Json::object();
    for (const char* key : kGameKeys)
        if (Prefs::HasKey(key)) prefs[key] = Prefs::GetInt(key);
    return prefs;
}

// The FNV-1a step: XOR a byte in, then multiply, wrapping at 64 bits. Each byte depends on those
// before it, so the order of the Mix calls is part of the result.
void Mix(std::uint64_t& hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
}
void Mix(std::uint64_t& hash, std::string_view text) {
    Mix(hash, text.data(), text.size());
    // The closing zero byte keeps neighbouring texts apart: without it "ab" then "c" would hash
    // the same as "a" then "bc".
    Mix(hash, "\0", 1);
}
template <class T>
void MixValue(std::uint64_t& hash, T value) {
    // Hashes the bytes in memory, not the number, so 0.0f and -0.0f count as different. Use it
    // only for types without padding, whose bytes would be arbitrary.
    Mix(hash, &value, sizeof value);
}
void MixVector(std::uint64_t& hash, Vector3 v) {
    MixValue(hash, v.x);
    MixValue(hash, v.y);
    MixValue(hash, v.z);
}

// One feed of a recording, given back to the input (or, for a click, to the button).
void ApplyFeed(Runtime& runtime, const Json& feed) {
    // Missing elements and wrong types throw from `at` and `get`; ReplayRecording catches that and
    // reports the line it was reading.
    const std::string kind = feed.at(0).get<std::string>();
    auto vec = [&](std::size_t at) {
        // Reads two neighbouring elements: vec(1) takes x from element 1 and y from element 2.
        return glm::vec2(feed.at(at).get<float>(), feed.at(at + 1).get<float>());
    };
    InputFeed f;
    if (kind == "key") {
        auto key = KeyCodeFromName(feed.at(1).get<std::string>());
        if (!key) throw std::runtime_error("unknown key " + feed.at(1).dump());
        f.kind = InputFeed::Kind::Key;
        f.key = *key;
        f.down = feed.at(2).get<bool>();
    } else if (kind == "button") {
        f.kind = InputFeed::Kind::Button;
        f.name = feed.at(1).get<std::string>();
        f.down = feed.at(2).get<bool>();
    } else if (kind == "axis") {
        f.kind = InputFeed::Kind::Axis;
        f.name = feed.at(1).get<std::string>();
        f.value = feed.at(2).get<float>();
    } else if (kind == "mouse" || kind == "move" || kind == "scroll") {
        f.kind = kind == "mouse"  ? InputFeed::Kind::MousePosition
                 : kind == "move" ? InputFeed::Kind::MouseMove
                                  : InputFeed::Kind::Scroll;
        f.vector = vec(1);
    } else if (kind == "touches") {
        f.kind = InputFeed::Kind::Touches;
        for (const Json& t : feed.at(1)) {
            Touch touch;
            touch.fingerId = t.at(0).get<int>();
            touch.position = {t.at(1).get<float>(), t.at(2).get<float>()};
            touch.deltaPosition = {t.at(3).get<float>(), t.at(4).get<float>()};
            auto phase = TouchPhaseFromName(t.at(5).get<std::string>());
            if (!phase) throw std::runtime_error("unknown touch phase " + t.at(5).dump());
            touch.phase = *phase;
            f.touches.push_back(touch);
        }
    } else if (kind == "turn") {
        SceneObject* object = runtime.FindByPath(feed.at(1).get<std::string>());
        const Json& e = feed.at(2);
        // An object that is not found is passed over without an error, unlike an unknown key or
        // kind of feed, which ends the replay.
        if (object)
            object->transform().SetEulerAngles(
                {e.at(0).get<float>(), e.at(1).get<float>(), e.at(2).get<float>()});
        // Turns and clicks act on the scene at once and return here, since they are not input
        // feeds.
        return;
    } else if (kind == "click") {
        SceneObject* object = runtime.FindByPath(feed.at(1).get<std::string>());
        // Nothing happens when the path finds no object or the object has no button.
        if (UIButton* button = object ? object->GetComponent<UIButton>() : nullptr) button->SimulateClick();
        return;
    } else {
        throw std::runtime_error("unknown feed " + JsonShort(feed));
    }
    Input::Feed(f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Recording

bool InputRecorder::Start(Runtime& runtime, const std::string& path, std::string& error) {
    // An existing file is emptied. Binary mode keeps line ends as a bare newline on every
    // platform, which the exact comparison of the header on reading relies on.
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    runtime_ = &runtime;
    path_ = path;
    finished_ = false;
    file_ << kHeader << '\n';
    screenWidth_ = Screen::width();
    screenHeight_ = Screen::height();
    // Written ahead of any load or frame, so that the replay has the window size before the first
    // scene loads.
    Write({{"screen", {screenWidth_, screenHeight_}}});
    // Each feed is turned into JSON as it arrives, so nothing here refers to the feed after the
    // call.
    Input::SetFeedListener([this](const InputFeed& feed) { pending_.push_back(FeedToJson(feed)); });
    system_ = runtime.AddSystem(FramePhase::EndOfFrame, [this] { EndOfFrame(); });
    // A scene loaded from outside the game (the play's first one) is part of the recording; the
    // game's own loads follow from the inputs.
    loadListener_ = runtime.Get<SceneManager>().AddLoadListener([this](Scene& scene) {
        // A load during a frame is the game's own; recording it too would make the replay load the
        // scene a second time.
        if (runtime_->insideFrame()) return;
        Write({{"load", scene.name}, {"prefs", GamePrefs()}, {"in", pending_}});
        // Emptied because the load line already carries these inputs; otherwise the next frame's
        // line would give them again.
        pending_ = Json::array();
    });
    ActiveRecorder() = this;
    return true;
}

void InputRecorder::EndOfFrame() {
    // The length is the one the frame was given, which the replay hands back to Frame. A frame
    // without input still needs its line, with an empty list, or the replay would run one frame
    // too few.
    Json line = {{"dt", runtime_->lastFrameGiven()}, {"in", pending_}};
    // The size is written only when it changed since the last line that had it; the replay keeps
    // the earlier size until then.
    if (Screen::width() != screenWidth_ || Screen::height() != screenHeight_) {
        screenWidth_ = Screen::width();
        screenHeight_ = Screen::height();
        line["screen"] = {screenWidth_, screenHeight_};
    }
    pending_ = Json::array();
    Write(line);
    ++frames_;
}

void InputRecorder::Write(const Json& line) {
    // Indent -1 keeps the record on one line, as the replay reads line by line. Bytes that are not
    // valid UTF-8, in an object's path for instance, are replaced instead of making `dump` throw.
    file_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

void InputRecorder::NoteClick(const std::string& path) {
    // Added here because a click does not come through the feed listener. It joins the same list,
    // so its order among the other inputs is kept.
    if (InputRecorder* recorder = ActiveRecorder())
        recorder->pending_.push_back(Json::array({"click", path}));
}

// Keeps a turn as the object's path and its three angles. The replay sets these as the object's
// rotation and does not add them to it, so they must be the resulting angles, not a change.
void InputRecorder::NoteTurn(const std::string& path, Vector3 euler) {
    if (InputRecorder* recorder = ActiveRecorder())
        recorder->pending_.push_back(Json::array({"turn", path, Json::array({euler.x, euler.y, euler.z})}));
}

void InputRecorder::Finish() {
    // A second call does nothing, so the "end" line is written once.
    if (finished_) return;
    finished_ = true;
    Input::SetFeedListener(nullptr);
    ActiveRecorder() = nullptr;
    // Needs the runtime alive and still in the state after the last recorded frame, as this is the
    // value a replay is compared with.
    finalHash_ = StateHash(*runtime_);
    Write({{"end", {{"frames", frames_}, {"hash", HashText(finalHash_)}}}});
    file_.flush();
    // A failed write leaves the stream in its failed state, so this one check after the flush
    // covers the earlier lines as well.
    if (!file_) Log("Play: the recording " + path_ + " could not be written whole");
    runtime_->Get<SceneManager>().RemoveLoadListener(loadListener_);
    Log("Play: recorded " + std::to_string(frames_) + " frames to " + path_ + ", state hash " +
        HashText(finalHash_));
}

InputRecorder::~InputRecorder() {
    if (!finished_) {
        Input::SetFeedListener(nullptr);
        ActiveRecorder() = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// The state hash

std::uint64_t StateHash(Runtime& runtime) {
    // Takes in each visited object's path, active flag and local transform, and its components'
    // type names and enabled flags, then the time and the game's preferences. The components' own
    // fields are not part of it, so equal hashes do not prove that those agree. The order of the
    // visit counts too.
    std::uint64_t hash = 14695981039346656037ull;
    runtime.VisitObjects([&](SceneObject& o) {
        Mix(hash, o.Path());
        MixValue(hash, o.activeSelf());
        MixVector(hash, o.transform().localPosition());
        MixVector(hash, o.transform().localEulerAngles());
        MixVector(hash, o.transform().localScale());
        for (const auto& c : o.components()) {
            Mix(hash, c->TypeName());
            MixValue(hash, c->enabled());
        }
    });
    // With the frame count and time in the hash, two runs that end in the same scene after
    // different numbers of frames still differ.
    MixValue(hash, Time::frameCount);
    MixValue(hash, Time::time);
    MixValue(hash, Time::timeScale);
    Mix(hash, GamePrefs().dump());
    return hash;
}

std::string HashText(std::uint64_t hash) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills the digits from the right, four bits at a time: 0x1f puts "f" last and "1" before it,
    // and the other fourteen stay "0". The fixed width lets hashes be compared as text.
    for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = kHex[hash & 0xf];
    return text;
}

// ---------------------------------------------------------------------------------------------
// Playing back

bool IsRecordingFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string first;
    // A file that is missing or empty fails the read and gives false.
    return std::getline(in, first) && first == InputRecorder::kHeader;
}

int ReplayRecording(const std::string& path, const std::string& contentDir, const std::string& dataDir,
                    std::ostream& out, std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != InputRecorder::kHeader) {
        err << "hushhouse: " << path << " is not an input recording\n";
        return 1;
    }
    Runtime runtime;
    // The preferences start from the recording's, in memory: a replay never touches a player's.
    (void)dataDir;
    DataFolder data("");
    std::string error;
    // Goes on without build settings, because the recorded loads are by scene name.
    if (!SetUpEngine(runtime, contentDir, error)) Log(error);
    int frames = 0;
    std::string recordedHash;
    for (int number = 2; std::getline(in, line); ++number) {
        if (line.empty()) continue;
        try {
            const Json record = ParseJson(line);
            // The order of these steps matters: size, inputs, load, then frame. A line with "dt"
            // 0.02 and one axis feed sets the axis and then runs a 0.02 s frame that sees it.
            if (auto screen = record.find("screen"); screen != record.end())
                Screen::ReportWindowSize(screen->at(0).get<int>(), screen->at(1).get<int>(), false);
            if (auto feeds = record.find("in"); feeds != record.end())
                for (const Json& feed : *feeds) ApplyFeed(runtime, feed);
            if (auto load = record.find("load"); load != record.end()) {
                // Cleared first, so that a key the recording did not have is unset here too, and
                // done before the load so that the scene starts from these values.
                Prefs::DeleteAll();
                for (const auto& [key, value] : record.at("prefs").items())
                    Prefs::SetInt(key, value.get<int>());
                // Thrown so that a failed load is reported with its line number like any other bad
                // line.
                if (!runtime.Get<SceneManager>().LoadNow(load->get<std::string>(), error))
                    throw std::runtime_error(error);
            }
            if (auto dt = record.find("dt"); dt != record.end()) {
                runtime.Frame(dt->get<double>());
                ++frames;
            }
            if (auto end = record.find("end"); end != record.end())
                recordedHash = end->at("hash").get<std::string>();
        } catch (const std::exception& e) {
            err << "hushhouse: " << path << ", line " << number << ": " << Printable(e.what()) << '\n';
            return 1;
        }
        if (runtime.quitRequested()) break;
    }
    const std::string hash = HashText(StateHash(runtime));
    out << "replay: " << frames << " frames, scene " << runtime.activeScene().name << ", state hash " << hash;
    // Without an "end" line there is nothing to compare, and only the replay's own hash is shown.
    // A difference is printed but leaves the exit status at 0.
    if (!recordedHash.empty())
        out << (recordedHash == hash ? " (as recorded)" : " (the recording ended with " + recordedHash + ")");
    out << std::endl;
    return 0;
}

}  // namespace hh::app
