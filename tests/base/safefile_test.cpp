#include "base/SafeFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A program that must end at once removes what it was writing: the temporary files of the
// files still open go (where the file system names them), the older file stays, and a file
// already committed is kept.
TEST(SafeFile, DroppingUnfinishedFilesLeavesOnlyWhatWasThere)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.txt"), old = dir.filePath("old.txt");
    QString error;
    ASSERT_TRUE(safefile::write(kept, "kept", &error)) << error.toStdString();
    ASSERT_TRUE(safefile::write(old, "old", &error)) << error.toStdString();
    safefile::File first(old), second(dir.filePath("new.txt"));
    ASSERT_TRUE(safefile::open(first, &error));
    ASSERT_TRUE(safefile::open(second, &error));
    first.write("half");
    safefile::dropUnfinished();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({ "kept.txt", "old.txt" }));
    QFile read(old);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), "old");
}
