#pragma once

#include <QString>
#include <QWidget>

class PageSurface;
class QPushButton;
class QScrollBar;

// The page as a scrolling view: the page surface centred in the widget when it fits, scrollable
// from 20 pixels in when it does not, with its drop shadow, frame and optional size caption. It
// knows page sizes in canvas pixels only; what is drawn on the page is the canvas's business.
class PageView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ScrollBarSize = 16;

    explicit PageView(QWidget *parent = nullptr);
    ~PageView() override;

    // Child surfaces: the page, and the hidden one exports and printing draw on.
    PageSurface &PicCanvas() const { return *m_picCanvas; }
    PageSurface &picHidden() const { return *m_picHidden; }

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
    // The part of the page the user can see, in page pixels.
    QRect visiblePagePixels() const;
    // The caption printed under the page, empty when none is shown.
    QString canvasSizeCaption() const { return m_frameCaption; }

protected:
    // Sizes the page surface to `width` x `height` drawing units at `zoom` and places it, the
    // scroll bars and the corner button; `caption` goes under the page when it is not empty.
    void placePage(int32_t width, int32_t height, double zoom, const QString &caption);
    void paintEvent(QPaintEvent *event) override;

private:
    void DrawPageFrame();
    void scrollHorizontally(int position);
    void scrollVertically(int position);
    void centreScrollBars();

    PageSurface *m_picCanvas;
    PageSurface *m_picHidden;
    QScrollBar *m_hScroll;
    QScrollBar *m_vScroll;
    QPushButton *m_corner;

    int m_pageLeft = 0;
    int m_pageTop = 0;
    int m_hMin = 20, m_hMax = 20, m_vMin = 20, m_vMax = 20;
    QString m_caption;
    // What DrawPageFrame last drew, repainted by paintEvent.
    bool m_frameDrawn = false;
    QString m_frameCaption;
};
