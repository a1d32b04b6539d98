// The reason under "SAVE FAILED": a word for every failure the save can name, the
// error number only where it cannot, and always within the box.
#include "screens/save_failure_box.h"

#include <gtest/gtest.h>

namespace {

TEST(SaveFailureBox, EveryKnownFailureHasAReasonThatFitsTheBox) {
  struct Case {
    SaveFailure Failure;
    int Code;
    const char* Reason;
  } cases[] = {
      {SaveFailure::DiskFull, 101, "DISK FULL"},    {SaveFailure::AccessDenied, 5, "NO ACCESS"},
      {SaveFailure::NoFileName, 0, "NO FILE NAME"}, {SaveFailure::FolderGone, 2, "FOLDER GONE"},
      {SaveFailure::Other, 4, "ERROR 4"},           {SaveFailure::Other, 255, "ERROR 255"},
      {SaveFailure::NotFlushed, 0, "POWER CUT RISK"},
  };
  for (const Case& c : cases) {
    SaveResult result;
    result.Failure = c.Failure;
    result.Code = c.Code;
    const std::string reason = SaveFailureReason(result);
    EXPECT_EQ(reason, c.Reason);
    // The box is 121 pixels wide with a frame: 14 characters of 8 pixels fit inside.
    EXPECT_LE(reason.size() * 8, 119u) << reason;
  }
}

}   // namespace
