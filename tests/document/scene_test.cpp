#include "base/ConversionError.h"
#include "common/test_drawings.h"
#include "document/DrawingFile.h"
#include "document/lmnScene.h"
#include "tools/ShapeFactory.h"
#include "tools/lmnLine.h"

#include <gtest/gtest.h>

namespace {

class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : { "A", "B", "C", "D" }) {
            auto o = std::make_shared<lmnLine>();
            o->setTextDraw(name);
            objects[name] = o;
        }
    }

    lmnScene sceneOf(std::string_view names)
    {
        lmnScene s(&tools::CreateObjectForKeyword);
        for (char c : names)
            s.append(objects[std::string(1, c)]);
        return s;
    }
    ObjectList listOf(std::string_view names)
    {
        ObjectList l;
        for (char c : names)
            l.push_back(objects[std::string(1, c)]);
        return l;
    }
    static std::string namesOf(const lmnScene &s)
    {
        std::string out;
        for (const ObjectPtr &o : s.SceneObjects())
            out += o->TextDraw();
        return out;
    }

    std::map<std::string, ObjectPtr> objects;
};

struct MoveCase
{
    const char *name;
    const char *scene;
    const char *targets;
    void (lmnScene::*move)(const ObjectList &);
    const char *expected;
};

const MoveCase kMoves[] = {
    { "front_two", "ABCD", "CA", &lmnScene::MoveToFront, "BDCA" },
    { "back_two", "ABCD", "CA", &lmnScene::MoveToBack, "ACBD" },
    { "forward_one", "ABC", "B", &lmnScene::MoveToFoward, "ACB" },
    { "forward_top_stays", "ABC", "C", &lmnScene::MoveToFoward, "ABC" },
    { "backward_one", "ABC", "B", &lmnScene::MoveToBackward, "BAC" },
    { "backward_bottom_stays", "ABC", "A", &lmnScene::MoveToBackward, "ABC" },
    // Several targets move one step each and never stand twice in the list.
    { "forward_apart", "ABCD", "AC", &lmnScene::MoveToFoward, "BADC" },
    { "forward_adjacent", "ABCD", "BC", &lmnScene::MoveToFoward, "ADBC" },
    { "forward_run_at_top", "ABCD", "CD", &lmnScene::MoveToFoward, "ABCD" },
    { "backward_apart", "ABCD", "BD", &lmnScene::MoveToBackward, "BADC" },
    { "backward_adjacent", "ABCD", "BC", &lmnScene::MoveToBackward, "BCAD" },
    { "not_in_scene_ignored", "ABC", "D", &lmnScene::MoveToFoward, "ABC" },
};

class StackingMoves : public SceneTest, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(StackingMoves, ReorderTheScene)
{
    const MoveCase &c = GetParam();
    lmnScene s = sceneOf(c.scene);
    (s.*c.move)(listOf(c.targets));
    EXPECT_EQ(namesOf(s), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Scene, StackingMoves, ::testing::ValuesIn(kMoves),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(SceneTest, SelectAllKeepsEachObjectOnce)
{
    lmnScene s = sceneOf("ABC");
    ObjectList sel;
    AddToSelection(sel, objects["B"]);
    s.SelectAllObject(sel);
    ASSERT_EQ(sel.size(), 3u);
    EXPECT_EQ(sel[0], objects["B"]);
    EXPECT_EQ(sel[1], objects["C"]); // newly added ones top to bottom
    EXPECT_EQ(sel[2], objects["A"]);
    s.DeselectAllObject(sel);
    EXPECT_TRUE(sel.empty());
    EXPECT_FALSE(objects["A"]->Selected());
}

TEST_F(SceneTest, GroupSelectionFollowsItsFirstChild)
{
    lmnScene s = sceneOf("AB");
    EXPECT_FALSE(s.Selected());
    s.setSelected(true);
    EXPECT_TRUE(objects["B"]->Selected());
    objects["A"]->setSelected(false);
    EXPECT_FALSE(s.Selected());
    EXPECT_FALSE(lmnScene(nullptr).Selected());
}

TEST_F(SceneTest, ClearSelectionAndDeleteSelected)
{
    lmnScene root = sceneOf("ABC");
    ObjectList selection;
    AddToSelection(selection, objects["A"]);
    AddToSelection(selection, objects["C"]);
    AddToSelection(selection, objects["C"]);
    EXPECT_EQ(selection.size(), 2u);
    root.RemoveObjects(selection);
    EXPECT_EQ(namesOf(root), "B");
    ClearSelection(selection);
    EXPECT_TRUE(selection.empty());
    EXPECT_FALSE(objects["A"]->Selected());
}

TEST_F(SceneTest, EmptySceneText)
{
    lmnScene s(&tools::CreateObjectForKeyword);
    EXPECT_EQ(s.Serialization(), "Scene(\r\n  )");
    s.setSerialization("");
    EXPECT_TRUE(s.SceneObjects().empty());
}

TEST_F(SceneTest, ReaderSkipsUnknownItemsAndBlanksLineBreaks)
{
    lmnScene s(&tools::CreateObjectForKeyword);
    s.setSerialization(
        "Unknown(1) RectAngle( IsBox(True) RectAngle( TextDraw(two\r\nlines) NumPoints(0)))");
    ASSERT_EQ(s.SceneObjects().size(), 1u);
    EXPECT_EQ(s.SceneObjects()[0]->TextDraw(), "two  lines");
}

TEST_F(SceneTest, ABrokenChildKeepsWhatWasReadAndRaises)
{
    lmnScene s(&tools::CreateObjectForKeyword);
    EXPECT_THROW(
        s.setSerialization("RectAngle(RectAngle(NumPoints(0))) RectAngle(RectAngle(DrawWidth(x)))"),
        ConversionError);
    EXPECT_EQ(s.SceneObjects().size(), 1u);
}

TEST_F(SceneTest, DeepNestingIsAnErrorNotACrash)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "Scene(";
    lmnScene s(&tools::CreateObjectForKeyword);
    EXPECT_THROW(s.setSerialization(text), ConversionError);

    text.clear();
    for (int i = 0; i < 50; ++i)
        text += "Scene(";
    EXPECT_NO_THROW(s.setSerialization(text));
}

TEST_F(SceneTest, FindObjectAtPrefersOutlineHits)
{
    auto lower = std::make_shared<lmnLine>();
    lower->setSerialization(
        "RectAngle( FillStyle(1) IsClosed(True) NumPoints(4) X(0) Y(0) P(6) X(100) Y(0) "
        "P(2) X(100) Y(100) P(2) X(0) Y(100) P(3))");
    lower->MakeTransformation(1);
    auto upper = std::make_shared<lmnLine>();
    upper->setSerialization(
        "RectAngle( FillStyle(1) IsClosed(True) NumPoints(4) X(200) Y(200) P(6) X(300) "
        "Y(200) P(2) X(300) Y(300) P(2) X(200) Y(300) P(3))");
    upper->MakeTransformation(1);
    lmnScene s(&tools::CreateObjectForKeyword);
    s.append(lower);
    s.append(upper);
    EXPECT_EQ(s.FindObjectAt(50, 95), lower);
    EXPECT_EQ(s.FindObjectAt(250, 205), upper);
    EXPECT_EQ(s.FindObjectAt(150, 150), nullptr);
}

// A large drawing's text is given back to the system as it is read: every object still reads
// back as written, across many steps of that.
TEST(DrawingFileRead, ALargeDrawingReadsBackAsWritten)
{
    std::string scene = "Scene(";
    for (int i = 0; i < 8000; ++i)
        scene += "\r\n  " + testdrawings::boxText(i % 500, i % 300, i % 500 + 20, i % 300 + 10, i);
    scene += "\r\n  )";
    ASSERT_GT(scene.size(), size_t(4) << 20);
    const auto parsed = DrawingFile::ParseDrawing(
        "Page(W(640) H(480) C(16777215))\r\n" + scene, &tools::CreateObjectForKeyword);
    ASSERT_TRUE(parsed.scene);
    EXPECT_EQ(parsed.scene->SceneObjects().size(), 8000u);
    EXPECT_EQ(parsed.scene->Serialization(),
        DrawingFile::SceneFromSnapshot(scene, &tools::CreateObjectForKeyword)->Serialization());
}

// A large drawing is read in two halves on two threads: groups (some deep), texts holding brackets
// and plain shapes on either side of the cut read back exactly as a reading from the start reads
// them, in the same order; a damaged item gives the error the reading from the start meets
// first, whichever half holds it.
TEST(DrawingFileRead, TwoThreadsReadALargeDrawingAsOneDoes)
{
    std::vector<std::string> items;
    for (int i = 0; i < 3000; ++i) {
        if (i % 7 == 3)
            items.push_back(testdrawings::textObjectText(
                "note (" + std::to_string(i) + ") ((x))", i % 400, 20, i % 400 + 90, 40));
        else if (i % 500 == 250)
            items.push_back("Scene( " + testdrawings::boxText(1, 2, 30, 40, i) + " "
                + testdrawings::boxText(5, 6, 50, 60, i + 1) + " )");
        else if (i % 50 == 1) { // a group twenty deep
            std::string group = testdrawings::boxText(1, 2, 30, 40, i);
            for (int depth = 0; depth < 20; ++depth)
                group = "Scene( " + group + " )";
            items.push_back(group);
        } else
            items.push_back(testdrawings::boxText(i % 500, i % 300, i % 500 + 20, i % 300 + 9, i));
    }
    auto sceneText = [&items] {
        std::string scene = "Scene(";
        for (const std::string &item : items)
            scene += "\r\n  " + item;
        return scene + "\r\n  )";
    };
    auto parse = [](const std::string &scene) {
        return DrawingFile::ParseDrawing(
            "Page(W(640) H(480) C(16777215))\r\n" + scene, &tools::CreateObjectForKeyword);
    };
    auto fromTheStart = [](const std::string &scene) {
        return DrawingFile::SceneFromSnapshot(scene, &tools::CreateObjectForKeyword);
    };
    const std::string scene = sceneText();
    ASSERT_GT(scene.size(), size_t(1) << 20);
    const auto parsed = parse(scene);
    ASSERT_TRUE(parsed.scene);
    EXPECT_EQ(parsed.scene->SceneObjects().size(), 3000u);
    EXPECT_EQ(parsed.scene->Serialization(), fromTheStart(scene)->Serialization());

    auto errorOf = [](const auto &read) {
        try {
            read();
        } catch (const ConversionError &e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // A word where a number belongs late in the drawing, a number too large for its place
    // early in it: two faults with messages of their own.
    const std::string box = testdrawings::boxText(1, 2, 3, 4, 5);
    items[2700] = std::string(box).replace(box.find("X(1)"), 4, "X(late)");
    std::string damaged = sceneText();
    const std::string late = errorOf([&] { fromTheStart(damaged); });
    EXPECT_EQ(errorOf([&] { parse(damaged); }), late);
    items[400] = std::string(box).replace(box.find("Y(2)"), 4, "Y(99999999999)");
    damaged = sceneText();
    const std::string early = errorOf([&] { fromTheStart(damaged); });
    EXPECT_NE(early, late);
    EXPECT_EQ(errorOf([&] { parse(damaged); }), early);
}

// The checks of ALargeDrawingIsCheckedInTwoPartsAsInOne, with texts of `words`.
void checkedInTwoParts(const std::string &words)
{
    std::vector<std::string> items;
    for (int i = 0; i < 2000; ++i)
        items.push_back(i % 2 ? testdrawings::boxText(i % 500, i % 300, i % 500 + 20, 40, i)
                              : testdrawings::textObjectText(words, 10, 20, 90, 40));
    auto lineOf = [](const std::string &text, size_t at) {
        return std::to_string(1 + std::count(text.begin(), text.begin() + long(at), '\n'));
    };
    auto errorOf = [](const std::string &text) {
        try {
            DrawingFile::ParseDrawing(text, &tools::CreateObjectForKeyword);
        } catch (const ConversionError &e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    const std::string whole = testdrawings::drawingText(640, 480, 16777215, items);
    ASSERT_GT(whole.size(), size_t(1) << 20);
    EXPECT_EQ(errorOf(whole), "no error");
    const auto parsed = DrawingFile::ParseDrawing(whole, &tools::CreateObjectForKeyword);
    ASSERT_EQ(parsed.scene->SceneObjects().size(), items.size());
    std::string read = words;
    std::erase_if(read, [](char c) { return c == '\r' || c == '\n'; });
    EXPECT_EQ(parsed.scene->SceneObjects()[1000]->TextDraw(), read);

    // A box whose NumPoints promises a point more than it has, in either half or both.
    const std::string box = testdrawings::boxText(1, 2, 3, 4, 5);
    const std::string shortBox
        = std::string(box).replace(box.find("NumPoints(4)"), 12, "NumPoints(5)");
    auto withShortBoxes = [&](std::vector<int> at) {
        std::vector<std::string> damaged = items;
        for (int k : at)
            damaged[size_t(k)] = shortBox;
        return testdrawings::drawingText(640, 480, 16777215, damaged);
    };
    auto shortMessage = [&](const std::string &text) {
        return "NumPoints(5) is followed by only 4 points (line "
            + lineOf(text, text.find("NumPoints(5)")) + ").";
    };
    for (const std::vector<int> &at :
        std::vector<std::vector<int>> { { 1901 }, { 301 }, { 301, 1901 } }) {
        const std::string text = withShortBoxes(at);
        EXPECT_EQ(errorOf(text), shortMessage(text)) << at.size() << " faults";
    }

    // Cut short before the scene's last bracket, or with a stray bracket after it.
    std::string cut = whole.substr(0, whole.rfind(')'));
    EXPECT_EQ(errorOf(cut), "The drawing is cut short: \"Scene(\" is never closed (line 2).");
    std::string extra = whole + "x)";
    EXPECT_EQ(errorOf(extra),
        "Text follows the end of the drawing (line " + lineOf(extra, extra.size() - 2) + ").");
}

// A large drawing is checked for completeness in two parts at once, the second from a line
// that looks like the start of a top-level item. Each fault is the one a single pass meets
// first, on its line, wherever it lies; texts that hold such lines mislead neither part.
TEST(DrawingFileRead, ALargeDrawingIsCheckedInTwoPartsAsInOne)
{
    // Every text ends with a line that looks like an item of the scene, or none does.
    for (const std::string &words :
        { std::string(1500, 'w') + " (x)\r\n  RectAngle( y )", std::string(1500, 'w') + " (x)" }) {
        SCOPED_TRACE(words.substr(1500));
        checkedInTwoParts(words);
    }
}

// Words that look like items inside a text are the text's: a complete drawing whose text says
// "NumPoints(9)" with no points after it reads as it was written.
TEST(DrawingFileRead, ItemsInsideATextAreNotTheDrawingsOwn)
{
    const std::string scene = "Scene(\r\n  Text(  IsBox(True) Text( TextDraw(NumPoints(9) (X(1))) "
                              "TypeDraw(6) Transformation(1 0 0 0 1 0 0 0 1 ) IsClosed(True) "
                              "NumPoints(2)\r\n    X(1) Y(2) P(6)\r\n    X(3) Y(4) P(2))))\r\n";
    const auto parsed = DrawingFile::ParseDrawing(
        "Page (W(640)  H(480) C(16777215))\r\n" + scene, &tools::CreateObjectForKeyword);
    ASSERT_TRUE(parsed.scene);
    ASSERT_EQ(parsed.scene->SceneObjects().size(), 1u);
    EXPECT_EQ(parsed.scene->SceneObjects().front()->TextDraw(), "NumPoints(9) (X(1))");
}

} // namespace
