#include "canvas/drawcontrol.h"

#include "canvas/pagesurface.h"
#include "document/ModLumeno.h"
#include "document/VbConvert.h"
#include "output/ImageExport.h"
#include "output/dialogs/frmcanvas.h"
#include "render/Color.h"
#include "render/RasterDC.h"
#include "tools/ShapeObject.h"

#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int roundToInt(double v)
{
    const double r = vb::roundHalfEven(v);
    return static_cast<int>(std::clamp(
        r, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// The system's 3-D dark shadow colour index, for the page's drop shadow.
constexpr int kColor3dDarkShadow = 21;

// Scroll positions are 16-bit values.
int clamp16(int v)
{
    return std::clamp(v, -32768, 32767);
}

// The shape object that the current tool is building on `canvas`, if any; held so that it
// stays alive while it handles an event that may finish it.
std::shared_ptr<ShapeObject> shapeOn(const Canvas *canvas)
{
    auto shape = std::dynamic_pointer_cast<ShapeObject>(ModLumeno::app().CurrentObject);
    if (shape && shape->canvas() == canvas)
        return shape;
    return nullptr;
}

} // namespace

DrawControl::DrawControl(QWidget *parent, const QSettings *settings)
    : QWidget(parent)
    , m_picCanvas(new PageSurface(this))
    , m_picHidden(new PageSurface(this))
    , m_hScroll(new QScrollBar(Qt::Horizontal, this))
    , m_vScroll(new QScrollBar(Qt::Vertical, this))
    , m_corner(new QPushButton(this))
{
    setObjectName(QStringLiteral("DrawControl1"));
    m_picCanvas->setObjectName(QStringLiteral("PicCanvas"));
    m_picHidden->setObjectName(QStringLiteral("picHidden"));
    m_picHidden->hide();
    // A scroll bar's value is the page's offset itself; the minimum of the range (20) sits at
    // the near end and the range runs down from there, so the bars are drawn reversed.
    for (QScrollBar *bar : { m_hScroll, m_vScroll }) {
        bar->setInvertedAppearance(true);
        bar->setInvertedControls(false);
        bar->setSingleStep(1);
        bar->setPageStep(50);
        bar->hide();
    }
    m_corner->setFixedSize(ScrollBarSize, ScrollBarSize);
    m_corner->hide();
    connect(m_hScroll, &QScrollBar::valueChanged, this, &DrawControl::scrollHorizontally);
    connect(m_vScroll, &QScrollBar::valueChanged, this, &DrawControl::scrollVertically);
    connect(m_corner, &QPushButton::clicked, this, &DrawControl::centreScrollBars);

    connect(m_picCanvas, &PageSurface::pageMouseDown, this, &DrawControl::onPageMouseDown);
    connect(m_picCanvas, &PageSurface::pageMouseMove, this, &DrawControl::onPageMouseMove);
    connect(m_picCanvas, &PageSurface::pageMouseUp, this, &DrawControl::onPageMouseUp);
    connect(m_picCanvas, &PageSurface::pageKeyUp, this, &DrawControl::onPageKeyUp);
    connect(m_picCanvas, &PageSurface::pageLostFocus, this, &DrawControl::onPageLostFocus);

    readProperties(settings);
    NewDraw(false);
    // Reading the settings is not a change.
    m_changed.clear();
}

DrawControl::~DrawControl() = default;

// ---- stored settings ----------------------------------------------------------------------

void DrawControl::readProperties(const QSettings *settings)
{
    auto value = [settings](const char *name, const QVariant &fallback) {
        return settings ? settings->value(QString::fromLatin1(name), fallback) : fallback;
    };
    m_picCanvas->setBackColor(value("BackColor", SystemColor(COLOR_WINDOW)).toInt());
    m_borderStyle = static_cast<int16_t>(value("BorderStyle", 1).toInt());
    m_image = value("Image", QImage()).value<QImage>();
    // Taken as it stands: the range check belongs to the setter only.
    m_zoomFactor = value("ZoomFactor", 1.0f).toFloat();
    m_canvasWidth = value("CanvasWidth", 640).toInt();
    m_canvasHeight = value("CanvasHeight", 480).toInt();
    m_showCanvasSize = value("ShowCanvasSize", false).toBool();
    m_foreColor = value("ForeColor", 0).toInt();
    m_drawWidth = static_cast<int16_t>(value("DrawWidth", 1).toInt());
    m_drawStyle = static_cast<int16_t>(value("DrawStyle", 0).toInt());
    m_fillStyle = static_cast<int16_t>(value("FillStyle", 0).toInt());
    m_fillColor = value("FillColor", 0).toInt();
    m_filename = value("FileName", QString()).toString();
    m_fileTitle = value("FileTitle", QString()).toString();
    m_showPen = value("ShowPenProperty", false).toBool();
    m_showFill = value("ShowFillProperty", false).toBool();
    m_showTransform = value("ShowTranformProperty", false).toBool();
    m_fillColor2 = value("FillColor2", 0).toInt();
    m_pattern = value("Pattern", QString()).toString();
    m_gradient = static_cast<int16_t>(value("Gradient", 0).toInt());
    m_blend = static_cast<int16_t>(value("Blend", 0).toInt());
    m_backImage = value("BackImage", QString()).toString();
    m_lockObject = value("LockObject", false).toBool();
}

void DrawControl::writeProperties(QSettings &s) const
{
    s.setValue("BackColor", m_picCanvas->backColor());
    s.setValue("BorderStyle", m_borderStyle);
    s.setValue("Image", m_image);
    s.setValue("ZoomFactor", m_zoomFactor);
    s.setValue("CanvasWidth", m_canvasWidth);
    s.setValue("CanvasHeight", m_canvasHeight);
    s.setValue("ShowCanvasSize", m_showCanvasSize);
    s.setValue("ForeColor", m_foreColor);
    s.setValue("DrawWidth", m_drawWidth);
    s.setValue("DrawStyle", m_drawStyle);
    s.setValue("FillStyle", m_fillStyle);
    s.setValue("FillColor", m_fillColor);
    s.setValue("FileName", m_filename);
    s.setValue("FileTitle", m_fileTitle);
    s.setValue("ShowPenProperty", m_showPen);
    s.setValue("ShowFillProperty", m_showFill);
    s.setValue("ShowTranformProperty", m_showTransform);
    s.setValue("FillColor2", m_fillColor2);
    s.setValue("Pattern", m_pattern);
    s.setValue("Gradient", m_gradient);
    s.setValue("Blend", m_blend);
    s.setValue("BackImage", m_backImage);
    s.setValue("LockObject", m_lockObject);
}

// ---- properties ---------------------------------------------------------------------------

OleColor DrawControl::BackColor() const
{
    return m_picCanvas->backColor();
}

void DrawControl::setBorderStyle(int16_t v)
{
    m_borderStyle = v;
    markChanged("BorderStyle");
    update();
}

QImage DrawControl::Image() const
{
    return m_picCanvas->image();
}

void DrawControl::setImage(const QImage &v)
{
    m_image = v;
    markChanged("Image");
}

void DrawControl::setZoomFactor(float v)
{
    if (!(v >= MinZoom && v <= MaxZoom))
        return;
    m_zoomFactor = v;
    ModLumeno::app().CurrentZoom = v;
    markChanged("ZoomFactor");
    ModLumeno::RetransformAll();
    LayoutPage();
}

void DrawControl::setCanvasWidth(int32_t v)
{
    m_canvasWidth = v;
    markChanged("CanvasWidth");
}

void DrawControl::setCanvasHeight(int32_t v)
{
    m_canvasHeight = v;
    markChanged("CanvasHeight");
}

void DrawControl::setShowCanvasSize(bool v)
{
    m_showCanvasSize = v;
    markChanged("ShowCanvasSize");
}

void DrawControl::setForeColor(OleColor v)
{
    m_foreColor = v;
    markChanged("ForeColor");
    ModLumeno::SetSelectedForeColor(v);
    emit ColorSelected(2, v);
}

void DrawControl::setFillColor(OleColor v)
{
    m_fillColor = v;
    markChanged("FillColor");
    ModLumeno::SetSelectedFillColor(1, v);
    emit ColorSelected(1, v);
}

void DrawControl::setFillColor2(OleColor v)
{
    m_fillColor2 = v;
    markChanged("FillColor2");
    ModLumeno::SetSelectedFillColor(2, v);
}

void DrawControl::setDrawWidth(int16_t v)
{
    m_drawWidth = v;
    markChanged("DrawWidth");
    ModLumeno::SetSelectedDrawWidth(v);
}

void DrawControl::setDrawStyle(int16_t v)
{
    m_drawStyle = v;
    markChanged("DrawStyle");
    ModLumeno::SetSelectedDrawStyle(v);
}

void DrawControl::setFillStyle(int16_t v)
{
    m_fillStyle = v;
    markChanged("FillStyle");
    ModLumeno::SetSelectedFillStyle(v);
}

void DrawControl::setPattern(const QString &v)
{
    m_pattern = v;
    markChanged("Pattern");
    ModLumeno::SetSelectedPattern(v.toStdString());
}

void DrawControl::setGradient(int16_t v)
{
    m_gradient = v;
    markChanged("Gradient");
    ModLumeno::SetSelectedGradient(v);
}

void DrawControl::setBlend(int16_t v)
{
    m_blend = v;
    markChanged("Blend");
    ModLumeno::SetSelectedBlend(v);
}

void DrawControl::setLockObject(bool v)
{
    m_lockObject = v;
    markChanged("LockObject");
}

void DrawControl::setFilename(const QString &v)
{
    m_filename = v;
    markChanged("FileName");
}

void DrawControl::setFileTitle(const QString &v)
{
    m_fileTitle = v;
    markChanged("FileTitle");
}

void DrawControl::setBackImage(const QString &v)
{
    m_backImage = v;
    markChanged("BackImage");
    if (v.trimmed().isEmpty() || !QFileInfo(v).isFile())
        return;
    // What the surface shows with the picture drawn at its natural size becomes the background,
    // stretched over the whole page.
    render::RasterDC dc(m_picCanvas->surfaceSize(), render::systemColorToRgb(BackColor()));
    QString message;
    if (!output::DrawImageFile(v, dc, message))
        return;
    m_picCanvas->setBackPicture(dc.image().copy());
    Redraw();
}

void DrawControl::setShowPenProperty(bool v)
{
    m_showPen = v;
    markChanged("ShowPenProperty");
}

void DrawControl::setShowFillProperty(bool v)
{
    m_showFill = v;
    markChanged("ShowFillProperty");
}

void DrawControl::setShowTranformProperty(bool v)
{
    m_showTransform = v;
    markChanged("ShowTranformProperty");
}

// ---- layout -------------------------------------------------------------------------------

void DrawControl::resizeEvent(QResizeEvent *)
{
    LayoutPage();
}

void DrawControl::LayoutPage()
{
    const double zoom = m_zoomFactor;
    const int pw = roundToInt(m_canvasWidth * zoom);
    const int ph = roundToInt(m_canvasHeight * zoom);
    m_picCanvas->hide();
    m_picCanvas->setSurfaceSize(QSize(pw, ph));
    const int W = width() - 4;
    const int H = height() - 4;
    ModLumeno::app().CurrentZoom = m_zoomFactor;
    m_pageLeft = roundToInt(W / 2.0 - m_canvasWidth * zoom / 2.0);
    m_pageTop = roundToInt(H / 2.0 - m_canvasHeight * zoom / 2.0);
    m_picCanvas->move(m_pageLeft, m_pageTop);

    m_hScroll->hide();
    m_vScroll->hide();
    m_corner->hide();
    // The fit test measures the control's outer size: a 640 x 480 page in a 700 x 500 control
    // has 8 pixels to spare above and below and is shown whole, without scroll bars.
    const bool horizontal = width() < pw + 18;
    const bool vertical = height() < ph + 18;
    if (horizontal) {
        m_hScroll->setGeometry(0, H - ScrollBarSize, std::max(0, W - ScrollBarSize), ScrollBarSize);
        m_hMin = 20;
        m_hMax = clamp16(W - pw - 40);
        const QSignalBlocker block(m_hScroll);
        m_hScroll->setRange(std::min(m_hMin, m_hMax), m_hMin);
        m_hScroll->show();
        scrollHorizontally(m_hScroll->value());
        m_hScroll->setValue(20);
        scrollHorizontally(20);
    }
    if (vertical) {
        m_vScroll->setGeometry(W - ScrollBarSize, 0, ScrollBarSize, std::max(0, H));
        m_vMin = 20;
        m_vMax = clamp16(H - ph - 40);
        const QSignalBlocker block(m_vScroll);
        m_vScroll->setRange(std::min(m_vMin, m_vMax), m_vMin);
        m_vScroll->show();
        scrollVertically(m_vScroll->value());
        m_vScroll->setValue(20);
        scrollVertically(20);
    }
    if (horizontal && vertical) {
        m_vScroll->setGeometry(W - ScrollBarSize, 0, ScrollBarSize, std::max(0, H - ScrollBarSize));
        m_corner->move(W - ScrollBarSize, H - ScrollBarSize);
        m_corner->show();
        m_corner->raise();
    } else {
        DrawPageFrame();
    }
    m_picCanvas->show();
    Redraw();
}

void DrawControl::scrollHorizontally(int position)
{
    m_pageLeft = position;
    DrawPageFrame();
}

void DrawControl::scrollVertically(int position)
{
    m_pageTop = position;
    DrawPageFrame();
}

void DrawControl::centreScrollBars()
{
    m_hScroll->setValue(roundToInt((m_hMax - m_hMin) / 2.0));
    m_vScroll->setValue(roundToInt((m_vMax - m_vMin) / 2.0));
}

void DrawControl::DrawPageFrame()
{
    m_picCanvas->move(m_pageLeft, m_pageTop);
    m_frameDrawn = true;
    m_frameCaption = m_showCanvasSize
        ? QString::number(m_canvasWidth) + QStringLiteral(" X ") + QString::number(m_canvasHeight)
        : QString();
    update();
}

void DrawControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!m_frameDrawn)
        return;
    const int L = m_picCanvas->x(), T = m_picCanvas->y();
    const int Wp = m_picCanvas->width(), Hp = m_picCanvas->height();
    const QColor shadow(render::toQRgb(SystemColor(kColor3dDarkShadow)));
    p.fillRect(QRect(L + 4, T + 4, Wp + 2, Hp + 2), shadow);
    const QRect page(L - 1, T - 1, Wp + 1, Hp + 1);
    p.fillRect(page, Qt::white);
    p.setPen(QPen(palette().windowText().color(), 1));
    p.drawRect(page.adjusted(0, 0, -1, -1));
    if (!m_frameCaption.isEmpty()) {
        QFont bold = m_picCanvas->QWidget::font();
        bold.setBold(true);
        p.setFont(bold);
        const QFontMetrics metrics(m_picCanvas->QWidget::font());
        const int textWidth = metrics.horizontalAdvance(m_frameCaption);
        p.drawText(QPoint(L + Wp - textWidth + 7, T + Hp + 7 + QFontMetrics(bold).ascent()),
            m_frameCaption);
    }
}

// ---- repaint and documents ----------------------------------------------------------------

void DrawControl::Redraw()
{
    auto &app = ModLumeno::app();
    if (!app.RootScene)
        return;
    PageSurface &page = *m_picCanvas;
    page.Cls();
    page.DrawMode = Canvas::CopyPen;
    page.dc().setRop2(render::Rop2::CopyPen);
    app.RootScene->Draw(page);
    page.refresh();
    // The shape being built draws its own feedback again over the fresh page.
    if (auto shape = shapeOn(&page))
        shape->Paint();
}

void DrawControl::PrepareToEdit()
{
    ModLumeno::RestartUndoHistory();
    ModLumeno::PushUndoSnapshot();
    emit EnableMenusForSelection();
}

void DrawControl::Set_Dirty()
{
    emit SetDirty();
    emit EnableMenusForSelection();
}

void DrawControl::NewDraw(bool SelectPage)
{
    DrawingFile::NewDraw(*this, SelectPage);
}

bool DrawControl::OpenDraw(const QString &File_name, const QString &file_title)
{
    return DrawingFile::OpenDraw(*this, File_name.toStdString(), file_title.toStdString());
}

bool DrawControl::SaveDraw(const QString &File_name, const QString &file_title)
{
    return DrawingFile::SaveDraw(*this, File_name.toStdString(), file_title.toStdString());
}

PageSettings DrawControl::page() const
{
    return { m_canvasWidth, m_canvasHeight, BackColor() };
}

void DrawControl::setPage(const PageSettings &page)
{
    setCanvasWidth(page.CanvasWidth);
    setCanvasHeight(page.CanvasHeight);
    m_picCanvas->setBackColor(page.BackColor);
}

void DrawControl::setFileName(const std::string &fileName, const std::string &fileTitle)
{
    setFilename(QString::fromStdString(fileName));
    setFileTitle(QString::fromStdString(fileTitle));
}

void DrawControl::documentReplaced()
{
    PrepareToEdit();
    // A page of another size must be shown at its own size at once.
    LayoutPage();
}

bool DrawControl::choosePage(PageSettings &page)
{
    if (pageChooser)
        return pageChooser(page);
    float width = float(page.CanvasWidth), height = float(page.CanvasHeight);
    std::string image = m_backImage.toStdString();
    OleColor color = page.BackColor;
    FrmCanvas dialog(this);
    dialog.ShowForm(width, height, image, color);
    page.CanvasWidth = roundToInt(width);
    page.CanvasHeight = roundToInt(height);
    page.BackColor = color;
    setLockObject(false);
    m_picCanvas->setBackPicture({});
    setBackImage(QString::fromStdString(image));
    return true;
}

// ---- page events --------------------------------------------------------------------------

void DrawControl::onPageMouseDown(int16_t button, int16_t shift, float x, float y)
{
    if (auto shape = shapeOn(m_picCanvas))
        shape->MouseDown(button, shift, x, y);
}

void DrawControl::onPageMouseMove(int16_t button, int16_t shift, float x, float y)
{
    emit MouseMove(button, shift, x / m_zoomFactor, y / m_zoomFactor);
    if (auto shape = shapeOn(m_picCanvas))
        shape->MouseMove(button, shift, x, y);
}

void DrawControl::onPageMouseUp(int16_t button, int16_t shift, float x, float y)
{
    if (auto shape = shapeOn(m_picCanvas)) {
        shape->MouseUp(button, shift, x, y);
        return;
    }
    emit MouseUp(button, shift, x, y);
}

void DrawControl::onPageKeyUp(int16_t keyCode, int16_t shift)
{
    if (auto shape = shapeOn(m_picCanvas))
        shape->KeyUp(keyCode, shift);
}

void DrawControl::onPageLostFocus()
{
    if (auto shape = shapeOn(m_picCanvas))
        shape->LostFocus();
}
