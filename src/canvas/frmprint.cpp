/*
 * Shows a picture on a model of an A4 sheet and sends it to the printer at the place and size
 * shown. m_preview holds the position and size; the widgets mirror it. Typed sizes go to m_preview
 * first, then syncFields and placePicture bring the fields and the picture widget in line with it.
 * Dragging feeds mouse positions to m_preview and just moves the widget, as the size stays the
 * same. Printing takes the rectangle from m_preview and the full-size picture from m_imgBuffer.
 */
#include "canvas/frmprint.h"

#include "base/UiServices.h"
#include "base/VbConvert.h"
#include "canvas/busyprogress.h"
#include "canvas/printing.h"
#include "render/Color.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

namespace {

constexpr int COLOR_BTNFACE = 15;

QColor systemColor(int index)
{
    return QColor(render::toQRgb(render::systemColorToRgb(SystemColor(index))));
}

QFont trebuchet(bool bold)
{
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(9);
    font.setBold(bold);
    return font;
}

// The preview never shows the picture larger than the sheet, so it is scaled from a copy of at
// most this many pixels a side instead of from a page-sized picture on every change.
constexpr int PreviewSourceLimit = 4 * 297;

} // namespace

// The A4 sheet with its dotted margin.
class frmPrint::Paper : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), systemColor(COLOR_WINDOW));
        p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        using P = output::PrintPreview;
        // A one-pixel outline covers one pixel more than the rectangle's width and height, hence
        // the - 1 to stay within the margin size.
        p.drawRect(P::MarginLeft, P::MarginTop, P::MarginWidth - 1, P::MarginHeight - 1);
    }
};

// The picture on the sheet: it shows the drawing stretched to its size and is dragged around.
class frmPrint::Picture : public QWidget
{
public:
    explicit Picture(frmPrint &form, QWidget *parent)
        : QWidget(parent)
        , m_form(form)
    {
        setCursor(Qt::SizeAllCursor);
        // Qt does not clear the background of an opaque widget, so paintEvent has to cover the
        // whole area itself; its fillRect does that even when m_stretched is null.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(192, 192, 255));
        p.drawImage(0, 0, m_form.m_stretched);
    }
    void mousePressEvent(QMouseEvent *event) override { m_form.m_preview.press(event->position()); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // Moves that are not part of a drag leave the picture alone.
        if (!m_form.m_preview.PreviewDragging())
            return;
        // Held by value, so it keeps the old place for the comparison after m_preview has moved.
        // The positions passed on are relative to this widget, which itself shifts during the
        // drag.
        const QRectF before = m_form.m_preview.picture();
        m_form.m_preview.move(event->position());
        if (m_form.m_preview.picture() != before)
            move(m_form.m_preview.picture().topLeft().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_form.m_preview.release(); }

private:
    frmPrint &m_form;
};

frmPrint::frmPrint(QWidget *parent, QString printerName, QString documentName)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_printerName(std::move(printerName))
    , m_documentName(std::move(documentName))
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print Preview"));
    setModal(true);
    setFixedSize(393, 369);

    Shape1 = new QFrame(this);
    Shape1->setGeometry(16, 17, 233, 337);
    Shape1->setAutoFillBackground(true);
    {
        QPalette pal = Shape1->palette();
        pal.setColor(QPalette::Window, systemColor(COLOR_BTNFACE));
        Shape1->setPalette(pal);
    }
    Shape1->setStyleSheet(QStringLiteral("QFrame { border: 1px solid rgb(192, 192, 192); }"));

    Label1 = new QLabel(QStringLiteral("PRINT PREVIEW - A4 PAPER"), this);
    Label1->setFont(trebuchet(true));
    {
        QPalette pal = Label1->palette();
        pal.setColor(QPalette::WindowText, QColor(64, 64, 64));
        Label1->setPalette(pal);
    }
    Label1->move(29, 25);
    Label1->adjustSize();

    picPaper = new Paper(this);
    picPaper->setGeometry(
        27, 46, output::PrintPreview::SheetWidth, output::PrintPreview::SheetHeight);
    // As a child of the sheet, the picture is placed in sheet coordinates and clipped at the
    // sheet's edge.
    pic = new Picture(*this, picPaper);
    pic->setGeometry(m_preview.picture().toRect());

    chkVel = new QCheckBox(QStringLiteral("Custom Size"), this);
    chkVel->setFont(trebuchet(false));
    chkVel->move(276, 28);
    chkVel->adjustSize();

    lblWidth = new QLabel(QStringLiteral("Width"), this);
    lblWidth->move(278, 52);
    txtWidth = new QLineEdit(this);
    txtWidth->setGeometry(326, 52, 47, 19);
    txtWidth->setEnabled(false);
    lblHeight = new QLabel(QStringLiteral("Height"), this);
    lblHeight->move(278, 72);
    txtHeight = new QLineEdit(this);
    txtHeight->setGeometry(326, 72, 47, 19);
    txtHeight->setEnabled(false);
    // The fields count the drawing's pixels; a pixel prints 0.34 mm wide.
    for (const int top : { 52, 72 }) {
        auto *unit = new QLabel(QStringLiteral("px"), this);
        unit->setObjectName(
            top == 52 ? QStringLiteral("lblWidthUnit") : QStringLiteral("lblHeightUnit"));
        unit->move(377, top + 2);
        unit->setToolTip(QStringLiteral("Pixels of the drawing; one prints 0.34 mm wide"));
    }

    cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    cmdPrint->setGeometry(285, 127, 87, 28);
    // Stays disabled until loadPicture has a picture that is not null.
    cmdPrint->setEnabled(false);
    // Enter prints, as the window is there to print.
    cmdPrint->setDefault(true);
    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    cmdExit->setGeometry(285, 160, 87, 28);
    cmdOpen = new QPushButton(QStringLiteral("Open Picture"), this);
    cmdOpen->setGeometry(285, 127, 87, 28);
    cmdOpen->hide();

    // The default action; a caller may replace it, but it must stay callable, since calling an
    // empty std::function throws.
    printer = [this](const QImage &picture, const QRectF &twips) {
        return printOnPrinter(picture, twips);
    };

    connect(chkVel, &QCheckBox::toggled, this, &frmPrint::customSizeToggled);
    connect(txtWidth, &QLineEdit::textChanged, this, &frmPrint::widthChanged);
    connect(txtHeight, &QLineEdit::textChanged, this, &frmPrint::heightChanged);
    connect(cmdPrint, &QPushButton::clicked, this, &frmPrint::printClicked);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdOpen, &QPushButton::clicked, this, &frmPrint::loadPicture);

    // Centred in the part of the screen that is free of panels; this relies on the fixed size set
    // above.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmPrint::~frmPrint() = default;

void frmPrint::ShowForm(const QImage &cPic)
{
    m_picture1 = cPic;
    loadPicture();
    exec();
}

void frmPrint::loadPicture()
{
    m_imgBuffer = m_picture1;
    if (m_imgBuffer.isNull())
        return;
    // The limit is 1188 pixels a side and the proportions are kept: 2376 x 1188 becomes 1188 x
    // 594. This must be ready before placePicture, which scales from it.
    m_previewSource
        = m_imgBuffer.width() > PreviewSourceLimit || m_imgBuffer.height() > PreviewSourceLimit
        ? m_imgBuffer.scaled(
            PreviewSourceLimit, PreviewSourceLimit, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : m_imgBuffer;
    // The model gets the full picture's size, not the reduced copy's, because the fields count the
    // drawing's own pixels.
    m_preview.load(m_imgBuffer.size());
    syncFields();
    placePicture();
    cmdPrint->setEnabled(true);
}

void frmPrint::syncFields()
{
    // Without the blockers, setText would fire textChanged and run widthChanged or heightChanged
    // again from within themselves.
    const QSignalBlocker blockWidth(txtWidth), blockHeight(txtHeight);
    // An equal text is left alone because setText would move the cursor to the end while the user
    // is typing in the field.
    if (txtWidth->text() != m_preview.widthText())
        txtWidth->setText(m_preview.widthText());
    if (txtHeight->text() != m_preview.heightText())
        txtHeight->setText(m_preview.heightText());
}

void frmPrint::placePicture()
{
    const QRectF &r = m_preview.picture();
    const int left = int(vb::roundHalfEven(r.left()));
    const int top = int(vb::roundHalfEven(r.top()));
    // At least one pixel, so a very flat picture stays visible: a height of 0.34 rounds to 0 and
    // becomes 1.
    const int width = std::max(1, int(vb::roundHalfEven(r.width())));
    const int height = std::max(1, int(vb::roundHalfEven(r.height())));
    pic->setGeometry(left, top, width, height);
    // Scaled to exactly the widget's size, so painting just copies it and a drag needs no new
    // scaling.
    m_stretched = m_previewSource.isNull()
        ? QImage()
        : m_previewSource.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Needed because setGeometry alone causes no repaint when the geometry is unchanged, though
    // the image may be new.
    pic->update();
}

void frmPrint::widthChanged(const QString &text)
{
    // The model takes the text first; syncFields then shows in both fields what the model made of
    // it.
    m_preview.setWidthText(text);
    syncFields();
    placePicture();
}

void frmPrint::heightChanged(const QString &text)
{
    m_preview.setHeightText(text);
    syncFields();
    placePicture();
}

void frmPrint::customSizeToggled(bool on)
{
    // Switching the box off only locks the fields; a size entered before stays in force.
    txtWidth->setEnabled(on);
    txtHeight->setEnabled(on);
}

void frmPrint::printClicked()
{
    // Without a print rectangle nothing is printed, yet the window still closes, as it also does
    // when the printer reports failure.
    if (const std::optional<QRectF> twips = m_preview.printRect())
        printer(m_imgBuffer, *twips);
    reject();
}

bool frmPrint::printOnPrinter(const QImage &picture, const QRectF &twips)
{
    BusyProgress progress(this, QStringLiteral("Printing ..."));
    QString error;
    // With a pageDrawer set, the page is drawn by it and `picture` is not used.
    const bool printed = pageDrawer ? printing::PrintPage(pageDrawer, twips, m_printerName,
                             m_documentName, &error, progress.callback())
                                    : printing::PrintPicture(picture, twips, m_printerName,
                                        m_documentName, &error, progress.callback());
    // Ended before the message box, so the progress display is finished when an error is reported.
    progress.finish();
    if (!printed)
        ui().messageBox("Error printing the drawing.\r\n" + error.toStdString(),
            UiServices::Buttons::OK, UiServices::Icon::Error, "Printing");
    return printed;
}
