#pragma once

#include "document/DrawingFile.h"

#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>

class PageSurface;
class QPushButton;
class QScrollBar;
class QSettings;

// The drawing canvas (DrawControl1): shows the page at a zoom, centred in the control or
// scrollable when it does not fit, with a drop shadow and a frame. It owns the page's size and
// back colour, the current pen and fill settings, the document's file name, and is the
// DocumentHost of the file operations. Positions inside the control are control pixels; the
// page surface works in canvas pixels (drawing units times the zoom).
class DrawControl : public QWidget, public DocumentHost
{
    Q_OBJECT
public:
    static constexpr float MinZoom = 0.05f;
    static constexpr float MaxZoom = 4.0f;
    static constexpr int ScrollBarSize = 16;

    // `settings` is the host's store of named values for this control (see readProperties);
    // null takes every default.
    explicit DrawControl(QWidget *parent = nullptr, const QSettings *settings = nullptr);
    ~DrawControl() override;

    // The stored settings: read when the control is created (a missing name takes its default),
    // written by the host when it saves the control.
    void readProperties(const QSettings *settings);
    void writeProperties(QSettings &settings) const;
    // Names of the settings changed through their setters since creation.
    const QSet<QString> &changedProperties() const { return m_changed; }

    // Child surfaces.
    PageSurface &PicCanvas() const { return *m_picCanvas; }
    PageSurface &picHidden() const { return *m_picHidden; }

    OleColor BackColor() const;
    int16_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int16_t New_BorderStyle);
    // What the page shows; setting it only stores the picture in the "Image" setting.
    QImage Image() const;
    void setImage(const QImage &New_Image);

    float ZoomFactor() const { return m_zoomFactor; }
    // Ignored outside MinZoom..MaxZoom; otherwise rebuilds every object's display points and
    // lays the page out again.
    void setZoomFactor(float New_ZoomFactor);

    int32_t CanvasWidth() const { return m_canvasWidth; }
    int32_t CanvasHeight() const { return m_canvasHeight; }
    // Stored only: the page is laid out again by the next LayoutPage.
    void setCanvasWidth(int32_t New_CanvasWidth);
    void setCanvasHeight(int32_t New_CanvasHeight);

    bool ShowCanvasSize() const { return m_showCanvasSize; }
    void setShowCanvasSize(bool New_ShowCanvasSize);

    // Current pen and fill. Each setter also sets the property of every selected object; none
    // repaints.
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor New_ForeColor);
    OleColor FillColor() const { return m_fillColor; }
    void setFillColor(OleColor New_FillColor);
    OleColor FillColor2() const { return m_fillColor2; }
    void setFillColor2(OleColor New_FillColor2);
    int16_t DrawWidth() const { return m_drawWidth; }
    void setDrawWidth(int16_t New_DrawWidth);
    int16_t DrawStyle() const { return m_drawStyle; }
    void setDrawStyle(int16_t New_DrawStyle);
    int16_t FillStyle() const { return m_fillStyle; }
    void setFillStyle(int16_t New_FillStyle);
    QString Pattern() const { return m_pattern; }
    void setPattern(const QString &New_Pattern);
    int16_t Gradient() const { return m_gradient; }
    void setGradient(int16_t New_Gradient);
    int16_t Blend() const { return m_blend; }
    void setBlend(int16_t New_Blend);
    bool LockObject() const { return m_lockObject; }
    void setLockObject(bool New_LockObject);

    QString Filename() const { return m_filename; }
    void setFilename(const QString &New_Filename);
    QString FileTitle() const { return m_fileTitle; }
    void setFileTitle(const QString &New_FileTitle);

    QString BackImage() const { return m_backImage; }
    // Stores the path; an existing picture file becomes the page's background.
    void setBackImage(const QString &New_BackImage);

    bool ShowPenProperty() const { return m_showPen; }
    void setShowPenProperty(bool New_ShowPenProperty);
    bool ShowFillProperty() const { return m_showFill; }
    void setShowFillProperty(bool New_ShowFillProperty);
    bool ShowTranformProperty() const { return m_showTransform; }
    void setShowTranformProperty(bool New_ShowTranformProperty);

    // Box of the active object in canvas pixels; all 0 when nothing is active.
    float XminBox = 0, YminBox = 0, XmaxBox = 0, YmaxBox = 0;

    // Layout state, control pixels.
    int PageLeft() const { return m_pageLeft; }
    int PageTop() const { return m_pageTop; }
    QScrollBar &horizontalBar() const { return *m_hScroll; }
    QScrollBar &verticalBar() const { return *m_vScroll; }
    QPushButton &cornerButton() const { return *m_corner; }
    // The scroll ranges as the page sees them: the minimum is the position that shows the near
    // edge 20 pixels inside, the maximum (below it) the far edge 40 pixels inside.
    int hScrollMin() const { return m_hMin; }
    int hScrollMax() const { return m_hMax; }
    int vScrollMin() const { return m_vMin; }
    int vScrollMax() const { return m_vMax; }
    // The caption printed under the page, empty when none is shown.
    QString canvasSizeCaption() const { return m_frameCaption; }

    void LayoutPage();
    void Redraw();
    void PrepareToEdit();
    // Marks the document changed: SetDirty, then EnableMenusForSelection.
    void Set_Dirty();

    // Document life cycle.
    void NewDraw(bool SelectPage);
    bool OpenDraw(const QString &File_name, const QString &file_title);
    bool SaveDraw(const QString &File_name, const QString &file_title);

    // DocumentHost
    PageSettings page() const override;
    void setPage(const PageSettings &page) override;
    void setFileName(const std::string &fileName, const std::string &fileTitle) override;
    void documentReplaced() override;
    bool choosePage(PageSettings &page) override;

    // How NewDraw asks for the page; by default the page setup dialog. Tests replace it.
    std::function<bool(PageSettings &)> pageChooser;

signals:
    void MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void SetDirty();
    void EnableMenusForSelection();
    void ColorSelected(int16_t tColor, OleColor cColor);
    void MsgControl(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void markChanged(const char *name) { m_changed.insert(QString::fromLatin1(name)); }
    void DrawPageFrame();
    void scrollHorizontally(int position);
    void scrollVertically(int position);
    void centreScrollBars();
    void applyPageColor();

    void onPageMouseDown(int16_t button, int16_t shift, float x, float y);
    void onPageMouseMove(int16_t button, int16_t shift, float x, float y);
    void onPageMouseUp(int16_t button, int16_t shift, float x, float y);
    void onPageKeyUp(int16_t keyCode, int16_t shift);
    void onPageLostFocus();

    PageSurface *m_picCanvas;
    PageSurface *m_picHidden;
    QScrollBar *m_hScroll;
    QScrollBar *m_vScroll;
    QPushButton *m_corner;

    int16_t m_borderStyle = 1;
    QImage m_image;
    float m_zoomFactor = 1.0f;
    int32_t m_canvasWidth = 640;
    int32_t m_canvasHeight = 480;
    bool m_showCanvasSize = false;
    OleColor m_foreColor = 0;
    int16_t m_drawWidth = 1;
    int16_t m_drawStyle = 0;
    int16_t m_fillStyle = 0;
    OleColor m_fillColor = 0;
    OleColor m_fillColor2 = 0;
    QString m_pattern;
    int16_t m_gradient = 0;
    int16_t m_blend = 0;
    bool m_lockObject = false;
    QString m_filename;
    QString m_fileTitle;
    QString m_backImage;
    bool m_showPen = false;
    bool m_showFill = false;
    bool m_showTransform = false;

    int m_pageLeft = 0;
    int m_pageTop = 0;
    int m_hMin = 20, m_hMax = 20, m_vMin = 20, m_vMax = 20;
    // What DrawPageFrame last drew, repainted by paintEvent.
    bool m_frameDrawn = false;
    QString m_frameCaption;
    QSet<QString> m_changed;
};
