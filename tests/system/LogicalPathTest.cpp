/*
 * Tests TLogicalPath's splitting of paths as text, in Windows forms (drive letters, UNC shares)
 * and POSIX forms: the folder part, RaiseDir's climb toward the root, and the name, extension and
 * drive.
 */
#include "system/LogicalPath.h"
#include "support/Utf8.h"

#include <gtest/gtest.h>

TEST(LogicalPath, ExtractFileDir)
{
    struct Case {
        const char *path;
        const char *dir;
    };
    // A root keeps its separator, a drive without a separator gives the drive itself, a doubled
    // separator stays with the folder part, and a UNC path stops at its share.
    for (const Case &c : {
             Case{"C:\\a\\b", "C:\\a"},
             Case{"C:\\a", "C:\\"},
             Case{"C:\\", "C:\\"},
             Case{"name", ""},
             Case{"", ""},
             Case{"C:name", "C:"},
             Case{"a\\\\b", "a\\\\"},
             Case{"\\\\srv\\share\\x", "\\\\srv\\share"},
             Case{"/home/a", "/home"},
             Case{"/a", "/"},
             Case{"/", "/"},
             Case{"/home/a:b", "/home"},       // a colon is a name character on POSIX
             Case{"/x/y\\z", "/x/y"},          // mixed separators
             Case{"\xe3\x82\xbd\\a", "\xe3\x82\xbd"},
         }) {
        EXPECT_EQ(TLogicalPath::ExtractFileDir(U(c.path)), U(c.dir)) << c.path;
    }
}

TEST(LogicalPath, RaiseDirStopsAtTheRoot)
{
    struct Case {
        const char *dir;
        int levels;
        const char *expected;
    };
    // Each level removes one folder, stopping at the root; zero or negative levels return the
    // input, and a relative path runs out to an empty string.
    for (const Case &c : {
             Case{"C:\\s\\x", 1, "C:\\s"},
             Case{"C:\\s\\x", 2, "C:\\"},
             Case{"C:\\s\\x", 3, "C:\\"},
             Case{"C:\\s\\x", 0, "C:\\s\\x"},
             Case{"C:\\s\\x", -2, "C:\\s\\x"},
             Case{"/home/u/s", 2, "/home"},
             Case{"/home/u/s", 9, "/"},
             Case{"rel\\dir", 5, ""},
             Case{"C:\\s", 2147483647, "C:\\"}, // bounded whatever the count
         }) {
        EXPECT_EQ(TLogicalPath::RaiseDir(U(c.dir), c.levels), U(c.expected)) << c.dir << " " << c.levels;
    }
}

TEST(LogicalPath, NameDriveAndExtension)
{
    EXPECT_EQ(TLogicalPath::ExtractFileName(U("C:\\a\\b.BMP")), U("b.BMP"));
    EXPECT_EQ(TLogicalPath::ExtractFileExt(U("C:\\a\\b.BMP")), U(".BMP"));
    // A dot in a folder's name gives the file no extension.
    EXPECT_EQ(TLogicalPath::ExtractFileExt(U("C:\\a.d\\b")), U(""));
    EXPECT_EQ(TLogicalPath::ExtractFileDrive(U("C:\\a")), U("C:"));
    EXPECT_EQ(TLogicalPath::ExtractFileDrive(U("\\\\srv\\share\\a")), U("\\\\srv\\share"));
    EXPECT_EQ(TLogicalPath::ExtractFileDrive(U("/home/a")), U(""));
}
