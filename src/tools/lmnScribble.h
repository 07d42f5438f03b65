#pragma once

#include "tools/PointChain.h"

// The free-hand tools' shape (the free line, and the closed free line when IsClosed): a press
// starts a stroke and every position the pointer reports while it moves becomes a vertex (a
// repeated position is skipped); the release shows a handle on every vertex. Each move draws
// only its own segment, so a long stroke costs the same per move at its end as at its start.
class lmnScribble : public PointChain
{
public:
    void appendSerialization(std::string &out) const override
    {
        appendBoxWrapped(out, "Scribble(");
    }

    void MouseDown(int16_t button, int16_t shift, float x, float y) override;
    void MouseMove(int16_t button, int16_t shift, float x, float y) override;
    void MouseUp(int16_t button, int16_t shift, float x, float y) override;
    void KeyUp(int16_t keyCode, int16_t shift) override;
    void DrawPoint() override;
    // A stroke is complete once released, with a segment to show.
    bool complete() const override { return m_Drawing == vb::False && m_PointCount >= 2; }

    // Vertex n (1-based) of the stroke := (x, y), rounded; the first starts the stroke afresh.
    void AppendPoint(int32_t n, float x, float y);

    int16_t m_Drawing = vb::False;

protected:
    bool acceptsPathKeyword(std::string_view k) const override;
    // The text of a free line holds no flag of its own for closing: its path's says it.
    int16_t *ownIsClosed() override { return nullptr; }
    // Closed when IsClosed, else open.
    void drawFrameOutline() override;
    void finishShape() override;
};
