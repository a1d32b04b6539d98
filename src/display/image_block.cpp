/*
 * Moves rectangles of pixels between the surface at DrawSegment and image blocks, and shifts a
 * rectangle within the surface. GetImage writes the header and then the pixels; the put routines
 * each pass a small combining rule to one of two walks, which read the size back from that header.
 * Surface offsets are 16-bit and wrap inside the 64 KiB segment, so DrawSegment must point at a
 * whole one first.
 */
#include "display/image_block.h"

#include "display/surface.h"
#include "machine/platform.h"

namespace {
inline uint16_t Word(const ImageBlock* block, int at) {
  return static_cast<uint16_t>(block[at] | (block[at + 1] << 8));
}
constexpr uint16_t SurfaceEnd = ScreenBytes;
}   // namespace

// Both corners are included: (0, 0) to (15, 15) gives 16 * 16 + 4 = 260 bytes. The result is cut
// to 16 bits, so it holds only while area + 4 stays below 65536.
uint32_t ImageSize(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  const uint16_t area = static_cast<uint16_t>(static_cast<uint16_t>(x2 - x1 + 1) * static_cast<uint16_t>(y2 - y1 + 1));
  return static_cast<uint16_t>(area + 4);
}

// A stored 0xFFFF comes back as 0, which both walks take as 65536.
uint16_t ImageWidth(const ImageBlock* block) { return static_cast<uint16_t>(Word(block, 0) + 1); }
uint16_t ImageHeight(const ImageBlock* block) { return static_cast<uint16_t>(Word(block, 2) + 1); }

void SetImageHeader(ImageBlock* block, uint16_t widthMinus1, uint16_t heightMinus1) {
  block[0] = static_cast<uint8_t>(widthMinus1);
  block[1] = static_cast<uint8_t>(widthMinus1 >> 8);
  block[2] = static_cast<uint8_t>(heightMinus1);
  block[3] = static_cast<uint8_t>(heightMinus1 >> 8);
}

// Copies surface bytes whole, overlay bits included. The block must already have room for the
// header and every pixel.
void GetImage(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, ImageBlock* block) {
  SetImageHeader(block, static_cast<uint16_t>(x2 - x1), static_cast<uint16_t>(y2 - y1));
  const uint32_t width = static_cast<uint16_t>(x2 - x1) + 1u;
  const uint32_t height = static_cast<uint16_t>(y2 - y1) + 1u;
  ImageBlock* out = block + 4;
  uint16_t offset = PixelOffset(x1, y1);
  for (uint32_t row = 0; row < height; ++row) {
    for (uint32_t i = 0; i < width; ++i) *out++ = DrawSegment[static_cast<uint16_t>(offset + i)];
    offset = static_cast<uint16_t>(offset + ScreenWidth);
  }
}

namespace {
// The common walk of the byte-wise puts. `clipBottom` stops before a row that would
// start at offset 64000 or beyond; `put` combines block byte and surface byte.
template <typename Put>
void WalkImage(uint16_t x, uint16_t y, const ImageBlock* block, bool clipBottom, Put put) {
  const uint32_t width = ImageWidth(block) ? ImageWidth(block) : 65536u;
  const uint32_t height = ImageHeight(block) ? ImageHeight(block) : 65536u;
  const ImageBlock* in = block + 4;
  uint16_t offset = PixelOffset(x, y);
  for (uint32_t row = 0; row < height; ++row) {
    for (uint32_t i = 0; i < width; ++i) put(DrawSegment[static_cast<uint16_t>(offset + i)], *in++);
    offset = static_cast<uint16_t>(offset + ScreenWidth);
    // Tested after a row is drawn, so the first row is never clipped. From (0, 198), rows 198 and
    // 199 are drawn, then the offset reaches 64000 and the walk ends. Unclipped rows run on past
    // the screen and wrap to its top.
    if (clipBottom && offset >= SurfaceEnd) return;
  }
}

// The two-pixel walk shared by PutImageWords, PutOverlayImage and EraseOverlayRect.
template <typename Put>
void WalkImageWords(uint16_t x, uint16_t y, const ImageBlock* block, bool clipBottom, Put put) {
  const uint32_t width = ImageWidth(block) ? ImageWidth(block) : 65536u;
  const uint32_t height = ImageHeight(block) ? ImageHeight(block) : 65536u;
  // Pixels go in pairs, so rows line up only for even widths: 16 gives 8 units, 16 bytes read and
  // a step of 320.
  const uint32_t units = width / 2;
  const ImageBlock* in = block + 4;
  uint16_t offset = PixelOffset(x, y);
  for (uint32_t row = 0; row < height; ++row) {
    uint16_t at = offset;
    for (uint32_t u = 0; u < units; ++u) {
      put(DrawSegment[at], in[0]);
      put(DrawSegment[static_cast<uint16_t>(at + 1)], in[1]);
      in += 2;
      at = static_cast<uint16_t>(at + 2);
    }
    // 2n - w + 320 on from the row's start: 320 for an even width.
    offset = static_cast<uint16_t>(offset + 2 * units - width + ScreenWidth);
    if (clipBottom && offset >= SurfaceEnd) return;
  }
}
}   // namespace

void PutImage(uint16_t x, uint16_t y, const ImageBlock* block) {
  WalkImage(x, y, block, true, [](uint8_t& s, uint8_t b) { s = static_cast<uint8_t>(b | (s & OverlayBits)); });
}

void PutTransparentImage(uint16_t x, uint16_t y, const ImageBlock* block) {
  WalkImage(x, y, block, false, [](uint8_t& s, uint8_t b) {
    if (b != 0) s = static_cast<uint8_t>(b | (s & OverlayBits));
  });
}

void PutImageWords(uint16_t x, uint16_t y, const ImageBlock* block) {
  WalkImageWords(x, y, block, false, [](uint8_t& s, uint8_t b) { s = static_cast<uint8_t>(b | (s & OverlayBits)); });
}

// Block bytes are ORed in whole, so only bits 6..7 may be set if the colour is to survive: surface
// 0x45 with block 0x80 becomes 0x85.
void PutOverlayImage(uint16_t x, uint16_t y, const ImageBlock* block) {
  WalkImageWords(x, y, block, true, [](uint8_t& s, uint8_t b) { s = static_cast<uint8_t>(b | (s & ColourBits)); });
}

// Takes only the size from the block; its pixel values are ignored.
void EraseOverlayRect(uint16_t x, uint16_t y, const ImageBlock* block) {
  WalkImageWords(x, y, block, true, [](uint8_t& s, uint8_t) { s &= ColourBits; });
}

// Copies the rectangle two rows down, in pairs from the right edge: x 10..15 goes as 14-15, 12-13,
// 10-11. An odd width leaves its leftmost column behind. The copies carry no overlay bits, and the
// source's top two rows keep their contents.
void ShiftRectDown(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  if (x1 > x2 || y1 > y2) return;
  const uint32_t units = (static_cast<uint32_t>(x2) - x1 + 1) / 2;
  // Bottom row first, right to left, so the overlapping copy never reads a pixel
  // it has already written.
  for (int32_t r = y2; r >= static_cast<int32_t>(y1); --r) {
    const uint16_t row = static_cast<uint16_t>(r);
    for (uint32_t k = 0; k < units; ++k) {
      const uint16_t right = static_cast<uint16_t>(x2 - 2 * k);
      const uint16_t left = static_cast<uint16_t>(right - 1);
      DrawSegment[PixelOffset(left, row + 2)] = DrawSegment[PixelOffset(left, row)] & ColourBits;
      DrawSegment[PixelOffset(right, row + 2)] = DrawSegment[PixelOffset(right, row)] & ColourBits;
    }
  }
}

// Nothing checks x and y against the block's size. At width 16, pixel (2, 1) is byte 4 + 16 + 2 =
// 22.
uint8_t ImagePixel(uint16_t x, uint16_t y, const ImageBlock* block) {
  return block[static_cast<uint16_t>(4 + y * ImageWidth(block) + x)];
}

void SetImagePixel(uint16_t x, uint16_t y, uint16_t colour, ImageBlock* block) {
  block[static_cast<uint16_t>(4 + y * ImageWidth(block) + x)] = static_cast<uint8_t>(colour);
}
