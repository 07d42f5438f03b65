#pragma once

#include "tools/lmnPolygon.h"

// The curve tool's shape: a Bezier chain through clicked points.
class lmnCurve : public lmnPolygon
{
public:
    lmnCurve() { m_Pending.TypeDraw = TypeDraw::Curve; }
    void appendSerialization(std::string &out) const override
    {
        appendClosedWrapped(out, "Curve(", IsClosed);
    }

protected:
    bool acceptsPathKeyword(std::string_view k) const override;
    void beforePathItem(std::string_view) override { }
};
