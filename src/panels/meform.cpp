/*
 * Gives a plain widget the look and manners of a small tool window. The title bar and the close
 * button are bare child widgets: eventFilter paints them and takes their mouse events, while the
 * body of the panel uses the ordinary event handlers. Both routes drag through startDrag and
 * dragTo and share the drag state those keep. A resize, a font change and the icon and
 * close-button setters all lead to layoutTitle, which places the parts of the title bar. Keys and
 * clicks leave as signals, and closing is only announced, by Hide.
 */
#include "panels/meform.h"

#include "canvas/pagesurface.h"
#include "render/Color.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// The panel was designed in twips; 15 twips make a pixel.
constexpr int px(int twips)
{
    // The division drops the remainder: 240 twips give 16 pixels, 225 give 15, 195 give 13, and
    // anything under 15 gives 0.
    return twips / 15;
}

// Comes to 2 pixels, the thickness of the frame paintEvent draws, so the title bar starts just
// inside both edge lines.
constexpr int kTitleInset = px(30); // the title bar's place inside the frame
constexpr int kTitleHeight = px(225);
constexpr int kIconSize = px(240);
constexpr int kCloseSize = px(195);

// System colours by their Windows indices.
constexpr OleColor kActiveCaption = SystemColor(2);
constexpr OleColor kCaptionText = SystemColor(9);
constexpr OleColor kButtonFace = SystemColor(15);
constexpr OleColor kButtonShadow = SystemColor(16);
constexpr OleColor kHighlight3D = SystemColor(20);
constexpr OleColor kDarkShadow3D = SystemColor(21);
constexpr OleColor kGradientActiveCaption = SystemColor(27);

// The paint code calls this on each paint, but the caption's colour stays fixed in the label's
// palette until applyCaptionLook runs again.
QColor colorOf(OleColor c)
{
    return QColor::fromRgb(render::toQRgb(c));
}

// The close button's picture: a cross on the button face, one pixel lower right when pressed.
QPixmap closePicture(bool down)
{
    QPixmap picture(kCloseSize, kCloseSize);
    picture.fill(colorOf(kButtonFace));
    QPainter p(&picture);
    p.setPen(QPen(QColor(Qt::black), 1));
    const int o = down ? 1 : 0;
    // Two pixels thick, from (3, 3) to (8, 8) and its mirror, as small window crosses are.
    for (int i = 0; i < 6; ++i) {
        // Each pass fills one row of both arms: i = 0 sets x 3, 4, 8 and 9 in row 3, and i = 5
        // sets x 8, 9, 3 and 4 in row 8.
        p.drawPoint(3 + i + o, 3 + i + o);
        p.drawPoint(4 + i + o, 3 + i + o);
        p.drawPoint(8 - i + o, 3 + i + o);
        p.drawPoint(9 - i + o, 3 + i + o);
    }
    return picture;
}

} // namespace

// Members are initialised in the order the header declares them; m_title has to stay ahead of the
// icon, caption and close button, which take it as their parent.
MeForm::MeForm(QWidget *parent)
    : QWidget(parent)
    , m_title(new QWidget(this))
    , m_image(new QLabel(m_title))
    , m_label(new QLabel(m_title))
    , m_close(new QWidget(m_title))
    , Picture1 { closePicture(false), closePicture(true) }
    , m_foreColor(kCaptionText)
    , m_backColor(kButtonFace)
{
    setObjectName(QStringLiteral("MeForm"));
    // Without a focus policy a click would not give the panel the keyboard, and the key signals
    // would not be sent.
    setFocusPolicy(Qt::ClickFocus);
    m_title->setObjectName(QStringLiteral("ActiveTitle"));
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setScaledContents(true);
    m_image->hide();
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setText(QStringLiteral("MeForm"));
    m_close->setObjectName(QStringLiteral("ButtonClose"));
    m_close->setFixedSize(kCloseSize, kCloseSize);
    m_close->setAccessibleName(QStringLiteral("Close"));
    for (QWidget *w :
        { m_title, static_cast<QWidget *>(m_image), static_cast<QWidget *>(m_label), m_close })
        w->installEventFilter(this);
    applyCaptionLook();
    // The start size is 160 by 120 pixels. The title's parts get their places when the resize
    // event reaches layoutTitle.
    resize(px(2400), px(1800));
}

MeForm::~MeForm() = default;

// ---- properties ---------------------------------------------------------------------------

QString MeForm::Caption() const
{
    return m_label->text();
}

void MeForm::setCaption(const QString &New_Caption)
{
    m_label->setText(New_Caption);
    setAccessibleName(New_Caption);
}

void MeForm::setAlignment(int16_t New_Alignment)
{
    // The value is kept as given; applyCaptionLook centres the caption for anything other than 0
    // and 1.
    m_alignment = New_Alignment;
    applyCaptionLook();
}

void MeForm::setForeColor(OleColor New_ForeColor)
{
    m_foreColor = New_ForeColor;
    applyCaptionLook();
}

void MeForm::setBackColor(OleColor New_BackColor)
{
    m_backColor = New_BackColor;
    update();
}

void MeForm::setBackStyle(int16_t New_BackStyle)
{
    if (New_BackStyle != 0 && New_BackStyle != 1)
        return;
    m_backStyle = New_BackStyle;
    update();
}

void MeForm::setCloseButton(bool New_CloseButton)
{
    // layoutTitle reads this flag, not the button's visibility, to size the caption, so it is set
    // before the layout runs.
    m_closeButton = New_CloseButton;
    m_close->setVisible(New_CloseButton);
    layoutTitle();
}

void MeForm::setIcon(const QPixmap &New_Icon)
{
    // Stored before the layout, because layoutTitle tests m_icon for null to decide where the
    // caption starts.
    m_icon = New_Icon;
    m_image->setPixmap(New_Icon);
    m_image->setVisible(!New_Icon.isNull());
    layoutTitle();
}

void MeForm::Refresh()
{
    update();
    m_title->update();
    m_close->update();
}

void MeForm::applyCaptionLook()
{
    QPalette pal = m_label->palette();
    // QLabel draws its text in the WindowText role; working on a copy of the palette leaves the
    // other roles alone.
    pal.setColor(QPalette::WindowText, colorOf(m_foreColor));
    m_label->setPalette(pal);
    const Qt::Alignment horizontal = m_alignment == 0 ? Qt::AlignLeft
        : m_alignment == 1                            ? Qt::AlignRight
                                                      : Qt::AlignHCenter;
    m_label->setAlignment(horizontal | Qt::AlignVCenter);
}

// ---- layout -------------------------------------------------------------------------------

// The designed height, or the caption's line when the font needs more.
int MeForm::titleHeight() const
{
    // The designed height is 15 pixels: a font line of 13 gives 15 and changes nothing, while a
    // line of 20 gives 22 and makes the bar taller.
    return std::max(kTitleHeight, m_label->fontMetrics().height() + 2);
}

QRect MeForm::clientArea() const
{
    // One free row separates the title bar from the owner's controls. A 160 by 120 panel with a
    // 15-pixel title gives top 18 and an area of 156 by 100; a panel too small for its frame gives
    // 0, not a negative size.
    const int top = kTitleInset + titleHeight() + 1;
    return QRect(kTitleInset, top, std::max(0, width() - 2 * kTitleInset),
        std::max(0, height() - top - kTitleInset));
}

void MeForm::resizeEvent(QResizeEvent *event)
{
    layoutTitle();
    QWidget::resizeEvent(event);
}

void MeForm::changeEvent(QEvent *event)
{
    // The title's height depends on the caption's font, so a new font can move everything below
    // the title without any resize.
    if (event->type() == QEvent::FontChange)
        layoutTitle();
    QWidget::changeEvent(event);
}

void MeForm::layoutTitle()
{
    const int h = titleHeight();
    m_title->setGeometry(kTitleInset, kTitleInset, std::max(0, width() - 2 * kTitleInset), h);
    const int w = m_title->width();
    const int labelHeight = m_label->sizeHint().height();
    m_image->setGeometry(px(45), (h - kIconSize) / 2, kIconSize, kIconSize);
    m_close->move(w - kCloseSize - 1, (h - kCloseSize) / 2);
    if (m_closeButton) {
        // The caption starts at 2, or at 20 to clear the icon, and its right end stays put. In a
        // 156-pixel title the width is 139 or 121, both ending at 141, just short of the close
        // button at 142.
        const int left = m_icon.isNull() ? px(30) : px(300);
        m_label->setGeometry(left, (h - labelHeight) / 2,
            std::max(0, w - kCloseSize - px(60) - (left - px(30))), labelHeight);
    } else {
        m_label->setGeometry(px(30), (h - labelHeight) / 2, w, labelHeight);
    }
    m_title->update();
}

// ---- painting -----------------------------------------------------------------------------

void MeForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width(), h = height();
    if (m_backStyle == 1)
        p.fillRect(rect(), colorOf(m_backColor));
    auto line = [&p](OleColor c, int x1, int y1, int x2, int y2) {
        p.setPen(colorOf(c));
        p.drawLine(x1, y1, x2, y2);
    };
    // Outer and inner edges: shadow then highlight at the top and left, dark shadow then
    // shadow at the right and bottom.
    line(kButtonShadow, 0, 0, w - 1, 0);
    line(kButtonShadow, 0, 0, 0, h - 1);
    line(kHighlight3D, 1, 1, w - 2, 1);
    line(kHighlight3D, 1, 1, 1, h - 2);
    // QPainter draws both end points of these lines, so they share corner pixels and the later
    // colour wins: the top-right and bottom-left corners end in the dark shadow.
    line(kDarkShadow3D, w - 1, 0, w - 1, h - 1);
    line(kDarkShadow3D, 0, h - 1, w - 1, h - 1);
    line(kButtonShadow, w - 2, 1, w - 2, h - 2);
    line(kButtonShadow, 1, h - 2, w - 2, h - 2);
}

// Runs only inside m_title's own paint event, as eventFilter arranges, since Qt does not allow a
// painter on a widget at other times. The same holds for paintCloseButton.
void MeForm::paintTitle()
{
    // An active window caption in the gradient style, across the whole title bar.
    QPainter p(m_title);
    QLinearGradient gradient(0, 0, m_title->width(), 0);
    gradient.setColorAt(0, colorOf(kActiveCaption));
    gradient.setColorAt(1, colorOf(kGradientActiveCaption));
    p.fillRect(m_title->rect(), gradient);
}

void MeForm::paintCloseButton()
{
    QPainter p(m_close);
    p.drawPixmap(0, 0, Picture1[m_closeDown ? 1 : 0]);
    const int r = m_close->width() - 1, b = m_close->height() - 1;
    // Six border lines: the top and left pair, the outer right and bottom pair, and the inner
    // right and bottom pair; pressing exchanges the light and dark outer colours.
    const QColor topLeft = colorOf(m_closeDown ? kDarkShadow3D : kHighlight3D);
    const QColor outer = colorOf(m_closeDown ? kHighlight3D : kDarkShadow3D);
    const QColor inner = colorOf(kButtonShadow);
    // With the 13-pixel button r and b are 12. This pair stops at 11, leaving the corners (12, 0)
    // and (0, 12) to the outer pair.
    p.setPen(topLeft);
    p.drawLine(0, 0, r - 1, 0);
    p.drawLine(0, 0, 0, b - 1);
    p.setPen(outer);
    p.drawLine(r, 0, r, b);
    p.drawLine(0, b, r, b);
    p.setPen(inner);
    p.drawLine(r - 1, 1, r - 1, b - 1);
    p.drawLine(1, b - 1, r - 1, b - 1);
}

// ---- mouse and keys -----------------------------------------------------------------------

void MeForm::startDrag(QPoint globalPos)
{
    // m_target is a QPointer, so a target that has been deleted reads as null and the drag falls
    // back to the panel itself.
    QWidget *target = m_target ? m_target.data() : this;
    m_dragging = true;
    m_moved = false;
    m_dragStart = globalPos;
    m_targetStart = target->pos();
}

// The whole panel (or the window it moves) follows the mouse, kept inside its parent so that
// its title bar can always be reached again.
void MeForm::dragTo(QPoint globalPos)
{
    // A move with the left button held can come without a drag: one that began on the close button
    // is passed up to the title bar, whose filter calls this.
    if (!m_dragging)
        return;
    QWidget *target = m_target ? m_target.data() : this;
    // Counted from the start of the drag, not from the last move, so a pointer that overshoots the
    // parent's edge and comes back finds the panel under the same spot. Global positions are used
    // because local ones shift as the panel moves.
    QPoint pos = m_targetStart + (globalPos - m_dragStart);
    // A 160-pixel panel in a 400-pixel parent keeps x within 0 to 240. The inner max holds the
    // upper bound at 0 when the panel is the larger, as std::clamp needs a range that is not
    // reversed.
    if (const QWidget *parent = target->parentWidget(); parent && !target->isWindow()) {
        pos.setX(std::clamp(pos.x(), 0, std::max(0, parent->width() - target->width())));
        pos.setY(std::clamp(pos.y(), 0, std::max(0, parent->height() - target->height())));
    }
    // Only a real change of position counts as a move, so a press with a still pointer still ends
    // as a click.
    if (pos != target->pos()) {
        target->move(pos);
        m_moved = true;
    }
}

void MeForm::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        startDrag(event->globalPosition().toPoint());
}

void MeForm::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        dragTo(event->globalPosition().toPoint());
}

void MeForm::mouseReleaseEvent(QMouseEvent *event)
{
    // Read before the reset below. The button is not tested, so releasing the right button inside
    // the panel also sends Click.
    const bool moved = m_moved;
    m_dragging = false;
    m_moved = false;
    if (!moved && rect().contains(event->position().toPoint()))
        emit Click();
}

void MeForm::mouseDoubleClickEvent(QMouseEvent *)
{
    emit DblClick();
}

void MeForm::keyPressEvent(QKeyEvent *event)
{
    int16_t code = PageSurface::vbKeyCode(event->key());
    int16_t shift = PageSurface::vbShift(event->modifiers());
    // The signal takes references, hence the named variables; what a handler writes into them is
    // not used afterwards, not even for KeyPress.
    emit KeyDown(code, shift);
    const QString text = event->text();
    // Keys with no text, such as the arrows, send KeyDown alone. The limit keeps the code from
    // turning negative in an int16_t.
    if (text.size() == 1 && text[0].unicode() < 0x8000) {
        int16_t ascii = static_cast<int16_t>(text[0].unicode());
        emit KeyPress(ascii);
    }
}

void MeForm::keyReleaseEvent(QKeyEvent *event)
{
    int16_t code = PageSurface::vbKeyCode(event->key());
    int16_t shift = PageSurface::vbShift(event->modifiers());
    emit KeyUp(code, shift);
}

bool MeForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_title && event->type() == QEvent::Paint) {
        paintTitle();
        return true;
    }
    if (watched == m_close) {
        switch (event->type()) {
        case QEvent::Paint:
            paintCloseButton();
            return true;
        // Qt sends a double click in place of the second press, so it has to push the button down
        // too; otherwise the release after it would be ignored.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                m_closeDown = true;
                m_close->update();
            }
            return true;
        case QEvent::MouseButtonRelease: {
            if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton || !m_closeDown)
                return true;
            m_closeDown = false;
            m_close->update();
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            // Qt sends the release here even when the pointer has left the button, so the place is
            // checked. For 13 pixels, 1 to 12 counts as inside; row and column 0 do not.
            if (at.x() > 0 && at.x() < m_close->width() && at.y() > 0 && at.y() < m_close->height())
                emit Hide();
            return true;
        }
        default:
            return false;
        }
    }
    // The title bar, the caption and the icon drag the panel and do nothing else.
    if (watched == m_title || watched == m_label || watched == m_image) {
        // The cast comes before the type is known, so e may be used only in the mouse cases below.
        auto *e = static_cast<QMouseEvent *>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (e->button() == Qt::LeftButton)
                startDrag(e->globalPosition().toPoint());
            return true;
        case QEvent::MouseMove:
            if (e->buttons() & Qt::LeftButton)
                dragTo(e->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            m_moved = false;
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
