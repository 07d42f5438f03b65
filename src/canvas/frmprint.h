#pragma once

#include "output/PrintPreview.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;

// The print preview ("Print Preview"): the drawing's picture lying on an A4 sheet drawn at one
// pixel per millimetre. The picture can be dragged on the sheet and, with "Custom Size", given
// a width or height; "Print" prints it at the place and size shown, "Exit" closes. The
// arithmetic lives in output::PrintPreview; this window shows it and feeds it the user's input.
class frmPrint : public QDialog
{
    Q_OBJECT
public:
    // `printerName`: the printer "Print" uses (empty: the system's default); `documentName`:
    // the print job's name.
    explicit frmPrint(QWidget *parent = nullptr, QString printerName = {},
        QString documentName = QStringLiteral("Tessary Draw"));
    ~frmPrint() override;

    // Shows the preview of `cPic` modally.
    void ShowForm(const QImage &cPic);
    // The loading steps for the picture in Picture1, without showing the window.
    void loadPicture();

    const output::PrintPreview &preview() const { return m_preview; }
    const QImage &Picture1() const { return m_picture1; }
    void setPicture1(const QImage &picture) { m_picture1 = picture; }

    // What "Print" does with the picture and its rectangle in 1/1440 inch; by default it prints
    // on the printer given at construction. False when it failed (the message is shown).
    std::function<bool(const QImage &, const QRectF &)> printer;
    // How the default printer draws the page over the printed rectangle: as vectors at the
    // printer's resolution when set (the drawing itself), else the picture stretched.
    std::function<void(QPainter &, const QRectF &)> pageDrawer;

    QFrame *Shape1;
    QLabel *Label1;
    QWidget *picPaper;
    QWidget *pic;
    QCheckBox *chkVel;
    QLabel *lblWidth;
    QLineEdit *txtWidth;
    QLabel *lblHeight;
    QLineEdit *txtHeight;
    QPushButton *cmdPrint;
    QPushButton *cmdExit;
    QPushButton *cmdOpen;

private:
    class Paper;
    class Picture;

    void widthChanged(const QString &text);
    void heightChanged(const QString &text);
    void customSizeToggled(bool on);
    void printClicked();
    // Puts the picture widget where the preview says and draws the picture stretched over it.
    void placePicture();
    void syncFields();
    bool printOnPrinter(const QImage &picture, const QRectF &twips);

    output::PrintPreview m_preview;
    QImage m_picture1;
    // The picture at its natural size, and a smaller copy the preview is scaled from.
    QImage m_imgBuffer;
    QImage m_previewSource;
    QImage m_stretched;
    QString m_printerName;
    QString m_documentName;
};
