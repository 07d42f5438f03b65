/*
 * Runs seedSymbolFonts on the fonts folder of the data root in four starting states: missing,
 * empty, already holding a file, and blocked by a plain file at the same path. The fixture clears
 * that path before and after each test, so a test builds only the state it needs. The returned
 * count is then held against what is really on disk, and the first test also opens each link with
 * CFontPreview to learn the family behind it.
 */
#include "text/CFontPreview.h"
#include "text/SymbolFonts.h"

#include "base/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <gtest/gtest.h>

namespace {

// The data root's fonts folder, gone before each test.
class SymbolFontsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = ProgramFolder::subFolder(QStringLiteral("fonts"));
        QDir(folder).removeRecursively();
        // removeRecursively leaves a plain file alone, so the one that
        // IsHarmlessWhenTheFolderCannotBeMade puts at this path needs its own call.
        QFile::remove(folder);
    }
    void TearDown() override
    {
        QDir(folder).removeRecursively();
        QFile::remove(folder);
    }

    QStringList entries() const
    {
        // QDir::System makes dangling links show up too; without it they would be missing from the
        // count instead of failing the checks on each link.
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    }

    QString folder;
};

bool isSymbolFamily(const QString &family)
{
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol);
}

} // namespace

// Every link leads to a TrueType or OpenType file of a symbol family; the symbol fonts of the
// Debian packages the program depends on are among them and text fonts are not.
TEST_F(SymbolFontsTest, FillsAMissingFolderWithLinksToSymbolFonts)
{
    const int linked = seedSymbolFonts(folder);
    ASSERT_TRUE(QFileInfo(folder).isDir());
    const QStringList names = entries();
    EXPECT_EQ(linked, names.size());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QFileInfo link(folder + QLatin1Char('/') + name);
        EXPECT_TRUE(link.isSymLink());
        // isFile follows the link, so a link to a folder or to nothing fails here even though
        // isSymLink accepts it.
        EXPECT_TRUE(link.isFile());
        const QString suffix = link.suffix().toLower();
        EXPECT_TRUE(suffix == QLatin1String("ttf") || suffix == QLatin1String("otf"));
        CFontPreview reader;
        reader.setFontFile(link.filePath());
        EXPECT_TRUE(reader.Installed());
        EXPECT_TRUE(isSymbolFamily(reader.FaceName()));
    }
    for (const char *expected : { "/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf",
             "/usr/share/fonts/opentype/urw-base35/D050000L.otf",
             "/usr/share/fonts/truetype/libreoffice/opens___.ttf" }) {
        const QFileInfo installed(QString::fromLatin1(expected));
        // A machine without the package skips its font, so the test passes there too.
        if (installed.exists()) {
            EXPECT_TRUE(names.contains(installed.fileName())) << expected;
        }
    }
    EXPECT_FALSE(names.contains(QStringLiteral("DejaVuSans.ttf")));
    EXPECT_FALSE(names.contains(QStringLiteral("Symbola_hint.ttf")));
}

TEST_F(SymbolFontsTest, FillsAnEmptyFolder)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    const int linked = seedSymbolFonts(folder);
    EXPECT_EQ(linked, entries().size());
}

TEST_F(SymbolFontsTest, LeavesAFolderWithContentAlone)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile mine(folder + QStringLiteral("/mine.txt"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.close();
    EXPECT_EQ(seedSymbolFonts(folder), 0);
    EXPECT_EQ(entries(), QStringList { QStringLiteral("mine.txt") });
}

// A file where the folder should be: nothing is made and the file stays.
TEST_F(SymbolFontsTest, IsHarmlessWhenTheFolderCannotBeMade)
{
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("x");
    blocker.close();
    EXPECT_EQ(seedSymbolFonts(folder), 0);
    EXPECT_TRUE(QFileInfo(folder).isFile());
    // Still the single byte written above, so the file was neither emptied nor replaced.
    EXPECT_EQ(QFileInfo(folder).size(), 1);
}
