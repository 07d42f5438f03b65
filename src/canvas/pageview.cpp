/*
 * Lays a page surface out inside a widget, centred where it fits and moved by scroll bars where it
 * does not, and paints the shadow, frame and caption around it. placePage works the layout out
 * afresh; afterwards a scroll bar only changes m_pageLeft or m_pageTop and ends in DrawPageFrame,
 * which moves the surface and asks for a repaint. paintEvent reads the surface's real geometry, so
 * the frame follows it wherever it was put.
 */
#include "canvas/pageview.h"

#include "base/CodeTables.h"
#include "base/VbConvert.h"
#include "canvas/pagesurface.h"
#include "render/Color.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <limits>

namespace {

int roundToInt(double v)
{
    // The clamp must come before the cast: converting a double outside the int range is undefined.
    const double r = vb::roundHalfEven(v);
    return static_cast<int>(std::clamp(
        r, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// The system's 3-D dark shadow colour index, for the page's drop shadow.
constexpr int kColor3dDarkShadow = 21;

// Scroll positions are 16-bit values.
int clamp16(int v)
{
    // Clamps instead of wrapping: a range end of -39044 becomes -32768.
    return std::clamp(v, -32768, 32767);
}

} // namespace

PageView::PageView(QWidget *parent)
    : QWidget(parent)
    , m_picCanvas(new PageSurface(this))
    , m_picHidden(new PageSurface(this))
    , m_hScroll(new QScrollBar(Qt::Horizontal, this))
    , m_vScroll(new QScrollBar(Qt::Vertical, this))
    , m_corner(new QPushButton(this))
{
    m_picCanvas->setObjectName(QStringLiteral("PicCanvas"));
    m_picCanvas->keepShapes(PageSurface::kPageShapeBytes);
    // The page gets its feedback layer at once, so screen() shows the layer from the first paint;
    // the hidden surface is given none here.
    m_picCanvas->feedback();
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
    connect(m_hScroll, &QScrollBar::valueChanged, this, &PageView::scrollHorizontally);
    connect(m_vScroll, &QScrollBar::valueChanged, this, &PageView::scrollVertically);
    connect(m_corner, &QPushButton::clicked, this, &PageView::centreScrollBars);
}

PageView::~PageView() = default;

void PageView::placePage(int32_t width, int32_t height, double zoom, const QString &caption)
{
    m_caption = caption;
    const int pw = roundToInt(width * zoom);
    const int ph = roundToInt(height * zoom);
    // Hidden until the end, so the page is not seen at the positions it passes through while the
    // layout is worked out.
    m_picCanvas->hide();
    // A change of size clears the surface, and nothing here draws the document again; that is left
    // to the caller.
    m_picCanvas->setSurfaceSize(QSize(pw, ph));
    const int W = this->width() - 4;
    const int H = this->height() - 4;
    // For a 640 x 480 page in a 700 x 500 control, W and H are 696 and 496, which puts the page at
    // 28, 8. An axis that scrolls overwrites its value below.
    m_pageLeft = roundToInt(W / 2.0 - width * zoom / 2.0);
    m_pageTop = roundToInt(H / 2.0 - height * zoom / 2.0);
    m_picCanvas->move(m_pageLeft, m_pageTop);

    m_hScroll->hide();
    m_vScroll->hide();
    m_corner->hide();
    // The fit test measures the control's outer size: a 640 x 480 page in a 700 x 500 control
    // has 8 pixels to spare above and below and is shown whole, without scroll bars.
    const bool horizontal = this->width() < pw + 18;
    const bool vertical = this->height() < ph + 18;
    if (horizontal) {
        m_hScroll->setGeometry(0, H - ScrollBarSize, std::max(0, W - ScrollBarSize), ScrollBarSize);
        m_hMin = 20;
        // With W = 696 and a page 1000 wide this is -344, where the page's right edge lies at 656,
        // 40 pixels short of W. The fit test above keeps it at -27 or less, so it always lies
        // below m_hMin.
        m_hMax = clamp16(W - pw - 40);
        // Blocks valueChanged to the end of this branch, which is why scrollHorizontally is called
        // by hand. The signal would not come anyway if the bar already stood at 20.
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
        // The vertical bar was given the full height; with both bars on show it gives up the
        // corner square.
        m_vScroll->setGeometry(W - ScrollBarSize, 0, ScrollBarSize, std::max(0, H - ScrollBarSize));
        m_corner->move(W - ScrollBarSize, H - ScrollBarSize);
        m_corner->show();
        m_corner->raise();
    } else {
        // Needed when the page fits, since no scroll handler has run to move it and record the
        // frame. With both bars the handlers have already done so.
        DrawPageFrame();
    }
    m_picCanvas->show();
}

void PageView::scrollHorizontally(int position)
{
    m_pageLeft = position;
    DrawPageFrame();
}

void PageView::scrollVertically(int position)
{
    m_pageTop = position;
    DrawPageFrame();
}

void PageView::centreScrollBars()
{
    // The bars alone are set here; their valueChanged signals reach the scroll handlers, which
    // move the page.
    m_hScroll->setValue(roundToInt((m_hMax - m_hMin) / 2.0));
    m_vScroll->setValue(roundToInt((m_vMax - m_vMin) / 2.0));
}

void PageView::DrawPageFrame()
{
    m_picCanvas->move(m_pageLeft, m_pageTop);
    m_frameDrawn = true;
    // Kept apart from m_caption so that canvasSizeCaption() reports the caption last handed to
    // painting.
    m_frameCaption = m_caption;
    update();
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // Before the first placePage there is only the window background.
    if (!m_frameDrawn)
        return;
    const int L = m_picCanvas->x(), T = m_picCanvas->y();
    const int Wp = m_picCanvas->width(), Hp = m_picCanvas->height();
    const QColor shadow(render::toQRgb(SystemColor(kColor3dDarkShadow)));
    // Offset by 4 and 2 larger than the page, so a strip 6 pixels wide shows to the right and
    // below.
    p.fillRect(QRect(L + 4, T + 4, Wp + 2, Hp + 2), shadow);
    const QRect page(L - 1, T - 1, Wp + 1, Hp + 1);
    p.fillRect(page, Qt::white);
    p.setPen(QPen(palette().windowText().color(), 1));
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height,
    // hence the -1.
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

QRect PageView::visiblePagePixels() const
{
    // The strip of both bars is left out even when they are hidden.
    const QRect viewport(0, 0, width() - ScrollBarSize, height() - ScrollBarSize);
    const QRect page = m_picCanvas->geometry();
    // Shifting by the page's corner turns control pixels into page pixels. A page 1000 wide at
    // -344 in a control 700 wide shows its columns 344 to 999.
    return page.intersected(viewport).translated(-page.topLeft());
}
