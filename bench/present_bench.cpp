// The way a frame reaches the window: 64000 indexed pixels through the ARGB table,
// and the whole present (convert, upload, scale, show) with SDL's renderers.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/platform_sdl.h"

namespace {

void FillWithAPattern(uint8_t* screen) {
  for (int i = 0; i < ScreenBytes; ++i) screen[i] = static_cast<uint8_t>((i * 7 + i / 320) & 0xFF);
}

void ConvertScreenThroughTheTable(benchmark::State& state) {
  std::vector<uint8_t> screen(ScreenBytes);
  FillWithAPattern(screen.data());
  std::vector<uint32_t> out(ScreenBytes);
  uint32_t table[256];
  BuildColourTable(Mode13DefaultPalette.data(), ColourWordOrder::Argb, table);
  for (auto _ : state) {
    ConvertScreen(screen.data(), table, out.data(), ScreenWidth);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * ScreenBytes);
}
BENCHMARK(ConvertScreenThroughTheTable);

void BuildTheArgbTable(benchmark::State& state) {
  uint32_t table[256];
  for (auto _ : state) {
    BuildColourTable(Mode13DefaultPalette.data(), ColourWordOrder::Argb, table);
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BuildTheArgbTable);

// One present per iteration, with one pixel changed each time so that every frame is
// a new one (or, with `wholeFrames`, a colour register, which redraws the whole
// picture). `driver` is SDL's video driver, `renderer` its render driver (empty: the
// backend's own choice).
void Present(benchmark::State& state, const char* driver, const char* renderer, bool wholeFrames) {
  if (std::string(driver) == "x11" && !std::getenv("DISPLAY")) {
    state.SkipWithError("no X display (run under Xvfb: bench/run.sh)");
    return;
  }
  setenv("SDL_VIDEODRIVER", driver, 1);
  if (*renderer) setenv("SDL_RENDER_DRIVER", renderer, 1);
  else unsetenv("SDL_RENDER_DRIVER");
  auto machine = std::make_unique<SdlPlatform>();
  // Right after another window closed the X server may still be tidying up; try twice.
  if (!machine->Open() && (SDL_Delay(300), !machine->Open())) {
    state.SkipWithError("cannot open the window");
    return;
  }
  machine->SetVideoMode(GraphicsVideoMode);
  FillWithAPattern(machine->VideoMemory());
  uint8_t n = 0;
  for (auto _ : state) {
    if (wholeFrames) {
      machine->WriteDac(1, ++n, 0, 0);
    } else {
      machine->VideoMemory()[32160] = ++n;
    }
    machine->Present();
  }
  state.SetLabel(machine->DrawsIntoFramebuffer() ? "framebuffer" : "renderer");
}
void PresentAFrame(benchmark::State& state, const char* driver, const char* renderer) {
  Present(state, driver, renderer, false);
}
void PresentAWholeFrame(benchmark::State& state, const char* driver, const char* renderer) {
  Present(state, driver, renderer, true);
}
BENCHMARK_CAPTURE(PresentAFrame, offscreen_software, "offscreen", "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PresentAFrame, x11_own_choice, "x11", "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PresentAFrame, x11_software, "x11", "software")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PresentAFrame, x11_opengl, "x11", "opengl")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PresentAWholeFrame, x11_own_choice, "x11", "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PresentAWholeFrame, x11_opengl, "x11", "opengl")->Unit(benchmark::kMicrosecond);

}   // namespace
