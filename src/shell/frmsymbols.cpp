#include "shell/frmsymbols.h"

#include "base/ConversionError.h"
#include "base/UiServices.h"
#include "editor/Editor.h"
#include "shell/ctrfonts.h"
#include "text/SymbolText.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace {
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
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(CtrFonts::kWidth, CtrFonts::kHeight + kButtonRow);
    CtrFonts1->move(0, 0);
    cmdInsert->setObjectName(QStringLiteral("cmdInsert"));
    cmdInsert->setGeometry((CtrFonts::kWidth - 90) / 2, CtrFonts::kHeight + 4, 90, 26);
    connect(cmdInsert, &QPushButton::clicked, this, &frmSymbols::Insert);
    placeAtRightEdge();
}

frmSymbols::~frmSymbols() = default;

void frmSymbols::placeAtRightEdge()
{
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize outer = frameGeometry().size();
    move(area.x() + area.width() - outer.width(), area.y() + (area.height() - outer.height()) / 2);
}

void frmSymbols::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The frame is known once the window is shown the first time.
    if (!m_placed) {
        m_placed = true;
        placeAtRightEdge();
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
    if (count <= 0)
        return;
    std::vector<PathPoint> points(static_cast<size_t>(count));
    std::vector<uint8_t> types(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        CtrFonts1->GetPointCoods(i, points[size_t(i)].x, points[size_t(i)].y);
        types[size_t(i)] = CtrFonts1->GetPointType(i);
    }
    ObjectPtr symbol;
    try {
        symbol = SymbolObject(points, types);
    } catch (const ConversionError &e) {
        ui().messageBox(
            "Error " + std::to_string(e.number()) + " inserting the symbol.\r\n" + e.description());
        return;
    }
    m_editor.InsertObject(symbol);
}
