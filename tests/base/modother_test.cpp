/*
 * Checks how a path is cut into root, folder, file name, base name and extension, with one named
 * row for each shape of path. Backslash and slash paths are both covered, and the parts are
 * compared as text, without touching a disk.
 */
#include "base/ModOther.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    const char *name;
    const char *path;
    const char *root, *folder, *fileName, *baseName, *extension;
};

class SplitPathTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitPathTest, GivesEveryPart)
{
    const SplitCase &c = GetParam();
    const ModOther::PathParts parts = ModOther::SplitPath(c.path);
    EXPECT_EQ(parts.root, c.root);
    EXPECT_EQ(parts.folder, c.folder);
    EXPECT_EQ(parts.fileName, c.fileName);
    EXPECT_EQ(parts.baseName, c.baseName);
    EXPECT_EQ(parts.extension, c.extension);
}

// The folder is given without its closing separator, and the extension starts after the last dot
// of the file name, so "page.tar.gz" gives "page.tar" and "gz". A drive root is "C:" when folders
// follow, but keeps its backslash when the file lies directly in it. For a server path the root is
// the server alone, and the share belongs to the folder.
INSTANTIATE_TEST_SUITE_P(ModOther, SplitPathTest,
    ::testing::Values(SplitCase { "DriveFolderAndFile", R"(C:\Draw\Export\page.png)",
                          "C:", R"(C:\Draw\Export)", "page.png", "page", "png" },
        SplitCase {
            "FileInDriveRoot", R"(C:\page.png)", R"(C:\)", "C:", "page.png", "page", "png" },
        // The folder is the text before the colon, so it has no root.
        SplitCase { "DriveAndRelativeName", "C:page.bmp", "", "C", "page.bmp", "page", "bmp" },
        SplitCase { "BareName", "page.tar.gz", "", "", "page.tar.gz", "page.tar", "gz" },
        SplitCase {
            "NoExtension", R"(C:\Draw\README)", "C:", R"(C:\Draw)", "README", "README", "" },
        SplitCase { "ServerShare", R"(\\server\share\dir\page.gif)", R"(\\server)",
            R"(\\server\share\dir)", "page.gif", "page", "gif" },
        SplitCase { "ServerOnly", R"(\\server)", R"(\\server)", "", "", "", "" },
        SplitCase { "DotInFolderOnly", "/home/u/a.b/page", "", "/home/u/a.b", "page", "page", "" },
        SplitCase { "PlatformPath", "/home/u/Export/draw.vemo", "", "/home/u/Export", "draw.vemo",
            "draw", "vemo" },
        SplitCase { "FileInFilesystemRoot", "/page.png", "", "", "page.png", "page", "png" },
        SplitCase { "Empty", "", "", "", "", "", "" }),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
