#pragma once

#include "base/CodeTables.h"

#include <QDialog>
#include <QImage>
#include <QString>

class ImageBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The palette chooser ("Palette"): lists the palette files of the program folder's Palette
// folder, previews the one clicked, deletes the selected file when the Delete key is released
// in the list (to the desktop's trash where there is one), and opens the colour picker on the
// colour released over in the preview. The preview reads colour lines by the chooser's own
// rule (every blank separates a field), so a palette with doubled blanks can look different
// here and in the bar.
class FrmPalette : public QDialog
{
    Q_OBJECT
public:
    static constexpr int PreviewWidth = 110;
    static constexpr int PreviewHeight = 200;
    static constexpr int PreviewCell = 9;
    static constexpr int PreviewColumns = 12;

    explicit FrmPalette(QWidget *parent = nullptr);

    // Shows the chooser modally. After OK: 0, with `path` set to the folder, "/" and the
    // selected file name (the folder and "/" alone when none is selected). Otherwise -1, and
    // `path` is left alone.
    int16_t ShowForm(QString &path);

    // Previews a palette: `path`, or the default palette when `path` is empty or missing. A
    // file that cannot be read leaves the preview as it was.
    void LoadPalette(const QString &path);

    QString folder() const;
    const QImage &preview() const { return m_preview; }
    int16_t result() const { return m_result; }

    QLabel *Label1;
    QListWidget *File1;
    QLabel *Label2;
    ImageBox *Picture1;
    QPushButton *CmdOk;
    QPushButton *CmdCancel;

    // The list's click: previews the selected file.
    void File1_Click();
    // The Delete key released in the list.
    void deleteSelectedFile();

signals:
    // A colour of the preview, looked at in the colour picker and confirmed there with OK.
    void colorPicked(OleColor color);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListWidgetItem *selectedItem() const;
    void refreshList();
    void openPickerAt(QPoint point);

    QImage m_preview;
    int16_t m_result = -1;
};
