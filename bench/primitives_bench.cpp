// The drawing primitives and the pointer, on a test machine whose waits return at once.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/image_block.h"
#include "display/surface.h"
#include "pointer/pointer.h"
#include "support/test_platform.h"

namespace {

// The steps of 7 and 3 share no factor with 320 and 200, so the path stays on the screen and
// visits 1600 different pixels before it repeats.
void PutPixelAcrossTheScreen(benchmark::State& state) {
  TestPlatform machine;
  uint16_t x = 0, y = 0;
  for (auto _ : state) {
    PutPixel(x, y, 7);
    x = static_cast<uint16_t>((x + 7) % 320);
    y = static_cast<uint16_t>((y + 3) % 200);
  }
  benchmark::DoNotOptimize(machine.Screen()[0]);
}
BENCHMARK(PutPixelAcrossTheScreen);

void BarOf160By100(benchmark::State& state) {
  TestPlatform machine;
  uint16_t colour = 0;
  // The corners are inclusive: 10..169 is 160 pixels and 10..109 is 100 rows, which the item count
  // below relies on. The colour cycles through 0..15, so each bar differs from the one before.
  for (auto _ : state) Bar(10, 10, 169, 109, colour = static_cast<uint16_t>((colour + 1) & 15));
  benchmark::DoNotOptimize(machine.Screen()[1000]);
  state.SetItemsProcessed(state.iterations() * 160 * 100);
}
BENCHMARK(BarOf160By100);

void PutImageOfOneSprite(benchmark::State& state) {
  TestPlatform machine;
  // The buffer is sized for the same corners that GetImage takes below, a block of 20 by 23
  // pixels. The bar has to be drawn first, as it is the picture that gets captured.
  std::vector<ImageBlock> sprite(ImageSize(0, 0, 19, 22));
  Bar(0, 0, 19, 22, 9);
  GetImage(0, 0, 19, 22, sprite.data());
  for (auto _ : state) PutImage(100, 80, sprite.data());
  benchmark::DoNotOptimize(machine.Screen()[80 * 320 + 100]);
}
BENCHMARK(PutImageOfOneSprite);

void PutOverlayImageOfThePointer(benchmark::State& state) {
  TestPlatform machine;
  InitPointer();
  BuildPointer();
  for (auto _ : state) PutOverlayImage(150, 90, PointerImage);
  benchmark::DoNotOptimize(machine.Screen()[90 * 320 + 150]);
}
BENCHMARK(PutOverlayImageOfThePointer);

void MovePointerAlongADiagonal(benchmark::State& state) {
  TestPlatform machine;
  InitPointer();
  BuildPointer();
  uint16_t step = 0;
  for (auto _ : state) {
    // The wraps keep x in 0..304 and y in 0..182. They differ, so the path is not one diagonal:
    // step 183 puts the pointer at x 183, y 0.
    MovePointer(static_cast<uint16_t>(step % 305), static_cast<uint16_t>(step % 183));
    ++step;
  }
  benchmark::DoNotOptimize(machine.Screen()[0]);
}
BENCHMARK(MovePointerAlongADiagonal);

}   // namespace
