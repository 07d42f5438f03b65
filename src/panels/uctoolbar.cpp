/*
 * Cuts a picture strip into buttons and draws and runs them all in one widget. BuildToolbar fills
 * m_buttons, which the other methods address by numbers from 1. One empty label, lblTipRect, is
 * laid over the button under the pointer; it shows the tooltip, and eventFilter passes its mouse
 * events to tipPressed, tipMoved and tipReleased. These call updateButton, which changes the
 * button's look and check state, repaints it and sends the signals. A timer notices when the
 * pointer has left the bar. Accessibility items present each button as a child of the toolbar.
 */
#include "panels/uctoolbar.h"

#include "render/Color.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <mutex>

namespace {

// A classic Windows scheme keeps indices 0 to 30; anything else cannot be translated.
constexpr int kSystemColorCount = 31;
// One pixel on each side of a button, plus its image.
constexpr int kButtonMargin = 7;
constexpr int kSeparatorSpace = 6;

// The back colour as 0x00BBGGRR, or -1 (every channel 255 when taken apart) when it cannot be
// translated.
int32_t translated(OleColor c)
{
    if (IsSystemColor(c)) {
        const int index = c & 0xffffff;
        if (index < 0 || index >= kSystemColorCount)
            return -1;
        return render::systemColorToRgb(c);
    }
    return c & 0xffffff;
}

// Moves each channel by the same amount, stopping at 0 and 255: with delta 47, 192 becomes 239 and
// 230 becomes 255. A colour that cannot be translated starts from 255, so a delta of -64 gives 191
// throughout.
QRgb shifted(OleColor back, int delta)
{
    const int32_t c = translated(back);
    auto channel = [delta](int v) { return std::clamp(v + delta, 0, 255); };
    return qRgb(channel(c & 0xff), channel((c >> 8) & 0xff), channel((c >> 16) & 0xff));
}

// Lines as the drawing code counts them: from the first point up to, but not including, the
// second. Only straight horizontal and vertical lines are needed.
void edgeLine(QPainter &p, int x1, int y1, int x2, int y2)
{
    // QPainter draws both end points, so the end is pulled back by one towards the start: 2 to 6
    // paints 2, 3, 4 and 5. Equal points paint nothing.
    if (x1 == x2 && y1 != y2)
        p.drawLine(x1, y1, x1, y2 > y1 ? y2 - 1 : y2 + 1);
    else if (y1 == y2 && x1 != x2)
        p.drawLine(x1, y1, x2 > x1 ? x2 - 1 : x2 + 1, y1);
}

// Raised (or, with the colours exchanged, sunken) frame on (l, t, r, b).
void frame(QPainter &p, int l, int t, int r, int b, QColor topLeft, QColor bottomRight)
{
    // Here r and b are the last column and row themselves. The first two lines stop short of the
    // corners (r, t) and (l, b), which take the other colour; the last line is given b + 1 so that
    // it reaches (r, b).
    p.setPen(topLeft);
    edgeLine(p, l, t, r, t);
    edgeLine(p, l, t, l, b);
    p.setPen(bottomRight);
    edgeLine(p, l, b, r, b);
    edgeLine(p, r, t, r, b + 1);
}

// 50 % checker in the fore and back colours, from the 8 x 8 pattern whose rows alternate the
// bytes 0xAA and 0x55.
QBrush checkerBrush(QColor fore, QColor back)
{
    QImage tile(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
        // A set bit takes the back colour. Column 0 is set in 0xAA and clear in 0x55, so the
        // colours alternate down as well as across.
        const int bits = y % 2 == 0 ? 0xAA : 0x55;
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, (bits >> (7 - x)) & 1 ? back.rgb() : fore.rgb());
    }
    return QBrush(tile);
}

// The shape a disabled image is embossed with: its visible pixels except the light ones, so the
// outlines and dark parts of an image stand out and its light fills drop away.
QImage shapeOf(const QImage &image)
{
    QImage shape(image.size(), QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            if (qAlpha(px) < 128)
                continue;
            // Light means that all three channels reach 192: a pale grey is dropped, while a pure
            // yellow stays because its blue is 0.
            if (qRed(px) >= 0xC0 && qGreen(px) >= 0xC0 && qBlue(px) >= 0xC0)
                continue;
            shape.setPixel(x, y, qRgba(0, 0, 0, 255));
        }
    return shape;
}

// SourceIn keeps the shape's own alpha, so the colour lands only on its opaque pixels. Painting on
// a copy leaves the stored shape unchanged for the next paint.
QImage tinted(const QImage &shape, QColor color)
{
    QImage out = shape;
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    return out;
}

// ---- accessibility: each button is an item of its own, named by its tooltip --------------

class ToolbarButtonAccessible : public QAccessibleInterface
{
public:
    ToolbarButtonAccessible(ucToolbar *bar, int index)
        : m_bar(bar)
        , m_index(index)
    { }

    // The item can outlive its button. m_bar turns null when the toolbar is destroyed, and after a
    // rebuild with fewer buttons the number may be too high; the other methods test this before
    // they read the button.
    bool isValid() const override { return m_bar && m_index <= m_bar->ButtonsCount(); }
    // A button is a struct and not a QObject, so the item answers for it with the bar's window and
    // names the bar as its parent.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_bar && m_bar->window() ? m_bar->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_bar.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name || t == QAccessible::Description)
            return m_bar->GetTooltip(m_index);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_bar->button(m_index).outer;
        return QRect(m_bar->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override
    {
        if (isValid() && m_bar->button(m_index).style == ucToolbar::Option)
            return QAccessible::RadioButton;
        return QAccessible::Button;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const ucToolbar::Button &b = m_bar->button(m_index);
        s.disabled = !b.enabled || !m_bar->isEnabled();
        s.invisible = !m_bar->isVisible();
        s.hotTracked = b.pointerInside;
        // A checked button looks sunken too, so being checked is ruled out before the button is
        // reported as pressed.
        s.pressed = b.look == ucToolbar::Sunken && !b.checked;
        if (b.style != ucToolbar::Plain) {
            s.checkable = true;
            s.checked = b.checked;
        }
        return s;
    }

private:
    QPointer<ucToolbar> m_bar;
    int m_index;
};

class ToolbarAccessible : public QAccessibleWidget
{
public:
    explicit ToolbarAccessible(ucToolbar *bar)
        : QAccessibleWidget(bar, QAccessible::ToolBar)
    { }
    ~ToolbarAccessible() override
    {
        // The buttons' items go with the bar's, unless the cache has already let them go.
        for (QAccessible::Id id : m_children)
            if (QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return bar()->ButtonsCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Items are made on demand and in order, so that position i always stands for button i +
        // 1: asking for index 3 first makes the items for buttons 1 to 4. Registering gives each
        // an id, and the id is what is kept.
        while (m_children.size() <= size_t(index)) {
            auto *item = new ToolbarButtonAccessible(bar(), int(m_children.size()) + 1);
            m_children.push_back(QAccessible::registerAccessibleInterface(item));
        }
        return QAccessible::accessibleInterface(m_children[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface *item) const override
    {
        for (size_t i = 0; i < m_children.size(); ++i)
            if (QAccessible::accessibleInterface(m_children[i]) == item)
                return int(i);
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint local = bar()->mapFromGlobal(QPoint(x, y));
        // Buttons count from 1 and children from 0. A point in the gap around a separator belongs
        // to no button and gives null.
        for (int i = 1; i <= bar()->ButtonsCount(); ++i)
            if (bar()->button(i).outer.contains(local))
                return child(i - 1);
        return nullptr;
    }

private:
    ucToolbar *bar() const { return static_cast<ucToolbar *>(widget()); }
    mutable std::vector<QAccessible::Id> m_children;
};

// Qt asks each installed factory in turn; null for other classes lets it go on looking.
QAccessibleInterface *toolbarAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("ucToolbar") && object && object->isWidgetType())
        return new ToolbarAccessible(static_cast<ucToolbar *>(object));
    return nullptr;
}

} // namespace

ucToolbar::ucToolbar(QWidget *parent)
    : QWidget(parent)
    , m_backColor(SystemColor(15)) // the button face
    , lblTipRect(new QLabel(this))
    , tmrTip(new QTimer(this))
{
    // Factories serve the whole application, so one installation covers all toolbars; without the
    // flag each new toolbar would add another.
    static std::once_flag registered;
    std::call_once(registered, [] { QAccessible::installFactory(toolbarAccessibleFactory); });

    setObjectName(QStringLiteral("ucToolbar"));
    // Without tracking, Qt reports moves only while a mouse button is held, and buttons would not
    // rise under the pointer. The label needs it as well, since it covers the button.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    lblTipRect->setObjectName(QStringLiteral("lblTipRect"));
    lblTipRect->setMouseTracking(true);
    lblTipRect->installEventFilter(this);
    moveTipAway();
    tmrTip->setInterval(50);
    connect(tmrTip, &QTimer::timeout, this, &ucToolbar::watchPointer);
}

ucToolbar::~ucToolbar() = default;

QRgb ucToolbar::lightColorOf(OleColor back)
{
    return shifted(back, 47);
}

QRgb ucToolbar::darkColorOf(OleColor back)
{
    return shifted(back, -64);
}

QColor ucToolbar::back() const
{
    const int32_t c = translated(m_backColor);
    return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}

void ucToolbar::setBackColor(OleColor New_BackColor)
{
    m_backColor = New_BackColor;
    update();
}

void ucToolbar::setBarEdge(bool New_BarEdge)
{
    m_barEdge = New_BarEdge;
    update();
}

const ucToolbar::Button &ucToolbar::button(int index) const
{
    // An index out of range gets a shared default button, so getters such as GetTooltip and
    // IsButtonChecked need no check of their own.
    static const Button none;
    return validIndex(index) ? m_buttons[size_t(index - 1)] : none;
}

QImage ucToolbar::buttonImage(int index) const
{
    // Tested against the images, not the buttons: the format string may ask for more or fewer
    // buttons than the strip has cells.
    return index >= 1 && size_t(index) <= m_images.size() ? m_images[size_t(index - 1)] : QImage();
}

QSize ucToolbar::sizeHint() const
{
    if (m_buttons.empty())
        return QSize(1, 1);
    const QRect last = m_buttons.back().outer;
    // Leaves one pixel past the last button, to match the one before the first. Three buttons with
    // 16-pixel images, laid out horizontally, end in a button at x 47 that is 23 wide, so the bar
    // is 71 by 24.
    return QSize(last.x() + last.width() + 1, last.y() + last.height() + 1);
}

// ---- building -----------------------------------------------------------------------------

bool ucToolbar::BuildToolbar(
    const QImage &Image, OleColor MaskColor, int16_t IconSize, const QString &FormatMask)
{
    // A size of 0 would keep the cutting loop below from ever advancing, so it is raised to 1.
    const int size = std::max<int>(IconSize, 1);
    // Fails before anything is changed, so an earlier bar stays as it was.
    if (Image.isNull() || Image.width() < size || Image.height() < size)
        return false;

    // The image list: square cells of the strip, the mask colour made transparent.
    const QRgb mask = render::toQRgb(MaskColor) & RGB_MASK;
    // In this format each row is an array of QRgb, which the cast of scanLine below depends on.
    const QImage strip = Image.convertToFormat(QImage::Format_ARGB32);
    m_images.clear();
    m_shapes.clear();
    // A rest narrower than a cell is left out: a strip 50 pixels wide with 16-pixel icons gives
    // three cells.
    for (int x = 0; x + size <= strip.width(); x += size) {
        QImage cell = strip.copy(x, 0, size, size);
        for (int y = 0; y < size; ++y) {
            auto *line = reinterpret_cast<QRgb *>(cell.scanLine(y));
            for (int i = 0; i < size; ++i)
                if (qAlpha(line[i]) == 255 && (line[i] & RGB_MASK) == mask)
                    line[i] = qRgba(0, 0, 0, 0);
        }
        // Taken after the mask has been cleared, so that masked pixels stay out of the shape, and
        // before the move below empties the cell.
        m_shapes.push_back(shapeOf(cell));
        m_images.push_back(std::move(cell));
    }
    m_iconSize = static_cast<int16_t>(size);

    // With no format given, each image gets one plain button.
    const QString format
        = FormatMask.isEmpty() ? QString(qsizetype(m_images.size()), QLatin1Char('N')) : FormatMask;
    const bool vertical = m_orientation == 1;
    const int s = size + kButtonMargin;
    int p = 0;
    m_buttons.clear();
    // Both describe the buttons just cleared, so they are reset before new ones take the same
    // numbers.
    m_hot = 0;
    m_held = 0;
    moveTipAway();
    for (const QChar ch : format) {
        // Letters count in either case, and characters other than N, C, O and the bar are skipped.
        const char c = ch.toUpper().toLatin1();
        if (c == 'N' || c == 'C' || c == 'O') {
            Button b;
            b.style = c == 'N' ? Plain : c == 'C' ? Check : Option;
            b.enabled = isEnabled();
            // p has already moved past this button, hence p - s below. With 16-pixel icons s is
            // 23, so neighbours start at 0 and 23, then shift by one pixel to leave room for the
            // bar's edge.
            p += s;
            b.outer = vertical ? QRect(0, p - s, s - 1, s) : QRect(p - s, 0, s, s - 1);
            b.outer.translate(1, 1);
            b.inner = b.outer.adjusted(2, 2, -2, -2);
            m_buttons.push_back(b);
        } else if (c == '|') {
            if (!m_buttons.empty()) {
                // The separator is stored with the button before it, where clearGroup also reads
                // it as the end of a group. With 16-pixel icons the first button's inner part ends
                // at 22, the line stands at 26 and the next button starts at 30.
                Button &last = m_buttons.back();
                const QRect in = last.inner;
                const int innerRight = in.x() + in.width();
                const int innerBottom = in.y() + in.height();
                last.separator = vertical ? QRect(in.x(), innerBottom + 4, in.width(), 1)
                                          : QRect(innerRight + 4, in.y(), 1, in.height());
            }
            p += kSeparatorSpace;
        }
    }
    const QSize built = sizeHint();
    setFixedSize(built);
    // Sets both directions at once; later, resizeEvent stretches only the one along the bar.
    m_client = QRect(QPoint(0, 0), built);
    update();
    updateGeometry();
    // A format without any button letter gives false, but by then the earlier buttons are gone.
    return !m_buttons.empty();
}

// ---- tooltips, enabling, checking ---------------------------------------------------------

void ucToolbar::SetTooltips(const QString &Tooltips)
{
    const QStringList parts = Tooltips.split(QLatin1Char('|'));
    // Parts go to buttons by position: two parts for three buttons leave the third with an empty
    // tooltip.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i].tooltip = qsizetype(i) < parts.size() ? parts[qsizetype(i)] : QString();
    // The label holds its own copy of the hot button's tooltip, so the copy has to be renewed.
    if (m_hot)
        moveTipOnto(m_hot);
}

void ucToolbar::SetTooltip(int Index, const QString &Tooltip)
{
    if (!validIndex(Index))
        return;
    at(Index).tooltip = Tooltip;
    if (m_hot == Index)
        moveTipOnto(Index);
}

QString ucToolbar::GetTooltip(int Index) const
{
    return button(Index).tooltip;
}

void ucToolbar::EnableButton(int Index, bool Enabled)
{
    if (!validIndex(Index) || at(Index).enabled == Enabled)
        return;
    Button &b = at(Index);
    b.enabled = Enabled;
    if (!Enabled)
        b.look = Flat;
    // Drops the hot button whichever one was changed. The next move over the bar finds it again
    // and passes over disabled ones.
    moveTipAway();
    m_hot = 0;
    redrawButton(Index);
}

bool ucToolbar::IsButtonEnabled(int Index) const
{
    return button(Index).enabled;
}

void ucToolbar::CheckButton(int Index, bool Checked)
{
    // Returning when nothing changes means that ButtonCheck is sent for real changes only.
    if (!validIndex(Index) || at(Index).style == Plain || at(Index).checked == Checked)
        return;
    Button &b = at(Index);
    b.checked = Checked;
    b.look = Checked ? Sunken : Flat;
    redrawButton(Index);
    clearGroup(Index);
    // The button becomes the hot one even if the pointer is elsewhere, so the label has to move
    // with m_hot.
    moveTipOnto(Index);
    m_hot = Index;
    emit ButtonCheck(Index, b.outer.x(), b.outer.y());
}

bool ucToolbar::IsButtonChecked(int Index) const
{
    return button(Index).checked;
}

void ucToolbar::Refresh()
{
    update();
}

void ucToolbar::clearGroup(int index)
{
    auto clear = [this](int j) {
        Button &b = at(j);
        if (b.style == Option && b.checked) {
            b.checked = false;
            b.look = Flat;
            redrawButton(j);
        }
    };
    // Walks both ways from the button until a separator, leaving the button itself alone. With
    // five buttons and a separator after the second, index 4 clears 5, then 3, and stops because
    // button 2 carries the separator.
    const int count = ButtonsCount();
    for (int j = index; j < count && at(j).separator.isEmpty();)
        clear(++j);
    for (int j = index; j > 1 && at(j - 1).separator.isEmpty();)
        clear(--j);
}

// ---- mouse --------------------------------------------------------------------------------

void ucToolbar::updateButton(int index, bool inside, int16_t mouseButton, Phase phase)
{
    if (!validIndex(index))
        return;
    Button &b = at(index);
    // A copy, so that the end of the method can tell whether a repaint or a ButtonCheck is due.
    const Button before = b;
    b.pointerInside = inside;
    bool clicked = false;
    switch (phase) {
    case Phase::Pressed:
        if (mouseButton == 1)
            b.look = Sunken;
        break;
    case Phase::Moved:
        // Here the mouse button is the set of buttons held (1 left, 2 right, 4 middle).
        if (inside && (mouseButton & 1)) {
            b.look = Sunken;
        } else if (inside) {
            if (!b.checked)
                b.look = Raised;
            // The timer is what notices the pointer leaving the bar; watchPointer stops it again.
            tmrTip->start();
        } else if (!b.checked) {
            b.look = Flat;
        }
        break;
    case Phase::Released:
        if (!inside) {
            // Let go away from the button: it does nothing and stops looking pressed.
            if (!b.checked)
                b.look = Flat;
            break;
        }
        // Any mouse button released inside counts as a click and sends ButtonClick, but only the
        // left one changes the check state.
        clicked = true;
        if (mouseButton == 1) {
            if (b.style == Plain) {
                b.look = Raised;
            } else if (b.style == Check) {
                b.checked = !b.checked;
                b.look = b.checked ? Sunken : Flat;
            } else {
                // Clicking an option that is already checked leaves it checked, so ButtonClick is
                // sent without a ButtonCheck.
                b.checked = true;
                b.look = Sunken;
                clearGroup(index);
            }
        } else if (mouseButton == 0 && !b.checked) {
            b.look = Flat;
        }
        break;
    }
    const Button &now = at(index);
    if (now.look != before.look || now.checked != before.checked
        || now.pointerInside != before.pointerInside)
        redrawButton(index);
    if (clicked) {
        // Everything the signals need is copied first: a ButtonClick handler may rebuild the
        // toolbar, which would leave b and now referring to buttons that no longer exist.
        const QPoint corner = now.outer.topLeft();
        const bool checkChanged = now.checked != before.checked;
        const ButtonStyle style = now.style;
        emit ButtonClick(index, mouseButton, corner.x(), corner.y());
        if (style != Plain && checkChanged)
            emit ButtonCheck(index, corner.x(), corner.y());
    }
}

void ucToolbar::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // The label lies over the hot button and takes its moves, so a move that reaches the bar
    // itself means the pointer has left that button.
    if (m_hot)
        updateButton(m_hot, false, 0, Phase::Moved);
    for (int i = 1; i <= ButtonsCount(); ++i)
        if (at(i).enabled && at(i).outer.contains(pos)) {
            // Only places the label; the button rises with the next move, which arrives through
            // the label and tipMoved.
            moveTipOnto(i);
            m_hot = i;
        }
}

namespace {

int16_t mouseButtonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int16_t mouseButtonsCode(Qt::MouseButtons buttons)
{
    // Unlike mouseButtonCode, this is a sum of all buttons held: left and middle together give 5.
    return static_cast<int16_t>((buttons & Qt::LeftButton ? 1 : 0)
        | (buttons & Qt::RightButton ? 2 : 0) | (buttons & Qt::MiddleButton ? 4 : 0));
}

} // namespace

bool ucToolbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != lblTipRect)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *e = static_cast<QMouseEvent *>(event);
        // A double click acts as a second click, unless another button is down as well.
        if (event->type() == QEvent::MouseButtonDblClick
            && (e->buttons() & (Qt::RightButton | Qt::MiddleButton)))
            return true;
        // Event positions are relative to the label; adding its place turns them into the bar's
        // coordinates, in which the button rectangles are kept.
        tipPressed(lblTipRect->pos() + e->position().toPoint(), mouseButtonCode(e->button()));
        return true;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        tipMoved(lblTipRect->pos() + e->position().toPoint(), mouseButtonsCode(e->buttons()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        tipReleased(lblTipRect->pos() + e->position().toPoint(), mouseButtonCode(e->button()));
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void ucToolbar::tipPressed(QPoint pos, int16_t mouseButton)
{
    // While one mouse button is held, a press of another is ignored.
    if (m_hot == 0 || m_held != 0 || !at(m_hot).enabled)
        return;
    updateButton(m_hot, at(m_hot).outer.contains(pos), mouseButton, Phase::Pressed);
    m_held = mouseButton;
}

void ucToolbar::tipMoved(QPoint pos, int16_t mouseButtons)
{
    if (!validIndex(m_hot) || !at(m_hot).enabled)
        return;
    // Qt keeps sending moves to the label while a button is held, even outside it, so the position
    // may lie off the button: it then goes flat, and sinks again when the pointer returns.
    updateButton(m_hot, at(m_hot).outer.contains(pos), mouseButtons, Phase::Moved);
    if (mouseButtons & 1)
        tmrTip->start();
}

void ucToolbar::tipReleased(QPoint pos, int16_t mouseButton)
{
    if (validIndex(m_hot) && at(m_hot).enabled)
        updateButton(m_hot, at(m_hot).outer.contains(pos), mouseButton, Phase::Released);
    // Cleared whatever the test above says; a button disabled while held would otherwise block all
    // later presses.
    m_held = 0;
    if (QWidget *grabber = QWidget::mouseGrabber(); grabber == lblTipRect || grabber == this)
        grabber->releaseMouse();
}

void ucToolbar::watchPointer()
{
    // The label counts as part of the bar, because it is the widget under the pointer whenever a
    // button is hot.
    const QWidget *under = QApplication::widgetAt(QCursor::pos());
    if (under == this || under == lblTipRect)
        return;
    tmrTip->stop();
    if (m_hot > 0)
        updateButton(m_hot, false, 0, Phase::Moved);
}

void ucToolbar::moveTipOnto(int index)
{
    // The index must be valid, as it is not checked here.
    const Button &b = at(index);
    lblTipRect->setGeometry(b.outer);
    lblTipRect->setToolTip(b.tooltip);
    lblTipRect->setAccessibleName(b.tooltip);
    lblTipRect->show();
}

void ucToolbar::moveTipAway()
{
    lblTipRect->setToolTip(QString());
    lblTipRect->setAccessibleName(QString());
    // Parked outside the bar, where it catches no mouse events.
    lblTipRect->setGeometry(-100, -100, 1, 1);
}

// ---- drawing ------------------------------------------------------------------------------

void ucToolbar::redrawButton(int index)
{
    if (validIndex(index))
        update(at(index).outer.adjusted(0, 0, 1, 1));
}

void ucToolbar::changeEvent(QEvent *event)
{
    // The control's Enabled property sets every button's state.
    if (event->type() == QEvent::EnabledChange) {
        for (Button &b : m_buttons) {
            // This overrides EnableButton: disabling and enabling the bar also enables buttons
            // that had been disabled one by one.
            b.enabled = isEnabled();
            if (!b.enabled)
                b.look = Flat;
        }
        moveTipAway();
        m_hot = 0;
        update();
    } else if (event->type() == QEvent::PaletteChange) {
        update();
    }
    QWidget::changeEvent(event);
}

void ucToolbar::resizeEvent(QResizeEvent *event)
{
    // The edge follows the control along the bar.
    if (m_orientation == 1)
        m_client.setHeight(height());
    else
        m_client.setWidth(width());
    QWidget::resizeEvent(event);
}

void ucToolbar::drawButton(QPainter &p, int index) const
{
    const Button &b = m_buttons[size_t(index - 1)];
    const QColor backColor = back();
    const QColor light = QColor::fromRgb(lightColorOf(m_backColor));
    const QColor dark = QColor::fromRgb(darkColorOf(m_backColor));
    // The checker marks a checked button at rest; under the pointer it turns plain, which is why
    // updateButton also repaints when only pointerInside changes.
    if (b.look == Sunken && b.checked && !b.pointerInside)
        p.fillRect(b.inner, checkerBrush(light, backColor));
    else
        p.fillRect(b.outer, backColor);

    const int l = b.outer.x(), t = b.outer.y();
    const int r = b.outer.x() + b.outer.width() - 1, bottom = b.outer.y() + b.outer.height() - 1;
    if (b.look == Raised)
        frame(p, l, t, r, bottom, light, dark);
    else if (b.look == Sunken)
        frame(p, l, t, r, bottom, dark, light);

    // Images follow the button number, and separators use up no cell. A button beyond the last
    // cell is drawn without a picture.
    const size_t image = size_t(index - 1);
    if (image >= m_images.size())
        return;
    // One pixel further in when sunken, so the picture seems to move with the press.
    const int offset = b.look == Sunken ? 4 : 3;
    const QPoint where(l + offset, t + offset);
    if (b.enabled) {
        p.drawImage(where, m_images[image]);
    } else {
        // The light copy, one pixel lower right, goes first so that the dark one covers it where
        // they overlap, which gives the engraved look.
        p.drawImage(where + QPoint(1, 1), tinted(m_shapes[image], light));
        p.drawImage(where, tinted(m_shapes[image], dark));
    }
}

void ucToolbar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), back());
    for (int i = 1; i <= ButtonsCount(); ++i)
        drawButton(p, i);
    const QColor light = QColor::fromRgb(lightColorOf(m_backColor));
    const QColor dark = QColor::fromRgb(darkColorOf(m_backColor));
    for (const Button &b : m_buttons) {
        const QRect s = b.separator;
        if (s.isEmpty())
            continue;
        // A separator is one pixel wide, so the light line falls right beside the dark one: dark
        // at 26, light at 27.
        const int right = s.x() + s.width(), bottom = s.y() + s.height();
        if (m_orientation == 1) {
            p.setPen(dark);
            edgeLine(p, s.x(), s.y(), right, s.y());
            p.setPen(light);
            edgeLine(p, s.x(), bottom, right, bottom);
        } else {
            p.setPen(dark);
            edgeLine(p, s.x(), s.y(), s.x(), bottom);
            p.setPen(light);
            edgeLine(p, right, s.y(), right, bottom);
        }
    }
    // Drawn last, on the one-pixel border the buttons leave free, so that no fill covers it.
    if (m_barEdge) {
        const QRect c = m_client;
        frame(p, c.x(), c.y(), c.x() + c.width() - 1, c.y() + c.height() - 1, light, dark);
    }
}
