#pragma once

#include "document/DrawingFile.h"
#include "document/lmnScene.h"
#include "tools/ShapeFactory.h"

#include <QFile>
#include <QString>
#include <string>

namespace testdrawings {

// The text of one box-tool rectangle, filled solid with `fill` (0x00BBGGRR) when fill >= 0.
inline std::string boxText(int left, int top, int right, int bottom, int fill = -1)
{
    const std::string fillStyle = fill >= 0 ? "0" : "1";
    const std::string fillColor = std::to_string(fill >= 0 ? fill : 16777215);
    auto point = [](int x, int y, int p) {
        return "\r\n    X(" + std::to_string(x) + ") Y(" + std::to_string(y) + ") P("
            + std::to_string(p) + ")";
    };
    return "RectAngle(  IsBox(True) RectAngle( DrawWidth(1) DrawStyle(0) ForeColor(0) FillColor("
        + fillColor + ") FillColor2(0) FillMode(1) Pattern() Gradient(0) FillStyle(" + fillStyle
        + ") TextDraw() TypeDraw(4) CurrentX(0) CurrentY(0) TypeFill(0) Shade(False) "
          "ObjLock(False) "
          "Blend(0) AlingText(0) Bold(False) Charset(0) Italic(False) Name(Arial) Size(20) "
          "Strikethrough(False) Underline(False) Weight(400) Angle(0)\r\n"
          "    Transformation(1 0 0 0 1 0 0 0 1 ) IsClosed(True) NumPoints(4)"
        + point(left, top, 6) + point(right, top, 2) + point(right, bottom, 2)
        + point(left, bottom, 3) + "))";
}

// The text of one text object (`frame` for a text frame) holding `text`, its box from (left,
// top) to (right, bottom).
inline std::string textObjectText(
    const std::string &text, int left, int top, int right, int bottom, bool frame = false)
{
    const std::string keyword = frame ? "TextFrame" : "Text";
    auto point = [](int x, int y, int p) {
        return "\r\n    X(" + std::to_string(x) + ") Y(" + std::to_string(y) + ") P("
            + std::to_string(p) + ")";
    };
    return keyword + "(  IsBox(True) " + keyword + "( ForeColor(0) FillStyle(1) TextDraw(" + text
        + ") TypeDraw(" + (frame ? "11" : "6")
        + ") Name(Arial) Size(18) Weight(400) Angle(0)\r\n"
          "    Transformation(1 0 0 0 1 0 0 0 1 ) IsClosed(True) NumPoints(4)"
        + point(left, top, 6) + point(right, top, 2) + point(right, bottom, 2)
        + point(left, bottom, 3) + "))";
}

// A whole drawing file's text: page header, then the objects.
inline std::string drawingText(
    int width, int height, int color, const std::vector<std::string> &objects)
{
    std::string text = "Page (W(" + std::to_string(width) + ")  H(" + std::to_string(height)
        + ") C(" + std::to_string(color) + "))\r\nScene(";
    for (const std::string &o : objects)
        text += "\r\n  " + o;
    return text + "\r\n  )\r\n";
}

inline void writeFile(const QString &path, const std::string &text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.data(), qint64(text.size()));
}

// A scene read from the objects' texts, as the editor reads them.
inline std::shared_ptr<lmnScene> sceneOf(const std::vector<std::string> &objects)
{
    std::string text = "Scene(";
    for (const std::string &o : objects)
        text += "\r\n  " + o;
    return DrawingFile::SceneFromSnapshot(text + "\r\n  )", &tools::CreateObjectForKeyword);
}

// Appends a box to the document, as finishing a shape would, without the notifications.
inline ObjectPtr addBox(lmnScene &root, int left, int top, int right, int bottom, int fill = -1)
{
    ObjectPtr box = sceneOf({ boxText(left, top, right, bottom, fill) })->SceneObjects().front();
    root.append(box);
    return box;
}

} // namespace testdrawings
