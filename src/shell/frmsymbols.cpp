/*
 * Shows a small tool window next to its main window and turns the symbol picked in CtrFonts1 into
 * a drawing object. The constructor places the window before its frame is known, and the first
 * showing places it again. Insert reads the outline from the picker point by point, shifts it to
 * the target, converts it and hands the result to the editor. Closing clears a flag in the
 * editor's shared state.
 */
#include "shell/frmsymbols.h"

#include "base/ConversionError.h"
#include "base/UiServices.h"
#include "editor/Editor.h"
#include "editor/EditorState.h"
#include "shell/ctrfonts.h"
#include "text/SymbolText.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {
// Height of the strip under the picker: the 26 pixel button with 4 pixels above it and 4 below.
constexpr int kButtonRow = 34;
}

frmSymbols::frmSymbols(Editor &editor, QWidget *parent)
    : QWidget(parent,
        Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
    , CtrFonts1(new CtrFonts(this))
    , cmdInsert(new QPushButton(QStringLiteral("Insert"), this))
    , m_editor(editor)
{
    setObjectName(QStringLiteral("frmSymbols"));
    setWindowTitle(QStringLiteral("Symbols"));
    // Closing destroys the window, so whoever keeps a pointer to it needs one that turns null by
    // itself, such as a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(CtrFonts::kWidth, CtrFonts::kHeight + kButtonRow);
    CtrFonts1->move(0, 0);
    cmdInsert->setObjectName(QStringLiteral("cmdInsert"));
    cmdInsert->setGeometry((CtrFonts::kWidth - 90) / 2, CtrFonts::kHeight + 4, 90, 26);
    connect(cmdInsert, &QPushButton::clicked, this, &frmSymbols::Insert);
    placeBesideOwner();
}

frmSymbols::~frmSymbols() = default;

void frmSymbols::placeBesideOwner()
{
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen *screen = owner ? owner->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame is not known before the first showing; the title bar is counted then.
    const QSize outer = frameGeometry().size().expandedTo(size());
    const QPoint frameOffset = pos() - frameGeometry().topLeft();
    // Without an owner this stands: flush with the right edge of the screen, centred vertically.
    // QRect's right() is left + width - 1, hence the + 1 here and below.
    QPoint at(area.right() + 1 - outer.width(), area.top() + (area.height() - outer.height()) / 2);
    if (owner) {
        // On a screen 1920 wide with a window 300 wide, a main window ending at x 1599 gives x
        // 1600, since 1900 fits. A main window filling the screen has no room on either side and
        // gives 1920 - 300 - 24 = 1596.
        const QRect main = owner->frameGeometry();
        // Right of the main window when there is room, else left of it, else over its right
        // edge; level with its top.
        if (main.right() + 1 + outer.width() <= area.right() + 1)
            at.setX(main.right() + 1);
        else if (main.left() - outer.width() >= area.left())
            at.setX(main.left() - outer.width());
        else
            at.setX(main.right() + 1 - outer.width() - 24);
        at.setY(main.top() + 60);
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A window wider than the screen therefore starts at its left edge.
    at.setX(
        std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    at.setY(
        std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    move(at + frameOffset);
}

void frmSymbols::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The frame is known once the window system has framed the shown window.
    if (!m_placed) {
        // Only the first showing places the window; a later one, after a hide, leaves it where the
        // user moved it.
        m_placed = true;
        placeBesideOwner();
        QTimer::singleShot(0, this, &frmSymbols::placeBesideOwner);
    }
}

void frmSymbols::closeEvent(QCloseEvent *event)
{
    m_editor.state().SymbolWindowOpen = false;
    event->accept();
}

void frmSymbols::Insert()
{
    int32_t count = 0;
    CtrFonts1->ExportSymbol(count);
    // Past this point there is at least one point, so the extremes found below can be
    // dereferenced.
    if (count <= 0)
        return;
    std::vector<PathPoint> points(static_cast<size_t>(count));
    std::vector<uint8_t> types(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        CtrFonts1->GetPointCoods(i, points[size_t(i)].x, points[size_t(i)].y);
        types[size_t(i)] = CtrFonts1->GetPointType(i);
    }
    // Centred on the target: where the user is looking, not the page's top-left corner.
    const PageSettings &page = m_editor.state().Page;
    const QPointF target
        = m_target ? m_target() : QPointF(page.CanvasWidth / 2.0, page.CanvasHeight / 2.0);
    const auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
        [](const PathPoint &a, const PathPoint &b) { return a.x < b.x; });
    const auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
        [](const PathPoint &a, const PathPoint &b) { return a.y < b.y; });
    // With x from 100 to 300 and a target of 500, dx is 500 - 200 = 300. Both offsets must be
    // computed before the loop, because the iterators refer to points the loop moves. One rounded
    // offset for all points keeps the shape exact.
    const int32_t dx = int32_t(std::lround(target.x() - (double(minX->x) + maxX->x) / 2));
    const int32_t dy = int32_t(std::lround(target.y() - (double(minY->y) + maxY->y) / 2));
    for (PathPoint &p : points) {
        p.x += dx;
        p.y += dy;
    }
    ObjectPtr symbol;
    try {
        symbol = SymbolObject(points, types);
    } catch (const ConversionError &e) {
        ui().messageBox(
            "Error " + std::to_string(e.number()) + " inserting the symbol.\r\n" + e.description());
        // The editor has not been touched yet, so a failed conversion leaves the drawing as it
        // was.
        return;
    }
    m_editor.InsertAndSelect(symbol);
}
