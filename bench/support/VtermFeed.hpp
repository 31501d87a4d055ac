#pragma once
// libvterm as the other side of a comparison: each iteration resets an 80-column screen
// of `rows` rows and reads the art's UTF-8 into it. Any answers it sends go nowhere.

#include <benchmark/benchmark.h>
#include <vterm.h>

#include <memory>
#include <string>

namespace meriskad::bench {

inline void feedVterm(benchmark::State& state, const std::string& utf8, int rows) {
  std::unique_ptr<VTerm, decltype(&vterm_free)> vt(vterm_new(rows, 80), vterm_free);
  vterm_set_utf8(vt.get(), 1);
  const auto discard = [](const char*, std::size_t, void*) {};
  vterm_output_set_callback(vt.get(), discard, nullptr);
  VTermScreen* screen = vterm_obtain_screen(vt.get());
  for (auto _ : state) {
    vterm_screen_reset(screen, 1);
    vterm_input_write(vt.get(), utf8.data(), utf8.size());
    benchmark::ClobberMemory();
  }
}

}  // namespace meriskad::bench
