#include "color/colorpalette.h"

#include "base/PaletteFile.h"
#include "base/ProgramFolder.h"
#include "base/VbConvert.h"
#include "canvas/pagesurface.h"
#include "color/frmpalette.h"
#include "color/imagebox.h"
#include "render/Color.h"

#include <QFileInfo>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

ColorPalette::ColorPalette(QWidget *parent)
    : QFrame(parent)
    , m_strip(StripWidth, StripHeight, QImage::Format_RGB32)
{
    PicturePalette = new ImageBox(this, &m_strip);
    PicturePalette->setFixedSize(StripWidth, StripHeight);
    PicturePalette->setMouseTracking(true);
    // A click on a colour leaves the keyboard where the user types: the page's tool keys.
    PicturePalette->setFocusPolicy(Qt::NoFocus);
    PicturePalette->setCursor(Qt::PointingHandCursor);
    PicturePalette->onPress = [this](QMouseEvent *e) { stripPress(e); };
    PicturePalette->onMove = [this](QMouseEvent *e) { stripMove(e); };
    PicturePalette->onRelease = [this](QMouseEvent *e) { stripRelease(e); };
    PicturePalette->onDoubleClick = [this](QMouseEvent *) { emit DblClick(); };

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setRange(0, 255);
    HScroll1->setSingleStep(10);
    HScroll1->setPageStep(10);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int value) {
        m_firstShown = value;
        LoadPalette();
    });

    CommandOpen = new QToolButton(this);
    CommandOpen->setToolTip(QStringLiteral("Open Palette"));
    CommandOpen->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    CommandOpen->setAutoRaise(true);
    connect(CommandOpen, &QToolButton::clicked, this, &ColorPalette::openChooser);

    setAppearance(1); // lays the bar out and reads the palette
}

QString ColorPalette::defaultPalette()
{
    return ProgramFolder::subFolder(QStringLiteral("Palette")) + QStringLiteral("/Default.pal");
}

void ColorPalette::setAppearance(int16_t New_Appearance)
{
    m_appearance = New_Appearance;
    if (m_appearance == 0)
        setFrameStyle(QFrame::NoFrame);
    else
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
    const QMargins m = contentsMargins();
    setFixedHeight(CellSize + ScrollBarHeight + m.top() + m.bottom());
    layoutBar();
}

void ColorPalette::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutBar();
}

void ColorPalette::layoutBar()
{
    const QRect inside = contentsRect();
    PicturePalette->move(inside.topLeft());
    HScroll1->setGeometry(inside.left(), inside.top() + CellSize, inside.width(), ScrollBarHeight);
    CommandOpen->setGeometry(inside.right() + 1 - CellSize, inside.top(), CellSize, CellSize);
    CommandOpen->raise();
    LoadPalette();
}

void ColorPalette::LoadPalette(const QString &path)
{
    auto isFile = [](const QString &p) { return !p.trimmed().isEmpty() && QFileInfo(p).isFile(); };
    QString chosen;
    if (!path.isEmpty()) {
        m_fileNamePalette = path;
        if (isFile(path))
            chosen = path;
    }
    if (chosen.isEmpty())
        chosen = isFile(m_fileNamePalette) ? m_fileNamePalette : defaultPalette();

    if (auto palette = PaletteFile::read(chosen, PaletteFile::LineRule::MergeBlanks)) {
        m_count = palette->count;
        m_colors = std::move(palette->colors);
        // A short palette in a wide bar would give a maximum below 0, and a scroll position
        // before the first colour: the bar never scrolls past its start.
        const int visible = contentsRect().width() / CellSize;
        const QSignalBlocker quiet(HScroll1);
        HScroll1->setMaximum(std::max(0, m_count - visible + 1));
        m_firstShown = HScroll1->value();
    }
    // Drawn even when nothing could be read: a scroll still moves what the cells show, so
    // that a press always sends the colour under the mouse.
    drawStrip();
}

void ColorPalette::drawStrip()
{
    m_strip.fill(Qt::white);
    QPainter p(&m_strip);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.drawLine(QPoint(0, 0), QPoint(CellSize - 1, CellSize - 1));
    p.drawLine(QPoint(0, CellSize), QPoint(CellSize - 1, 1));

    // Each cell covers (18k, 0)-(18k + 18, 18), both ends included, so neighbours share their
    // outline; the strip shows the top 17 rows.
    const QColor outline(render::toQRgb(SystemColor(8))); // the window-text colour
    for (int k = 1; CellSize * k < StripWidth; ++k) {
        const int position = m_firstShown + k - 1;
        if (position > m_count - 1 || position >= int(m_colors.size()))
            break;
        const QRect cell(QPoint(CellSize * k, 0), QPoint(CellSize * k + CellSize, CellSize));
        p.fillRect(cell, QColor(render::toQRgb(m_colors[size_t(position)])));
        p.setPen(outline);
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    p.end();
    PicturePalette->update();
}

int ColorPalette::cellAt(float x)
{
    // Whole pixels, then whole cells.
    const int px = static_cast<int>(vb::roundHalfEven(x));
    return px < 0 ? -1 : px / CellSize;
}

void ColorPalette::stripPress(QMouseEvent *event)
{
    const float x = float(event->position().x()), y = float(event->position().y());
    const int cell = cellAt(x);
    if (cell < 0)
        return;
    OleColor color = -1;
    if (cell > 0) {
        const int position = m_firstShown + cell - 1;
        if (position > m_count - 1 || position >= int(m_colors.size()))
            return; // past the last colour: nothing at all is sent
        color = m_colors[size_t(position)];
    }
    const int16_t button = PageSurface::vbButtons(event->button());
    emit ColorSelected(button, color);
    emit MouseDown(button, PageSurface::vbShift(event->modifiers()), x, y);
}

void ColorPalette::stripMove(QMouseEvent *event)
{
    const float x = float(event->position().x()), y = float(event->position().y());
    const int cell = cellAt(x);
    if (cell <= 0)
        return;
    const int position = m_firstShown + cell - 1;
    if (position > m_count - 1 || position >= int(m_colors.size()))
        return;
    emit ColorOver(m_colors[size_t(position)]);
    emit MouseMove(
        PageSurface::vbButtons(event->buttons()), PageSurface::vbShift(event->modifiers()), x, y);
}

void ColorPalette::stripRelease(QMouseEvent *event)
{
    const float x = float(event->position().x()), y = float(event->position().y());
    emit MouseUp(
        PageSurface::vbButtons(event->button()), PageSurface::vbShift(event->modifiers()), x, y);
    if (PicturePalette->rect().contains(event->position().toPoint()))
        emit Click();
}

void ColorPalette::openChooser()
{
    QString path;
    FrmPalette chooser(this);
    // A colour confirmed in the picker becomes the fill, as a left click on a cell makes it.
    connect(&chooser, &FrmPalette::colorPicked, this,
        [this](OleColor color) { emit ColorSelected(1, color); });
    const int16_t answer = chooser.ShowForm(path);
    // OK without a file selected hands back the folder alone, which names no palette: the bar
    // keeps what it shows.
    if (answer != 0 || !QFileInfo(path).isFile())
        return;
    LoadPalette(path);
}
