/*
 * Holds three process-wide flags that link the game's look to the window platform. Taking the
 * request also clears it, so it should be taken once a frame; several requests before that count
 * as one.
 */
#include "engine/core/Cursor.h"

namespace hh {
namespace {

struct CursorState {
    bool requested = false;
    bool captured = false;
    bool onDesk = false;
};

CursorState& State() {
    static CursorState state;
    return state;
}

}  // namespace

void Cursor::RequestCapture() {
    State().requested = true;
}

bool Cursor::TakeRequest() {
    bool requested = State().requested;
    State().requested = false;
    return requested;
}

bool Cursor::captured() {
    return State().captured;
}

void Cursor::SetCaptured(bool on) {
    State().captured = on;
}

bool Cursor::onDesk() {
    return State().onDesk;
}

void Cursor::SetOnDesk(bool on) {
    State().onDesk = on;
}

void Cursor::Reset() {
    State() = CursorState{};
}

}  // namespace hh
