/*
 * Shows the palette files of one folder in a list, draws the selected one as a grid of colour
 * cells and lets the user pick a colour from it. A change of selection runs File1_Click, which has
 * LoadPalette repaint m_preview, the image that Picture1 shows and that openPickerAt reads its
 * pixels from. Releasing the mouse over that image opens the colour picker, and an accepted colour
 * goes out through colorPicked while this dialog stays open. OK and Cancel matter only to
 * ShowForm, which turns the selection into a path. Delete in the list discards the file and
 * refills the list.
 */
#include "color/frmpalette.h"

#include "base/PaletteFile.h"
#include "base/ProgramFolder.h"
#include "base/UiServices.h"
#include "color/colorpalette.h"
#include "color/frmcolorpicker.h"
#include "color/imagebox.h"
#include "render/Color.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// To the desktop's trash where there is one; deleted where there is none.
bool discardFile(const QString &path)
{
    // Qt makes the user's trash inside the data folder, and when that folder is missing it
    // files the palette under the working folder instead: the folder is made first, and a
    // folder that cannot be written means no trash.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The order matters: isWritable() is false for a folder that does not exist, so mkpath() has
    // to run first. If any of these steps fails, including the move itself, the file is removed
    // for good below.
    if (!data.isEmpty() && QDir().mkpath(data) && QFileInfo(data).isWritable()
        && QFile::moveToTrash(path))
        return true;
    return QFile::remove(path);
}

} // namespace

FrmPalette::FrmPalette(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , Label1(new QLabel(QStringLiteral("Select palette :"), this))
    , File1(new QListWidget(this))
    , Label2(new QLabel(QStringLiteral("Color palette "), this))
    , Picture1(new ImageBox(this, &m_preview))
    , CmdOk(new QPushButton(QStringLiteral("OK"), this))
    , CmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
    , m_preview(PreviewWidth, PreviewHeight, QImage::Format_RGB32)
{
    setWindowTitle(QStringLiteral("Palette"));
    setModal(true);
    m_preview.fill(Qt::white);
    // The box has the image's own size, so a mouse position in it serves directly as a pixel
    // position in m_preview.
    Picture1->setFixedSize(PreviewWidth, PreviewHeight);
    Picture1->onRelease = [this](QMouseEvent *e) { openPickerAt(e->position().toPoint()); };
    File1->setFixedWidth(160);
    File1->installEventFilter(this);
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The selection, not the current item: the list makes its first entry current when it gets
    // the focus, which selects nothing.
    connect(File1, &QListWidget::itemSelectionChanged, this, [this] { File1_Click(); });
    connect(CmdOk, &QPushButton::clicked, this, [this] {
        m_result = 0;
        accept();
    });
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(File1, 1, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(Picture1, 1, 1, Qt::AlignTop);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdCancel);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    refreshList();
}

QString FrmPalette::folder() const
{
    return ProgramFolder::subFolder(QStringLiteral("Palette"));
}

// Returns 0 after OK and -1 after any other way of closing, in which case `path` is left alone. OK
// with nothing selected still returns 0, and `path` is then the folder with a trailing slash.
int16_t FrmPalette::ShowForm(QString &path)
{
    m_result = -1;
    exec();
    if (m_result == 0) {
        const QListWidgetItem *item = selectedItem();
        path = folder() + QStringLiteral("/") + (item ? item->text() : QString());
    }
    return m_result;
}

void FrmPalette::refreshList()
{
    File1->clear();
    QDir dir(folder());
    // No QDir::CaseSensitive: "*.pal" finds "*.PAL" too, as it did where the files come from.
    dir.setNameFilters({ QStringLiteral("*.pal") });
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    // The entries are bare file names, so whoever uses one puts folder() in front of it again.
    File1->addItems(dir.entryList());
}

QListWidgetItem *FrmPalette::selectedItem() const
{
    const QList<QListWidgetItem *> selected = File1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

void FrmPalette::File1_Click()
{
    const QListWidgetItem *item = selectedItem();
    if (!item)
        return;
    const QString path = folder() + QStringLiteral("/") + item->text();
    if (QFileInfo(path).isFile())
        LoadPalette(path);
}

// An empty path or one that is not a file falls back to the default palette. If the chosen file
// cannot be read, the previous preview stays as it was.
void FrmPalette::LoadPalette(const QString &path)
{
    QString chosen = path;
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        chosen = ColorPalette::defaultPalette();
    const auto palette = PaletteFile::read(chosen, PaletteFile::LineRule::EveryBlank);
    if (!palette)
        return;
    // Clears the cells of the palette shown before, which a shorter one would not cover.
    m_preview.fill(Qt::white);
    // Cell i covers (9c, 9r)-(9c + 9, 9r + 9) with both ends included, so each cell's last
    // row and column lie under its neighbours.
    for (int i = 0; i < palette->count; ++i) {
        const int c = i % PreviewColumns, r = i / PreviewColumns;
        // Cells run row by row, so once one starts below the image all later ones do too.
        if (PreviewCell * r >= PreviewHeight)
            break;
        const QRect cell(QPoint(PreviewCell * c, PreviewCell * r),
            QPoint(PreviewCell * c + PreviewCell, PreviewCell * r + PreviewCell));
        const QRgb color = render::toQRgb(palette->colors[size_t(i)]);
        // The limits keep the shared last row and column inside the image, since writing through
        // scanLine() has no bounds check of its own.
        for (int y = cell.top(); y <= std::min(cell.bottom(), PreviewHeight - 1); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(m_preview.scanLine(y));
            for (int x = cell.left(); x <= std::min(cell.right(), PreviewWidth - 1); ++x)
                line[x] = color;
        }
    }
    Picture1->update();
}

void FrmPalette::deleteSelectedFile()
{
    const QListWidgetItem *item = selectedItem();
    if (!item)
        return;
    // Row and name are taken now because refreshList() clears the list, which deletes the item.
    const int row = File1->row(item);
    const QString path = folder() + QStringLiteral("/") + item->text();
    if (QFileInfo(path).isFile() && !discardFile(path))
        ui().messageBox("The palette file " + item->text().toStdString() + " could not be deleted.",
            UiServices::Buttons::OK, UiServices::Icon::Error, "Palette");
    refreshList();
    // Selects the entry that moved into the freed row, or the new last one: after deleting row 4
    // of five files, min(4, 3) gives row 3. The new selection also loads its preview.
    if (File1->count() > 0)
        File1->setCurrentRow(std::min(row, File1->count() - 1));
}

void FrmPalette::openPickerAt(QPoint point)
{
    if (!m_preview.rect().contains(point))
        return;
    OleColor color = render::fromQRgb(m_preview.pixel(point));
    frmColorPicker picker(this);
    // The picker's result runs opposite to this dialog's: nonzero means OK, and 0 means cancelled
    // with `color` unchanged.
    if (picker.ShowForm(color) != 0)
        emit colorPicked(color);
}

bool FrmPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == File1 && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        deleteSelectedFile();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
