/*
 * Builds three floating property panels over a drawing canvas and carries signals both ways
 * between them and the canvas. The constructor does nearly all the work: it makes the panels,
 * fills them, connects them, then places and shows them according to the canvas's flags. After
 * that everything is driven by signals: flag changes arrive in showPanel, a panel's close request
 * in panelClosed, a fill picked up from an object in takeDroppedFill, and selection changes in
 * showTarget. Panels are numbered from 1 in these calls but stored from 0, hence the index - 1
 * throughout.
 */
#include "panels/canvaspanels.h"

#include "canvas/drawcontrol.h"
#include "canvas/pagesurface.h"
#include "document/lmnObject.h"
#include "editor/EditorState.h"
#include "editor/ToolDispatch.h"
#include "panels/ctlfill.h"
#include "panels/ctrtranform.h"
#include "panels/meform.h"
#include "panels/penpanel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// The dropper button's picture: an eyedropper, tip at the lower left.
QIcon dropperIcon()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The dropper is drawn upright around the icon's centre and then turned. Its tip at (0, 8)
    // lands at about (-5.7, 5.7) from the centre, which is pixel (2.3, 13.7), the lower left.
    p.translate(8, 8);
    p.rotate(45);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(90, 90, 90));
    p.drawRoundedRect(QRectF(-2.5, -8, 5, 4), 1.5, 1.5); // the bulb
    p.setBrush(QColor(200, 225, 245));
    p.drawRect(QRectF(-1.5, -4, 3, 8)); // the glass
    QPainterPath tip;
    tip.moveTo(-1.5, 4);
    tip.lineTo(1.5, 4);
    tip.lineTo(0, 8);
    tip.closeSubpath();
    p.drawPath(tip);
    // The painter lets go of the pixmap before the icon takes it.
    p.end();
    return QIcon(picture);
}

} // namespace

// The order matters: the panels come first as parents of the rest, the target labels before the
// first showTarget(), and the focus loop after all the buttons and lists it has to find.
CanvasPanels::CanvasPanels(DrawControl &control)
    : QObject(&control)
    , m_control(control)
{
    setObjectName(QStringLiteral("CanvasPanels"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    static const char *const kCaptions[] = { "Pen", "Fill", "Transform" };
    // Same order as kCaptions and as the panel numbers; columnPlace stacks the panels by these
    // heights.
    static const int kHeights[] = { PenPanelHeight, FillPanelHeight, TransformPanelHeight };
    for (int i = 0; i < 3; ++i) {
        auto *panel = new MeForm(&control);
        panel->setObjectName(QStringLiteral("MeForm%1").arg(i + 1));
        panel->hide();
        panel->setFont(font);
        panel->setCaption(QString::fromLatin1(kCaptions[i]));
        panel->setAlignment(0);
        panel->setBackColor(PanelBackColor);
        panel->resize(PanelWidth, kHeights[i]);
        const auto index = static_cast<int16_t>(i + 1);
        // The index is captured by value because the loop variable is gone when the signal
        // arrives.
        connect(panel, &MeForm::Hide, this, [this, index] { panelClosed(index); });
        m_panels[size_t(i)] = panel;
    }
    MeForm1 = m_panels[0];
    MeForm2 = m_panels[1];
    MeForm3 = m_panels[2];

    CtlFill1 = new CtlFill(MeForm2);
    CtlFill1->move(1, 17);
    CtlFill1->setBackColor(PanelBackColor);
    // Made after the fill panel, so it lies over the panel's free corner beside "Apply".
    cmdDropperFill = new QToolButton(MeForm2);
    cmdDropperFill->setObjectName(QStringLiteral("cmdDropperFill"));
    cmdDropperFill->setIcon(dropperIcon());
    cmdDropperFill->setToolTip(QStringLiteral("Dropper"));
    // In the panel's coordinates the fill page's "Apply" begins at x 1 + 47 = 48 and y 17 + 25 +
    // 110 = 152, so this button, ending at x 41, stands just left of it. Moving either one means
    // checking the other.
    cmdDropperFill->setGeometry(18, 153, 23, 21);
    connect(cmdDropperFill, &QToolButton::clicked, this, &CanvasPanels::cmdDropperFill_Click);

    PenPanel1 = new PenPanel(control, MeForm1);
    PenPanel1->move(0, 17);
    connect(&control, &DrawControl::PenDropped, PenPanel1, &PenPanel::takePen);

    // Both labels are made by one loop through pointers to the members. The place is taken from
    // the panel's height, set above: 202 - 22 = 180 in the pen panel and 226 - 22 = 204 in the
    // fill panel.
    for (QLabel **target : { &PenTarget, &FillTarget }) {
        MeForm *panel = target == &PenTarget ? MeForm1 : MeForm2;
        *target = new QLabel(panel);
        (*target)->setObjectName(
            target == &PenTarget ? QStringLiteral("PenTarget") : QStringLiteral("FillTarget"));
        (*target)->setGeometry(6, panel->height() - 22, PanelWidth - 12, 16);
        (*target)->setAlignment(Qt::AlignCenter);
    }
    // Whatever changes the selection changes what Apply does.
    connect(&control, &DrawControl::EnableMenusForSelection, this, &CanvasPanels::showTarget);
    connect(&control, &DrawControl::SetDirty, this, &CanvasPanels::showTarget);
    showTarget();

    CtrTranform1 = new CtrTranform(MeForm3);
    CtrTranform1->move(7, 19);
    CtrTranform1->setBackColor(PanelBackColor);
    // The panel's requests run as the canvas's commands; errors cannot arise in them.
    ToolDispatch &tools = control.tools();
    // The lambdas refer to the canvas's dispatch object itself, not to the local name, so they
    // stay valid after the constructor returns.
    connect(CtrTranform1, &CtrTranform::TransformMove, this,
        [&tools](float x, float y) { tools.TransformMove(x, y); });
    // Only the angle is passed on; the signal's other four numbers are not used.
    connect(CtrTranform1, &CtrTranform::TransformRotate, this,
        [&tools](float angle, float, float, float, float) { tools.TransformRotate(angle); });
    connect(CtrTranform1, &CtrTranform::TransformScale, this,
        [&tools](float x, float y) { tools.TransformScale(x, y); });
    connect(CtrTranform1, &CtrTranform::TransformSkew, this,
        [&tools](float x, float y) { tools.TransformSkew(x, y); });
    connect(CtrTranform1, &CtrTranform::TransformMirror, this,
        [&tools](int16_t v, int16_t h) { tools.TransformMirror(v, h); });
    connect(
        &control, &DrawControl::TransformPageChosen, CtrTranform1, &CtrTranform::setTypeTransform);

    connect(CtlFill1, &CtlFill::Apply, &control, &DrawControl::CtlFill1_Apply);
    connect(CtlFill1, &CtlFill::ApplyImage, &control, &DrawControl::CtlFill1_ApplyImage);
    connect(&control, &DrawControl::FillDropped, this, &CanvasPanels::takeDroppedFill);
    connect(&control, &DrawControl::ShowPropertyChanged, this, &CanvasPanels::showPanel);

    // A click on a panel's button or list leaves the keyboard with the page, where the tool keys
    // and the shortcuts work; only the panels' text boxes keep it while the user types.
    for (MeForm *panel : m_panels) {
        // findChildren also goes down into nested widgets, so the buttons inside the fill, pen and
        // transform controls are covered. A button added after this loop keeps its own focus
        // policy.
        for (QAbstractButton *button : panel->findChildren<QAbstractButton *>())
            button->setFocusPolicy(Qt::NoFocus);
        for (QComboBox *list : panel->findChildren<QComboBox *>()) {
            // An editable list has a text box to type in, so it keeps the keyboard.
            if (list->isEditable())
                continue;
            list->setFocusPolicy(Qt::NoFocus);
            // activated comes only from the user's choice, so a setCurrentIndex() in code doesn't
            // take the focus away from a text box.
            connect(
                list, &QComboBox::activated, this, [this] { m_control.PicCanvas().setFocus(); });
        }
    }

    // The column at the right edge; panels whose flag is already set show there.
    const bool flags[]
        = { control.ShowPenProperty(), control.ShowFillProperty(), control.ShowTranformProperty() };
    // m_placed stays false here, so a panel's first flag change puts it in the column again, for
    // the width the canvas has by then.
    for (int i = 0; i < 3; ++i) {
        m_panels[size_t(i)]->move(columnPlace(i + 1));
        m_panels[size_t(i)]->setVisible(flags[i]);
    }
}

CanvasPanels::~CanvasPanels() = default;

// The panels stack without gaps: with the heights set in the constructor, panel 1 starts at 0,
// panel 2 at 202 and panel 3 at 202 + 226 = 428. The heights are read from the panels, so a
// resized one moves those below it at their next placing.
QPoint CanvasPanels::columnPlace(int index) const
{
    // Beside the vertical scroll bar.
    const int left = m_control.width() - MeForm1->width() + 1 - DrawControl::ScrollBarSize;
    int top = 0;
    if (index >= 2)
        top += MeForm1->height();
    if (index >= 3)
        top += MeForm2->height();
    return QPoint(left, top);
}

void CanvasPanels::showPanel(int16_t index, bool shown)
{
    if (index < 1 || index > 3)
        return;
    MeForm *p = m_panels[size_t(index - 1)];
    // The first change places the panel even when it hides it; later changes leave it where it
    // stands.
    if (!m_placed[size_t(index - 1)]) {
        m_placed[size_t(index - 1)] = true;
        p->move(columnPlace(index));
    }
    p->setVisible(shown);
    if (shown) {
        // The text is brought up to date as the panel appears, and raise() puts it above its
        // sibling widgets.
        showTarget();
        p->raise();
    }
}

QString CanvasPanels::targetText() const
{
    // Counts the objects whose own flag is set rather than the length of the list, so an entry
    // that isn't marked selected doesn't count.
    int selected = 0;
    for (const ObjectPtr &obj : m_control.state().Selection)
        selected += obj->Selected() ? 1 : 0;
    if (selected == 0)
        return QStringLiteral("For new objects");
    if (selected == 1)
        return QStringLiteral("For 1 selected object");
    return QStringLiteral("For %1 selected objects").arg(selected);
}

void CanvasPanels::showTarget()
{
    const QString text = targetText();
    PenTarget->setText(text);
    FillTarget->setText(text);
}

// Runs on a panel's Hide signal. The index comes from the constructor's connections, 1 to 3, so it
// isn't checked here.
void CanvasPanels::panelClosed(int16_t index)
{
    m_panels[size_t(index - 1)]->hide();
    m_control.PropertyPanelClosed(index);
}

void CanvasPanels::cmdDropperFill_Click()
{
    // The next press of the arrow tool on an object takes its fill (DrawControl::DropFill). The
    // dropper tool itself (SelectTool(20): its pointer and hint) comes with the tool dispatch.
    m_control.setDropperFill(true);
}

// The style goes in before the pattern name, because setNamePattern looks the name up in the
// pattern list only once the fill type is Pattern. If the name then selects another list entry,
// the colours found in that bitmap replace the ones set here.
void CanvasPanels::takeDroppedFill(OleColor fillColor, OleColor fillColor2, int16_t fillStyle,
    const QString &pattern, int16_t gradient, int16_t blend)
{
    CtlFill1->setColor1(fillColor);
    CtlFill1->setColor2(fillColor2);
    CtlFill1->setFillStyle(fillStyle);
    CtlFill1->setNamePattern(pattern);
    CtlFill1->setTypeGradient(gradient);
    CtlFill1->setBlend(blend);
}
