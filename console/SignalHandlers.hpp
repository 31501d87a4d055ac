#pragma once
// The signal machinery of the real platform: the process-wide handlers and the state they
// share with it. Ctrl+C, SIGTERM and their kin, a resize and a resume are raised as flags
// with a byte in a wake pipe; a suspend or a signal that would end the process first gives
// the terminal back from its handler, with the modes found, plain colours, auto-wrap, the
// cursor and the closing bytes the run set. Only one set of handlers is installed at a
// time. Everything here a handler reads is written before the flag that lets it.

#include <signal.h>
#include <termios.h>

#include <chrono>
#include <string_view>

namespace meriskad::signals {

// How long the last bytes of a run, or of a killed one, may wait for a terminal that
// stopped reading.
inline constexpr auto kClosingWait = std::chrono::milliseconds(750);

// Takes over every signal the run acts on or that would end the process, for a terminal
// whose modes are set on `inputFd` and written through `outputFd`; each handler puts a
// byte in `wakeFd`. Throws std::logic_error while they are installed already.
void install(int inputFd, int outputFd, bool outputIsTerminal, int wakeFd);
// Puts back the dispositions found.
void uninstall();

// What the handlers raised: taking a flag lowers it.
struct Raised {
  bool stop = false;       // SIGINT
  bool terminate = false;  // SIGTERM, SIGHUP, SIGQUIT
  bool resized = false;    // SIGWINCH
  bool resumed = false;    // SIGCONT, or back from a suspend
};
bool anyRaised();
bool terminateRaised();
Raised take();
// The first SIGTERM, SIGHUP or SIGQUIT of the run; 0 if none came.
int endingSignal();
// The signals that end a run. Once the terminal is given back they are held, so that one
// arriving while the process ends (a terminal closing after us) cannot change how it ends.
sigset_t endingSignals();

// The terminal's modes as found and as the run wants them, kept for the handlers; the
// first ones kept stay.
bool modesKept();
void keepModes(const termios& found, const termios& raw);
const termios& foundModes();
const termios& rawModes();
// Whether the raw modes are on (a resume puts them on again), and whether the terminal is
// back as it was found (no handler writes to it then).
void setRawActive(bool active);
bool rawActive();
void setGivenBack(bool givenBack);
// What else a handler sends when it gives the terminal back: at most 256 bytes.
void setClosingBytes(std::string_view bytes);
// The descriptor sounding a tone, which a handler silences; the tone stopped now.
void setSpeaker(int fd);
void silenceSpeaker();

}  // namespace meriskad::signals
