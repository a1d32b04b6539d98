// The pacing of the mouse's button changes and the mickeys of a captured mouse,
// shared by the window and the page.
#include "backends/common/input_pacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/common/mickey_counter.h"

namespace {

// One step of a run: what happens to the pacer, then whether a button change is due.
struct Step {
  enum { Read, Move, Press, Wait } What;
  double Milliseconds;   // Press: the hold; Wait: how long
  bool DueAfter;
};

struct PacerCase {
  const char* Name;
  std::vector<Step> Steps;
};

TEST(InputPacer, AButtonChangeWaitsForThreeReadsAndTheHoldOfTheOneBefore) {
  const PacerCase cases[] = {
      {"a fresh pacer lets a change through", {{Step::Wait, 0, true}}},
      {"three reads after a move",
       {{Step::Move, 0, false}, {Step::Read, 0, false}, {Step::Read, 0, false}, {Step::Read, 0, true}}},
      {"a move among the reads starts them again",
       {{Step::Move, 0, false},
        {Step::Read, 0, false},
        {Step::Read, 0, false},
        {Step::Move, 0, false},
        {Step::Read, 0, false},
        {Step::Read, 0, false},
        {Step::Read, 0, true}}},
      {"reads beyond three change nothing",
       {{Step::Read, 0, true}, {Step::Read, 0, true}, {Step::Move, 0, false}, {Step::Read, 0, false}}},
      {"a press waits for its reads and its hold",
       {{Step::Press, 33, false},
        {Step::Read, 0, false},
        {Step::Read, 0, false},
        {Step::Read, 0, false},
        {Step::Wait, 32, false},
        {Step::Wait, 1, true}}},
      {"a hold long past still needs the reads",
       {{Step::Press, 10, false},
        {Step::Wait, 100, false},
        {Step::Read, 0, false},
        {Step::Read, 0, false},
        {Step::Read, 0, true}}},
  };
  for (const PacerCase& c : cases) {
    InputPacer pacer;
    double now = 1000;
    for (size_t i = 0; i < c.Steps.size(); ++i) {
      const Step& s = c.Steps[i];
      switch (s.What) {
        case Step::Read: pacer.NoteRead(); break;
        case Step::Move: pacer.NoteMove(); break;
        case Step::Press: pacer.NoteButtonChange(now, s.Milliseconds); break;
        case Step::Wait: now += s.Milliseconds; break;
      }
      EXPECT_EQ(pacer.ButtonChangeDue(now), s.DueAfter) << c.Name << ", step " << i;
    }
  }
}

TEST(InputPacer, TheHoldEndsItsLengthAfterTheChange) {
  InputPacer pacer;
  pacer.NoteButtonChange(500, 33.5);
  EXPECT_DOUBLE_EQ(pacer.HoldEnd(), 533.5);
  EXPECT_TRUE(pacer.ReadsOwed());
  for (int i = 0; i < 3; ++i) pacer.NoteRead();
  EXPECT_FALSE(pacer.ReadsOwed());
}

TEST(MickeyCounter, MakesOneMickeyAPixelAcrossAndOneAndAQuarterDownKeepingTheRest) {
  struct Motion {
    double Across, Down;
    int MickeysX, MickeysY;
  };
  // Fractions add up; what is left is kept with its sign; the result is cut towards zero.
  const Motion run[] = {{0.5, 0.5, 0, 0},      // 0.5 across, 0.625 down kept
                        {0.5, 0.5, 1, 1},      // 1.0 and 1.25: 0.25 down kept
                        {3, 4, 3, 5},          // 3 and 5.25
                        {-0.75, -0.4, 0, 0},   // -0.75 across, -0.25 down
                        {-0.5, -1, -1, -1},    // -1.25 and -1.5
                        {0.25, 0.2, 0, 0}};    // 0 and -0.25
  MickeyCounter counter;
  for (size_t i = 0; i < std::size(run); ++i) {
    int x = 99, y = 99;
    counter.Add(run[i].Across, run[i].Down, &x, &y);
    EXPECT_EQ(x, run[i].MickeysX) << i;
    EXPECT_EQ(y, run[i].MickeysY) << i;
  }
  // Forgotten, a rest no longer counts.
  counter.Forget();
  int x = 0, y = 0;
  counter.Add(0.75, 0.75, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

}   // namespace
