#pragma once

namespace qv::db {
struct HoldWait;
}

namespace qv::forms {

class MsgForm;

// The wait window of the database layer's waits for another hold on a file (the backup utility
// reading the company, another window of the program saving, the program's own check of a
// file): shown when a wait has lasted a moment, with what the program waits for, blinking while
// it goes on, and taken away when it is over.
//
// A wait is told from inside the engine's call, in the middle of a statement: the window is
// shown and painted there and then, without letting the event loop run, so that none of the
// program's own handlers (a click, a timer, a queued call) runs while the statement waits. The
// window takes no focus from the screen the user works in.
//
// The program's application object installs it; waits on other threads than the screens' are
// not shown.
void showHoldWaits();
// The observer showHoldWaits installs, for whoever watches the waits besides it (tests).
void showHoldWait(const qv::db::HoldWait& wait);

// The window of the wait going on, or nullptr when no wait is shown.
MsgForm* holdWaitWindow();

// Problems the checks of the files find after the start-up has gone on (see
// qv::db::FileChecks) are told to the user once the event loop runs again; installed with the
// wait window.
void tellFileProblemsFound();

}  // namespace qv::forms
