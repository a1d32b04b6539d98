// What the machine offers every backend around the screen: edit commands taken from
// Ctrl keys only while accepted, the title that tells the file state, and a close
// that the program may call off.
#include "machine/platform.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_platform.h"

namespace {

class KeyPlatform : public TestPlatform {
 public:
  using Platform::RequestClose;
  using Platform::TakeCtrlKey;
  void FileStateChanged() override { ++Changes; }
  int Changes = 0;
};

TEST(PlatformEditCommands, CtrlZYAndShiftZAreCommandsOnlyWhileAccepted) {
  KeyPlatform machine;
  EXPECT_FALSE(machine.TakeCtrlKey('Z', false)) << "not accepted yet";
  EXPECT_FALSE(machine.EditCommandPending());
  machine.AcceptEditCommands(true);
  EXPECT_TRUE(machine.TakeCtrlKey('Z', false));
  EXPECT_TRUE(machine.TakeCtrlKey('Y', false));
  EXPECT_TRUE(machine.TakeCtrlKey('Z', true));
  EXPECT_FALSE(machine.TakeCtrlKey('Y', true)) << "Ctrl+Shift+Y is nothing";
  EXPECT_FALSE(machine.TakeCtrlKey('A', false));
  EXPECT_EQ(machine.TakeEditCommand(), EditCommand::Undo);
  EXPECT_EQ(machine.TakeEditCommand(), EditCommand::Redo);
  EXPECT_EQ(machine.TakeEditCommand(), EditCommand::Redo);
  EXPECT_EQ(machine.TakeEditCommand(), EditCommand::None);
  // Commands still waiting when acceptance ends are dropped, not kept for later.
  machine.TakeCtrlKey('Z', false);
  machine.AcceptEditCommands(false);
  EXPECT_FALSE(machine.EditCommandPending());
}

TEST(PlatformEditCommands, AnOfferedBankWaitsInLineWithTheKeysOnlyWhileAccepted) {
  KeyPlatform machine;
  const std::vector<uint8_t> first(21031, 1), second(21031, 2);
  EXPECT_FALSE(machine.OfferBank(first)) << "not accepted yet";
  machine.AcceptEditCommands(true);
  std::vector<uint8_t> taken;
  EXPECT_FALSE(machine.TakeOfferedBank(&taken));
  EXPECT_TRUE(machine.OfferBank(first));
  machine.TakeCtrlKey('Z', false);
  EXPECT_TRUE(machine.OfferBank(second));
  EXPECT_EQ(machine.TakeEditCommand(), EditCommand::TakeBank);
  ASSERT_TRUE(machine.TakeOfferedBank(&taken));
  EXPECT_EQ(taken, first);
  EXPECT_EQ(machine.TakeEditCommand(), EditCommand::Undo);
  EXPECT_EQ(machine.TakeEditCommand(), EditCommand::TakeBank);
  ASSERT_TRUE(machine.TakeOfferedBank(&taken));
  EXPECT_EQ(taken, second);
  // A bank still waiting when the editor closes is dropped with the commands.
  machine.OfferBank(first);
  machine.AcceptEditCommands(false);
  machine.AcceptEditCommands(true);
  EXPECT_EQ(machine.TakeEditCommand(), EditCommand::None);
  EXPECT_FALSE(machine.TakeOfferedBank(&taken));
}

TEST(PlatformBank, TheHostReadsTheBankThroughWhatTheProgramHandedDown) {
  KeyPlatform machine;
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(machine.ReadBank(&bytes)) << "nothing handed down yet";
  machine.SetBankReader([](std::vector<uint8_t>* out) { out->assign(3, 7); });
  ASSERT_TRUE(machine.ReadBank(&bytes));
  EXPECT_EQ(bytes, std::vector<uint8_t>(3, 7));
}

TEST(PlatformTitle, NamesTheFileMarksUnsavedEditsAndTheCapture) {
  KeyPlatform machine;
  EXPECT_EQ(machine.Title(false), "grfedit");
  machine.SetFileState("HEROES.GRF", false);
  EXPECT_EQ(machine.Title(false), "HEROES.GRF \u2014 grfedit");
  machine.SetFileState("HEROES.GRF", true);
  EXPECT_EQ(machine.Title(false), "*HEROES.GRF \u2014 grfedit");
  EXPECT_EQ(machine.Title(true), "*HEROES.GRF \u2014 grfedit \u2014 Ctrl+F10 releases the mouse");
  EXPECT_EQ(machine.Title(true, "Esc"), "*HEROES.GRF \u2014 grfedit \u2014 Esc releases the mouse");
  machine.SetFileState("HEROES.GRF", true);
  EXPECT_EQ(machine.Changes, 2) << "only changes are passed on";
}

int CloseCalls = 0;
void CallOff() { ++CloseCalls; }

TEST(PlatformClose, AnActionThatReturnsCallsTheCloseOff) {
  KeyPlatform machine;
  machine.SetCloseAction(CallOff);
  machine.RequestClose();
  machine.RequestClose();
  EXPECT_EQ(CloseCalls, 2) << "each close asks again";
  machine.SetCloseAction(nullptr);
  EXPECT_THROW(machine.RequestClose(), ProgramExit);
}

}   // namespace
