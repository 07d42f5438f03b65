#pragma once

#include "document/BandDrawing.h"
#include "document/lmnObject.h"

#include <QImage>
#include <QRect>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

class Canvas;
class lmnScene;

// What the editor's page last showed, and the last few pictures of it, each with a key to
// everything it was drawn from: the surface's backdrop and size, the view (zoom, wireframe) and
// every object's class and content, in stacking order (selection marks are feedback, drawn over
// the picture, not in it). On a
// large drawing drawing the page costs far more than finding what changed:
// - Undo and Redo bring back a state the page showed a moment ago: its picture is laid back.
// - An edit of a few objects redraws only the area they covered and now cover, clipped to it,
//   with every object that reaches into it, in stacking order; the rest of the page stays.
// Both give exactly the pixels drawing the whole page would.
class PageCache
{
public:
    // Pictures kept, and the bytes they may take together.
    static constexpr size_t MaxPictures = 3;
    static constexpr size_t MaxBytes = size_t(96) << 20;
    // Past this share of the page, redrawing only the changed area is no cheaper than drawing
    // the whole page on every core.
    static constexpr double DefaultPatchShare = 0.25;

    explicit PageCache(double maxPatchShare = DefaultPatchShare)
        : m_maxPatchShare(maxPatchShare)
    { }

    enum class Result { Restored, Patched, Unchanged, MustDraw };

    // Brings the canvas up to `scene` without drawing all of it where it can; MustDraw when the
    // caller has to draw the whole page (then call drawn()). Display points and regions are
    // left as drawing the page would leave them.
    Result update(const lmnScene &scene, Canvas &canvas);
    // The caller drew the whole page for the state update() was last asked about; `reaches`
    // are where its objects reached, as drawing worked them out (empty when it did not).
    void drawn(const lmnScene &scene, Canvas &canvas, std::vector<bands::Reach> reaches);
    void clear();

    // The area the last Patched update drew.
    QRect lastPatch() const { return m_lastPatch; }

private:
    struct Picture
    {
        uint64_t key = 0;
        QImage image;
        std::vector<bands::Reach> reaches; // of each object
    };
    // The state update() was asked about.
    struct State
    {
        uint64_t key = 0;
        uint64_t viewKey = 0;
        std::vector<const lmnObject *> ids;
        std::vector<uint64_t> keys; // class and content of each object
    };

    std::optional<State> stateOf(const lmnScene &scene, const Canvas &canvas) const;
    bool restore(const State &state, const lmnScene &scene, Canvas &canvas);
    std::optional<Result> patch(const State &state, const lmnScene &scene, Canvas &canvas);
    void keep(State state, Canvas &canvas, std::vector<bands::Reach> reaches);
    bool pixelsAsShown(Canvas &canvas) const;

    double m_maxPatchShare;
    std::deque<Picture> m_pictures; // newest first; the front one is what the page shows
    std::optional<State> m_shown;
    std::optional<State> m_asked;
    QRect m_lastPatch;
};
