#include "common/test_drawings.h"
#include "document/DrawingFile.h"
#include "document/UndoHistory.h"
#include "document/lmnScene.h"
#include "tools/ShapeFactory.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<lmnScene> sceneOfBoxes(int count)
{
    std::string text = "Scene(";
    for (int i = 0; i < count; ++i)
        text += "\r\n  " + testdrawings::boxText(i, i, i + 20, i + 10, i);
    text += "\r\n  )";
    return DrawingFile::SceneFromSnapshot(text, &tools::CreateObjectForKeyword);
}

void moveFirstPointOf(lmnObject &object, int dx)
{
    PointList points = object.ReadPoint();
    points.x[0] += float(dx);
    object.NewPoint(points);
}

TEST(UndoHistory, SnapshotsAreTheScenesTextAndRestoreItExactly)
{
    auto scene = sceneOfBoxes(5);
    UndoHistory history(&tools::CreateObjectForKeyword);
    std::vector<std::string> texts;
    for (int step = 0; step < 4; ++step) {
        if (step > 0)
            moveFirstPointOf(*scene->SceneObjects()[size_t(step)], 7);
        if (step == 3)
            scene->SceneObjects().erase(scene->SceneObjects().begin());
        history.push(*scene);
        texts.push_back(scene->Serialization());
        EXPECT_EQ(history.snapshotText(history.position()), texts.back());
    }
    for (int back = 2; back >= 0; --back) {
        auto restored = history.undo();
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->Serialization(), texts[size_t(back)]) << "undo to " << back;
        scene = restored;
    }
    EXPECT_FALSE(history.undo()) << "nothing before the first snapshot";
    auto again = history.redo();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Serialization(), texts[1]);
}

TEST(UndoHistory, KeepsAtMost500SnapshotsDroppingFiftyAtOnce)
{
    auto scene = sceneOfBoxes(1);
    UndoHistory history(&tools::CreateObjectForKeyword);
    for (int i = 1; i <= 500; ++i) {
        moveFirstPointOf(*scene->SceneObjects()[0], 1);
        history.push(*scene);
    }
    EXPECT_EQ(history.count(), 500);
    const std::string oldest = history.snapshotText(51);
    moveFirstPointOf(*scene->SceneObjects()[0], 1);
    history.push(*scene);
    EXPECT_EQ(history.count(), 451);
    EXPECT_EQ(history.position(), 451);
    EXPECT_EQ(history.snapshotText(1), oldest);
    int steps = 0;
    while (history.undo())
        ++steps;
    EXPECT_EQ(steps, 450);
}

TEST(UndoHistory, ANewChangeAfterUndoDropsTheRedoStates)
{
    auto scene = sceneOfBoxes(2);
    UndoHistory history(&tools::CreateObjectForKeyword);
    history.push(*scene);
    moveFirstPointOf(*scene->SceneObjects()[0], 3);
    history.push(*scene);
    scene = history.undo();
    EXPECT_TRUE(history.canRedo());
    moveFirstPointOf(*scene->SceneObjects()[1], 3);
    history.push(*scene);
    EXPECT_EQ(history.count(), 2);
    EXPECT_FALSE(history.redo());
}

// Moving one object of a large drawing must not copy the drawing into the history; this holds
// after an undo too, when the scene's objects are new ones read back from the snapshot.
TEST(UndoHistory, ASnapshotAfterMovingOneObjectCostsThatObjectNotTheDrawing)
{
    auto scene = sceneOfBoxes(3000);
    const size_t drawingBytes = scene->Serialization().size();
    ASSERT_GT(drawingBytes, 1'000'000u);
    UndoHistory history(&tools::CreateObjectForKeyword);
    history.push(*scene);
    const size_t first = history.memoryUsed();
    moveFirstPointOf(*scene->SceneObjects()[1500], 5);
    history.push(*scene);
    EXPECT_LT(history.memoryUsed() - first, 8'000u);

    scene = history.undo();
    moveFirstPointOf(*scene->SceneObjects()[10], 5);
    history.push(*scene);
    // Two snapshots, the second sharing all but one object with the first.
    EXPECT_LT(history.memoryUsed(), first + 8'000u);
    EXPECT_EQ(history.snapshotText(history.position()), scene->Serialization());
}

} // namespace
