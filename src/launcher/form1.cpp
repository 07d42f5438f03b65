/*
 * Builds the main window on a painted backdrop and turns clicks into program starts. Picture and
 * caption of a program share a centre and a handler, so a click on either reaches startProgram
 * with that program's bare name. The same ProgramStarter settings serve the window and, as a copy,
 * the About window. Both the About window and the failure message open without blocking, so they
 * live on the heap as children of this window.
 */
#include "form1.h"

#include "appinfo.h"
#include "clicklabel.h"
#include "frmabout.h"
#include "pictures.h"
#include "twips.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>

namespace {

// Paints the background picture, redrawn only when the size changes.
class Backdrop : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A null pixmap has size 0 x 0, so the first paint of a visible backdrop draws the picture
        // and later paints reuse it until a resize.
        if (m_picture.size() != size())
            m_picture = pictures::background(size());
        QPainter(this).drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
};

QFont captionFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(13.5);
    return font;
}

ClickLabel *makeLabel(QWidget *parent, const char *name, QRect geometry)
{
    auto *label = new ClickLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

ClickLabel *makeCaption(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    ClickLabel *label = makeLabel(parent, name, geometry);
    label->setFont(captionFont());
    label->setCaption(caption);
    return label;
}

QString startFailureText(const ProgramStarter::Result &result)
{
    // Not found leaves the path empty, so that text names just the program; a program that was
    // found but did not run is reported with its path.
    if (result.outcome == ProgramStarter::Outcome::NotFound)
        return QStringLiteral("The program \"%1\" could not be started: it was found neither "
                              "beside Panoriel nor on PATH.")
            .arg(result.name);
    return QStringLiteral("The program \"%1\" could not be started from %2.")
        .arg(result.name, result.path);
}

// Each picture sits above its caption; the two together make one button.
constexpr int kPictureTop = 130;
// The picture is 32 high, so it ends at 162 and the caption starts 4 pixels lower, at 166.
constexpr int kCaptionTop = kPictureTop + 36;
constexpr int kCaptionWidth = 160;
constexpr int kCaptionHeight = 36;
constexpr int kGlimmetCentre = 250;
constexpr int kDrawCentre = 540;

QRect pictureBox(int centre)
{
    return { centre - 16, kPictureTop, 32, 32 };
}
QRect captionBox(int centre)
{
    // Half the width is taken off the centre: 250 gives a box from x = 170 that is 160 wide, in
    // line with the picture starting at 234.
    return { centre - kCaptionWidth / 2, kCaptionTop, kCaptionWidth, kCaptionHeight };
}

} // namespace

Form1::Form1(ProgramStarter starter, QWidget *parent)
    : QMainWindow(parent)
    , m_starter(std::move(starter))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(appinfo::title());
    setWindowIcon(pictures::programIcon());

    auto *backdrop = new Backdrop(this);
    setCentralWidget(backdrop);

    Image1 = makeLabel(backdrop, "Image1", pictureBox(kGlimmetCentre));
    Image1->setPixmap(pictures::glimmetIcon());
    Label2 = makeCaption(backdrop, "Label2", QStringLiteral("Glimmet"), captionBox(kGlimmetCentre));
    Image2 = makeLabel(backdrop, "Image2", pictureBox(kDrawCentre));
    Image2->setPixmap(pictures::drawIcon());
    Label3 = makeCaption(backdrop, "Label3", QStringLiteral("Draw"), captionBox(kDrawCentre));
    // The ampersand makes setCaption turn the label into its own buddy, so the access key quits
    // just as a click does.
    Label1 = makeCaption(backdrop, "Label1", QStringLiteral("&Quit"), QRect(660, 310, 110, 36));

    for (ClickLabel *glimmet : { Image1, Label2 })
        connect(glimmet, &ClickLabel::clicked, this,
            [this] { startProgram(QString::fromLatin1(appinfo::kGlimmetProgram)); });
    for (ClickLabel *draw : { Image2, Label3 })
        connect(draw, &ClickLabel::clicked, this,
            [this] { startProgram(QString::fromLatin1(appinfo::kDrawProgram)); });
    connect(Label1, &ClickLabel::clicked, QCoreApplication::instance(), &QCoreApplication::quit);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuhlpabt = help->addAction(QStringLiteral("&About Panoriel..."));
    mnuhlpabt->setObjectName(QStringLiteral("mnuhlpabt"));
    connect(mnuhlpabt, &QAction::triggered, this, &Form1::showAbout);

    // These come to 790 x 406 pixels, and the fixed label positions above are laid out for that
    // size.
    resize(twips(11850), twips(6090));
}

void Form1::present()
{
    // Subtracting the window's own centre turns the screen's centre into a top-left corner: on a
    // 1920 x 1080 screen at the origin, (959, 539) less (394, 202) gives (565, 337).
    if (const QScreen *screen = this->screen())
        move(screen->geometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void Form1::showAbout()
{
    // The dialog is made at the first request and reused after that; the QPointer turns null if
    // the dialog is destroyed, so a new one would then be made.
    if (!m_about)
        m_about = new frmAbout(m_starter, this);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void Form1::startProgram(const QString &name)
{
    const ProgramStarter::Result result = m_starter.start(name);
    if (result.outcome == ProgramStarter::Outcome::Started)
        return;
    auto *box = new QMessageBox(
        QMessageBox::Warning, appinfo::title(), startFailureText(result), QMessageBox::Ok, this);
    // open() returns at once, so the box has to outlive this method and deletes itself when
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
