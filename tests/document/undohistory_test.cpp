#include "common/test_drawings.h"
#include "document/DrawingFile.h"
#include "document/UndoHistory.h"
#include "document/lmnDraw.h"
#include "document/lmnScene.h"
#include "tools/ShapeFactory.h"
#include "tools/lmnPolygon.h"

#include <gtest/gtest.h>

#include <functional>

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

// The drawing every mutation case starts from: a box, a polyline, and a group of two boxes.
std::shared_ptr<lmnScene> mixedScene()
{
    using testdrawings::boxText;
    return testdrawings::sceneOf({ boxText(10, 10, 60, 40),
        "Polyline( IsClosed(False)Polyline( TypeDraw(0) NumPoints(3) X(1) Y(2) P(6) X(30) Y(4) "
        "P(2) X(9) Y(40) P(2)))",
        "Scene(\r\n  " + boxText(100, 100, 150, 140, 255) + "\r\n  " + boxText(200, 100, 250, 140)
            + "\r\n  )" });
}

lmnObject &topObject(lmnScene &scene, size_t i)
{
    return *scene.SceneObjects().at(i);
}
lmnDraw &pathOf(lmnScene &scene, size_t i)
{
    return *topObject(scene, i).pathObject();
}
ShapeObject &shapeOf(lmnScene &scene, size_t i)
{
    return dynamic_cast<ShapeObject &>(topObject(scene, i));
}
lmnScene &group(lmnScene &scene)
{
    return dynamic_cast<lmnScene &>(topObject(scene, 2));
}

// Every way an object of the drawing can be changed from outside: whatever the history does to
// avoid writing unchanged objects again, each change must reach the snapshot, and undo and redo
// must give back both texts exactly.
TEST(UndoHistory, EveryKindOfEditReachesTheSnapshot)
{
    struct Edit
    {
        const char *name;
        std::function<void(lmnScene &)> apply;
        // Whether the changed text reads back as itself (a wrapper of another kind than its path
        // does not), so that undo and redo can be held to it.
        bool readsBack = true;
    };
    auto box = [](lmnScene &s) -> lmnObject & { return topObject(s, 0); };
    Matrix3 shift;
    shift.m31 = 7;
    shift.m32 = -3;
    const std::vector<Edit> edits = {
        { "DrawWidth", [&](lmnScene &s) { box(s).setDrawWidth(3); } },
        { "DrawStyle", [&](lmnScene &s) { box(s).setDrawStyle(2); } },
        { "ForeColor", [&](lmnScene &s) { box(s).setForeColor(255); } },
        { "FillColor", [&](lmnScene &s) { box(s).setFillColor(0x123456); } },
        { "FillColor2", [&](lmnScene &s) { box(s).setFillColor2(77); } },
        { "FillMode", [&](lmnScene &s) { box(s).setFillMode(2); } },
        { "Pattern", [&](lmnScene &s) { box(s).setPattern("dots"); } },
        { "Gradient", [&](lmnScene &s) { box(s).setGradient(2); } },
        { "FillStyle", [&](lmnScene &s) { box(s).setFillStyle(0); } },
        { "TypeDraw", [&](lmnScene &s) { box(s).setTypeDraw(TypeDraw::Ellipse); } },
        { "TextDraw", [&](lmnScene &s) { box(s).setTextDraw("hello"); } },
        { "AlingText", [&](lmnScene &s) { box(s).setAlingText(1); } },
        { "TypeFill", [&](lmnScene &s) { box(s).setTypeFill(1); } },
        { "Shade", [&](lmnScene &s) { box(s).setShade(true); } },
        { "ObjLock", [&](lmnScene &s) { box(s).setObjLock(true); } },
        { "Blend", [&](lmnScene &s) { box(s).setBlend(50); } },
        { "Angle", [&](lmnScene &s) { box(s).setAngle(12.5f); } },
        { "Bold", [&](lmnScene &s) { box(s).setBold(true); } },
        { "Charset", [&](lmnScene &s) { box(s).setCharset(2); } },
        { "Italic", [&](lmnScene &s) { box(s).setItalic(true); } },
        { "Name", [&](lmnScene &s) { box(s).setName("Serif"); } },
        { "Size", [&](lmnScene &s) { box(s).setSize(9); } },
        { "Strikethrough", [&](lmnScene &s) { box(s).setStrikethrough(true); } },
        { "Underline", [&](lmnScene &s) { box(s).setUnderline(true); } },
        { "Weight", [&](lmnScene &s) { box(s).setWeight(700); } },
        { "NewPoint", [&](lmnScene &s) { moveFirstPointOf(box(s), 5); } },
        { "AddTransformation", [&](lmnScene &s) { box(s).AddTransformation(shift); } },
        { "setSerialization",
            [&](lmnScene &s) {
                box(s).setSerialization(topObject(*sceneOfBoxes(3), 2).Serialization());
            } },
        { "path setX", [&](lmnScene &s) { pathOf(s, 0).setX(2, 99); } },
        { "path setY", [&](lmnScene &s) { pathOf(s, 0).setY(3, 99); } },
        { "path setTypePoint", [&](lmnScene &s) { pathOf(s, 0).setTypePoint(2, 3); } },
        { "path setNumPoints", [&](lmnScene &s) { pathOf(s, 0).setNumPoints(2); } },
        { "path setPoints",
            [&](lmnScene &s) {
                pathOf(s, 1).setPoints({ { 1, 1 }, { 5, 5 } }, { 6, 2 });
            } },
        { "path setMatrix", [&](lmnScene &s) { pathOf(s, 0).setMatrix(shift); } },
        { "path IsClosed", [&](lmnScene &s) { pathOf(s, 0).IsClosed = vb::False; } },
        { "path setProperties", [&](lmnScene &s) { pathOf(s, 0).setProperties({}); } },
        { "shape IsBox", [&](lmnScene &s) { shapeOf(s, 0).IsBox = vb::False; } },
        { "polyline IsClosed",
            [&](lmnScene &s) { dynamic_cast<lmnPolygon &>(topObject(s, 1)).IsClosed = vb::True; } },
        { "polyline kind",
            [&](lmnScene &s) { shapeOf(s, 1).m_Pending.TypeDraw = TypeDraw::FreePolygon; }, false },
        { "shape setPath",
            [&](lmnScene &s) {
                const lmnDraw &path = pathOf(s, 0);
                auto other = std::make_shared<lmnDraw>();
                other->setProperties(path.properties());
                std::vector<PathPoint> points = path.points();
                points[0].x += 1;
                other->setPoints(points, path.pointTypes());
                shapeOf(s, 0).setPath(other);
            } },
        { "group child moved", [&](lmnScene &s) { moveFirstPointOf(topObject(group(s), 1), 4); } },
        { "group child recoloured", [&](lmnScene &s) { topObject(group(s), 0).setForeColor(9); } },
        { "group child removed",
            [&](lmnScene &s) { group(s).SceneObjects().erase(group(s).SceneObjects().begin()); } },
        { "group children swapped",
            [&](lmnScene &s) {
                std::swap(group(s).SceneObjects()[0], group(s).SceneObjects()[1]);
            } },
        { "object removed",
            [&](lmnScene &s) { s.SceneObjects().erase(s.SceneObjects().begin() + 1); } },
        { "objects restacked", [&](lmnScene &s) { s.MoveToFront({ s.SceneObjects()[0] }); } },
        { "object added", [&](lmnScene &s) { testdrawings::addBox(s, 5, 5, 9, 9); } },
        { "object replaced in place",
            [&](lmnScene &s) { s.SceneObjects()[0] = sceneOfBoxes(1)->SceneObjects()[0]; } },
    };
    for (const Edit &edit : edits) {
        auto scene = mixedScene();
        UndoHistory history(&tools::CreateObjectForKeyword);
        history.push(*scene);
        const std::string before = scene->Serialization();
        edit.apply(*scene);
        const std::string after = scene->Serialization();
        ASSERT_NE(after, before) << edit.name << " changes nothing: the case tests nothing";
        history.push(*scene);
        EXPECT_EQ(history.snapshotText(2), after) << edit.name;
        if (!edit.readsBack)
            continue;
        auto undone = history.undo();
        ASSERT_TRUE(undone) << edit.name;
        EXPECT_EQ(undone->Serialization(), before) << edit.name;
        auto redone = history.redo();
        ASSERT_TRUE(redone) << edit.name;
        EXPECT_EQ(redone->Serialization(), after) << edit.name;
        // The same edit once more on the restored drawing, which holds objects taken over.
        edit.apply(*redone);
        history.push(*redone);
        EXPECT_EQ(history.snapshotText(3), redone->Serialization()) << edit.name << ", twice";
    }
}

// Undo keeps the objects whose text the target snapshot shares with the page and reads only the
// others; an object edited since the last push is read again from the snapshot, not kept.
TEST(UndoHistory, UndoKeepsUnchangedObjectsAndReadsTheRest)
{
    auto scene = sceneOfBoxes(6);
    UndoHistory history(&tools::CreateObjectForKeyword);
    history.push(*scene);
    const std::string first = scene->Serialization();
    const ObjectList original = scene->SceneObjects();
    moveFirstPointOf(*original[2], 9);
    history.push(*scene);
    // Changed after the last snapshot, as a drag does before it ends.
    moveFirstPointOf(*original[4], 3);
    original[0]->setSelected(true);

    auto undone = history.undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->Serialization(), first);
    const ObjectList &now = undone->SceneObjects();
    ASSERT_EQ(now.size(), original.size());
    for (size_t i = 0; i < now.size(); ++i)
        EXPECT_EQ(now[i] == original[i], i != 2 && i != 4) << "object " << i;
    EXPECT_FALSE(now[0]->Selected()) << "a restored drawing has nothing selected, as one read";

    auto redone = history.redo();
    ASSERT_TRUE(redone);
    EXPECT_EQ(redone->SceneObjects()[0], original[0]);
    EXPECT_NE(redone->SceneObjects()[2], now[2]);
    EXPECT_EQ(redone->Serialization(), history.snapshotText(2));
}

// Enough changed objects that their texts are read in parts on several threads: every object
// lands where it was, in order, and the unchanged ones between them are kept.
TEST(UndoHistory, UndoAfterChangingManyObjectsReadsThemBackInOrder)
{
    auto scene = sceneOfBoxes(3001);
    UndoHistory history(&tools::CreateObjectForKeyword);
    history.push(*scene);
    const std::string first = scene->Serialization();
    const ObjectList original = scene->SceneObjects();
    for (size_t i = 0; i < original.size(); i += 2)
        moveFirstPointOf(*original[i], 5);
    history.push(*scene);

    auto undone = history.undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->Serialization(), first);
    const ObjectList &now = undone->SceneObjects();
    ASSERT_EQ(now.size(), original.size());
    for (size_t i = 0; i < now.size(); ++i)
        ASSERT_EQ(now[i] == original[i], i % 2 == 1) << "object " << i;
}

// A drawing opened is not written again for its first snapshot: each object's own item of the
// file's text stands for it, however the file spaced it, and reads back as that object when
// an Undo needs it (in parts, on several threads, for a large drawing).
TEST(UndoHistory, ADrawingJustReadIsItsOwnFirstSnapshot)
{
    std::vector<std::string> items;
    for (int i = 0; i < 1200; ++i) {
        std::string box = testdrawings::boxText(i % 300, i % 200, i % 300 + 30, i % 200 + 20, i);
        if (i % 3 == 0) // spaced as no writer of ours spaces it
            box.replace(box.find("X("), 2, "X(  ");
        if (i % 100 == 50)
            items.push_back(
                "Scene( " + box + "\r\n    " + testdrawings::boxText(1, 2, 3, 4) + " )");
        else if (i % 7 == 3)
            items.push_back(testdrawings::textObjectText("a (b) c", 5, 5, 90, 30));
        else if (i == 600)
            items.push_back("Gizmo( A(1) )"); // no object of ours: left out
        else
            items.push_back(box);
    }
    const std::string file = testdrawings::drawingText(640, 480, 16777215, items);
    ASSERT_GT(file.size(), size_t(256) << 10) << "large enough to be read in two parts";
    const auto parsed = DrawingFile::ParseDrawing(file, &tools::CreateObjectForKeyword, true);
    const std::shared_ptr<lmnScene> scene = parsed.scene;
    ASSERT_EQ(scene->SceneObjects().size(), items.size() - 1);
    ASSERT_EQ(parsed.objectTexts.size(), scene->SceneObjects().size());
    const std::string asRead = scene->Serialization();

    UndoHistory history(&tools::CreateObjectForKeyword);
    history.push(*scene, { parsed.text, parsed.objectTexts });
    const std::string first = history.snapshotText(1);
    EXPECT_NE(first.find("X(  "), std::string::npos) << "the file's own items";
    EXPECT_EQ(
        DrawingFile::SceneFromSnapshot(first, &tools::CreateObjectForKeyword)->Serialization(),
        asRead);

    const size_t held = history.memoryUsed();
    for (const ObjectPtr &object : scene->SceneObjects())
        if (!dynamic_cast<lmnScene *>(object.get()) && !object->ReadPoint().x.empty())
            moveFirstPointOf(*object, 4);
    history.push(*scene);
    // What each moved object's text became is kept as an edit of its item of the file.
    EXPECT_LT(history.memoryUsed() - held, file.size() * 3 / 4);
    const std::string moved = scene->Serialization();
    auto undone = history.undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->Serialization(), asRead);
    auto redone = history.redo();
    ASSERT_TRUE(redone);
    EXPECT_EQ(redone->Serialization(), moved);

    // Items that do not stand for the scene's objects one for one are not taken: the scene is
    // written as any push writes it.
    UndoHistory other(&tools::CreateObjectForKeyword);
    other.push(
        *undone, { parsed.text, { parsed.objectTexts.begin(), parsed.objectTexts.end() - 1 } });
    EXPECT_EQ(other.snapshotText(1), asRead);
}

// An Undo reads each text as a file's scene would read it: a control character in a text
// (a tab typed into a label) comes back as the space a saved drawing would read back.
TEST(UndoHistory, UndoReadsATextAsTheDrawingFileWould)
{
    auto scene = DrawingFile::SceneFromSnapshot("Scene(\r\n  "
            + testdrawings::textObjectText("a b", 10, 10, 90, 40) + "\r\n  "
            + testdrawings::boxText(1, 2, 30, 40) + "\r\n  )",
        &tools::CreateObjectForKeyword);
    scene->SceneObjects()[0]->setTextDraw("tab\there");
    UndoHistory history(&tools::CreateObjectForKeyword);
    history.push(*scene);
    const std::string asSaved
        = DrawingFile::SceneFromSnapshot(scene->Serialization(), &tools::CreateObjectForKeyword)
              ->Serialization();
    scene->SceneObjects()[0]->setTextDraw("other");
    moveFirstPointOf(*scene->SceneObjects()[1], 3);
    history.push(*scene);
    auto undone = history.undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->SceneObjects()[0]->TextDraw(), "tab here");
    EXPECT_EQ(undone->Serialization(), asSaved);
}

// Moving every object again and again keeps, each time, what changed in each object's text,
// not the drawing's text again; every step still undoes and redoes to exactly what it was.
TEST(UndoHistory, ChangesToEveryObjectKeepOnlyWhatChanged)
{
    auto scene = sceneOfBoxes(2000);
    UndoHistory history(&tools::CreateObjectForKeyword);
    history.push(*scene);
    const size_t first = history.memoryUsed();
    std::vector<std::string> texts { scene->Serialization() };
    for (int step = 1; step <= 9; ++step) { // edits of edits stack only so deep
        for (const ObjectPtr &object : scene->SceneObjects())
            moveFirstPointOf(*object, step);
        if (step == 3)
            scene->SceneObjects()[5]->setFillColor(0x123456);
        if (step == 6)
            scene->SceneObjects()[7]->setTextDraw(std::string(500, 'x'));
        history.push(*scene);
        texts.push_back(scene->Serialization());
        ASSERT_EQ(history.snapshotText(history.position()), texts.back()) << "step " << step;
    }
    // Written whole, the ten snapshots would hold ten times the first.
    EXPECT_LT(history.memoryUsed(), 6 * first);
    for (int back = 8; back >= 0; --back) {
        auto restored = history.undo();
        ASSERT_TRUE(restored);
        ASSERT_EQ(restored->Serialization(), texts[size_t(back)]) << "undo to " << back;
        scene = restored;
    }
    for (int forward = 1; forward <= 9; ++forward) {
        auto restored = history.redo();
        ASSERT_TRUE(restored);
        ASSERT_EQ(restored->Serialization(), texts[size_t(forward)]) << "redo to " << forward;
    }
}

} // namespace
