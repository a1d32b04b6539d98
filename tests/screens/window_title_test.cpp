// The window's title as the program words it: the file, a mark for unsaved edits.
#include <gtest/gtest.h>

#include "screens/file_state.h"

namespace {

TEST(WindowTitle, NamesTheFileAndMarksUnsavedEdits) {
  struct Case {
    const char* File;
    bool Unsaved;
    const char* Title;
  };
  const Case cases[] = {
      {"", false, "grfedit"},
      {"HEROES.GRF", false, "HEROES.GRF \u2014 grfedit"},
      {"HEROES.GRF", true, "*HEROES.GRF \u2014 grfedit"},
      {"", true, "*grfedit"},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowTitle(c.File, c.Unsaved), c.Title) << c.File << c.Unsaved;
}

}   // namespace
