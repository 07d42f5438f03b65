/*
 * Joins the page on screen to the editor. Mouse and key events go from the PageSurface through
 * guarded to ToolDispatch, which reaches back to the control through PageTools and its signals;
 * the editor's own signals lead to LayoutPage and Redraw. Page size, file name, lock and the style
 * for new objects live in the shared EditorState, m_settings holds the remaining stored values,
 * and writeProperties merges the two. The constructor connects everything before it starts a
 * drawing, and the destructor unhooks the editor before the tools go.
 */
#include "canvas/drawcontrol.h"

#include "base/ConversionError.h"
#include "base/UiServices.h"
#include "base/VbConvert.h"
#include "canvas/busyprogress.h"
#include "canvas/frmcanvas.h"
#include "canvas/frmprint.h"
#include "canvas/imagemouse.h"
#include "canvas/pagesurface.h"
#include "canvas/printing.h"
#include "document/lmnScene.h"
#include "editor/Editor.h"
#include "editor/ModLumeno.h"
#include "editor/OutputCommands.h"
#include "editor/ToolDispatch.h"
#include "editor/ToolView.h"
#include "output/ImageExport.h"
#include "output/PageExport.h"
#include "render/Color.h"
#include "render/RasterDC.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSettings>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

// Rounds halves to the even neighbour, so 640.5 becomes 640, and clamps to the range of int first,
// because casting a double outside it is undefined.
int roundToInt(double v)
{
    const double r = vb::roundHalfEven(v);
    return static_cast<int>(std::clamp(
        r, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

} // namespace

// The canvas as the tool dispatch sees it: the page's feedback layer, the pointer, the status.
class DrawControl::PageTools : public ToolView
{
public:
    explicit PageTools(DrawControl &control)
        : m_c(control)
    { }
    // Tools draw their feedback over the drawing, never into it.
    Canvas &page() override { return m_c.PicCanvas().feedback(); }
    void setPointer(int16_t picture) override { m_c.setMousePointer(picture); }
    void MsgControl(const std::string &text) override
    {
        emit m_c.MsgControl(QString::fromStdString(text));
    }

private:
    DrawControl &m_c;
};

// m_tools is built on *m_view and the view on this control, so the view has to exist before the
// tools and to outlive them.
DrawControl::DrawControl(Editor &editor, QWidget *parent, const QSettings *settings)
    : PageView(parent)
    , m_editor(editor)
    , m_settings(CanvasSettings::read(settings))
    , m_view(std::make_unique<PageTools>(*this))
    , m_tools(std::make_unique<ToolDispatch>(editor, *m_view))
{
    setObjectName(QStringLiteral("DrawControl1"));
    EditorState &s = state();
    // From here on the page size and colour are read from the editor's state; the copies in
    // m_settings are refreshed only in the struct that writeProperties saves.
    s.Page = { m_settings.CanvasWidth, m_settings.CanvasHeight, m_settings.BackColor };
    s.FileName = m_settings.FileName.toStdString();
    s.FileTitle = m_settings.FileTitle.toStdString();
    s.LockObject = m_settings.LockObject;
    // A host that keeps the control's settings keeps the pen and fill for the next object too;
    // from here on they live in the editor's state alone.
    if (settings)
        copyPenAndFill(m_settings, s.NextStyle);

    // Wheel events over the page arrive at the page widget first; the filter passes them to
    // wheelEvent of this control.
    PicCanvas().installEventFilter(this);
    // The editor keeps a function that captures this control, which is why the destructor has to
    // take it back.
    m_editor.pageChooser = [this](PageSettings &page) { return choosePage(page); };
    connect(&m_editor, &Editor::documentReplaced, this, &DrawControl::LayoutPage);
    connect(&m_editor, &Editor::redrawNeeded, this, &DrawControl::Redraw);
    connect(&m_editor, &Editor::documentChanged, this, [this] {
        emit SetDirty();
        emit EnableMenusForSelection();
    });
    wireTools();
    // A finished (or dropped) shape hands back to the arrow tool.
    connect(&m_editor, &Editor::objectFinished, this, [this] { m_tools->shapeEnded(); });

    PageSurface &page = PicCanvas();
    page.feedback().drawMarks = [this](Canvas &layer) { m_editor.DrawSelectionMarks(layer); };
    // The test for m_tools matters during destruction, when the tools are already gone but the
    // page widget still exists.
    page.wantsKey = [this](int16_t keyCode) { return m_tools && m_tools->wantsKey(keyCode); };
    connect(&page, &PageSurface::pageMouseDown, this, &DrawControl::onPageMouseDown);
    connect(&page, &PageSurface::pageMouseMove, this, &DrawControl::onPageMouseMove);
    connect(&page, &PageSurface::pageMouseUp, this, &DrawControl::onPageMouseUp);
    connect(&page, &PageSurface::pageKeyDown, this, &DrawControl::onPageKeyDown);
    connect(&page, &PageSurface::pageKeyUp, this, &DrawControl::onPageKeyUp);
    connect(&page, &PageSurface::pageLostFocus, this, &DrawControl::onPageLostFocus);
    // A double click carries no position here, and it runs under guarded like the other page
    // events.
    connect(&page, &PageSurface::pageDoubleClick, this,
        [this] { guarded([this] { m_tools->DoubleClick(); }); });

    setMousePointer(0);
    buildObjectMenu();
    // Comes last, so that whatever the editor signals while starting the drawing finds its
    // handlers connected and the tools ready.
    NewDraw(false);
}

DrawControl::~DrawControl()
{
    // The editor is only referenced and may live on after the control. Its callback and
    // connections are cut first, because several of them use m_tools, which goes next.
    m_editor.pageChooser = nullptr;
    m_editor.disconnect(this);
    m_tools.reset();
}

EditorState &DrawControl::state() const
{
    return m_editor.state();
}

// Gives the centre of the visible part in drawing units, not pixels. With 400 pixels seen from 100
// on at zoom 2, the x value is (100 + 200) / 2 = 150.
QPointF DrawControl::visiblePageCentre() const
{
    const QRect seen = visiblePagePixels();
    // A zoom not yet set counts as 1, which keeps the division below valid.
    const double zoom = state().CurrentZoom > 0 ? state().CurrentZoom : 1.0;
    // When nothing of the page is visible, the centre of the whole page is used.
    const QRect page = seen.isEmpty() ? QRect(QPoint(0, 0), PicCanvas().size()) : seen;
    return QPointF(page.left() + page.width() / 2.0, page.top() + page.height() / 2.0) / zoom;
}

const NewObjectStyle &DrawControl::style() const
{
    return m_editor.state().NextStyle;
}

void DrawControl::writeProperties(QSettings &store) const
{
    // Starts from m_settings for what only it holds, such as the zoom and the panel switches, and
    // then overwrites what the editor's state keeps up to date. It works on a copy, so saving
    // leaves the control itself unchanged.
    CanvasSettings s = m_settings;
    copyPenAndFill(style(), s);
    const EditorState &st = state();
    s.BackColor = st.Page.BackColor;
    s.CanvasWidth = st.Page.CanvasWidth;
    s.CanvasHeight = st.Page.CanvasHeight;
    s.FileName = QString::fromStdString(st.FileName);
    s.FileTitle = QString::fromStdString(st.FileTitle);
    s.LockObject = st.LockObject;
    s.write(store);
}

// ---- properties ---------------------------------------------------------------------------

OleColor DrawControl::BackColor() const
{
    return state().Page.BackColor;
}

void DrawControl::setBorderStyle(int16_t v)
{
    m_settings.BorderStyle = v;
    markChanged("BorderStyle");
    update();
}

QImage DrawControl::Image() const
{
    return PicCanvas().image();
}

void DrawControl::setImage(const QImage &v)
{
    m_settings.Image = v;
    markChanged("Image");
}

void DrawControl::setZoomFactor(float v)
{
    // A zoom the editor refuses changes nothing: no stored value, no mark and no new layout.
    if (!m_editor.setZoom(v))
        return;
    // Must be set before LayoutPage, which copies this value into CurrentZoom.
    m_settings.ZoomFactor = v;
    markChanged("ZoomFactor");
    LayoutPage();
}

int32_t DrawControl::CanvasWidth() const
{
    return state().Page.CanvasWidth;
}
int32_t DrawControl::CanvasHeight() const
{
    return state().Page.CanvasHeight;
}

// Only stores the width; the page on screen takes its new size at the next LayoutPage. The same
// holds for the height.
void DrawControl::setCanvasWidth(int32_t v)
{
    state().Page.CanvasWidth = v;
    markChanged("CanvasWidth");
}

void DrawControl::setCanvasHeight(int32_t v)
{
    state().Page.CanvasHeight = v;
    markChanged("CanvasHeight");
}

void DrawControl::setShowCanvasSize(bool v)
{
    m_settings.ShowCanvasSize = v;
    markChanged("ShowCanvasSize");
}

// Sets the colour for the next object and for the selected ones. The other pen and fill setters
// take the same path: NextStyle, markChanged, the selection through ModLumeno, and the signals
// last, so that a listener reading the style back gets the new value.
void DrawControl::setForeColor(OleColor v)
{
    state().NextStyle.ForeColor = v;
    markChanged("ForeColor");
    ModLumeno::SetSelectedForeColor(state(), v);
    // In ColorSelected, 2 stands for the fore colour and 1 for the fill colour, as in
    // ChoiceColorForControl.
    emit ColorSelected(2, v);
    emit NextStyleChanged();
}

void DrawControl::setFillColor(OleColor v)
{
    state().NextStyle.FillColor = v;
    markChanged("FillColor");
    ModLumeno::SetSelectedFillColor(state(), 1, v);
    emit ColorSelected(1, v);
    emit NextStyleChanged();
}

void DrawControl::setFillColor2(OleColor v)
{
    state().NextStyle.FillColor2 = v;
    markChanged("FillColor2");
    // Here the number picks which of the two fill colours of the selected objects is set: 1 for
    // FillColor, 2 for FillColor2.
    ModLumeno::SetSelectedFillColor(state(), 2, v);
    emit NextStyleChanged();
}

void DrawControl::setDrawWidth(int16_t v)
{
    state().NextStyle.DrawWidth = v;
    markChanged("DrawWidth");
    ModLumeno::SetSelectedDrawWidth(state(), v);
    emit NextStyleChanged();
}

void DrawControl::setDrawStyle(int16_t v)
{
    state().NextStyle.DrawStyle = v;
    markChanged("DrawStyle");
    ModLumeno::SetSelectedDrawStyle(state(), v);
    emit NextStyleChanged();
}

void DrawControl::setFillStyle(int16_t v)
{
    state().NextStyle.FillStyle = v;
    markChanged("FillStyle");
    ModLumeno::SetSelectedFillStyle(state(), v);
    emit NextStyleChanged();
}

void DrawControl::setPattern(const QString &v)
{
    state().NextStyle.Pattern = v.toStdString();
    markChanged("Pattern");
    ModLumeno::SetSelectedPattern(state(), v.toStdString());
    emit NextStyleChanged();
}

void DrawControl::setGradient(int16_t v)
{
    state().NextStyle.Gradient = v;
    markChanged("Gradient");
    ModLumeno::SetSelectedGradient(state(), v);
    emit NextStyleChanged();
}

void DrawControl::setBlend(int16_t v)
{
    state().NextStyle.Blend = v;
    markChanged("Blend");
    ModLumeno::SetSelectedBlend(state(), v);
    emit NextStyleChanged();
}

bool DrawControl::LockObject() const
{
    return state().LockObject;
}

void DrawControl::setLockObject(bool v)
{
    markChanged("LockObject");
    // The lock goes through the tool dispatch and is not written to the state here, although
    // LockObject reads it from there.
    m_tools->SetActiveLock(v);
}

QString DrawControl::Filename() const
{
    return QString::fromStdString(state().FileName);
}

void DrawControl::setFilename(const QString &v)
{
    state().FileName = v.toStdString();
    // Nothing is known of what this file held when the drawing came from it.
    state().FileSize = -1;
    markChanged("FileName");
}

QString DrawControl::FileTitle() const
{
    return QString::fromStdString(state().FileTitle);
}

void DrawControl::setFileTitle(const QString &v)
{
    state().FileTitle = v.toStdString();
    markChanged("FileTitle");
}

void DrawControl::setBackImage(const QString &v)
{
    // The name is kept even when no such file exists; in that case, as with an empty name, the
    // background on screen stays as it was.
    m_settings.BackImage = v;
    markChanged("BackImage");
    if (v.trimmed().isEmpty() || !QFileInfo(v).isFile())
        return;
    // What the surface shows with the picture drawn at its natural size becomes the background,
    // stretched over the whole page.
    render::RasterDC dc(PicCanvas().surfaceSize(), render::systemColorToRgb(BackColor()));
    QString message;
    // A picture that cannot be drawn leaves the earlier background in place.
    if (!output::DrawImageFile(v, dc, message))
        return;
    // The copy owns its pixels, so the background does not depend on dc, which ends with this
    // method.
    PicCanvas().setBackPicture(dc.image().copy());
    Redraw();
}

void DrawControl::setShowPenProperty(bool v)
{
    m_settings.ShowPenProperty = v;
    markChanged("ShowPenProperty");
    // The first argument tells the panels apart: 1 for the pen, 2 for the fill and 3 for
    // ShowTranformProperty.
    emit ShowPropertyChanged(1, v);
}

void DrawControl::setShowFillProperty(bool v)
{
    m_settings.ShowFillProperty = v;
    markChanged("ShowFillProperty");
    emit ShowPropertyChanged(2, v);
}

void DrawControl::setShowTranformProperty(bool v)
{
    m_settings.ShowTranformProperty = v;
    markChanged("ShowTranformProperty");
    emit ShowPropertyChanged(3, v);
}

// ---- layout and repaint -------------------------------------------------------------------

void DrawControl::resizeEvent(QResizeEvent *)
{
    LayoutPage();
}

// Puts the page in the view at the stored zoom and repaints it. It runs after a resize, a zoom
// change and a replaced document.
void DrawControl::LayoutPage()
{
    EditorState &s = state();
    // The stored zoom wins over whatever CurrentZoom held, so a zoom written to the state alone is
    // lost at the next layout.
    s.CurrentZoom = m_settings.ZoomFactor;
    const QString caption = m_settings.ShowCanvasSize ? QString::number(s.Page.CanvasWidth)
            + QStringLiteral(" X ") + QString::number(s.Page.CanvasHeight)
                                                      : QString();
    placePage(s.Page.CanvasWidth, s.Page.CanvasHeight, m_settings.ZoomFactor, caption);
    Redraw();
}

void DrawControl::Redraw()
{
    EditorState &s = state();
    // Without a scene there is nothing to draw, and the page keeps its last picture.
    if (!s.RootScene)
        return;
    PageSurface &page = PicCanvas();
    page.setBackColor(s.Page.BackColor);
    // The feedback layer takes the new picture with the selection marks; the shape being
    // built puts back what it keeps on show.
    m_editor.DrawDocument(page);
    if (m_tools)
        m_tools->Repainted();
}

void DrawControl::PrepareToEdit()
{
    m_editor.PrepareToEdit();
    emit EnableMenusForSelection();
}

void DrawControl::Set_Dirty()
{
    m_editor.changed();
}

void DrawControl::wireTools()
{
    // A plain pointer is enough for the connections, since Qt drops them when the dispatch is
    // deleted.
    ToolDispatch *tools = m_tools.get();
    connect(tools, &ToolDispatch::selectionChanged, this, &DrawControl::EnableMenusForSelection);
    connect(tools, &ToolDispatch::defaultColorsWanted, this, &DrawControl::ChoiceColorForControl);
    connect(tools, &ToolDispatch::styleTaken, this, &DrawControl::takeStyle);
    connect(tools, &ToolDispatch::arrowReleased, this, &DrawControl::MouseUp);
    connect(tools, &ToolDispatch::toolChosen, this, &DrawControl::ToolChosen);
    connect(tools, &ToolDispatch::objectMenuWanted, this, &DrawControl::ViewMenu);
    // Goes through the setter rather than straight to the signal, so the stored switch and the
    // panel stay in step.
    connect(tools, &ToolDispatch::penPanelWanted, this, [this] { setShowPenProperty(true); });
    connect(tools, &ToolDispatch::fillPanelWanted, this, [this] { setShowFillProperty(true); });
    connect(tools, &ToolDispatch::fillDropped, this, &DrawControl::DropFill);
    connect(tools, &ToolDispatch::penDropped, this, [this](const lmnObject &obj) {
        emit PenDropped(obj.ForeColor(), obj.DrawWidth(), obj.DrawStyle());
    });
}

void DrawControl::NewDraw(bool SelectPage)
{
    // Cleared before the editor starts the new drawing: if the page chooser is called on the way,
    // it may set a background that clearing afterwards would remove.
    PicCanvas().setBackPicture({});
    m_editor.NewDraw(SelectPage);
}

bool DrawControl::OpenDraw(const QString &File_name, const QString &file_title)
{
    return m_editor.OpenDraw(File_name.toStdString(), file_title.toStdString());
}

bool DrawControl::SaveDraw(const QString &File_name, const QString &file_title)
{
    return m_editor.SaveDraw(File_name.toStdString(), file_title.toStdString());
}

// ---- output --------------------------------------------------------------------------------

void DrawControl::FileExportBitmap(const QString &Filename)
{
    // The callback holds a pointer to this object, so it has to outlive the export call. Its
    // destructor closes the window, also when the export throws.
    BusyProgress progress(this, QStringLiteral("Exporting ..."));
    picHidden().setPicture(
        OutputCommands::FileExportBitmap(m_editor, Filename.toStdString(), progress.callback()));
}

void DrawControl::FileExport(const QString &Filename)
{
    BusyProgress progress(this, QStringLiteral("Exporting ..."));
    OutputCommands::FileExport(m_editor, Filename.toStdString(), progress.callback());
}

void DrawControl::FileExportVector(const QString &Filename)
{
    BusyProgress progress(this, QStringLiteral("Exporting ..."));
    OutputCommands::FileExportVector(m_editor, Filename.toStdString(), progress.callback());
}

// Prints in three stages: it renders the page to a picture for the preview, looks for a printer,
// and then opens the preview, which draws the page anew for the printer. The selection is cleared
// for good and does not come back afterwards.
void DrawControl::PrintDraw()
{
    EditorState &s = state();
    ModLumeno::ClearSelection(s);
    Redraw();
    // The picture's pixel size only sets where the preview starts, and any picture larger
    // than the budget starts at the same size, so a page too large for memory at this zoom
    // is rendered at a lower one instead of refused.
    float zoom = s.CurrentZoom;
    const QSize full = output::PageExtent(s.Page.CanvasWidth, s.Page.CanvasHeight, zoom);
    // Width and height both scale with the zoom, so the pixel count goes with its square and the
    // correction is a square root. A page with four times the allowed pixels gets the factor 0.5,
    // and 0.999 leaves a little room for sizes rounded up. The product is taken in double because
    // it could overflow an int.
    if (!output::FitsPixelBudget(full))
        zoom = float(zoom
            * std::sqrt(double(output::MaxPagePixels) / (double(full.width()) * full.height()))
            * 0.999);
    QImage picture;
    {
        // Lives in its own block so that the progress window is closed before a message or the
        // preview opens.
        BusyProgress progress(this, QStringLiteral("Preparing the print ..."));
        picture = output::RenderPageImage(
            *s.RootScene, s.Page.CanvasWidth, s.Page.CanvasHeight, zoom, progress.callback());
    }
    picHidden().setPicture(picture);

    // printerCount and showPrintPreview are optional hooks: when set, they take the place of the
    // installed printers and of the preview dialog.
    const int printers = printerCount ? printerCount() : int(printing::installedPrinters().size());
    if (printers < 1) {
        ui().messageBox(
            "No printer", UiServices::Buttons::OK, UiServices::Icon::Information, "Printing");
    } else if (showPrintPreview) {
        showPrintPreview(picture);
    } else {
        const QString title = FileTitle();
        frmPrint preview(this, QString::fromStdString(s.PrinterName),
            title.isEmpty() ? QStringLiteral("Tessary Draw") : title);
        // Printed from the drawing itself, sharp at the printer's resolution.
        preview.pageDrawer = [&s](QPainter &painter, const QRectF &target) {
            // The lambda refers to the editor's state instead of copying it, which holds because
            // the dialog that keeps the lambda is local to this branch.
            output::DrawPageOn(
                *s.RootScene, s.Page.CanvasWidth, s.Page.CanvasHeight, painter, target);
        };
        preview.ShowForm(picture);
    }
    // Lets go of the page picture, which can be large, once the preview is done.
    picHidden().setPicture(QImage());
}

// Fills in the page for a new drawing, either from the pageChooser hook, whose answer is passed
// on, or from the dialog. The dialog path returns true whatever the dialog did, and the page then
// takes the values left in the four variables.
bool DrawControl::choosePage(PageSettings &page)
{
    if (pageChooser)
        return pageChooser(page);
    float width = float(page.CanvasWidth), height = float(page.CanvasHeight);
    std::string image = m_settings.BackImage.toStdString();
    OleColor color = page.BackColor;
    FrmCanvas dialog(this);
    dialog.ShowForm(width, height, image, color);
    // The dialog works with fractional sizes while the page keeps whole ones.
    page.CanvasWidth = roundToInt(width);
    page.CanvasHeight = roundToInt(height);
    page.BackColor = color;
    // A new page starts unlocked; the drawing being replaced is not touched.
    state().LockObject = false;
    markChanged("LockObject");
    // Needed before setBackImage, which returns early for an empty name and would otherwise leave
    // the old picture behind the new page.
    PicCanvas().setBackPicture({});
    setBackImage(QString::fromStdString(image));
    return true;
}

// ---- tools --------------------------------------------------------------------------------

void DrawControl::SelectTool(int16_t index)
{
    m_tools->SelectTool(index);
}

void DrawControl::ChooseTool(int16_t index)
{
    m_tools->ChooseTool(index);
}

void DrawControl::DeselectAll()
{
    m_tools->DeselectAll();
}

void DrawControl::SelectAllObject()
{
    m_tools->SelectAllObject();
}

void DrawControl::UnSelectAllObject()
{
    m_tools->UnSelectAllObject();
}

bool DrawControl::IsSelectObject() const
{
    return m_tools->IsSelectObject();
}

void DrawControl::DelObject()
{
    m_tools->DeleteSelection();
}

// Takes over the pen and fill of a picked object for the next one by way of the public setters, so
// the stored settings are marked and the listeners told for each value in turn.
void DrawControl::takeStyle(const lmnObject &picked)
{
    // The setters give each value to the selection too, which is the picked object alone.
    setFillStyle(picked.FillStyle());
    setFillColor(picked.FillColor());
    setFillColor2(picked.FillColor2());
    setPattern(QString::fromStdString(picked.Pattern()));
    setGradient(picked.Gradient());
    setBlend(picked.Blend());
    setDrawWidth(picked.DrawWidth());
    setDrawStyle(picked.DrawStyle());
    setForeColor(picked.ForeColor());
}

// Announces both current colours without changing them, for listeners that must show the defaults
// again.
void DrawControl::ChoiceColorForControl()
{
    emit ColorSelected(1, FillColor());
    emit ColorSelected(2, ForeColor());
}

void DrawControl::setMousePointer(int16_t picture)
{
    // Tools may ask for the same pointer on every mouse move; the cursor is set only when it
    // really changes.
    if (picture == m_pointer)
        return;
    m_pointer = picture;
    // The two diagonal resize pointers use Qt's own cursors, and each other number is looked up by
    // ImageMouse.
    if (picture == ToolView::SizeNwSePointer)
        PicCanvas().setCursor(Qt::SizeFDiagCursor);
    else if (picture == ToolView::SizeNeSwPointer)
        PicCanvas().setCursor(Qt::SizeBDiagCursor);
    else
        PicCanvas().setCursor(ImageMouse::cursor(picture));
}

// ---- page events --------------------------------------------------------------------------

// Nothing may escape a Qt event handler: an error a tool raises is shown to the user, the tool's
// shape is dropped, and the program goes on; out of memory also puts the drawing back.
template <typename Handler> void DrawControl::guarded(Handler handler)
{
    // Filled only by the handlers that go on to the message box; success and lack of memory both
    // return before it is used.
    std::string message;
    try {
        handler();
        return;
    } catch (const std::bad_alloc &) {
        // Part of the drawing may have been changed when memory ran out: it is put back.
        m_tools->SelectTool(ToolDispatch::Arrow);
        m_editor.RecoverFromOutOfMemory();
        return;
    } catch (const ConversionError &e) {
        // The specific errors are caught ahead of std::exception, so that a conversion error is
        // shown with its number.
        message = "Error " + std::to_string(e.number()) + "\r\n" + e.description();
    } catch (const std::exception &e) {
        message = std::string("Error\r\n") + e.what();
    }
    // The tool is dropped before the message box opens. The box blocks until it is answered, and
    // page events arriving meanwhile must not reach the shape that has just failed.
    m_tools->SelectTool(ToolDispatch::Arrow);
    ui().messageBox(message, UiServices::Buttons::OK, UiServices::Icon::Error);
    Redraw();
}

void DrawControl::onPageMouseDown(int16_t button, int16_t shift, float x, float y)
{
    guarded([&] { m_tools->MouseDown(button, shift, x, y); });
}

void DrawControl::onPageMouseMove(int16_t button, int16_t shift, float x, float y)
{
    // Listeners get drawing units while the tools get page pixels: x = 200 at zoom 2 is reported
    // as 100. The signal is sent before the tool runs, so the position is reported even if the
    // tool fails.
    emit MouseMove(button, shift, x / ZoomFactor(), y / ZoomFactor());
    guarded([&] { m_tools->MouseMove(button, shift, x, y); });
}

void DrawControl::onPageMouseUp(int16_t button, int16_t shift, float x, float y)
{
    guarded([&] { m_tools->MouseUp(button, shift, x, y); });
}

void DrawControl::onPageKeyDown(int16_t keyCode, int16_t shift)
{
    guarded([&] { m_tools->KeyDown(keyCode, shift); });
}

void DrawControl::onPageKeyUp(int16_t keyCode, int16_t shift)
{
    guarded([&] { m_tools->KeyUp(keyCode, shift); });
}

void DrawControl::onPageLostFocus()
{
    guarded([&] { m_tools->LostFocus(); });
}

void DrawControl::keyReleaseEvent(QKeyEvent *event)
{
    // Delete released anywhere in the control deletes the selection (the page reports its own
    // keys itself).
    if (!event->isAutoRepeat() && PageSurface::vbKeyCode(event->key()) == 46)
        guarded([&] { DelObject(); });
    else
        PageView::keyReleaseEvent(event);
}

// With Ctrl the wheel asks for a zoom step, otherwise it scrolls. The zoom itself is not changed
// here: ZoomWheel carries the direction and the point under the pointer to whoever handles it.
void DrawControl::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        // A notch is 120; touchpads send less at a time, so steps wait for a whole notch.
        m_wheelZoom += delta.y() != 0 ? delta.y() : delta.x();
        // Three touchpad moves of 40 add up to one step. The sum then starts again from 0, so a
        // single move of 240 is one step as well.
        if (std::abs(m_wheelZoom) >= 120) {
            const int direction = m_wheelZoom > 0 ? 1 : -1;
            m_wheelZoom = 0;
            // Taken from the global position, because the event may have been sent to the page,
            // whose own coordinates differ from those of the control.
            const QPoint inView = mapFromGlobal(event->globalPosition()).toPoint();
            const double zoom = state().CurrentZoom > 0 ? state().CurrentZoom : 1.0;
            // The drawing point under the pointer: with the page at x = -100, the pointer at 300
            // and zoom 2, it is (300 + 100) / 2 = 200.
            const QPointF at = QPointF(inView - PicCanvas().pos()) / zoom;
            emit ZoomWheel(direction, at, inView);
        }
        event->accept();
        return;
    }
    int dx = delta.x(), dy = delta.y();
    // Shift turns the wheel sideways (some systems do so themselves).
    if ((event->modifiers() & Qt::ShiftModifier) && dx == 0)
        std::swap(dx, dy);
    // Three lines of 16 pixels a notch, as lists scroll.
    constexpr int kPixelsPerNotch = 48;
    // A bar's value is the position of the page in the view, so it falls as the view moves right
    // or down, and the wheel's delta is added with its own sign: -120 moves the page by -48
    // pixels. A hidden bar means there is nothing to scroll that way.
    if (dx != 0 && horizontalBar().isVisible())
        horizontalBar().setValue(horizontalBar().value() + dx * kPixelsPerNotch / 120);
    if (dy != 0 && verticalBar().isVisible())
        verticalBar().setValue(verticalBar().value() + dy * kPixelsPerNotch / 120);
    // Accepted even when no bar moved, so the event does not travel on to a parent widget.
    event->accept();
}

bool DrawControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &PicCanvas() && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent *>(event));
        // Returning true keeps the page from handling the same wheel event a second time.
        return true;
    }
    return PageView::eventFilter(watched, event);
}

// Scrolls so that the drawing point `at` lies under the view position `inView`, the pair that
// ZoomWheel gives out. Call it after the new zoom has been laid out, because it reads CurrentZoom
// and the bars.
void DrawControl::keepDrawingPointAt(QPointF at, QPoint inView)
{
    const double zoom = state().CurrentZoom > 0 ? state().CurrentZoom : 1.0;
    // The reverse of the sum in wheelEvent: point 200 at zoom 2 under view position 300 puts the
    // page at 300 - 400 = -100. A direction without a visible bar is left where the layout put it.
    if (horizontalBar().isVisible())
        horizontalBar().setValue(int(std::lround(inView.x() - at.x() * zoom)));
    if (verticalBar().isVisible())
        verticalBar().setValue(int(std::lround(inView.y() - at.y() * zoom)));
}
