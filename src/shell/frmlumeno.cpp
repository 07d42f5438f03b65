#include "shell/frmlumeno.h"

#include "canvas/drawcontrol.h"
#include "document/ConversionError.h"
#include "document/ModLumeno.h"
#include "document/ProgramFolder.h"
#include "document/UiServices.h"
#include "document/VbConvert.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

namespace {

const QString kFilter = QStringLiteral("Tessary Draw graphics (*.vemo);;All Files (*.*)");
constexpr int kTwipsPerPixel = 15;

QString appTitle()
{
    return QString::fromLatin1(frmLumeno::AppTitle);
}

QString fixed2(float v)
{
    return QString::number(double(v), 'f', 2);
}

long long roundWhole(double v)
{
    return static_cast<long long>(vb::roundHalfEven(v));
}

} // namespace

frmLumeno::frmLumeno(QWidget *parent)
    : QMainWindow(parent)
    , DrawControl1(new DrawControl(this))
    , ComboZoom(new QComboBox(this))
{
    setObjectName(QStringLiteral("frmLumeno"));
    setWindowTitle(appTitle() + QStringLiteral(" []"));
    DrawControl1->setMinimumSize(3000 / kTwipsPerPixel, 3000 / kTwipsPerPixel);
    setCentralWidget(DrawControl1);

    for (int i = 0; i < 4; ++i) {
        m_panels[size_t(i)] = new QLabel(this);
        m_panels[size_t(i)]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        m_panels[size_t(i)]->setMinimumWidth(i == 0 ? 220 : 160);
        statusBar()->addWidget(m_panels[size_t(i)], i == 2 ? 1 : 0);
    }

    connect(DrawControl1, &DrawControl::SetDirty, this, &frmLumeno::MarkDirty);
    connect(DrawControl1, &DrawControl::EnableMenusForSelection, this,
        &frmLumeno::DrawControl1_EnableMenusForSelection);
    connect(DrawControl1, &DrawControl::ColorSelected, this, &frmLumeno::onColorSelected);
    connect(DrawControl1, &DrawControl::MsgControl, this,
        [this](const QString &text) { setPanel(1, text); });
    connect(DrawControl1, &DrawControl::MouseMove, this, &frmLumeno::onMouseMove);

    auto &hooks = ModLumeno::app().hooks;
    hooks.objectFinished = [this] {
        DrawControl1_EnableMenusForSelection();
        SelectArrowTool();
    };
    hooks.pushUndoSnapshot = [] { ModLumeno::PushUndoSnapshot(); };
    hooks.redraw = [this] { DrawControl1->Redraw(); };

    // 1. Initial settings: the zoom box at 100 %, white fill and black pen, the commands.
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
    LoadRecentFiles();
    DrawControl1_EnableMenusForSelection();
}

frmLumeno::~frmLumeno()
{
    // The hooks call into this window.
    ModLumeno::app().hooks = {};
}

void frmLumeno::buildMenus()
{
    m_fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFileNew = m_fileMenu->addAction(QStringLiteral("&New"), this, &frmLumeno::FileNew);
    mnuFileNew->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    mnuFileOpen = m_fileMenu->addAction(QStringLiteral("&Open..."), this, &frmLumeno::FileOpen);
    mnuFileOpen->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    m_fileMenu->addSeparator();
    mnuFileSave = m_fileMenu->addAction(QStringLiteral("&Save"), this, &frmLumeno::FileSave);
    mnuFileSave->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    mnuFileSave->setEnabled(false);
    mnuFileSaveAs
        = m_fileMenu->addAction(QStringLiteral("Save &As..."), this, &frmLumeno::FileSaveAs);
    m_fileMenu->addSeparator();
    mnuFileExit = m_fileMenu->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    QAction *mruSeparator = m_fileMenu->addSeparator();
    mruSeparator->setVisible(false);
    mnuFileMRU = { mruSeparator };

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    mnuEditUndo = edit->addAction(QStringLiteral("&Undo"), this, &frmLumeno::Undo);
    mnuEditUndo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    mnuEditRedo = edit->addAction(QStringLiteral("&Redo"), this, &frmLumeno::Redo);
    mnuEditRedo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Y")));

    drawToolbar3 = addToolBar(QStringLiteral("Zoom"));
    drawToolbar3->setObjectName(QStringLiteral("drawToolbar3"));
    drawToolbar3->setMovable(false);
    zoomResetButton
        = drawToolbar3->addAction(QStringLiteral("100%"), this, [this] { ZoomStep(1); });
    zoomOutButton
        = drawToolbar3->addAction(QStringLiteral("Zoom -"), this, [this] { ZoomStep(2); });
    zoomInButton = drawToolbar3->addAction(QStringLiteral("Zoom +"), this, [this] { ZoomStep(3); });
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

// ---- title and dirty flag -----------------------------------------------------------------

void frmLumeno::SetDocumentFile(const QString &path, const QString &title)
{
    DrawControl1->setFilename(path);
    DrawControl1->setFileTitle(title);
    mnuFileSave->setEnabled(!title.isEmpty());
    setWindowTitle(appTitle() + QStringLiteral(" [") + title + QStringLiteral("]"));
    if (!path.isEmpty())
        AddRecentFile(path);
}

void frmLumeno::MarkDirty()
{
    auto &app = ModLumeno::app();
    if (!app.IsDirty)
        setWindowTitle(
            appTitle() + QStringLiteral("*[") + DrawControl1->FileTitle() + QStringLiteral("]"));
    ModLumeno::PushUndoSnapshot();
    app.IsDirty = true;
    DrawControl1_EnableMenusForSelection();
}

bool frmLumeno::ConfirmSaveChanges()
{
    if (!ModLumeno::app().IsDirty)
        return true;
    switch (ui().messageBox("The data has been modified. Do you want to save the changes?",
        UiServices::Buttons::YesNoCancel, UiServices::Icon::Information, AppTitle)) {
    case UiServices::Answer::Yes:
        FileSave();
        return !ModLumeno::app().IsDirty;
    case UiServices::Answer::No:
        return true;
    default:
        return false;
    }
}

// ---- file commands ------------------------------------------------------------------------

QString frmLumeno::chooseFile(FileDialogKind kind, const QString &proposed)
{
    const QString folder = ProgramFolder::ensureSubFolder(QStringLiteral("Samples"));
    if (fileChooser)
        return fileChooser(kind, folder, proposed);
    QFileDialog dialog(this, QString(), folder, kFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (kind == FileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setWindowTitle(QStringLiteral("Open"));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setWindowTitle(QStringLiteral("Save As"));
        if (!proposed.isEmpty())
            dialog.selectFile(proposed);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void frmLumeno::FileNew()
{
    if (!ConfirmSaveChanges())
        return;
    DrawControl1->NewDraw(true);
    SetDocumentFile({}, {});
    ModLumeno::app().IsDirty = false;
    DrawControl1->PrepareToEdit();
}

void frmLumeno::FileOpen()
{
    const QString path = chooseFile(FileDialogKind::Open, {});
    if (path.isEmpty())
        return;
    const QString title = QFileInfo(path).fileName();
    if (!DrawControl1->OpenDraw(path, title))
        return;
    SetDocumentFile(path, title);
    DrawControl1->PrepareToEdit();
    DrawControl1->Redraw();
}

void frmLumeno::FileSave()
{
    if (DrawControl1->Filename().isEmpty()) {
        FileSaveAs();
        return;
    }
    const QString path = DrawControl1->Filename(), title = DrawControl1->FileTitle();
    if (DrawControl1->SaveDraw(path, title))
        SetDocumentFile(path, title);
}

void frmLumeno::FileSaveAs()
{
    const QString path = chooseFile(FileDialogKind::Save, DrawControl1->Filename());
    if (path.isEmpty())
        return;
    if (!DrawControl1->SaveDraw(path, QFileInfo(path).fileName()))
        return;
    SetDocumentFile(DrawControl1->Filename(), DrawControl1->FileTitle());
}

void frmLumeno::closeEvent(QCloseEvent *event)
{
    const bool cancelled = !ConfirmSaveChanges();
    // The symbol window closes whether or not the close goes on.
    ModLumeno::app().SymbolWindowOpen = false;
    if (cancelled) {
        event->ignore();
        return;
    }
    ui().clearClipboard();
    event->accept();
}

// ---- recent files -------------------------------------------------------------------------

void frmLumeno::LoadRecentFiles()
{
    m_recent.load();
    RebuildRecentMenu();
}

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
    if (!ConfirmSaveChanges())
        return;
    if (index < 1 || index > m_recent.files().size())
        return;
    const QString path = m_recent.files()[index - 1];
    OpenRecentFile(path, QFileInfo(path).fileName());
}

void frmLumeno::OpenRecentFile(const QString &path, const QString &title)
{
    // Read through the same reader as Open, so a broken file leaves the document, its file
    // name and its history as they were.
    if (!DrawControl1->OpenDraw(path, title))
        return;
    SetDocumentFile(path, title);
    ModLumeno::app().IsDirty = false;
    DrawControl1->PrepareToEdit();
    DrawControl1->Redraw();
}

// ---- undo ---------------------------------------------------------------------------------

namespace {
// Runs Undo or Redo; a snapshot that cannot be read is reported and changes nothing.
bool stepHistory(bool (*step)())
{
    try {
        return step();
    } catch (const ConversionError &e) {
        ui().messageBox("Error " + std::to_string(e.number()) + " restoring the drawing.\r\n"
            + e.description());
        return false;
    }
}
} // namespace

void frmLumeno::Undo()
{
    if (!stepHistory(&ModLumeno::Undo))
        return;
    DrawControl1_EnableMenusForSelection();
    DrawControl1->Redraw();
}

void frmLumeno::Redo()
{
    if (!stepHistory(&ModLumeno::Redo))
        return;
    DrawControl1_EnableMenusForSelection();
    DrawControl1->Redraw();
}

void frmLumeno::DrawControl1_EnableMenusForSelection()
{
    if (!mnuEditUndo)
        return;
    const auto &history = ModLumeno::app().UndoHistory;
    mnuEditUndo->setEnabled(history && history->canUndo());
    mnuEditRedo->setEnabled(history && history->canRedo());
}

void frmLumeno::SelectArrowTool()
{
    // Tool dispatch arrives with the toolbars; until then the arrow is the only tool.
}

void frmLumeno::CancelObject()
{
    ModLumeno::app().CurrentObject = nullptr;
    SelectArrowTool();
}

// ---- zoom ---------------------------------------------------------------------------------

void frmLumeno::ComboZoomClick()
{
    if (ModLumeno::app().PointEditActive || ComboZoom->currentIndex() < 0)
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
    if (ModLumeno::app().PointEditActive)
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
