/*
 * Turns an outline into a drawing object by way of text: the points are written in the drawing
 * format, wrapped in a scene, and parsed by the drawing reader, whose first object is the result.
 */
#include "text/SymbolText.h"

#include "document/DrawingFile.h"
#include "document/lmnScene.h"
#include "tools/ShapeFactory.h"

std::string BuildSymbolText(const std::vector<PathPoint> &points, const std::vector<uint8_t> &types)
{
    std::string text = "PolyDraw(PolyDraw( DrawWidth(1) DrawStyle(0) ForeColor(0) FillColor(0)"
                       " FillStyle(0) TextDraw() TypeDraw(9) CurrentX(0) CurrentY(0) TypeFill(0)"
                       " Pattern() Shade(False) Bold(0) Charset(0) Italic(0) Name() Size(0)"
                       " Strikethrough(0) Underline(0) Weight(400) Angle(0)\r"
                       "Transformation(1 0 0 0 1 0 0 0 1 ) IsClosed(True) NumPoints(";
    text += std::to_string(points.size());
    text += ')';
    // The fixed characters of a point line come to 17, which leaves 15 for its three numbers;
    // longer numbers only make the string grow again. The final 2 is for the closing brackets.
    text.reserve(text.size() + points.size() * 32 + 2);
    for (size_t i = 0; i < points.size(); ++i) {
        text += "\r\n    X(";
        text += std::to_string(points[i].x);
        text += ") Y(";
        text += std::to_string(points[i].y);
        text += ") P(";
        text += std::to_string(i < types.size() ? types[i] : 0);
        text += ')';
    }
    // Both items are closed: the text never relies on the reader running an open item to the
    // end of its input.
    text += "))";
    return text;
}

ObjectPtr SymbolObject(const std::vector<PathPoint> &points, const std::vector<uint8_t> &types)
{
    // The reader gets a whole scene, so the single item is wrapped in one; the factory function is
    // passed in to create objects from their keywords.
    const std::shared_ptr<lmnScene> scene = DrawingFile::SceneFromSnapshot(
        "Scene(\r\n  " + BuildSymbolText(points, types) + "\r\n  )",
        &tools::CreateObjectForKeyword);
    // The result is null when the reader gives no scene or an empty one, so callers must check it
    // as well as handle exceptions.
    if (!scene || scene->SceneObjects().empty())
        return nullptr;
    return scene->SceneObjects().front();
}
