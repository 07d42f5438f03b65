#include "shell/frmlumeno.h"

#include "base/UiServices.h"
#include "base/VbConvert.h"
#include "canvas/drawcontrol.h"
#include "canvas/pagesurface.h"
#include "color/colorpalette.h"
#include "color/ctrcolor.h"
#include "editor/Editor.h"
#include "editor/ToolDispatch.h"
#include "panels/canvaspanels.h"
#include "panels/uctoolbar.h"
#include "shell/actions.h"
#include "shell/frmabout.h"
#include "shell/frmsymbols.h"
#include "shell/toolbars.h"
#include "shell/viewsettings.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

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

// Toolbar pictures are 16 pixels square; the button face is their transparent colour.
constexpr int16_t kIconSize = 16;
constexpr OleColor kButtonFace = SystemColor(15);

// A toolbar's image strip, drawn from its picture at one icon's height.
QImage renderStrip(const char *resource)
{
    QSvgRenderer svg(QString::fromLatin1(resource));
    if (!svg.isValid())
        return {};
    const QSize size = svg.defaultSize();
    const int width = size.height() > 0 ? size.width() * kIconSize / size.height() : 0;
    QImage strip(width, kIconSize, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    svg.render(&p, QRectF(0, 0, width, kIconSize));
    return strip;
}

} // namespace

frmLumeno::frmLumeno(EditorState &state, QWidget *parent)
    : QMainWindow(parent)
    , m_editor(std::make_unique<Editor>(state))
    , DrawControl1(new DrawControl(*m_editor, this))
    , DrawControl1Panels(new CanvasPanels(*DrawControl1))
    , ComboZoom(new QComboBox(this))
    , ColorPalette1(new ColorPalette(this))
    , CtrColor1(new CtrColor(this))
{
    setObjectName(QStringLiteral("frmLumeno"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/tessary-draw.svg")));
    DrawControl1->setMinimumSize(3000 / kTwipsPerPixel, 3000 / kTwipsPerPixel);
    // The canvas over the palette bar, both between the toolbars and the status bar.
    auto *centre = new QWidget(this);
    auto *column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(DrawControl1, 1);
    column->addWidget(ColorPalette1);
    setCentralWidget(centre);
    ColorPalette1->setObjectName(QStringLiteral("ColorPalette1"));
    ColorPalette1->setFixedHeight(
        ColorPalette::CellSize + ColorPalette::ScrollBarHeight + 2 * ColorPalette1->frameWidth());
    connect(ColorPalette1, &ColorPalette::ColorSelected, this, &frmLumeno::PaletteColorSelected);
    connect(ColorPalette1, &ColorPalette::ColorOver, this, &frmLumeno::ColorOver);
    CtrColor1->setObjectName(QStringLiteral("CtrColor1"));
    CtrColor1->hide();

    for (int i = 0; i < 4; ++i) {
        m_panels[size_t(i)] = new QLabel(this);
        m_panels[size_t(i)]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        m_panels[size_t(i)]->setMinimumWidth(i == 0 ? 220 : 160);
        m_panels[size_t(i)]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        statusBar()->addWidget(m_panels[size_t(i)], i == 2 ? 1 : 0);
    }

    // A click on the swatch chooses the colour of the box clicked.
    m_panels[3]->installEventFilter(this);
    m_panels[3]->setToolTip(QStringLiteral("Click to choose the fill or the border colour"));
    connect(DrawControl1, &DrawControl::EnableMenusForSelection, this,
        &frmLumeno::DrawControl1_EnableMenusForSelection);
    connect(DrawControl1, &DrawControl::NextStyleChanged, this, &frmLumeno::showSwatch);
    connect(DrawControl1, &DrawControl::MsgControl, this,
        [this](const QString &text) { setPanel(1, text); });
    connect(DrawControl1, &DrawControl::MouseMove, this, &frmLumeno::onMouseMove);
    connect(m_editor.get(), &Editor::stateChanged, this,
        &frmLumeno::DrawControl1_EnableMenusForSelection);
    // The tools toolbar shows the tool the canvas has, however it was chosen.
    connect(DrawControl1, &DrawControl::ToolChosen, this, [this](int16_t tool) {
        if (drawToolbar && tool >= 1 && tool <= drawToolbar->ButtonsCount())
            drawToolbar->CheckButton(tool, true);
    });
    connect(m_editor.get(), &Editor::fileUsed, this, &frmLumeno::AddRecentFile);
    connect(DrawControl1, &DrawControl::ZoomWheel, this, &frmLumeno::wheelZoom);

    // 1. Initial settings: the zoom box at 100 %, white fill and black pen, the commands.
    ComboZoom->setObjectName(QStringLiteral("ComboZoom"));
    ComboZoom->setEditable(true);
    // Tab never lands in the zoom box: keys go to the page unless the user clicks into it.
    ComboZoom->setFocusPolicy(Qt::ClickFocus);
    ComboZoom->setInsertPolicy(QComboBox::NoInsert);
    ComboZoom->addItems({ QStringLiteral("10 %"), QStringLiteral("25 %"), QStringLiteral("50 %"),
        QStringLiteral("100 %"), QStringLiteral("150 %"), QStringLiteral("200 %"),
        QStringLiteral("400 %") });
    ComboZoom->setCurrentIndex(3);
    connect(ComboZoom, &QComboBox::activated, this, [this](int) { ComboZoomClick(); });
    ComboZoomClick();
    showSwatch();
    buildMenus();
    // 2. The recent files and how the page was last shown.
    m_recent.load();
    m_editor->setSmoothView(viewsettings::smoothDrawing());
    RebuildRecentMenu();
    DrawControl1_EnableMenusForSelection();
}

frmLumeno::~frmLumeno()
{
    // The symbol window works on the editor too.
    delete m_symbols;
    // The canvas works on the editor, so it goes first.
    delete DrawControl1;
    DrawControl1 = nullptr;
}

void frmLumeno::buildMenus()
{
    QHash<QString, QMenu *> menus;
    // The menu at a path such as "&Arrange/&Transform", made (with its parents) when first used.
    std::function<QMenu *(const QString &)> menuAt = [&](const QString &path) {
        if (QMenu *menu = menus.value(path))
            return menu;
        const qsizetype slash = path.lastIndexOf('/');
        QMenu *menu = slash < 0 ? menuBar()->addMenu(path)
                                : menuAt(path.left(slash))->addMenu(path.mid(slash + 1));
        menus.insert(path, menu);
        return menu;
    };
    for (const ActionRow &row : actionRows()) {
        const QString name = QString::fromLatin1(row.name);
        if (row.start & ActionRow::Submenu) {
            QMenu *sub = menuAt(
                QString::fromUtf8(row.menu) + QLatin1Char('/') + QString::fromUtf8(row.caption));
            sub->setObjectName(name);
            continue;
        }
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
                // The shape being built, or a point-edited object (out of the drawing while it
                // is edited), goes into the drawing before a command runs, so that the command
                // sees what the user sees; a command on the edited shape itself leaves it be.
                const bool finishesShape = !(row.start & ActionRow::WorksOnShape);
                connect(action, &QAction::triggered, this, [this, run, finishesShape] {
                    if (finishesShape && DrawControl1)
                        DrawControl1->tools().finishEditing();
                    run(*this);
                });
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
    for (auto it = menus.cbegin(); it != menus.cend(); ++it)
        if (it.value()->objectName().isEmpty())
            it.value()->setObjectName(QStringLiteral("menu ") + it.key());
    m_fileMenu = menus.value(QStringLiteral("&File"));
    QAction *mruSeparator = m_fileMenu->addSeparator();
    mruSeparator->setVisible(false);
    mnuFileMRU = { mruSeparator };
    // Opening the Edit menu looks at the clipboard and the selection again.
    connect(menus.value(QStringLiteral("&Edit")), &QMenu::aboutToShow, this,
        &frmLumeno::EditMenuEnabling);

    buildToolbars();
}

void frmLumeno::buildToolbars()
{
    // The top band container holds the file and edit bar, then on a new row the zoom bar (with
    // the zoom box) and the selection bar; the left one holds the tools.
    for (const ToolbarDef &def : toolbarDefs()) {
        ucToolbar *bar = buildToolbar(def);
        auto *band = new QToolBar(this);
        band->setObjectName(QString::fromLatin1(def.name) + QStringLiteral("Band"));
        band->setWindowTitle(QString::fromUtf8(def.title));
        band->setMovable(false);
        band->setFloatable(false);
        band->addWidget(bar);
        if (bar == drawToolbar3)
            band->addWidget(ComboZoom);
        if (def.dock == ToolbarDef::Left) {
            band->setOrientation(Qt::Vertical);
            addToolBar(Qt::LeftToolBarArea, band);
        } else {
            if (def.dock == ToolbarDef::TopNewRow)
                addToolBarBreak(Qt::TopToolBarArea);
            addToolBar(Qt::TopToolBarArea, band);
        }
    }
}

ucToolbar *frmLumeno::buildToolbar(const ToolbarDef &def)
{
    auto *bar = new ucToolbar(this);
    const QString name = QString::fromLatin1(def.name);
    bar->setObjectName(name);
    bar->setAccessibleName(QString::fromUtf8(def.title));
    bar->setBarOrientation(def.orientation);
    bar->BuildToolbar(
        renderStrip(def.strip), kButtonFace, kIconSize, QString::fromLatin1(def.style));
    bar->SetTooltips(QString::fromLatin1(def.tooltips));
    bar->setBarEdge(true);
    if (name == QLatin1String("drawToolbar"))
        drawToolbar = bar;
    else if (name == QLatin1String("drawToolbar1"))
        drawToolbar1 = bar;
    else if (name == QLatin1String("drawToolbar2"))
        drawToolbar2 = bar;
    else if (name == QLatin1String("drawToolbar3"))
        drawToolbar3 = bar;

    // Each button runs its row's action and shows that action's enabled and checked states.
    std::vector<QAction *> actions;
    for (int i = 1; i <= bar->ButtonsCount() && size_t(i) <= def.commands.size(); ++i) {
        QAction *a = action(QString::fromLatin1(def.commands[size_t(i - 1)]));
        actions.push_back(a);
        if (!a)
            continue;
        if (a->icon().isNull())
            a->setIcon(QIcon(QPixmap::fromImage(bar->buttonImage(i))));
        auto follow = [bar, i, a] {
            bar->EnableButton(i, a->isEnabled());
            if (a->isCheckable())
                bar->CheckButton(i, a->isChecked());
        };
        follow();
        connect(a, &QAction::changed, bar, follow);
    }
    connect(
        bar, &ucToolbar::ButtonClick, this, [actions](int32_t index, int16_t, int32_t, int32_t) {
            if (index >= 1 && size_t(index) <= actions.size() && actions[size_t(index - 1)])
                actions[size_t(index - 1)]->trigger();
        });
    if (def.checkedAtStart)
        bar->CheckButton(def.checkedAtStart, true);
    return bar;
}

QMenu *frmLumeno::createPopupMenu()
{
    // The bands are part of the window's layout: no menu offers to hide them.
    return nullptr;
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

QPixmap frmLumeno::panelPicture(int panel) const
{
    return m_panels.at(size_t(panel - 1))->pixmap();
}

void frmLumeno::setPanel(int panel, const QString &text)
{
    m_panels.at(size_t(panel - 1))->setText(text);
}

// ---- enabling and title -------------------------------------------------------------------

void frmLumeno::DrawControl1_EnableMenusForSelection()
{
    setWindowTitle(QString::fromStdString(m_editor->windowTitle()));
    applyEnabling(m_editor->commandState(ui().clipboardText()));
}

void frmLumeno::EditMenuEnabling()
{
    applyEnabling(m_editor->commandState(ui().clipboardText()));
}

// Every entry and, through its action, every toolbar button follows its rule; an entry without
// a command stays disabled.
void frmLumeno::applyEnabling(const CommandState &state)
{
    m_applied = state;
    if (m_actions.isEmpty())
        return;
    for (const ActionRow &row : actionRows()) {
        QAction *a = m_actions.value(QString::fromLatin1(row.name));
        if (!a)
            continue;
        if (row.enabledBy)
            a->setEnabled(row.run && state.*row.enabledBy);
        if (row.checkedBy)
            a->setChecked(state.*row.checkedBy);
    }
}

void frmLumeno::closeEvent(QCloseEvent *event)
{
    EditorState &state = m_editor->state();
    if (DrawControl1)
        DrawControl1->tools().finishEditing();
    const bool cancelled = !m_editor->ConfirmSaveChanges();
    // The symbol window closes whether or not the close goes on.
    if (m_symbols)
        m_symbols->close();
    state.SymbolWindowOpen = false;
    if (cancelled) {
        event->ignore();
        return;
    }
    // What another program put on the clipboard stays there.
    if (!state.CopiedText.empty() && ui().clipboardText() == state.CopiedText)
        ui().clearClipboard();
    event->accept();
}

void frmLumeno::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        followSymbolWindow();
}

void frmLumeno::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    followSymbolWindow();
}

void frmLumeno::followSymbolWindow()
{
    if (!m_symbols || !m_editor->state().SymbolWindowOpen)
        return;
    if (isMinimized())
        m_symbols->hide();
    else
        m_symbols->show();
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
    DrawControl1->tools().finishEditing();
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

// ---- tools and About -----------------------------------------------------------------------

void frmLumeno::SelectArrowTool()
{
    SelectTool(ToolDispatch::Arrow);
}

void frmLumeno::SelectTool(int tool)
{
    DrawControl1->SelectTool(static_cast<int16_t>(tool));
}

void frmLumeno::drawToolbar_Click(int tool)
{
    // Point editing comes back from SelectTool only when it has finished, and the pen and fill
    // buttons only open their panels: the arrow tool follows all three.
    DrawControl1->ChooseTool(static_cast<int16_t>(tool));
}

void frmLumeno::Open_Form(int tool)
{
    DrawControl1->ChooseTool(static_cast<int16_t>(tool));
}

void frmLumeno::ShowAbout()
{
    frmAbout about(this);
    bool showOK = true;
    about.ShowForm(showOK);
}

void frmLumeno::ShowSymbols()
{
    if (!m_symbols) {
        m_symbols = new frmSymbols(*m_editor, this);
        m_symbols->setTarget([this] { return DrawControl1->visiblePageCentre(); });
    }
    m_editor->state().SymbolWindowOpen = true;
    m_symbols->show();
    m_symbols->raise();
    m_symbols->activateWindow();
}

frmSymbols *frmLumeno::symbolWindow() const
{
    return m_symbols.data();
}

// ---- zoom ---------------------------------------------------------------------------------

void frmLumeno::ComboZoomClick()
{
    if (m_editor->state().PointEditActive || ComboZoom->currentIndex() < 0)
        return;
    // A shape being built keeps its points in the old zoom's pixels: it joins the drawing first.
    DrawControl1->tools().finishEditing();
    const double typed = vb::leadingNumber(ComboZoom->currentText().toStdString()) / 100.0;
    const float zoom = float(std::clamp(typed, 0.1, 4.0));
    DrawControl1->setZoomFactor(zoom);
    setPanel(1,
        QStringLiteral("Zoom (") + QString::number(roundWhole(double(zoom) * 100))
            + QStringLiteral("%)"));
    // The zoom is chosen: the keys go back to the page, not into the zoom box.
    if (ComboZoom->hasFocus())
        DrawControl1->PicCanvas().setFocus();
}

void frmLumeno::wheelZoom(int direction, QPointF at, QPoint inView)
{
    if (m_editor->state().PointEditActive)
        return;
    // The next entry of the zoom box up or down from the zoom as it stands.
    const double now = double(DrawControl1->ZoomFactor()) * 100;
    int target = -1;
    for (int i = 0; i < ComboZoom->count(); ++i) {
        const double entry = vb::leadingNumber(ComboZoom->itemText(i).toStdString());
        if (direction > 0 && entry > now + 0.5) {
            target = i;
            break;
        }
        if (direction < 0 && entry < now - 0.5)
            target = i;
    }
    if (target < 0)
        return;
    ComboZoom->setCurrentIndex(target);
    ComboZoomClick();
    DrawControl1->keepDrawingPointAt(at, inView);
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

OleColor frmLumeno::ColorFill() const
{
    return CtrColor1->ColorFill();
}

OleColor frmLumeno::ColorBorder() const
{
    return CtrColor1->ColorBorder();
}

void frmLumeno::PaletteColorSelected(int16_t button, OleColor color)
{
    // Each button sets its own colour only: a fill click never recolours the selection's pens.
    const bool none = color == -1;
    if (button == 1) {
        if (!none)
            DrawControl1->setFillColor(color);
        DrawControl1->setFillStyle(none ? FillStyle::Transparent : FillStyle::Solid);
    } else if (button == 2) {
        if (!none)
            DrawControl1->setForeColor(color);
        DrawControl1->setDrawStyle(none ? DrawStyle::Transparent : DrawStyle::Solid);
    } else {
        return;
    }
    DrawControl1->Redraw();
    // The setters recoloured the selected objects: a change of the drawing like any other.
    if (DrawControl1->hasSelectedObjects())
        DrawControl1->Set_Dirty();
}

void frmLumeno::ColorOver(OleColor color)
{
    auto part = [](int v) { return QStringLiteral(" ") + QString::number(v); };
    setPanel(3,
        QStringLiteral("R:") + part(color & 0xff) + QStringLiteral(" - G:")
            + part((color >> 8) & 0xff) + QStringLiteral(" - B:") + part((color >> 16) & 0xff));
}

void frmLumeno::showSwatch()
{
    // The swatch is a picture of the pen and fill the next object gets, nothing else.
    CtrColor1->setColorFill(DrawControl1->FillColor());
    CtrColor1->setFillNone(DrawControl1->FillStyle() == FillStyle::Transparent);
    CtrColor1->setColorBorder(DrawControl1->ForeColor());
    CtrColor1->setBorderNone(DrawControl1->DrawStyle() == DrawStyle::Transparent);
    CtrColor1->Redraw();
    QLabel *panel = m_panels[3];
    panel->clear();
    panel->setPixmap(CtrColor1->Image());
}

bool frmLumeno::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panels[3] && event->type() == QEvent::MouseButtonRelease) {
        const auto *release = static_cast<QMouseEvent *>(event);
        // The picture sits at the panel's left, centred from top to bottom.
        const QRect inside = m_panels[3]->contentsRect();
        const QPoint origin(
            inside.left(), inside.top() + (inside.height() - CtrColor::SwatchHeight) / 2);
        if (release->button() == Qt::LeftButton)
            chooseSwatchColor(CtrColor::boxAt(release->position().toPoint() - origin));
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmLumeno::chooseSwatchColor(int box)
{
    if (box != 1 && box != 2)
        return;
    OleColor color = box == 1 ? DrawControl1->FillColor() : DrawControl1->ForeColor();
    if (ui().chooseColor(color))
        PaletteColorSelected(int16_t(box), color);
}

void frmLumeno::onMouseMove(int16_t, int16_t, float x, float y)
{
    setPanel(2, QStringLiteral("X:") + fixed2(x) + QStringLiteral(" Y:") + fixed2(y));
    const ToolDispatch &t = DrawControl1->tools();
    const float w = t.XmaxBox - t.XminBox, h = t.YmaxBox - t.YminBox;
    if (w == 0 && h == 0)
        setPanel(3, {});
    else
        setPanel(3,
            QStringLiteral("X:") + fixed2(t.XminBox) + QStringLiteral(" Y:") + fixed2(t.YminBox)
                + QStringLiteral("  W:") + fixed2(w) + QStringLiteral("   H:") + fixed2(h));
}
