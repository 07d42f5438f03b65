#include "tools/ShapeObject.h"

#include "document/lmnStuff.h"

#include <algorithm>

ShapeObject::ShapeObject()
    : m_Draw(std::make_shared<lmnDraw>())
{ }

bool ShapeObject::isOneOf(std::string_view keyword, std::initializer_list<std::string_view> list)
{
    return std::find(list.begin(), list.end(), keyword) != list.end();
}

bool ShapeObject::acceptsPathKeyword(std::string_view k) const
{
    return isOneOf(k,
        { "Polyline", "Scribble", "FreePolygon", "Polygon", "PolyDraw", "RectAngle", "Ellipse",
            "Text", "TextFrame", "TextPath", "Scene" });
}

void ShapeObject::setSerialization(std::string_view text)
{
    m_Draw = std::make_shared<lmnDraw>();
    std::string_view keyword, arguments;
    while (!text.empty()) {
        lmnStuff::SplitToken(text, keyword, arguments);
        if (keyword == "IsBox") {
            IsBox = vb::fromBool(vb::toBoolean(arguments));
        } else if (keyword == "IsClosed") {
            if (int16_t *flag = ownIsClosed())
                *flag = vb::fromBool(vb::toBoolean(arguments));
        } else if (acceptsPathKeyword(keyword)) {
            // A later path item replaces the path of an earlier one.
            auto path = std::make_shared<lmnDraw>();
            m_Draw = path;
            beforePathItem(keyword);
            path->setSerialization(arguments);
        }
    }
}

void ShapeObject::AddTransformation(const Matrix3 &M)
{
    m_Draw->AddTransformation(M);
    m_Draw->MakeTransformation(m_Draw->displayZoom());
}

void ShapeObject::NewPoint(const PointList &points)
{
    const int count = points.count();
    m_Draw->setNumPoints(count);
    const float dx = m_Draw->CurrentX();
    const float dy = m_Draw->CurrentY();
    for (int i = 1; i <= count; ++i) {
        m_Draw->setX(i, double(points.x[size_t(i - 1)]) + dx);
        m_Draw->setY(i, double(points.y[size_t(i - 1)]) + dy);
        m_Draw->setTypePoint(
            i, size_t(i - 1) < points.types.size() ? points.types[size_t(i - 1)] : 0);
    }
}

void ShapeObject::NewTrPoint(const PointList &points)
{
    m_PointCount = points.count();
    m_Points.resize(size_t(m_PointCount));
    m_Types.assign(size_t(m_PointCount), 0);
    for (size_t i = 0; i < size_t(m_PointCount); ++i) {
        m_Points[i] = { vb::toInt32(double(points.x[i])), vb::toInt32(double(points.y[i])) };
        if (i < points.types.size())
            m_Types[i] = points.types[i];
    }
}

void ShapeObject::appendBoxWrapped(std::string &out, const char *keyword) const
{
    out += keyword;
    out += "  IsBox(";
    out += vb::booleanText(IsBox != 0);
    out += ") ";
    m_Draw->appendSerialization(out);
    out += ')';
}

void ShapeObject::appendClosedWrapped(std::string &out, const char *keyword, int16_t isClosed) const
{
    out += keyword;
    out += " IsClosed(";
    out += vb::booleanText(isClosed != 0);
    out += ')';
    m_Draw->appendSerialization(out);
    out += ')';
}
