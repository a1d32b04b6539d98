// What the machine offers every backend around the screen: command keys taken only
// while accepted, the title handed down by the program, and a close that waits as a
// request until the program takes it.
#include "machine/platform.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_platform.h"

namespace {

// The using declarations make these calls reachable from the tests, which play the part a backend
// has around the screen. Counting FileStateChanged shows how often the machine passes a change on.
class KeyPlatform : public TestPlatform {
 public:
  using Platform::QueueCommandKey;
  using Platform::RequestBank;
  using Platform::RequestClose;
  void FileStateChanged() override { ++Changes; }
  int Changes = 0;
};

CommandKey Ctrl(char letter) {
  CommandKey key;
  key.Name = CommandKeyName::Letter;
  key.Which = static_cast<uint8_t>(letter);
  key.Ctrl = true;
  return key;
}

CommandKey PageDown() {
  CommandKey key;
  key.Name = CommandKeyName::PageDown;
  return key;
}

TEST(PlatformCommandKeys, AreQueuedInOrderOnlyWhileAccepted) {
  KeyPlatform machine;
  EXPECT_FALSE(machine.QueueCommandKey(Ctrl('Z'))) << "not accepted yet";
  EXPECT_FALSE(machine.InputPending());
  machine.AcceptCommandKeys(true);
  // Refused although keys are accepted by now, so the refusal comes from the key itself and it
  // never enters the queue.
  EXPECT_FALSE(machine.QueueCommandKey(CommandKey{})) << "no key at all";
  EXPECT_TRUE(machine.QueueCommandKey(Ctrl('Z')));
  EXPECT_TRUE(machine.QueueCommandKey(PageDown()));
  EXPECT_TRUE(machine.InputPending());
  EXPECT_EQ(machine.TakeCommandKey(), Ctrl('Z'));
  EXPECT_EQ(machine.TakeCommandKey(), PageDown());
  // An empty queue answers with a key named None instead of failing, so a caller can go on taking
  // keys until it sees that name.
  EXPECT_EQ(machine.TakeCommandKey().Name, CommandKeyName::None);
  // Keys still waiting when acceptance ends are dropped, not kept for later.
  machine.QueueCommandKey(Ctrl('Z'));
  machine.AcceptCommandKeys(false);
  EXPECT_FALSE(machine.InputPending());
  EXPECT_EQ(machine.TakeCommandKey().Name, CommandKeyName::None);
}

TEST(PlatformBank, AnOfferedBankWaitsInOrderOnlyWhileAccepted) {
  KeyPlatform machine;
  // The two banks have the same size and differ only in their fill byte, 1 or 2, so comparing the
  // contents shows which one came out first.
  const std::vector<uint8_t> first(21031, 1), second(21031, 2);
  EXPECT_FALSE(machine.OfferBank(first)) << "not accepted yet";
  EXPECT_FALSE(machine.InputPending());
  machine.AcceptBanks(true);
  std::vector<uint8_t> taken;
  // Accepting banks is not enough: with none waiting, the take reports false.
  EXPECT_FALSE(machine.TakeOfferedBank(&taken));
  EXPECT_TRUE(machine.OfferBank(first));
  EXPECT_TRUE(machine.OfferBank(second));
  EXPECT_TRUE(machine.InputPending()) << "a waiting bank ends the program's input waits";
  ASSERT_TRUE(machine.TakeOfferedBank(&taken));
  EXPECT_EQ(taken, first);
  ASSERT_TRUE(machine.TakeOfferedBank(&taken));
  EXPECT_EQ(taken, second);
  EXPECT_FALSE(machine.InputPending());
  // A bank still waiting when the editor stops accepting them is dropped.
  machine.OfferBank(first);
  machine.AcceptBanks(false);
  EXPECT_FALSE(machine.InputPending());
  // Acceptance is turned on again before the take, so the false below shows that the bank was
  // really dropped and not just held back while banks were refused.
  machine.AcceptBanks(true);
  EXPECT_FALSE(machine.TakeOfferedBank(&taken));
}

TEST(PlatformBank, AnAskForTheBankIsARequestTakenOnce) {
  KeyPlatform machine;
  EXPECT_FALSE(machine.TakeBankRequest());
  machine.RequestBank();
  machine.RequestBank();
  // A request counts as pending input until it is taken, just as a queued key or a waiting bank
  // does.
  EXPECT_TRUE(machine.InputPending());
  EXPECT_TRUE(machine.TakeBankRequest());
  EXPECT_FALSE(machine.TakeBankRequest()) << "two asks before the program looked are one request";
  EXPECT_FALSE(machine.InputPending());
}

TEST(PlatformTitle, IsThePrograms) {
  KeyPlatform machine;
  EXPECT_EQ(machine.Title(), "grfedit");
  machine.SetTitle("*HEROES.GRF \u2014 grfedit", true);
  EXPECT_EQ(machine.Title(), "*HEROES.GRF \u2014 grfedit");
  EXPECT_TRUE(machine.HasUnsavedEdits());
  machine.SetTitle("*HEROES.GRF \u2014 grfedit", true);
  // The first SetTitle changes both the title and the unsaved flag but counts once. The second
  // repeats both values and adds nothing, so the count stays at 1.
  EXPECT_EQ(machine.Changes, 1) << "only changes are passed on";
}

TEST(PlatformClose, IsARequestTakenOnce) {
  KeyPlatform machine;
  EXPECT_FALSE(machine.TakeCloseRequest());
  machine.RequestClose();
  machine.RequestClose();
  // ClosePending only looks: the request is still there for TakeCloseRequest two lines further on.
  EXPECT_TRUE(machine.ClosePending());
  EXPECT_TRUE(machine.InputPending());
  EXPECT_TRUE(machine.TakeCloseRequest());
  EXPECT_FALSE(machine.TakeCloseRequest()) << "two closes before the program looked are one request";
  EXPECT_FALSE(machine.InputPending());
}

TEST(PlatformQuestion, WithNoWayToAskTheUnaskedAnswerCounts) {
  KeyPlatform machine;
  Question question;
  question.Answers[0] = Answer::Replace;
  question.Answers[1] = Answer::Cancel;
  question.AnswerCount = 2;
  // AnswerCount says how many entries of Answers are filled, and Unasked is one of those offered.
  question.Unasked = Answer::Replace;
  EXPECT_EQ(machine.Ask(question), Answer::Replace);
}

}   // namespace
