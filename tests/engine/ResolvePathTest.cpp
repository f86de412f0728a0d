/*
 * Checks that ResolvePath turns each directory type of a TDirInf into a folder joined with the
 * name, and that ResolveNamedFile also puts a name that is still relative under the engine folder.
 * All requests share the same folders, so each expected path shows which folder a type picks.
 */
#include "engine/ResolvePath.h"
#include "support/Utf8.h"

#include <gtest/gtest.h>

namespace {

TDirInf Request(int dirType, const char *file = "f.bmp")
{
    TDirInf r;
    r.BaseDir = U("C:\\scen");
    r.ExeDir = U("C:\\eng");
    r.SettingsPath = U("C:\\s\\sub\\a.lyr1");
    r.FileName = U(file);
    r.DirType = static_cast<std::int8_t>(dirType);
    return r;
}

} // namespace

TEST(ResolvePath, EveryDirType)
{
    struct Case {
        int dirType;
        const char *expected;
    };
    // Type 1 is the settings file's folder and 6 that folder's parent, 4 is the base folder, 2, 3,
    // 5 and 7 lie in the engine folder, and 0, 8 and -1 keep the bare name.
    for (const Case &c : {
             Case{0, "f.bmp"},
             Case{1, "C:\\s\\sub\\f.bmp"},
             Case{2, "C:\\eng\\data\\table\\f.bmp"},
             Case{3, "C:\\eng\\Scheme\\f.bmp"},
             Case{4, "C:\\scen\\f.bmp"},
             Case{5, "C:\\eng\\data\\wave\\f.bmp"},
             Case{6, "C:\\s\\f.bmp"},
             Case{7, "C:\\eng\\f.bmp"},
             Case{8, "f.bmp"},
             Case{-1, "f.bmp"},
         }) {
        EXPECT_EQ(ResolvePath(Request(c.dirType)), U(c.expected)) << c.dirType;
    }
}

TEST(ResolvePath, EdgesOfTheFolders)
{
    TDirInf r = Request(4);
    r.BaseDir.clear();
    EXPECT_EQ(ResolvePath(r), U("\\f.bmp"));

    r = Request(1);
    r.SettingsPath = U("C:\\a.lyr1"); // settings file in a drive root: doubled separator
    EXPECT_EQ(ResolvePath(r), U("C:\\\\f.bmp"));

    r = Request(6);
    r.SettingsPath = U("/home/u/scen/x/a.lyr1");
    // The parent is found across forward slashes, but the name is still joined with a backslash.
    EXPECT_EQ(ResolvePath(r), U("/home/u/scen\\f.bmp"));
}

TEST(ResolvePath, ANameStillRelativeLiesInTheEngineFolder)
{
    EXPECT_EQ(ResolveNamedFile(Request(0, "a\\f.bmp")), U("C:\\eng\\a\\f.bmp"));
    EXPECT_EQ(ResolveNamedFile(Request(-1)), U("C:\\eng\\f.bmp"));
    // Full paths, and what the folders made of the name, stay as they are.
    EXPECT_EQ(ResolveNamedFile(Request(0, "D:\\x\\f.bmp")), U("D:\\x\\f.bmp"));
    EXPECT_EQ(ResolveNamedFile(Request(0, "/x/f.bmp")), U("/x/f.bmp"));
    EXPECT_EQ(ResolveNamedFile(Request(2)), U("C:\\eng\\data\\table\\f.bmp"));
    TDirInf noBase = Request(4);
    noBase.BaseDir.clear();
    // A name beginning with a backslash counts as full, so it is not moved under the engine
    // folder.
    EXPECT_EQ(ResolveNamedFile(noBase), U("\\f.bmp"));
}
