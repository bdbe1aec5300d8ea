#pragma once

#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace hh {
class Runtime;
}

namespace hh::app {

// A recording of one play: what was fed between frames and how long each frame was, so that the
// run can be played again exactly (ReplayRecording). The file is text, one JSON object a line
// after the header line "hushhouse input recording 1" (which tells it from a file of drive
// requests):
//   {"screen": [w, h]}                        the screen's size, at the start and when it changes
//   {"load": NAME, "prefs": {key: value}}     a scene loaded from outside the game (the play's
//                                             first scene), with the game's preferences just then
//   {"dt": S, "in": [feed, ...]}              one frame: the feeds before it, in order, then its
//                                             length in seconds, exactly as the frame was given
//   {"end": {"frames": N, "hash": H}}         the state hash when the recording ended
// A feed is ["key", NAME, down], ["button", NAME, down], ["axis", NAME, value], ["mouse", x, y],
// ["move", dx, dy], ["scroll", x, y], ["touches", [[id, x, y, dx, dy, phase], ...]] or
// ["click", PATH] (a button clicked as UIButton::SimulateClick does, as demo scripts click) or
// ["turn", PATH, [x, y, z]] (an object turned to world angles, as demo scripts steer).
//
// Determinism rests on the runtime: the random seed, the clock and the statics start the same in
// every run, and everything else the game does follows from these inputs.
class InputRecorder {
public:
    static constexpr std::string_view kHeader = "hushhouse input recording 1";

    // Starts writing `path` and listens to the runtime's input; false, with the reason, when the
    // file cannot be written.
    bool Start(Runtime& runtime, const std::string& path, std::string& error);
    // Writes the end line with the state hash and stops listening.
    void Finish();
    ~InputRecorder();

    // A click on a button by its path, and an object turned to world angles (as demo scripts steer
    // the player), made between frames; recorded when a recorder runs.
    static void NoteClick(const std::string& path);
    static void NoteTurn(const std::string& path, Vector3 euler);

    [[nodiscard]] int frames() const { return frames_; }
    [[nodiscard]] std::uint64_t finalHash() const { return finalHash_; }

private:
    void Write(const Json& line);
    void EndOfFrame();

    Runtime* runtime_ = nullptr;
    std::ofstream file_;
    std::string path_;
    Json pending_ = Json::array();
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    int frames_ = 0;
    int system_ = 0;
    int loadListener_ = 0;
    std::uint64_t finalHash_ = 0;
    bool finished_ = true;
};

// A hash of the game's state: every object's path, active flag, local transform and components
// (type, enabled), the clock and the game's preferences. The same state gives the same hash on
// every run and machine.
[[nodiscard]] std::uint64_t StateHash(Runtime& runtime);
[[nodiscard]] std::string HashText(std::uint64_t hash);

// Whether `path` holds a recording (its first line is the header), not drive requests.
[[nodiscard]] bool IsRecordingFile(const std::string& path);

// Plays a recording back headless and prints "replay: N frames, scene S, state hash H" (and
// whether H matches the hash the recording ended with). Returns the exit status: 0; 1 when the
// file cannot be read or is not a recording, with the reason on `err`.
int ReplayRecording(const std::string& path, const std::string& contentDir, const std::string& dataDir,
                    std::ostream& out, std::ostream& err);

}  // namespace hh::app
