// The catalogue where only POSIX systems can show it: a pipe under a sprite file's
// name, a read-only file (permission bits), and names that differ in letter case
// alone, which are two files here.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "sprites/catalogue.h"
#include "sprites/catalogue_fixture.h"
#include "support/file_helpers.h"
#include "support/plain_permissions.h"

namespace {

// A pipe is never opened (it would block the scan): it takes none of the 12 places.
TEST_F(CatalogueTest, APipeIsNoCandidate) {
  ASSERT_EQ(::mkfifo("0PIPE.GRF", 0666), 0);
  WriteBytes("A.GRF", GoodFile());
  ScanSpriteFiles();
  EXPECT_EQ(Listed(), std::vector<std::string>{"A"});
}

TEST_F(CatalogueTest, ReadOnlyFileIsListed) {
  WriteBytes("A.GRF", GoodFile());
  WriteBytes("RO.GRF", GoodFile());
  ASSERT_EQ(::chmod("RO.GRF", 0444), 0);
  PlainPermissions plain;
  if (!PlainPermissions::RefusesWriting("RO.GRF")) GTEST_SKIP() << "RO.GRF stays writable here";
  ScanSpriteFiles();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"A", "RO"}));
  EXPECT_TRUE(UnlistedFiles.empty());
}

// Of names that differ only in letter case (two files here), the first in name
// order is listed and the others are named as unlisted.
TEST_F(CatalogueTest, OfNamesDifferingInLetterCaseOnlyTheFirstIsListed) {
  for (const char* name : {"tiles.grf", "Ramp.Grf", "BASE.grf", "base.GRF", "Base.gRf", "ZED.GRF"})
    WriteBytes(name, GoodFile());
  ScanSpriteFiles();
  // Byte order: capitals before small letters.
  ExpectEachFileKeepsItsName();
  EXPECT_EQ(UnlistedFiles,
            (std::vector<std::string>{"Base.gRf: its name differs from another sprite file's only in letter case",
                                      "base.GRF: its name differs from another sprite file's only in letter case"}));
}

}   // namespace
