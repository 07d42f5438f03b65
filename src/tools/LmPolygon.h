#pragma once

#include "tools/lmnLine.h"

// The regular polygon tool's shape. It writes "Polygon (" (with the blank), which a reader
// takes for a box-tool object holding the same path.
class LmPolygon : public lmnLine
{
public:
    void appendSerialization(std::string &out) const override
    {
        appendBoxWrapped(out, "Polygon (");
    }

    std::vector<PathPoint> m_PolyPoints;
};
