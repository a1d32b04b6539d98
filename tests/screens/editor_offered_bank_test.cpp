// A bank the backend offers (the page's imported sheet) is one edit in the editor:
// afterwards the bank and palette are the offered ones, Ctrl+Z gives back the ones
// before, and bytes that are no whole sprite file change nothing. The bank the
// backend asks for is handed down while the editor waits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor_test_machine.h"
#include "screens/editor_commands.h"
#include "screens/editor_layout.h"
#include "screens/editor_screen.h"
#include "sprites/sprite_file.h"
#include "sprites/sprite_file_bytes.h"
#include "state/current_state.h"

namespace {

// Drives the real editor loop with scripted mouse readings and compares the sprite bank and
// palette before and after. RunWith puts its parameters into file-level variables, since the hook
// it installs, ActAtWait, is a plain function that gets only the machine. The hook counts waits
// for input and offers a bank, queues Ctrl+Z or asks for the bank when the number matches. What
// HandBank recorded is copied to the fixture before the local machine goes away, so the tests read
// it there. CurrentBank takes the copies that are compared.
class OfferingMachine : public MouseScriptMachine {
 public:
  using Platform::QueueCommandKey;
  using Platform::RequestBank;
  void HandBank(const std::vector<uint8_t>& fileBytes, const std::string& fileName) override {
    ++Handed;
    HandedBytes = fileBytes;
    HandedName = fileName;
  }
  int Handed = 0;
  std::vector<uint8_t> HandedBytes;
  std::string HandedName;
};

CommandKey CtrlZ() {
  CommandKey key;
  key.Name = CommandKeyName::Letter;
  key.Which = 'Z';
  key.Ctrl = true;
  return key;
}

// What the machine does at its n-th wait for input, while the editor runs.
std::vector<uint8_t> OfferedBytes;
int OfferAtWait = 0;
int UndoAtWait = 0;
int AskAtWait = -1;
void ActAtWait(TestPlatform& machine) {
  // True is expected for the 10 and 100 byte offers too: the result says that the running editor
  // took the offer, not that the bytes are a sprite file.
  if (machine.InputWaits == OfferAtWait) {
    EXPECT_TRUE(machine.OfferBank(OfferedBytes));
  }
  // The downcast holds because RunWith, which installs this hook, does so on an OfferingMachine.
  if (machine.InputWaits == UndoAtWait) static_cast<OfferingMachine&>(machine).QueueCommandKey(CtrlZ());
  if (machine.InputWaits == AskAtWait) static_cast<OfferingMachine&>(machine).RequestBank();
}

class OfferedBankTest : public EditorFixture {
 protected:
  // Runs the editor: idle, the offer at wait 3, maybe Ctrl+Z at wait 8, then MENU.
  // An ask for the bank at `askAt` (-1 for none).
  void RunWith(std::vector<uint8_t> bytes, bool undo, int askAt = -1) {
    OfferedBytes = std::move(bytes);
    OfferAtWait = 3;
    UndoAtWait = undo ? 8 : -1;
    AskAtWait = askAt;
    OfferingMachine machine;
    machine.OnWaitForInput = ActAtWait;
    DrawEditor();   // as the editor is entered: its screen and hit regions
    uint16_t menuX = 0, menuY = 0;
    // Finds the first MENU pixel row by row, (280, 8) for a button at column 36, row 2. A nonzero
    // menuX ends both loops, so this works only while MENU lies right of column 0.
    for (uint16_t y = 0; y < 200 && !menuX; ++y) {
      for (uint16_t x = 0; x < 320 && !menuX; ++x) {
        if (EditorHitTest(x, y) == RegionMenu) {
          menuX = x;
          menuY = y;
        }
      }
    }
    ASSERT_NE(menuX, 0);
    // A retrace uses up a reading as well as a wait does, so there are far more idle readings than
    // the eight waits needed; the MENU press must not come before the Ctrl+Z.
    for (int i = 0; i < 20; ++i) machine.Queue({{100, 100, 0}});
    machine.Queue({{menuX, menuY, 1}, {menuX, menuY, 0}});
    RunEditor();
    machine.OnWaitForInput = nullptr;
    Handed = machine.Handed;
    HandedBytes = machine.HandedBytes;
    HandedName = machine.HandedName;
    // The zeroed buffer has a whole file's length, so a refusal is not due to size. If the offer
    // is refused, InputPending must also be false: nothing may be left queued for the next screen.
    OfferedAfterLeaving = machine.OfferBank(std::vector<uint8_t>(SpriteFileSize)) || machine.InputPending();
  }
  int Handed = 0;
  std::vector<uint8_t> HandedBytes;
  std::string HandedName;
  bool OfferedAfterLeaving = false;
};

struct Bank {
  std::vector<uint8_t> Sprites;
  std::vector<uint8_t> Colours;
};
// Copies the bytes out, so a snapshot stays as it was while the editor changes the globals.
Bank CurrentBank() {
  const auto* colours = reinterpret_cast<const uint8_t*>(Palette);
  return {std::vector<uint8_t>(SpriteBlock, SpriteBlock + SpriteDataBytes),
          std::vector<uint8_t>(colours, colours + sizeof Palette)};
}

TEST_F(OfferedBankTest, TheOfferedBankIsOneEditThatCtrlZUndoes) {
  static SpriteFileContents contents;
  for (int k = 0; k < SpriteCount; ++k) {
    // Bytes 0 and 2 take the last column and row; bytes 1 and 3 stay 0 because static storage
    // starts zeroed.
    contents.Sprites[k][0] = SpriteWidth - 1;
    contents.Sprites[k][2] = SpriteHeight - 1;
    for (int y = 0; y < SpriteHeight; ++y)
      for (int x = 0; x < SpriteWidth; ++x) SetSpritePixel(contents.Sprites[k], x, y, (x + y + k) % 16);
  }
  // Components stay within 0 to 63, and red and green run in opposite directions: entry 70 gets
  // red 6, green 57.
  for (int i = 0; i < 256; ++i)
    contents.Colours[i] = {static_cast<uint16_t>(i % 64), static_cast<uint16_t>(63 - i % 64), 7};
  std::vector<uint8_t> bytes(SpriteFileSize);
  EncodeSpriteFile(contents, bytes.data());
  const Bank before = CurrentBank();
  const auto* colours = reinterpret_cast<const uint8_t*>(contents.Colours);
  // Sprites are expected exactly as encoded, but the palette comes from the contents before
  // encoding, so the colour decoding is checked as well.
  const Bank offered{std::vector<uint8_t>(bytes.begin() + SpriteDataOffset, bytes.end()),
                     std::vector<uint8_t>(colours, colours + sizeof Palette)};

  struct Case {
    const char* What;
    std::vector<uint8_t> Bytes;
    bool Undo;
    const Bank* After;
  };
  const Case cases[] = {
      {"offered", bytes, false, &offered},
      {"offered, then Ctrl+Z", bytes, true, &before},
      {"too short to be a sprite file", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100), false, &before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case must start from the same bank. Otherwise the Ctrl+Z case would begin with the bank
    // the first case left, and undo would lead back to that one.
    std::memcpy(SpriteBlock, before.Sprites.data(), SpriteDataBytes);
    std::memcpy(Palette, before.Colours.data(), sizeof Palette);
    RunWith(c.Bytes, c.Undo);
    const Bank after = CurrentBank();
    EXPECT_TRUE(after.Sprites == c.After->Sprites) << "the sprites";
    EXPECT_TRUE(after.Colours == c.After->Colours) << "the palette";
  }
}

TEST_F(OfferedBankTest, ABankOfferedOnceTheEditorIsLeftIsRefused) {
  RunWith(std::vector<uint8_t>(10), false);
  EXPECT_FALSE(OfferedAfterLeaving);
  EXPECT_EQ(Handed, 0) << "nothing asked for, nothing handed";
}

TEST_F(OfferedBankTest, TheBankAskedForIsHandedDownWithItsEditsAndName) {
  Files.CurrentFileName = "heroes";
  // Starts past the four header bytes, which must stay intact, and varies with k so that
  // neighbouring sprites differ: byte 8 of sprite 2 becomes (56 + 2) % 16 = 10.
  for (int k = 0; k < SpriteCount; ++k)
    for (int i = 8; i < 100; ++i) SpriteBlock[k * SpriteImageBytes + i] = static_cast<uint8_t>((i * 7 + k) % 16);
  Palette[5] = {1, 2, 3};
  const Bank expected = CurrentBank();
  // The useless offer at wait 3 comes before the request at wait 5, so the bank handed down also
  // shows that the offer changed nothing.
  RunWith(std::vector<uint8_t>(10), false, 5);
  ASSERT_EQ(Handed, 1);
  EXPECT_EQ(HandedName, "HEROES.GRF");
  static DecodedSpriteFile decoded;
  ASSERT_TRUE(DecodeSpriteFile(HandedBytes.data(), HandedBytes.size(), &decoded));
  const auto* sprites = reinterpret_cast<const uint8_t*>(decoded.Contents.Sprites);
  const auto* colours = reinterpret_cast<const uint8_t*>(decoded.Contents.Colours);
  EXPECT_TRUE(std::vector<uint8_t>(sprites, sprites + SpriteDataBytes) == expected.Sprites);
  EXPECT_TRUE(std::vector<uint8_t>(colours, colours + sizeof Palette) == expected.Colours);
}

}   // namespace
