#include "shell/frmlumeno.h"

#include "base/UiServices.h"
#include "base/VbConvert.h"
#include "canvas/drawcontrol.h"
#include "editor/Editor.h"
#include "shell/actions.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

namespace {

constexpr int kTwipsPerPixel = 15;

QString fixed2(float v)
{
    return QString::number(double(v), 'f', 2);
}

long long roundWhole(double v)
{
    return static_cast<long long>(vb::roundHalfEven(v));
}

} // namespace

frmLumeno::frmLumeno(EditorState &state, QWidget *parent)
    : QMainWindow(parent)
    , m_editor(std::make_unique<Editor>(state))
    , DrawControl1(new DrawControl(*m_editor, this))
    , ComboZoom(new QComboBox(this))
{
    setObjectName(QStringLiteral("frmLumeno"));
    DrawControl1->setMinimumSize(3000 / kTwipsPerPixel, 3000 / kTwipsPerPixel);
    setCentralWidget(DrawControl1);

    for (int i = 0; i < 4; ++i) {
        m_panels[size_t(i)] = new QLabel(this);
        m_panels[size_t(i)]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        m_panels[size_t(i)]->setMinimumWidth(i == 0 ? 220 : 160);
        statusBar()->addWidget(m_panels[size_t(i)], i == 2 ? 1 : 0);
    }

    connect(DrawControl1, &DrawControl::EnableMenusForSelection, this,
        &frmLumeno::DrawControl1_EnableMenusForSelection);
    connect(DrawControl1, &DrawControl::ColorSelected, this, &frmLumeno::onColorSelected);
    connect(DrawControl1, &DrawControl::MsgControl, this,
        [this](const QString &text) { setPanel(1, text); });
    connect(DrawControl1, &DrawControl::MouseMove, this, &frmLumeno::onMouseMove);
    connect(m_editor.get(), &Editor::stateChanged, this,
        &frmLumeno::DrawControl1_EnableMenusForSelection);
    connect(m_editor.get(), &Editor::objectFinished, this, &frmLumeno::SelectArrowTool);
    connect(m_editor.get(), &Editor::fileUsed, this, &frmLumeno::AddRecentFile);

    // 1. Initial settings: the zoom box at 100 %, white fill and black pen, the commands.
    ComboZoom->setObjectName(QStringLiteral("ComboZoom"));
    ComboZoom->setEditable(true);
    ComboZoom->setInsertPolicy(QComboBox::NoInsert);
    ComboZoom->addItems({ QStringLiteral("10 %"), QStringLiteral("25 %"), QStringLiteral("50 %"),
        QStringLiteral("100 %"), QStringLiteral("150 %"), QStringLiteral("200 %"),
        QStringLiteral("400 %") });
    ComboZoom->setCurrentIndex(3);
    connect(ComboZoom, &QComboBox::activated, this, [this](int) { ComboZoomClick(); });
    ComboZoomClick();
    PaletteColorSelected(1, 0xFFFFFF);
    PaletteColorSelected(2, 0);
    buildMenus();
    // 2. The recent files.
    m_recent.load();
    RebuildRecentMenu();
    DrawControl1_EnableMenusForSelection();
}

frmLumeno::~frmLumeno()
{
    // The canvas works on the editor, so it goes first.
    delete DrawControl1;
    DrawControl1 = nullptr;
}

void frmLumeno::buildMenus()
{
    QHash<QString, QMenu *> menus;
    auto menuAt = [&](const QString &path) {
        QMenu *&menu = menus[path];
        if (!menu) {
            const qsizetype slash = path.lastIndexOf('/');
            menu = slash < 0 ? menuBar()->addMenu(path)
                             : menus.value(path.left(slash))->addMenu(path.mid(slash + 1));
        }
        return menu;
    };
    for (const ActionRow &row : actionRows()) {
        const QString name = QString::fromLatin1(row.name);
        QAction *action;
        if (qstrcmp(row.caption, "-") == 0) {
            action = new QAction(this);
            action->setSeparator(true);
        } else {
            action = new QAction(QString::fromUtf8(row.caption), this);
            if (*row.shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
            if (*row.icon)
                action->setIcon(QIcon(QString::fromLatin1(row.icon)));
            if (row.checkedBy || (row.start & ActionRow::Checked)) {
                action->setCheckable(true);
                action->setChecked(row.start & ActionRow::Checked);
            }
            if (row.run) {
                const auto run = row.run;
                connect(action, &QAction::triggered, this, [this, run] { run(*this); });
            }
        }
        action->setObjectName(name);
        action->setEnabled(row.run && !(row.start & ActionRow::Disabled));
        action->setVisible(!(row.start & ActionRow::Hidden));
        m_actions.insert(name, action);
        if (row.menu)
            menuAt(QString::fromUtf8(row.menu))->addAction(action);
        else
            addAction(action); // reachable by its shortcut even without a menu entry
    }
    m_fileMenu = menus.value(QStringLiteral("&File"));
    QAction *mruSeparator = m_fileMenu->addSeparator();
    mruSeparator->setVisible(false);
    mnuFileMRU = { mruSeparator };

    drawToolbar3 = addToolBar(QStringLiteral("Zoom"));
    drawToolbar3->setObjectName(QStringLiteral("drawToolbar3"));
    drawToolbar3->setMovable(false);
    for (const char *name : { "zoomReset", "zoomOut", "zoomIn" })
        drawToolbar3->addAction(action(QString::fromLatin1(name)));
    drawToolbar3->addWidget(ComboZoom);
}

void frmLumeno::showAtStart()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->geometry();
        const int margin = 1000 / kTwipsPerPixel;
        QRect restored(0, 0, available.width() - margin, available.height() - margin);
        restored.moveCenter(available.center());
        setGeometry(restored);
    }
    showMaximized();
}

QString frmLumeno::panelText(int panel) const
{
    return m_panels.at(size_t(panel - 1))->text();
}

void frmLumeno::setPanel(int panel, const QString &text)
{
    m_panels.at(size_t(panel - 1))->setText(text);
}

// ---- enabling and title -------------------------------------------------------------------

void frmLumeno::DrawControl1_EnableMenusForSelection()
{
    setWindowTitle(QString::fromStdString(m_editor->windowTitle()));
    if (m_actions.isEmpty())
        return;
    const CommandState state = m_editor->commandState(ui().clipboardText());
    for (const ActionRow &row : actionRows()) {
        QAction *a = m_actions.value(QString::fromLatin1(row.name));
        if (row.run && row.enabledBy)
            a->setEnabled(state.*row.enabledBy);
        if (row.checkedBy)
            a->setChecked(state.*row.checkedBy);
    }
}

void frmLumeno::closeEvent(QCloseEvent *event)
{
    EditorState &state = m_editor->state();
    const bool cancelled = !m_editor->ConfirmSaveChanges();
    // The symbol window closes whether or not the close goes on.
    state.SymbolWindowOpen = false;
    if (cancelled) {
        event->ignore();
        return;
    }
    ui().clearClipboard();
    event->accept();
}

// ---- recent files -------------------------------------------------------------------------

void frmLumeno::AddRecentFile(const QString &path)
{
    m_recent.add(path);
    RebuildRecentMenu();
}

void frmLumeno::RebuildRecentMenu()
{
    const QStringList &files = m_recent.files();
    mnuFileMRU[0]->setVisible(!files.isEmpty());
    for (int i = 1; i <= files.size(); ++i) {
        if (size_t(i) >= mnuFileMRU.size()) {
            QAction *entry = m_fileMenu->addAction(QString());
            connect(entry, &QAction::triggered, this, [this, i] { OpenRecentEntry(i); });
            mnuFileMRU.push_back(entry);
        }
        QAction *entry = mnuFileMRU[size_t(i)];
        entry->setText(
            QStringLiteral("&") + QString::number(i) + QStringLiteral(" ") + files[i - 1]);
        entry->setVisible(true);
    }
}

void frmLumeno::OpenRecentEntry(int index)
{
    if (index < 1 || index > m_recent.files().size())
        return;
    m_editor->OpenRecentFile(m_recent.files()[index - 1].toStdString());
}

// ---- undo ---------------------------------------------------------------------------------

void frmLumeno::Undo()
{
    m_editor->Undo();
}

void frmLumeno::Redo()
{
    m_editor->Redo();
}

void frmLumeno::SelectArrowTool()
{
    // Tool dispatch arrives with the toolbars; until then the arrow is the only tool.
}

// ---- zoom ---------------------------------------------------------------------------------

void frmLumeno::ComboZoomClick()
{
    if (m_editor->state().PointEditActive || ComboZoom->currentIndex() < 0)
        return;
    const double typed = vb::leadingNumber(ComboZoom->currentText().toStdString()) / 100.0;
    const float zoom = float(std::clamp(typed, 0.1, 4.0));
    DrawControl1->setZoomFactor(zoom);
    setPanel(1,
        QStringLiteral("Zoom (") + QString::number(roundWhole(double(zoom) * 100))
            + QStringLiteral("%)"));
}

void frmLumeno::ZoomStep(int step)
{
    if (m_editor->state().PointEditActive)
        return;
    const float factor = DrawControl1->ZoomFactor();
    if (step == 1)
        DrawControl1->setZoomFactor(1.0f);
    else if (step == 2)
        DrawControl1->setZoomFactor(factor - 0.1f);
    else
        DrawControl1->setZoomFactor(factor + 0.1f);
    const long long z = roundWhole(double(DrawControl1->ZoomFactor()) * 100);
    ComboZoom->setEditText(QStringLiteral(" ") + QString::number(z) + QStringLiteral(" %"));
    setPanel(1, QStringLiteral("Zoom (") + QString::number(z) + QStringLiteral("%)"));
}

// ---- colours and status -------------------------------------------------------------------

void frmLumeno::PaletteColorSelected(int16_t button, OleColor color)
{
    if (color == -1) {
        if (button == 1)
            DrawControl1->setFillStyle(FillStyle::Transparent);
        else if (button == 2)
            DrawControl1->setDrawStyle(DrawStyle::Transparent);
    } else {
        if (button == 1) {
            m_colorFill = color;
            DrawControl1->setFillStyle(FillStyle::Solid);
        } else if (button == 2) {
            m_colorBorder = color;
            DrawControl1->setDrawStyle(DrawStyle::Solid);
        }
        DrawControl1->setForeColor(m_colorBorder);
        DrawControl1->setFillColor(m_colorFill);
        // Panel 4's swatch picture comes with the colour swatch control.
    }
    DrawControl1->Redraw();
}

void frmLumeno::ColorOver(OleColor color)
{
    auto part = [](int v) { return QStringLiteral(" ") + QString::number(v); };
    setPanel(3,
        QStringLiteral("R:") + part(color & 0xff) + QStringLiteral(" - G:")
            + part((color >> 8) & 0xff) + QStringLiteral(" - B:") + part((color >> 16) & 0xff));
}

void frmLumeno::onColorSelected(int16_t tColor, OleColor cColor)
{
    if (tColor == 1)
        m_colorFill = cColor;
    else if (tColor == 2)
        m_colorBorder = cColor;
}

void frmLumeno::onMouseMove(int16_t, int16_t, float x, float y)
{
    setPanel(2, QStringLiteral("X:") + fixed2(x) + QStringLiteral(" Y:") + fixed2(y));
    const DrawControl &c = *DrawControl1;
    const float w = c.XmaxBox - c.XminBox, h = c.YmaxBox - c.YminBox;
    if (w == 0 && h == 0)
        setPanel(3, {});
    else
        setPanel(3,
            QStringLiteral("X:") + fixed2(c.XminBox) + QStringLiteral(" Y:") + fixed2(c.YminBox)
                + QStringLiteral("  W:") + fixed2(w) + QStringLiteral("   H:") + fixed2(h));
}
