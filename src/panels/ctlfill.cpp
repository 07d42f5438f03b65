/*
 * A fill editor with four pages (colour or hatch, pattern, gradient, picture) and a blend scroll
 * bar shared by all of them. The members hold the fill as it will be sent, and the widgets show
 * it. Setters carry a fill from outside into both; each page's "Apply" brings the members up to
 * date from its page and emits Apply or, for a picture, ApplyImage. Many steps run through Qt
 * signals, so setting a list or button from code can start a handler; signal blockers and checks
 * for an unchanged state keep these from running twice or in circles. buildPages() has to run
 * before any setter, since the setters write to the widgets.
 */
#include "panels/ctlfill.h"

#include "base/ProgramFolder.h"
#include "base/UiServices.h"
#include "base/VbConvert.h"
#include "panels/colorbox.h"
#include "render/Brush.h"
#include "render/Color.h"
#include "render/GradientFill.h"
#include "render/Picture.h"
#include "render/RasterDC.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>

namespace {

// The picture areas of the panel: an image kept by the panel, shown at the top-left corner.
class PictureBox : public QWidget
{
public:
    // Keeps the image's address, not a copy. The panel can repaint or assign its image at will and
    // then call update(); the image has to stay at the same address.
    PictureBox(QWidget *parent, const QImage *image)
        : QWidget(parent)
        , m_image(image)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Base));
        if (m_image)
            p.drawImage(0, 0, *m_image);
    }

private:
    const QImage *m_image;
};

int roundToInt(double v)
{
    return static_cast<int>(vb::roundHalfEven(v));
}

// "True for a non-blank name of an existing file."
bool fileExists(const QString &path)
{
    return !path.trimmed().isEmpty() && QFileInfo(path).isFile();
}

// The pattern list shows a file's name in lower case without its ".bmp".
QString listName(const QString &file)
{
    // Lowered before the test, so "Brick.BMP" also loses its ending and is listed as "brick".
    QString name = file.toLower();
    if (name.endsWith(QLatin1String(".bmp")))
        name.chop(4);
    return name;
}

constexpr QSize kStyleIconSize(30, 14);

// The fill-style pictures: each style drawn the way an object's fill draws it, in black on
// white, with a frame; "Transparent" is the frame with a red stroke through it.
QImage fillStylePicture(int style)
{
    render::RasterDC dc(kStyleIconSize, RGBColor(255, 255, 255));
    const int w = kStyleIconSize.width(), h = kStyleIconSize.height();
    dc.setPen(render::Pen::solid(RGBColor(0, 0, 0)));
    // Styles from 2 on are hatches, which HatchStyle numbers from 0, hence the - 2: "Cross", style
    // 6, becomes hatch 4.
    if (style == FillStyle::Solid)
        dc.setBrush(render::Brush::solid(RGBColor(0, 0, 0)));
    else if (style == FillStyle::Transparent)
        dc.setBrush(render::Brush::null());
    else
        dc.setBrush(
            render::Brush::hatch(static_cast<render::HatchStyle>(style - 2), RGBColor(0, 0, 0)));
    dc.rectangle(0, 0, w, h);
    if (style == FillStyle::Transparent) {
        // Drawn after the frame so it lies on top, from (2, 11) near the lower left to (28, 2)
        // near the upper right of the 30 x 14 picture.
        dc.setPen(render::Pen::solid(RGBColor(220, 0, 0)));
        dc.moveTo(2, h - 3);
        dc.lineTo(w - 2, 2);
    }
    // The copy has its own pixels, independent of dc, which ends with this function.
    return dc.image().copy();
}

// The four page selectors' pictures: a solid swatch, a pattern, a gradient and a picture.
QIcon selectorIcon(int page)
{
    QImage image(18, 18, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const QRect box(1, 1, 15, 15);
    switch (page) {
    case 1:
        p.fillRect(box, QColor(30, 90, 200));
        break;
    case 2:
        // A checkerboard of 3-pixel squares. Pixel (4, 1) gives 1 + 0 = 1 and stays white; (4, 4)
        // gives 1 + 1 = 2 and is coloured.
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x)
                if (((x / 3) + (y / 3)) % 2 == 0)
                    p.fillRect(1 + x, 1 + y, 1, 1, QColor(200, 60, 40));
        break;
    case 3: {
        QLinearGradient g(box.topLeft(), box.bottomRight());
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(30, 90, 200));
        p.fillRect(box, g);
        break;
    }
    default:
        // A landscape: sky, a sun and a hill.
        p.fillRect(box, QColor(150, 200, 240));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 210, 40));
        p.drawEllipse(QRect(10, 3, 4, 4));
        p.setBrush(QColor(60, 150, 60));
        // The ellipse is wider than the icon and runs past its bottom, so only its upper part
        // shows as the hill.
        p.drawEllipse(QRect(-4, 9, 24, 16));
        break;
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so the
    // rectangle is made smaller by one to keep the frame on pixels 1 to 15.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

// The position in this list is the fill style's number: the style list is filled in this order and
// its index is used directly as the style. Reordering the names would change what "Apply" sends.
const std::array<const char *, 8> CtlFill::FillStyleNames
    = { "Solid", "Transparent", "Horizontal Line", "Vertical Line", "Upward Diagonal",
          "Downward Diagonal", "Cross", "Diagonal Cross" };

// The position is the gradient's type number, which goes unchanged from Combo1 to GradientFillBox
// and to the Apply signal.
const std::array<const char *, 12> CtlFill::GradientNames
    = { "Rect Horiz", "Rect Vert", "Tri F Diag", "Tri B Diag", "Rect Horiz2", "Rect Vert2",
          "Tri F Diag2", "Tri B Diag2", "Tri 4 Way", "Tri 4 WayB", "Tri 4 WayW", "Tri 4 WayG" };

// The pages are built first because every later step writes to their widgets. The pattern folder
// has to be known before the list is filled, and the starting colours are set before that, as
// choosing the first pattern replaces them.
CtlFill::CtlFill(QWidget *parent)
    : QWidget(parent)
    , m_backColor(SystemColor(15))
    , m_selectors(new QButtonGroup(this))
    , m_image1(PatternSize, PatternSize, QImage::Format_RGB32)
    , m_patternPreview(131, 64, QImage::Format_RGB32)
    , m_gradientPreview(73, 73, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("CtlFill1"));
    setFixedSize(PanelWidth, PanelHeight);
    // A new QImage has undefined pixels, so all three are cleared before anything can paint them.
    m_image1.fill(Qt::white);
    m_patternPreview.fill(Qt::white);
    m_gradientPreview.fill(Qt::white);
    buildPages();
    paintBackColor();

    // 2. The pattern folder, created when missing.
    m_patternFolder = ProgramFolder::ensureSubFolder(QStringLiteral("Pattern"));
    // 3. White and black, until the first pattern gives its colours.
    setColor1(RGBColor(255, 255, 255));
    setColor2(RGBColor(0, 0, 0));
    // 4. The patterns, the first one chosen.
    fillPatternList();
    // 5. "Solid", and the first gradient type with its preview.
    icbFillStyle->setCurrentIndex(0);
    // The list already stands at its first entry, so setCurrentIndex(0) sends no signal and the
    // tool tip has to be set by hand.
    icbFillStyle->setToolTip(QString::fromLatin1(FillStyleNames[0]));
    setTypeGradient(0);
    showPage(1);
}

CtlFill::~CtlFill() = default;

// Makes all the widgets at fixed places. Lists are filled before their signals are connected, so
// filling them starts no handler that needs a widget not made yet.
void CtlFill::buildPages()
{
    // 1. Four selectors over one page rectangle; the blend label and scroll bar below it.
    const QRect pageRect(0, 25, PanelWidth, 133);
    m_selectors->setExclusive(true);
    static const char *const kSelectorTips[] = { "Color", "Pattern", "Gradient", "Picture" };
    for (int i = 0; i < 4; ++i) {
        auto *option = new QToolButton(this);
        option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        option->setCheckable(true);
        option->setAutoRaise(true);
        option->setIcon(selectorIcon(i + 1));
        option->setIconSize(QSize(18, 18));
        option->setGeometry(2 + 26 * i, 1, 25, 23);
        option->setToolTip(QString::fromLatin1(kSelectorTips[i]));
        // The group's ids are the page numbers 1 to 4, while the Option and Picture arrays count
        // from 0.
        m_selectors->addButton(option, i + 1);
        // An exclusive group also signals the button that goes off; only the one that goes on
        // chooses a page.
        connect(option, &QToolButton::toggled, this, [this, i](bool on) {
            if (on)
                showPage(i + 1);
        });
        Option[size_t(i)] = option;

        auto *page = new QWidget(this);
        page->setObjectName(QStringLiteral("Picture%1").arg(i + 1));
        // All pages share one rectangle, so showPage() must leave just one of them visible.
        page->setGeometry(pageRect);
        page->setAutoFillBackground(true);
        Picture[size_t(i)] = page;
    }
    // Every page's "Apply" sits at its bottom right, beside the panel's dropper button.
    const QRect applyRect(47, 110, 94, 22);
    auto applyButton = [&](QWidget *page, const char *name) {
        auto *button = new QPushButton(QStringLiteral("Apply"), page);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(applyRect);
        return button;
    };
    auto dotsButton = [](QWidget *page, const char *name, QRect at) {
        auto *button = new QToolButton(page);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(QStringLiteral("..."));
        button->setGeometry(at);
        return button;
    };
    auto colorBox = [](QWidget *page, const char *name, QRect at) {
        auto *box = new ColorBox(page);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(at);
        return box;
    };
    auto label = [](QWidget *page, const QString &text, QRect at) {
        auto *l = new QLabel(text, page);
        l->setGeometry(at);
        return l;
    };

    // Page 1: solid and hatch.
    QWidget *p1 = Picture[0];
    label(p1, QStringLiteral("Fill Color"), QRect(3, 1, 100, 14));
    // PicFillColor holds a pending choice: m_color1 takes it over only when this page's "Apply" is
    // pressed.
    PicFillColor = colorBox(p1, "PicFillColor", QRect(3, 16, 96, 31));
    PicFillColor->onDoubleClick = [this] { cmdSysColorsFill_Click(); };
    cmdSysColorsFill = new QToolButton(p1);
    cmdSysColorsFill->setObjectName(QStringLiteral("cmdSysColorsFill"));
    cmdSysColorsFill->setText(QStringLiteral("..."));
    cmdSysColorsFill->setToolTip(QStringLiteral(" System colors "));
    cmdSysColorsFill->setGeometry(104, 20, 25, 23);
    connect(cmdSysColorsFill, &QToolButton::clicked, this, &CtlFill::cmdSysColorsFill_Click);
    label(p1, QStringLiteral("Fill Style"), QRect(3, 52, 100, 14));
    icbFillStyle = new QComboBox(p1);
    icbFillStyle->setObjectName(QStringLiteral("icbFillStyle"));
    icbFillStyle->setGeometry(3, 67, 138, 22);
    icbFillStyle->setIconSize(kStyleIconSize);
    for (int i = 0; i < int(FillStyleNames.size()); ++i) {
        const QString name = QString::fromLatin1(FillStyleNames[size_t(i)]);
        icbFillStyle->addItem(QIcon(QPixmap::fromImage(fillStylePicture(i))), name, name);
    }
    // The list's index changes from code as well, through setFillStyle, and the tool tip follows
    // in both cases.
    connect(icbFillStyle, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            icbFillStyle->setToolTip(icbFillStyle->itemText(index));
    });
    CommandFill = applyButton(p1, "CommandFill");
    connect(CommandFill, &QPushButton::clicked, this, &CtlFill::CommandFill_Click);

    // Page 2: pattern.
    QWidget *p2 = Picture[1];
    List1 = new QComboBox(p2);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(3, 1, 138, 21);
    // Runs on each change of index, whether by the user or by setNamePattern; choosing the entry
    // that is already current does nothing.
    connect(List1, &QComboBox::currentIndexChanged, this, &CtlFill::List1_Click);
    PicturePattern = new PictureBox(p2, &m_patternPreview);
    PicturePattern->setObjectName(QStringLiteral("PicturePattern"));
    PicturePattern->setGeometry(QRect(QPoint(3, 25), m_patternPreview.size()));
    PicturePat1 = colorBox(p2, "PicturePat1", QRect(3, 92, 30, 16));
    CommandColor1 = dotsButton(p2, "CommandColor1", QRect(34, 92, 20, 16));
    connect(CommandColor1, &QToolButton::clicked, this, &CtlFill::CommandColor1_Click);
    PicturePat2 = colorBox(p2, "PicturePat2", QRect(58, 92, 30, 16));
    CommandColor2 = dotsButton(p2, "CommandColor2", QRect(89, 92, 20, 16));
    connect(CommandColor2, &QToolButton::clicked, this, &CtlFill::CommandColor2_Click);
    Image1 = new PictureBox(p2, &m_image1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(124, 96, PatternSize, PatternSize);
    CommandPattern = applyButton(p2, "CommandPattern");
    connect(CommandPattern, &QPushButton::clicked, this, &CtlFill::CommandPattern_Click);

    // Page 3: gradient.
    QWidget *p3 = Picture[2];
    Combo1 = new QComboBox(p3);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(3, 1, 138, 21);
    for (const char *name : GradientNames)
        Combo1->addItem(QString::fromLatin1(name));
    // Also runs when code changes the index. setTypeGradient blocks the list's signals while it
    // sets the index, so the two don't call each other.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            setTypeGradient(static_cast<int16_t>(index));
    });
    PictureGradient = new PictureBox(p3, &m_gradientPreview);
    PictureGradient->setObjectName(QStringLiteral("PictureGradient"));
    PictureGradient->setGeometry(QRect(QPoint(3, 25), m_gradientPreview.size()));
    PictureGrd1 = colorBox(p3, "PictureGrd1", QRect(82, 25, 36, 20));
    PictureGrd1->onDoubleClick = [this] { CommandGrd1_Click(); };
    CommandGrd1 = dotsButton(p3, "CommandGrd1", QRect(120, 25, 20, 20));
    connect(CommandGrd1, &QToolButton::clicked, this, &CtlFill::CommandGrd1_Click);
    PictureGrd2 = colorBox(p3, "PictureGrd2", QRect(82, 50, 36, 20));
    PictureGrd2->onDoubleClick = [this] { CommandGrd2_Click(); };
    CommandGrd2 = dotsButton(p3, "CommandGrd2", QRect(120, 50, 20, 20));
    connect(CommandGrd2, &QToolButton::clicked, this, &CtlFill::CommandGrd2_Click);
    CommandGrd = applyButton(p3, "CommandGrd");
    connect(CommandGrd, &QPushButton::clicked, this, &CtlFill::CommandGrd_Click);

    // Page 4: picture.
    QWidget *p4 = Picture[3];
    TextFile = new QLineEdit(p4);
    TextFile->setObjectName(QStringLiteral("TextFile"));
    TextFile->setGeometry(3, 1, 112, 21);
    CommandPicture = dotsButton(p4, "CommandPicture", QRect(117, 1, 24, 21));
    connect(CommandPicture, &QToolButton::clicked, this, &CtlFill::CommandPicture_Click);
    ImagePic = new QLabel(p4);
    ImagePic->setObjectName(QStringLiteral("ImagePic"));
    ImagePic->setGeometry(3, 25, 138, 82);
    // The picture is stretched to the label's 138 x 82 area without keeping its proportions;
    // m_picture itself isn't changed.
    ImagePic->setScaledContents(true);
    ImagePic->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Command3 = applyButton(p4, "Command3");
    connect(Command3, &QPushButton::clicked, this, &CtlFill::Command3_Click);

    // Below the pages.
    Labelblend = new QLabel(QStringLiteral("Blend: 0%"), this);
    Labelblend->setObjectName(QStringLiteral("Labelblend"));
    // QRect::bottom() is the last row inside, 25 + 133 - 1 = 157, so the label takes rows 158 to
    // 170 and the scroll bar begins at 171.
    Labelblend->setGeometry(pageRect.left(), pageRect.bottom() + 1, pageRect.width(), 13);
    HScroll2 = new QScrollBar(Qt::Horizontal, this);
    HScroll2->setObjectName(QStringLiteral("HScroll2"));
    // The same range as setBlend allows. The label's first text stands until the value first
    // changes, since setting an equal value sends no signal.
    HScroll2->setRange(0, 254);
    HScroll2->setSingleStep(1);
    HScroll2->setPageStep(10);
    HScroll2->setGeometry(pageRect.left(), pageRect.bottom() + 14, pageRect.width(), 14);
    connect(HScroll2, &QScrollBar::valueChanged, this, &CtlFill::blendChanged);
}

// List1 and m_patternFiles run in parallel: entry k of the list is file k, and choosePattern and
// setNamePattern rely on it. The list shows shortened names, the string list keeps the names as
// they are on disk.
void CtlFill::fillPatternList()
{
    m_patternFiles.clear();
    if (!m_patternFolder.isEmpty())
        m_patternFiles = QDir(m_patternFolder)
                             .entryList({ QStringLiteral("*.bmp") }, QDir::Files,
                                 QDir::Name | QDir::IgnoreCase);
    // Without this, adding the first entry would select it and run choosePattern at once. The
    // blocker holds to the end of the function, which is why choosePattern(0) is called directly
    // below.
    const QSignalBlocker blocker(List1);
    List1->clear();
    for (const QString &file : m_patternFiles)
        List1->addItem(listName(file));
    // With no pattern files both indexes stay at -1, and CommandPattern_Click then sends an empty
    // name.
    List1->setCurrentIndex(-1);
    m_fileIndex = -1;
    if (!m_patternFiles.isEmpty()) {
        List1->setCurrentIndex(0);
        choosePattern(0);
    }
}

// ---- properties ---------------------------------------------------------------------------

void CtlFill::setColor1(OleColor v)
{
    // One colour for the whole panel: it shows on the colour, pattern and gradient pages alike, so
    // a choice on one page is seen on the others.
    m_color1 = v;
    PicFillColor->setColor(v);
    PictureGrd1->setColor(v);
    PicturePat1->setColor(v);
    // The gradient preview shows the colours its Apply sends, wherever they were set.
    DrawGradient();
}

// The colour page has no second colour, so only the gradient and pattern boxes follow.
void CtlFill::setColor2(OleColor v)
{
    m_color2 = v;
    PictureGrd2->setColor(v);
    PicturePat2->setColor(v);
    DrawGradient();
}

// The style decides the type and so the page: the plain and hatch styles share the first page and
// its list, while pattern, gradient and picture each have their own. Another value is stored but
// changes no page.
void CtlFill::setFillStyle(int16_t v)
{
    m_fillStyle = v;
    if (v >= FillStyle::Solid && v <= FillStyle::DiagonalCross) {
        setTypeFill(TypeFill::ColorOrHatch);
        icbFillStyle->setCurrentIndex(v);
    } else if (v == FillStyle::Pattern) {
        setTypeFill(TypeFill::Pattern);
    } else if (v == FillStyle::Gradient) {
        setTypeFill(TypeFill::Gradient);
    } else if (v == FillStyle::Picture) {
        setTypeFill(TypeFill::Picture);
    }
}

void CtlFill::setTypeFill(int16_t v)
{
    m_typeFill = v;
    if (v >= 1 && v <= 4) {
        // Checking a button that was off shows its page through toggled. If it was already on
        // there is no signal, so showPage is called as well.
        Option[size_t(v - 1)]->setChecked(true);
        showPage(v);
    }
}

// What the name means depends on the fill type, so the type or style has to be set first. For a
// pattern it is looked up in the list; for the other types it is taken as the path of a picture
// and loaded if that file exists.
void CtlFill::setNamePattern(const QString &v)
{
    m_namePattern = v;
    if (m_typeFill == TypeFill::Pattern) {
        if (v.isEmpty())
            return;
        // Only a file name inside the Pattern folder can name a pattern.
        const QString wanted = QFileInfo(v).fileName().toLower();
        // Compared without regard to case, after any folder part is cut off: "sub/Brick.BMP" finds
        // "brick.bmp". The list's signal then loads the bitmap if the entry wasn't current.
        // Without a match the list keeps its entry.
        for (int k = 0; k < m_patternFiles.size(); ++k) {
            if (m_patternFiles[k].toLower() == wanted) {
                List1->setCurrentIndex(k);
                return;
            }
        }
        return;
    }
    if (fileExists(v))
        LoadPicture(v);
}

void CtlFill::setTypeGradient(int16_t v)
{
    m_typeGradient = v;
    {
        // Combo1's own signal calls this method, so it is kept quiet while the index is set. A
        // type outside the list clears the choice, and DrawGradient then leaves the old preview
        // standing.
        const QSignalBlocker blocker(Combo1);
        Combo1->setCurrentIndex(v >= 0 && v < Combo1->count() ? v : -1);
    }
    DrawGradient();
}

void CtlFill::setBlend(int16_t v)
{
    // A value out of range on either side becomes the largest: -1 and 300 both give 254.
    if (v < 0 || v > 254)
        v = 254;
    m_blend = v;
    // The label follows through blendChanged, which runs only when the scroll bar's value really
    // changes.
    HScroll2->setValue(v);
}

void CtlFill::setBackColor(OleColor v)
{
    m_backColor = v;
    paintBackColor();
}

void CtlFill::paintBackColor()
{
    const QColor color(render::toQRgb(m_backColor));
    // The pages fill their own background, so each needs the colour in its own palette. Starting
    // from the widget's present palette keeps its other colours.
    for (QWidget *w :
        { static_cast<QWidget *>(this), Picture[0], Picture[1], Picture[2], Picture[3] }) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, color);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}

void CtlFill::blendChanged(int value)
{
    m_blend = static_cast<int16_t>(value);
    // 254 counts as 100%, so 127 shows as "Blend:50.0%" and 1 as "Blend:0.4%".
    Labelblend->setText(QStringLiteral("Blend:") + QString::number(value / 254.0 * 100.0, 'f', 1)
        + QStringLiteral("%"));
}

// ---- pages --------------------------------------------------------------------------------

int CtlFill::visiblePage() const
{
    // Asks isHidden(), not isVisible(): the latter is false for every page while the panel around
    // them is hidden.
    for (int i = 0; i < 4; ++i)
        if (!Picture[size_t(i)]->isHidden())
            return i + 1;
    return 0;
}

void CtlFill::showPage(int page)
{
    if (page < 1 || page > 4)
        return;
    for (int i = 0; i < 4; ++i)
        Picture[size_t(i)]->setVisible(i + 1 == page);
    // Checking the button calls this method again through toggled. The button is on by then, so
    // the second call stops here.
    if (!Option[size_t(page - 1)]->isChecked())
        Option[size_t(page - 1)]->setChecked(true);
}

// Sends the members, not what the widgets show, so each caller has to bring the members up to date
// first.
void CtlFill::mRaiseEvent()
{
    emit Apply(m_typeFill, m_fillStyle, m_color1, m_color2, m_namePattern, m_typeGradient, m_blend);
}

// Page 1.

void CtlFill::cmdSysColorsFill_Click()
{
    PicFillColor->choose();
}

// Takes style and colour from the page's widgets. A plain or hatch fill uses neither a second
// colour nor a pattern, so both are reset and the signal carries no leftovers from another page.
void CtlFill::CommandFill_Click()
{
    setTypeFill(TypeFill::ColorOrHatch);
    setFillStyle(static_cast<int16_t>(icbFillStyle->currentIndex()));
    setColor1(PicFillColor->color());
    setColor2(0);
    m_namePattern.clear();
    mRaiseEvent();
}

// Page 2.

void CtlFill::List1_Click(int index)
{
    choosePattern(index);
}

void CtlFill::choosePattern(int index)
{
    // An index of -1 comes when the list has no current entry.
    if (index < 0 || index >= m_patternFiles.size())
        return;
    m_fileIndex = index;
    // Read as the drawing code reads a pattern fill, so the preview shows what an object shows.
    QImage bitmap = render::readPicture(
        m_patternFolder + QLatin1Char('/') + m_patternFiles[index], PatternSize, PatternSize);
    if (bitmap.isNull())
        return;
    // With 32-bit pixels, setPixel in ReplacePatternColor takes a colour; in an image with a
    // colour table it would take an index into the table. The scan comes next because it fills
    // PatternPixels and PatternColors from this image.
    m_image1 = bitmap.convertToFormat(QImage::Format_RGB32);
    Image1->update();
    ScanPatternColors();
    TileIt();
}

// Collects the colours in order of first appearance, row by row from the top left. A top row of
// white, white, blue makes white the first colour and blue the second. A bitmap of one colour
// leaves the panel's second colour as it was.
void CtlFill::ScanPatternColors()
{
    PatternColors.clear();
    for (int y = 0; y < PatternSize; ++y) {
        for (int x = 0; x < PatternSize; ++x) {
            const OleColor c = render::fromQRgb(m_image1.pixel(x, y));
            PatternPixels[size_t(y)][size_t(x)] = c;
            if (std::find(PatternColors.begin(), PatternColors.end(), c) == PatternColors.end())
                PatternColors.push_back(c);
        }
    }
    if (!PatternColors.empty())
        setColor1(PatternColors[0]);
    if (PatternColors.size() >= 2)
        setColor2(PatternColors[1]);
}

// Compares the stored OleColor values rather than the image's pixels, because a system colour is
// resolved when it is written to the image. The stored value keeps the colour as chosen, so a
// later replacement finds these pixels again.
void CtlFill::ReplacePatternColor(OleColor oldColor, OleColor newColor)
{
    for (int y = 0; y < PatternSize; ++y) {
        for (int x = 0; x < PatternSize; ++x) {
            if (PatternPixels[size_t(y)][size_t(x)] != oldColor)
                continue;
            PatternPixels[size_t(y)][size_t(x)] = newColor;
            m_image1.setPixel(x, y, render::toQRgb(newColor));
        }
    }
    Image1->update();
}

void CtlFill::TileIt()
{
    m_patternPreview.fill(Qt::white);
    const int tileWidth = m_image1.width(), tileHeight = m_image1.height();
    if (tileWidth <= 0 || tileHeight <= 0)
        return;
    // Rounding can give one tile too few, so the loops run up to and including the count and the
    // painter clips the rest. With 8-pixel tiles, 131 / 8 = 16.4 rounds to 16, and columns 0 to 16
    // cover 136 pixels.
    const int rows = roundToInt(double(m_patternPreview.height()) / tileHeight);
    const int columns = roundToInt(double(m_patternPreview.width()) / tileWidth);
    QPainter p(&m_patternPreview);
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= columns; ++j)
            p.drawImage(j * tileWidth, i * tileHeight, m_image1);
    p.end();
    PicturePattern->update();
}

// Recolours the pattern's first colour in the panel's copy of the bitmap; the file isn't written.
// Confirming the same colour counts as no change.
void CtlFill::CommandColor1_Click()
{
    const OleColor before = PicturePat1->color();
    if (!PicturePat1->choose() || PicturePat1->color() == before)
        return;
    const OleColor now = PicturePat1->color();
    // Searches for PatternColors[0], the colour really in the bitmap, since the box may show one
    // that was set from another page. The entry is updated only after the replacement, which still
    // needs the old value.
    if (!PatternColors.empty())
        ReplacePatternColor(PatternColors[0], now);
    setColor1(now);
    TileIt();
    if (!PatternColors.empty())
        PatternColors[0] = now;
}

void CtlFill::CommandColor2_Click()
{
    const OleColor before = PicturePat2->color();
    if (!PicturePat2->choose() || PicturePat2->color() == before)
        return;
    const OleColor now = PicturePat2->color();
    // A pattern of one colour has no second one to recolour.
    if (PatternColors.size() >= 2)
        ReplacePatternColor(PatternColors[1], now);
    setColor2(now);
    TileIt();
    if (PatternColors.size() >= 2)
        PatternColors[1] = now;
}

// The two colours need no copying here: choosing a pattern and both colour buttons store them as
// they happen. Only the file name is taken from the list.
void CtlFill::CommandPattern_Click()
{
    setTypeFill(TypeFill::Pattern);
    setFillStyle(FillStyle::Pattern);
    // The name as it is on disk, extension included.
    m_namePattern = m_fileIndex >= 0 && m_fileIndex < m_patternFiles.size()
        ? m_patternFiles[m_fileIndex]
        : QString();
    mRaiseEvent();
}

// Page 3.

void CtlFill::DrawGradient()
{
    // Takes the type from the list, not from m_typeGradient, so setTypeGradient sets the list
    // before it calls this.
    const int kind = Combo1->currentIndex();
    if (kind < 0)
        return;
    render::RasterDC dc(m_gradientPreview);
    // Colours may be system colours; they are resolved to plain ones before they are blended.
    mGradFill::GradientFillBox(dc, 0, 0, m_gradientPreview.width(), m_gradientPreview.height(),
        render::resolveColor(m_color1), render::resolveColor(m_color2), kind);
    PictureGradient->update();
}

void CtlFill::CommandGrd1_Click()
{
    PictureGrd1->choose();
    // setColor1 keeps the box equal to m_color1, so they differ only after a new colour was
    // confirmed. This covers both a cancel and an unchanged choice, and setColor1 then redraws the
    // preview.
    if (PictureGrd1->color() != m_color1)
        setColor1(PictureGrd1->color());
}

void CtlFill::CommandGrd2_Click()
{
    PictureGrd2->choose();
    if (PictureGrd2->color() != m_color2)
        setColor2(PictureGrd2->color());
}

void CtlFill::CommandGrd_Click()
{
    // With no entry chosen, the type set last through setTypeGradient is sent.
    if (Combo1->currentIndex() >= 0)
        m_typeGradient = static_cast<int16_t>(Combo1->currentIndex());
    setTypeFill(TypeFill::Gradient);
    setFillStyle(FillStyle::Gradient);
    mRaiseEvent();
}

// Page 4.

void CtlFill::CommandPicture_Click()
{
    const QString folder = ProgramFolder::ensureSubFolder(QStringLiteral("Object"));
    const std::string path = ui().chooseFile(UiServices::FileDialog::Open, "Open",
        folder.toStdString(), "Bitmap Files (bmp) (*.bmp)", {});
    // Without a path, the text field and the loaded picture stay as they were.
    if (path.empty())
        return;
    LoadPicture(QString::fromStdString(path));
}

// Called with a path from the file chooser or from setNamePattern. The path is shown in the text
// field before the file is examined, so it stands there even if nothing can be loaded.
void CtlFill::LoadPicture(const QString &path)
{
    TextFile->setText(path);
    // Never a pipe or a device: reading one could block the window for good.
    if (!QFileInfo(path).isFile())
        return;
    QImageReader reader(path);
    // Applies the orientation stored in the file, so a photo taken sideways comes out upright.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return;
    // Kept at full size for ApplyImage; only the label's view of it is scaled.
    m_picture = picture;
    ImagePic->setPixmap(QPixmap::fromImage(m_picture));
}

void CtlFill::Command3_Click()
{
    const QString path = TextFile->text();
    // A blank path or one that isn't a file ends here, before any member is changed or a signal
    // sent.
    if (!fileExists(path))
        return;
    setTypeFill(TypeFill::Picture);
    setFillStyle(FillStyle::Picture);
    m_namePattern = path;
    // The picture travels with its path, so this page has its own signal instead of going through
    // mRaiseEvent.
    emit ApplyImage(m_typeFill, m_fillStyle, path, m_picture, m_blend);
}
