// Pattern files as drawing finds and reads them: names resolved inside the Pattern folder of
// the current data root, and files kept between repaints but read again once changed on disk.
#include "base/ProgramFolder.h"
#include "common/test_env.h"
#include "render/Picture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(PatternFile, NamesResolveInsideThePatternFolderOfTheCurrentDataRoot)
{
    const struct
    {
        const char *name;
        const char *file; // empty: no file
    } cases[] = {
        { "Bricks.bmp", "Bricks.bmp" },
        { "..\\..\\etc\\passwd", "passwd" },
        { "/etc/passwd", "passwd" },
        { "a/b/../Dots.bmp", "Dots.bmp" },
        { "..", "" },
        { "", "" },
    };
    const QByteArray saved = qgetenv("TESSARY_HOME");
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    for (const QString &home : { QString::fromLocal8Bit(saved), other.path() }) {
        qputenv("TESSARY_HOME", home.toLocal8Bit());
        const QString folder = QDir(home).absolutePath() + "/Pattern/";
        for (const auto &c : cases) {
            const QString expected = *c.file ? folder + c.file : QString();
            // The second answer comes from the names already resolved.
            for (int ask = 0; ask < 2; ++ask)
                EXPECT_EQ(ProgramFolder::patternFile(c.name), expected)
                    << c.name << " under " << home.toStdString() << ", ask " << ask;
        }
    }
    qputenv("TESSARY_HOME", saved);
}

TEST(PatternFile, AFileChangedOnDiskIsReadAgainWhenLookedAt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Tile.bmp");
    auto write = [&path](QRgb colour, int secondsLater) {
        ASSERT_TRUE(testenv::writeDatedPicture(path, QSize(8, 8), colour, secondsLater));
    };
    write(qRgb(255, 0, 0), 0);
    EXPECT_EQ(lmnStuff::LoadBitmapFile(path, 8, 8).pixel(3, 3), qRgb(255, 0, 0));

    write(qRgb(0, 0, 255), 10);
    lmnStuff::RecheckBitmapFiles();
    EXPECT_EQ(lmnStuff::LoadBitmapFile(path, 8, 8).pixel(3, 3), qRgb(0, 0, 255));

    ASSERT_TRUE(QFile::remove(path));
    lmnStuff::RecheckBitmapFiles();
    EXPECT_TRUE(lmnStuff::LoadBitmapFile(path, 8, 8).isNull());
}

} // namespace
