// The canvas's side of the fill panel and of the fill dropper, and the panels' flags.
#include "canvas/drawcontrol.h"

#include "document/lmnObject.h"
#include "editor/EditorState.h"
#include "editor/ToolDispatch.h"

#include <memory>

void DrawControl::PropertyPanelClosed(int16_t panel)
{
    if (panel == 1)
        m_settings.ShowPenProperty = false;
    else if (panel == 2)
        m_settings.ShowFillProperty = false;
    else if (panel == 3)
        m_settings.ShowTranformProperty = false;
}

bool DrawControl::hasSelectedObjects() const
{
    for (const ObjectPtr &obj : state().Selection)
        if (obj->Selected())
            return true;
    return false;
}

// The setters give the fill to every selected object. Those objects are part of the drawing,
// so a fill that reached one is a change like any other: it is reported (unsaved, undoable).
void DrawControl::CtlFill1_Apply(int16_t nTypeFill, int16_t nFillStyle, OleColor nColor1,
    OleColor nColor2, const QString &nPattern, int16_t nTypeGradient, int16_t mBlend)
{
    switch (nTypeFill) {
    case TypeFill::ColorOrHatch:
        setFillStyle(nFillStyle);
        setFillColor(nColor1);
        break;
    case TypeFill::Pattern:
        setFillStyle(nFillStyle);
        setFillColor(nColor1);
        setFillColor2(nColor2);
        setPattern(nPattern);
        break;
    case TypeFill::Gradient:
        setFillStyle(nFillStyle);
        setFillColor(nColor1);
        setFillColor2(nColor2);
        setGradient(nTypeGradient);
        break;
    case TypeFill::Picture:
        setFillStyle(nFillStyle);
        setPattern(nPattern);
        break;
    default:
        break;
    }
    setBlend(mBlend);
    Redraw();
    if (hasSelectedObjects())
        Set_Dirty();
}

void DrawControl::CtlFill1_ApplyImage(int16_t /*nTypeFill*/, int16_t nFillStyle,
    const QString &nPattern, const QImage &nPicture, int16_t mBlend)
{
    EditorState &s = state();
    if (!s.ActiveObject)
        return;
    setFillStyle(nFillStyle);
    setPattern(nPattern);
    setBlend(mBlend);
    const auto picture = std::make_shared<const QImage>(nPicture);
    const std::string path = nPattern.toStdString();
    for (const ObjectPtr &obj : s.Selection) {
        if (!obj->Selected())
            continue;
        obj->setPattern(path);
        obj->setPicture(picture);
    }
    Redraw();
    if (hasSelectedObjects())
        Set_Dirty();
}

bool DrawControl::DropperFill() const
{
    return m_tools->DropperFill;
}

void DrawControl::setDropperFill(bool New_DropperFill)
{
    m_tools->DropperFill = New_DropperFill;
}

void DrawControl::DropFill(const lmnObject &obj)
{
    m_tools->DropperFill = false;
    emit FillDropped(obj.FillColor(), obj.FillColor2(), obj.FillStyle(),
        QString::fromStdString(obj.Pattern()), obj.Gradient(), obj.Blend());
}
