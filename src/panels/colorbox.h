#pragma once

#include "base/CodeTables.h"

#include <QFrame>
#include <functional>

// A colour box of the property panels: a sunken area whose back colour is the colour (plain or
// system; a system colour is shown resolved and kept as it was given). A double click asks the
// owner to choose a new colour.
class ColorBox : public QFrame
{
public:
    explicit ColorBox(QWidget *parent = nullptr);

    OleColor color() const { return m_color; }
    void setColor(OleColor color);

    // Lets the user choose the box's colour through the colour chooser of ui(), starting at the
    // box's colour; true when the user confirmed (the box then shows the choice). Cancel
    // changes nothing.
    bool choose();

    std::function<void()> onDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    OleColor m_color = 0;
};
