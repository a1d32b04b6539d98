// The 32-bit colour words the backends show the colour registers through.
#include <gtest/gtest.h>

#include <vector>

#include "machine/platform.h"

namespace {

// A 6-bit component as the display shows it: the top two bits repeated below.
uint32_t Eight(uint32_t v) { return ((v & 0x3F) << 2) | ((v & 0x3F) >> 4); }

TEST(ColourTable, WidensSixBitComponentsAsTheDacShowsThemInEitherOrder) {
  std::vector<DacRegister> dac(256, DacRegister{0, 0, 0});
  dac[1] = {63, 32, 1};
  dac[2] = {0x7F, 0, 0};   // only the low 6 bits count
  dac[255] = {5, 40, 63};
  uint32_t argb[256], abgr[256];
  BuildColourTable(dac.data(), ColourWordOrder::Argb, argb);
  BuildColourTable(dac.data(), ColourWordOrder::Abgr, abgr);
  EXPECT_EQ(argb[1], 0xFFFF8204u);
  EXPECT_EQ(abgr[1], 0xFF0482FFu);
  EXPECT_EQ((argb[2] >> 16) & 0xFF, 0xFFu);
  EXPECT_EQ(abgr[2] & 0xFF, 0xFFu);
  for (int i = 0; i < 256; ++i) {
    const uint32_t r = Eight(dac[i].R), g = Eight(dac[i].G), b = Eight(dac[i].B);
    EXPECT_EQ(argb[i], 0xFF000000u | r << 16 | g << 8 | b) << i;
    EXPECT_EQ(abgr[i], 0xFF000000u | b << 16 | g << 8 | r) << i;
  }
}

}   // namespace
