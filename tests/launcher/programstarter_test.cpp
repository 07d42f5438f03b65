#include "programstarter.h"
#include "standin.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Outcome = ProgramStarter::Outcome;

// Two folders searched in order, as the launcher's own folder comes before PATH.
class ProgramStarterTest : public ::testing::Test
{
protected:
    QTemporaryDir first;
    QTemporaryDir second;
    // Declared after both folders because its initialiser reads their paths.
    ProgramStarter starter { QStringList { first.path(), second.path() } };
};

TEST_F(ProgramStarterTest, EarlierFolderWins)
{
    standin::writeProgram(first.path(), "tessary-draw");
    standin::writeProgram(second.path(), "tessary-draw");
    const auto result = starter.start("tessary-draw");
    EXPECT_EQ(result.outcome, Outcome::Started);
    // Both folders hold the name, so the path tells which copy was chosen and the markers below
    // tell which one ran.
    EXPECT_EQ(result.path, QDir(first.path()).filePath("tessary-draw"));
    ASSERT_TRUE(standin::waitUntilRan(first.path(), "tessary-draw"));
    EXPECT_FALSE(QFile::exists(standin::marker(second.path(), "tessary-draw")));
}

TEST_F(ProgramStarterTest, SkipsFileThatIsNotExecutable)
{
    standin::writeNonExecutable(first.path(), "tessary-draw");
    standin::writeProgram(second.path(), "tessary-draw");
    EXPECT_EQ(starter.start("tessary-draw").outcome, Outcome::Started);
    EXPECT_TRUE(standin::waitUntilRan(second.path(), "tessary-draw"));
}

TEST_F(ProgramStarterTest, ProgramThatCannotRunIsAFailureNotAStart)
{
    standin::writeBrokenProgram(first.path(), "tessary-draw");
    const auto result = starter.start("tessary-draw");
    EXPECT_EQ(result.outcome, Outcome::Failed);
    // The path is filled in for a failed start as well, so a caller can say which file was at
    // fault.
    EXPECT_EQ(result.path, QDir(first.path()).filePath("tessary-draw"));
}

TEST_F(ProgramStarterTest, NameWithAFolderPartIsNotLookedUp)
{
    QDir(first.path()).mkpath("sub");
    standin::writeProgram(first.path() + "/sub", "tool");
    // The file exists and is runnable at that relative path inside the first folder, so NotFound
    // comes from the slash in the name and not from a missing file.
    EXPECT_EQ(starter.start("sub/tool").outcome, Outcome::NotFound);
    EXPECT_EQ(starter.start("").outcome, Outcome::NotFound);
}

TEST_F(ProgramStarterTest, StartFirstOfStopsAtTheFirstFound)
{
    standin::writeProgram(second.path(), "beta");
    standin::writeProgram(second.path(), "gamma");
    // alpha is in neither folder and is skipped, beta is started, and gamma must stay idle
    // although it could run. The result's name tells which candidate was taken.
    const auto result = starter.startFirstOf({ "alpha", "beta", "gamma" });
    EXPECT_EQ(result.outcome, Outcome::Started);
    EXPECT_EQ(result.name, "beta");
    EXPECT_TRUE(standin::waitUntilRan(second.path(), "beta"));
    EXPECT_FALSE(QFile::exists(standin::marker(second.path(), "gamma")));
    EXPECT_EQ(starter.startFirstOf({ "alpha", "delta" }).outcome, Outcome::NotFound);
}

// A found tool that fails to start is reported, not passed over for the next one.
TEST_F(ProgramStarterTest, StartFirstOfReportsAFailedStart)
{
    standin::writeBrokenProgram(first.path(), "alpha");
    standin::writeProgram(first.path(), "beta");
    EXPECT_EQ(starter.startFirstOf({ "alpha", "beta" }).outcome, Outcome::Failed);
}

TEST(ProgramStarterDefault, LooksInOwnFolderThenOnPath)
{
    QTemporaryDir onPath;
    const QByteArray savedPath = qgetenv("PATH");
    // Put in front of the old value, so the rest of PATH stays usable while it is changed.
    qputenv("PATH", onPath.path().toUtf8() + ":" + savedPath);
    standin::writeProgram(onPath.path(), "panoriel-test-standin");
    const ProgramStarter starter;
    // Restored before start() is called, so the lookup below succeeds only if the starter took its
    // folders from PATH when it was constructed. Restoring before the first assertion also means
    // that an early return cannot leave PATH changed for later tests.
    qputenv("PATH", savedPath);

    ASSERT_FALSE(starter.folders().isEmpty());
    EXPECT_EQ(starter.folders().first(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(starter.start("panoriel-test-standin").outcome, Outcome::Started);
    EXPECT_TRUE(standin::waitUntilRan(onPath.path(), "panoriel-test-standin"));
}

} // namespace
