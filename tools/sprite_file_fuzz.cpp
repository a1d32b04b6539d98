// libFuzzer target for the sprite-file reader that grftool and the editor share:
// any bytes decode without a fault, a complete file encodes back to its first
// 21031 bytes, and a decoded file with no problems is exactly 21031 bytes.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "sprites/sprite_file_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DecodedSpriteFile decoded;
  static uint8_t encoded[SpriteFileSize];
  static const uint8_t NoBytes[1] = {0};
  const bool complete = DecodeSpriteFile(size == 0 ? NoBytes : data, size, &decoded);
  if (complete != (size >= SpriteFileSize)) std::abort();
  if (decoded.Problems.empty() && size != SpriteFileSize) std::abort();
  if (!complete) return 0;
  EncodeSpriteFile(decoded.Contents, encoded);
  // The signature is always written right; everything after it comes back as read.
  if (std::memcmp(encoded + SignatureBytes, data + SignatureBytes, SpriteFileSize - SignatureBytes) != 0) {
    std::abort();
  }
  return 0;
}
