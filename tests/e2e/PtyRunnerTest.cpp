// The harness itself, against plain shell commands: if these fail, no end-to-end
// result about the viewer can be trusted.

#include "tests/pty/ProcessStats.hpp"
#include "tests/pty/PtyRunner.hpp"
#include "tests/support/TempFiles.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

namespace meriskad::testing {
namespace {

using namespace std::chrono_literals;

// Returns options and not a running program, so that a test can still change the size, environment
// or input before it starts the script.
PtyOptions shell(std::string script) {
  PtyOptions options;
  options.program = "/bin/sh";
  options.arguments = {"-c", std::move(script)};
  return options;
}

bool contains(const std::string& haystack, std::string_view needle) {
  return haystack.find(needle) != std::string::npos;
}

TEST(PtyRunnerTest, OutputReachesTheSinkAndTheExitStatusComesBack) {
  std::string seen;
  // Output may come in several pieces, so the sink appends. The string is declared before the
  // runner and therefore outlives it, as the captured reference needs.
  PtyRunner run(shell("printf 'hello\\n'; exit 3"), [&](std::string_view s) { seen += s; });
  const auto exit = run.waitExit(5000ms);
  ASSERT_TRUE(exit.has_value());
  EXPECT_TRUE(exit->exitedWith(3)) << exit->describe();
  // The pty's own output processing turns LF into CR LF, as on any terminal.
  EXPECT_EQ(seen, "hello\r\n");
  EXPECT_EQ(run.transcript(), seen);
}

TEST(PtyRunnerTest, ProgramSeesATerminalOfTheChosenSizeAndEnvironment) {
  // ${COLORTERM-unset} prints "unset" when the variable is missing, so a lost environment shows up
  // in the failure text. The last word is printed only if both input and output are terminals.
  PtyOptions options = shell(
      "stty size; echo \"T=$TERM C=${COLORTERM-unset}\"; pwd; [ -t 0 ] && [ -t 1 ] && echo tty");
  options.rows = 20;
  options.columns = 60;
  options.environment.push_back("COLORTERM=truecolor");
  options.workingDirectory = "/tmp";
  PtyRunner run(options, nullptr);
  ASSERT_TRUE(run.waitExit(5000ms).has_value());
  EXPECT_TRUE(contains(run.transcript(), "20 60\r\n")) << run.transcript();
  EXPECT_TRUE(contains(run.transcript(), "T=xterm-256color C=truecolor")) << run.transcript();
  EXPECT_TRUE(contains(run.transcript(), "/tmp\r\n")) << run.transcript();
  EXPECT_TRUE(contains(run.transcript(), "tty")) << run.transcript();
}

TEST(PtyRunnerTest, TypedKeysArriveAsInput) {
  PtyRunner run(shell("read line; echo \"got <$line>\""), nullptr);
  // Enter sends CR, which the terminal turns into the LF that read waits for. The terminal also
  // echoes the keys, so the check looks for "got <abc>" and not just "abc".
  run.send("abc\r");
  ASSERT_TRUE(run.waitExit(5000ms).has_value());
  EXPECT_TRUE(contains(run.transcript(), "got <abc>")) << run.transcript();
}

TEST(PtyRunnerTest, CtrlCTypedOnTheTerminalIsSigintToTheProgram) {
  // With exec, sleep takes the shell's place, so the signal and the reported end belong to one
  // process with no shell in between.
  PtyRunner run(shell("exec sleep 20"), nullptr);
  // Gives the program time to start and own the terminal before the key is typed.
  run.pump(100ms);
  // Only a byte is written here. The terminal's line discipline has to turn it into SIGINT for the
  // foreground process group.
  run.send("\x03");
  const auto exit = run.waitExit(5000ms);
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->signal, SIGINT) << exit->describe();
}

// Job control works only when the program's group is not orphaned: that is what
// the keeper process is for.
TEST(PtyRunnerTest, CtrlZStopsTheProgramUntilSigcont) {
  PtyRunner run(shell("exec sleep 20"), nullptr);
  run.pump(100ms);
  run.send("\x1a");
  ASSERT_TRUE(run.waitStopped(5000ms));
  // A stopped program has not ended, so it counts as running and as stopped at once.
  EXPECT_TRUE(run.running());
  run.signal(SIGCONT);
  // Gives the runner time to notice that the program goes on before stopped() is asked.
  run.pump(100ms);
  EXPECT_FALSE(run.stopped());
  // Sent only after SIGCONT, since a stopped process would not act on SIGTERM until it was
  // continued.
  run.signal(SIGTERM);
  const auto exit = run.waitExit(5000ms);
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->signal, SIGTERM);
}

TEST(PtyRunnerTest, ResizeReachesTheProgramAsSigwinch) {
  // "ready" is printed after the trap is set. By default SIGWINCH is ignored, so a resize before
  // that would be lost. The sleeps are short because a shell runs a trap only once the current
  // command has finished.
  PtyRunner run(shell("trap 'stty size; exit 0' WINCH; echo ready; while :; do sleep 0.02; done"),
                nullptr);
  ASSERT_TRUE(run.pumpUntil([&] { return contains(run.transcript(), "ready"); }, 5000ms));
  run.resize(20, 60);
  const auto exit = run.waitExit(5000ms);
  ASSERT_TRUE(exit.has_value());
  EXPECT_TRUE(contains(run.transcript(), "20 60")) << run.transcript();
}

TEST(PtyRunnerTest, HangUpSendsSighupAndTheEndIsStillReported) {
  PtyRunner run(shell("exec sleep 20"), nullptr);
  run.pump(100ms);
  run.hangUp();
  const auto exit = run.waitExit(5000ms);
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->signal, SIGHUP) << exit->describe();
}

TEST(PtyRunnerTest, TerminalModesAreSeenAsTheProgramLeavesThem) {
  {
    // The control case: a program that leaves the modes alone must show no difference, so the
    // change seen below is the work of stty.
    PtyRunner run(shell("true"), nullptr);
    ASSERT_TRUE(run.waitExit(5000ms).has_value());
    EXPECT_EQ(run.modesNow(), run.modesAtStart());
  }
  PtyRunner run(shell("stty raw -echo"), nullptr);
  ASSERT_TRUE(run.waitExit(5000ms).has_value());
  const TerminalModes after = run.modesNow();
  EXPECT_NE(after, run.modesAtStart());
  // ICANON is cleared by raw and ECHO by -echo, so neither bit may be left.
  EXPECT_EQ(after.localFlags & (ECHO | ICANON), 0u) << after.describe();
  // Both ends of a pty share one set of modes.
  EXPECT_EQ(run.modesSeenFromMaster(), after);
}

TEST(PtyRunnerTest, CpuTimeTellsABusyProgramFromAnIdleOne) {
  PtyRunner idle(shell("exec sleep 0.3"), nullptr);
  PtyRunner busy(shell("i=0; while [ $i -lt 300000 ]; do i=$((i+1)); done"), nullptr);
  const auto idleExit = idle.waitExit(10000ms);
  const auto busyExit = busy.waitExit(20000ms);
  ASSERT_TRUE(idleExit && busyExit);
  // The idle program lives for 300 ms but may use less than 50 ms of processor, so a runner that
  // reported elapsed time would fail here.
  EXPECT_LT(idleExit->cpuTime, 50ms) << idleExit->describe();
  EXPECT_GT(busyExit->cpuTime, 100ms) << busyExit->describe();
}

TEST(PtyRunnerTest, CpuTimeSoFarGrowsWhileTheProgramRuns) {
  // The loop never ends by itself, so both readings are taken from a live process. The runner's
  // destructor ends it.
  PtyRunner busy(shell("while :; do :; done"), nullptr);
  // However busy the machine, a spinning program gets a share of the processor.
  EXPECT_TRUE(busy.pumpUntil([&] { return busy.cpuTimeSoFar() > 150ms; }, 20s))
      << busy.cpuTimeSoFar().count() << " us";
  EXPECT_GT(busy.peakResidentKb(), 0);
}

// What the benchmarks need to time a plain pacer: a program found on the PATH, reading
// a file, writing to a raw terminal that passes its bytes on unchanged.
TEST(PtyRunnerTest, InputFromAFileOnARawTerminalArrivesUnchanged) {
  TempDirectory dir;
  PtyOptions options;
  options.program = "sh";
  // The shell reaches printf only when cat has seen the end of the file, so "end" also shows that
  // the input finishes.
  options.arguments = {"-c", "cat; printf 'end\\n'"};
  options.input = InputFrom::file;
  options.inputFile = dir.write("input.txt", "one\ntwo\n");
  // Without this each LF would arrive as CR LF, as in the first test, and the exact comparison
  // below would fail.
  options.rawTerminal = true;
  PtyRunner run(options, nullptr);
  const auto exit = run.waitExit(5000ms);
  ASSERT_TRUE(exit.has_value());
  EXPECT_TRUE(exit->exitedWith(0)) << exit->describe();
  EXPECT_EQ(run.transcript(), "one\ntwo\nend\n");
}

TEST(ProcessStats, FieldsAreFoundByTheirWholeName) {
  const auto peak = procField(kThisProcess, "status", "VmHWM");
  ASSERT_TRUE(peak.has_value());
  EXPECT_GT(*peak, 0);
  EXPECT_EQ(procField(kThisProcess, "status", "VmHW"), std::nullopt);  // a prefix of VmHWM
  EXPECT_EQ(procField(kThisProcess, "status", "NoSuchField"), std::nullopt);
  // A missing field becomes -1 and fails the comparison, where reading an empty optional would be
  // undefined.
  EXPECT_GT(procField(kThisProcess, "io", "rchar").value_or(-1), 0);
  EXPECT_EQ(procField(kThisProcess, "nosuchfile", "VmHWM"), std::nullopt);
}

TEST(ProcessStats, CpuTimeCountsWorkDone) {
  const auto before = cpuTimeOf(kThisProcess);
  ASSERT_TRUE(before.has_value());
  // volatile keeps the compiler from removing a loop whose result nobody uses. The sum may wrap,
  // which is well defined for unsigned.
  volatile unsigned sum = 0;
  for (unsigned i = 0; i < 20'000'000; ++i)
    sum = sum + i;
  // A failed second reading counts as 0 and cannot exceed the first, so it fails the test too.
  EXPECT_GT(cpuTimeOf(kThisProcess).value_or(0ns), *before);
  // A process that has ended and been reaped has no clock any more.
  const pid_t child = ::fork();
  // _exit leaves without running exit handlers or flushing buffers copied from the test process,
  // which could otherwise print its output twice.
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  EXPECT_EQ(cpuTimeOf(child), std::nullopt);
}

TEST(PtyRunnerTest, InputFromDevNullAndOutputToAPipe) {
  PtyOptions options =
      shell("cat; [ -t 1 ] || echo 'stdout is no tty'; [ -t 2 ] && echo 'stderr is' >&2");
  options.input = InputFrom::devNull;
  // Only standard output leaves the terminal. That is why its line ends in a bare LF below, while
  // the one from standard error still gets CR LF; the transcript holds both.
  options.output = OutputTo::pipe;
  PtyRunner run(options, nullptr);
  const auto exit = run.waitExit(5000ms);
  ASSERT_TRUE(exit.has_value());
  // The script's last command is the check on standard error, so status 0 also means that it is
  // still a terminal.
  EXPECT_TRUE(exit->exitedWith(0));
  EXPECT_TRUE(contains(run.transcript(), "stdout is no tty\n")) << run.transcript();
  EXPECT_TRUE(contains(run.transcript(), "stderr is\r\n")) << run.transcript();
}

TEST(PtyRunnerTest, WaitsAreBoundedAndTheDestructorEndsTheProgram) {
  pid_t pid = -1;
  {
    PtyRunner run(shell("exec sleep 30"), nullptr);
    // Kept outside the block because the runner is gone when the process is looked for.
    pid = run.pid();
    const auto start = std::chrono::steady_clock::now();
    // Neither wait can succeed while sleep runs, so each must use up its 200 ms and give up: about
    // 0.4 s together, well inside the 2 s allowed.
    EXPECT_FALSE(run.waitExit(200ms).has_value());
    EXPECT_FALSE(run.pumpUntil([] { return false; }, 200ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  }
  // The process is gone (reaped by the keeper, which is reaped too).
  EXPECT_NE(::kill(pid, 0), 0);
}

TEST(PtyRunnerTest, PumpUntilGivesUpOnceTheProgramHasEnded) {
  PtyRunner run(shell("echo bye"), nullptr);
  const auto start = std::chrono::steady_clock::now();
  // The condition is never true, so only the program's end can cut the 10 s short.
  EXPECT_FALSE(run.pumpUntil([] { return false; }, 10000ms));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_TRUE(contains(run.transcript(), "bye"));
}

TEST(PtyRunnerTest, AProgramThatCannotBeStartedEndsWith127) {
  PtyOptions options;
  options.program = "/nonexistent/program";
  // Starting the runner succeeds even so. The failure is reported as exit status 127, the shell's
  // convention for a command not found.
  PtyRunner run(options, nullptr);
  const auto exit = run.waitExit(5000ms);
  ASSERT_TRUE(exit.has_value());
  EXPECT_TRUE(exit->exitedWith(127)) << exit->describe();
}

}  // namespace
}  // namespace meriskad::testing
