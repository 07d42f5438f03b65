#pragma once

#include "base/VbConvert.h"
#include "document/PropertyHolder.h"

#include <functional>
#include <vector>

namespace bands {
struct Reach;
}

// The group: an ordered list of objects that is itself an object, bottom first. The whole
// document is one scene (the RootScene). A scene's own property values are stored only; they
// are not passed to its children.
class lmnScene : public PropertyHolder
{
public:
    // Scenes read their own "Scene" items; every other item is made by the factory, and items it
    // makes nothing of are skipped.
    explicit lmnScene(ObjectFactory objectFactory);
    ObjectFactory factory() const { return m_factory; }

    void appendSerialization(std::string &out) const override;
    uint64_t contentKey() const override;
    // The same text, handed to `flush` in pieces whenever `out` has grown past `chunkSize`, so
    // a large drawing can be written without holding its whole text at once.
    void writeSerialization(
        std::string &out, size_t chunkSize, const std::function<void(std::string &)> &flush) const;
    void setSerialization(std::string_view text) override;
    // Reads the argument text of a "Scene(" item. `depth` counts the enclosing scenes so that a
    // hostile file cannot nest them without end; `alreadyBlanked` skips the character cleaning
    // an enclosing scene did already. `readUpTo`, when given, is told after each object where
    // the text still to read begins, so that the text's owner can let go of what lies before.
    void readSceneText(std::string_view text, int depth, bool alreadyBlanked,
        const std::function<void(const char *)> &readUpTo = {});
    // The same for a drawing's whole scene whose brackets are known to pair up (the reader
    // checked them) and whose control characters are blanked: a large one is cut at an item
    // between its halves, and the halves are read on two threads into the same objects in the
    // same order, with the same error a reading from the start meets first. `readUpTo(part,
    // at)` is told, on the thread reading part 0 or 1, where that part's unread text begins.
    // `itemTexts`, when given, gets each object's own item of the text, in the objects' order.
    void readCheckedSceneText(std::string_view text,
        const std::function<void(int part, const char *at)> &readUpTo,
        std::vector<std::string_view> *itemTexts = nullptr);
    static constexpr int MaxNesting = 200;

    // A scene stores its own property values only; they are not passed to its children. It has
    // no alignment or angle of its own.
    int16_t AlingText() const override { return 0; }
    void setAlingText(int16_t) override { }
    float Angle() const override { return 0; }
    void setAngle(float) override { }
    const render::Region *hRegion() const override { return m_hRegion.get(); }
    // A scene counts as selected when its first child is; selecting it selects every child.
    bool Selected() const override;
    void setSelected(bool v) override;

    void ClearTransformation() override;
    void AddTransformation(const Matrix3 &M) override;
    // Only the selected children are rebuilt; see NewTransformation for all of them.
    void MakeTransformation(float zoom) override;
    void NewTransformation(float zoom);
    void Draw(::Canvas &canvas) override;
    // Draw, and where each object reached when that was worked out (empty when not). Neither
    // draws selection marks: they belong to the page's feedback, not to the drawing.
    void drawPage(::Canvas &canvas, std::vector<bands::Reach> &reaches);
    // The marks of the selected objects, from the regions their last drawing left.
    void drawSelectionMarks(::Canvas &canvas);
    void DrawSelect(::Canvas &) override { }
    void Bound(float &xmin, float &ymin, float &xmax, float &ymax) override;
    void StartBound(float &xmin, float &ymin) override;
    void DrawInMetafile(render::DeviceContext &mf_dc, float zoom) override;
    bool IsAt(float, float) override { return false; }
    void NewPoint(const PointList &) override { }
    std::string Info() const override { return m_info; }
    PointList ReadPoint() const override { return {}; }
    PointList ReadTrPoint(float) override { return {}; }
    void NewTrPoint(const PointList &) override { }
    void DrawPoint() override { }

    const ObjectList &SceneObjects() const { return m_SceneObjects; }
    ObjectList &SceneObjects() { return m_SceneObjects; }
    void append(ObjectPtr object) { m_SceneObjects.push_back(std::move(object)); }

    // The selection helpers work on the selection list they are given (the editor's).
    void SelectAllObject(ObjectList &selection);
    void DeselectAllObject(ObjectList &selection);
    // The topmost child hit by its outline or inside wins over one hit only by its region.
    ObjectPtr FindObjectAt(float x, float y) const;
    void RemoveObjects(const ObjectList &targets);
    void MoveToFront(const ObjectList &targets);
    void MoveToBack(const ObjectList &targets);
    void MoveToFoward(const ObjectList &targets);
    void MoveToBackward(const ObjectList &targets);

private:
    // The items of `text` read in order and appended to `into`, and the text of each item that
    // made an object to `itemTexts` when given.
    void readItems(std::string_view text, int depth, ObjectList &into,
        const std::function<void(const char *)> &readUpTo,
        std::vector<std::string_view> *itemTexts = nullptr) const;

    ObjectFactory m_factory;
    ObjectList m_SceneObjects;
    std::string m_info;
    std::shared_ptr<render::Region> m_hRegion;
};

// The selection list helpers: an object stands in a selection once, with its Selected flag set.
void AddToSelection(ObjectList &selection, const ObjectPtr &obj);
void RemoveFromSelection(ObjectList &selection, const ObjectPtr &obj);
void ClearSelection(ObjectList &selection);

namespace lmnStuff {
// Box of the region the first object of the list covered when last drawn (right and bottom
// one past the last pixel); all 0 for an empty list or an object not drawn yet.
void FirstRegionBox(const ObjectList &list, float &xmin, float &ymin, float &xmax, float &ymax);
void FirstStartBound(const ObjectList &list, float &xmin, float &ymin);
} // namespace lmnStuff
