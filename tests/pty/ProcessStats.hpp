#pragma once
// What a process has used, as the kernel counts it: its CPU time, read from its CPU
// clock to the nanosecond, and the "Name: number" fields of /proc/PID/status (memory,
// in kB) and /proc/PID/io (bytes read and written). The one place the tests and the
// benchmarks read them.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string_view>

namespace meriskad::testing {

// The calling process itself.
inline constexpr pid_t kThisProcess = 0;

// User + system time; nullopt once the process has ended (or is not ours to see).
std::optional<std::chrono::nanoseconds> cpuTimeOf(pid_t pid);

// The number on the line `name:` of /proc/PID/`file`, such as ("status", "VmHWM"), the
// peak resident memory in kB, or ("io", "rchar"); nullopt without such a line.
std::optional<long> procField(pid_t pid, std::string_view file, std::string_view name);

}  // namespace meriskad::testing
