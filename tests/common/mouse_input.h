#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace mouseinput {

// A mouse move with no button held over `pos` of `widget`, delivered to the child found there as
// the window system would deliver it. (QTest moves the cursor for such moves, and a cursor that
// is already at that place on the screen sends nothing.)
inline void moveOver(QWidget *widget, QPoint pos)
{
    QWidget *target = widget->childAt(pos);
    if (!target)
        target = widget;
    const QPoint local = target->mapFrom(widget, pos);
    QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

} // namespace mouseinput
