#pragma once

#include "canvas/canvassettings.h"
#include "canvas/pageview.h"
#include "document/DrawingFile.h"
#include "editor/EditorState.h"

#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class Editor;
struct EditorState;
class lmnObject;
class QMenu;
class QSettings;

class ToolDispatch;

// The drawing canvas (DrawControl1): the page view of the editor's document with the canvas's
// properties, pen and fill settings and commands. The document, its page, file name and history
// live in the editor; this control shows them and turns page events into tool events. Positions
// inside the control are control pixels; the page surface works in canvas pixels (drawing units
// times the zoom).
class DrawControl : public PageView
{
    Q_OBJECT
public:
    static constexpr float MinZoom = 0.05f;
    static constexpr float MaxZoom = 4.0f;

    // `settings` is the host's store of named values for this control; null takes every default.
    explicit DrawControl(
        Editor &editor, QWidget *parent = nullptr, const QSettings *settings = nullptr);
    ~DrawControl() override;

    Editor &editor() const { return m_editor; }
    EditorState &state() const;
    const NewObjectStyle &style() const;

    // The stored settings, written by the host when it saves the control.
    void writeProperties(QSettings &settings) const;
    // Names of the settings changed through their setters since creation.
    const QSet<QString> &changedProperties() const { return m_changed; }

    OleColor BackColor() const;
    int16_t BorderStyle() const { return m_settings.BorderStyle; }
    void setBorderStyle(int16_t New_BorderStyle);
    // What the page shows; setting it only stores the picture in the "Image" setting.
    QImage Image() const;
    void setImage(const QImage &New_Image);

    float ZoomFactor() const { return m_settings.ZoomFactor; }
    // Ignored outside MinZoom..MaxZoom; otherwise rebuilds every object's display points and
    // lays the page out again.
    void setZoomFactor(float New_ZoomFactor);

    int32_t CanvasWidth() const;
    int32_t CanvasHeight() const;
    // Stored only: the page is laid out again by the next LayoutPage.
    void setCanvasWidth(int32_t New_CanvasWidth);
    void setCanvasHeight(int32_t New_CanvasHeight);

    // The centre of the part of the page the user sees, in drawing units.
    QPointF visiblePageCentre() const;
    // Scrolls so that `at` (drawing units) stands at `inView` (control pixels), as far as the
    // scroll bars reach.
    void keepDrawingPointAt(QPointF at, QPoint inView);

    bool ShowCanvasSize() const { return m_settings.ShowCanvasSize; }
    void setShowCanvasSize(bool New_ShowCanvasSize);

    // The pen and fill of the next object (EditorState::NextStyle). Each setter also sets the
    // property of every selected object and reports NextStyleChanged; none repaints.
    OleColor ForeColor() const { return style().ForeColor; }
    void setForeColor(OleColor New_ForeColor);
    OleColor FillColor() const { return style().FillColor; }
    void setFillColor(OleColor New_FillColor);
    OleColor FillColor2() const { return style().FillColor2; }
    void setFillColor2(OleColor New_FillColor2);
    int16_t DrawWidth() const { return style().DrawWidth; }
    void setDrawWidth(int16_t New_DrawWidth);
    int16_t DrawStyle() const { return style().DrawStyle; }
    void setDrawStyle(int16_t New_DrawStyle);
    int16_t FillStyle() const { return style().FillStyle; }
    void setFillStyle(int16_t New_FillStyle);
    QString Pattern() const { return QString::fromStdString(style().Pattern); }
    void setPattern(const QString &New_Pattern);
    int16_t Gradient() const { return style().Gradient; }
    void setGradient(int16_t New_Gradient);
    int16_t Blend() const { return style().Blend; }
    void setBlend(int16_t New_Blend);
    bool LockObject() const;
    void setLockObject(bool New_LockObject);

    QString Filename() const;
    void setFilename(const QString &New_Filename);
    QString FileTitle() const;
    void setFileTitle(const QString &New_FileTitle);

    QString BackImage() const { return m_settings.BackImage; }
    // Stores the path; an existing picture file becomes the page's background.
    void setBackImage(const QString &New_BackImage);

    bool ShowPenProperty() const { return m_settings.ShowPenProperty; }
    void setShowPenProperty(bool New_ShowPenProperty);
    bool ShowFillProperty() const { return m_settings.ShowFillProperty; }
    void setShowFillProperty(bool New_ShowFillProperty);
    bool ShowTranformProperty() const { return m_settings.ShowTranformProperty; }
    void setShowTranformProperty(bool New_ShowTranformProperty);

    // A panel's own close button hid it (1 pen, 2 fill, 3 transform): its flag clears without
    // marking the setting changed.
    void PropertyPanelClosed(int16_t panel);

    // What the fill panel hands over: its fill becomes the current fill and the fill of every
    // selected object, and the page is repainted. By nTypeFill: 1 style and colour; 2 style,
    // both colours and the pattern; 3 style, both colours and the gradient; 4 style and
    // pattern; then the blend in every case.
    void CtlFill1_Apply(int16_t nTypeFill, int16_t nFillStyle, OleColor nColor1, OleColor nColor2,
        const QString &nPattern, int16_t nTypeGradient, int16_t mBlend);
    // A picture fill: only with an active object; every selected object gets the picture's
    // path and the picture itself.
    void CtlFill1_ApplyImage(int16_t nTypeFill, int16_t nFillStyle, const QString &nPattern,
        const QImage &nPicture, int16_t mBlend);
    // Whether the pen and fill setters reach an object: some object of Selection is selected.
    bool hasSelectedObjects() const;

    // The fill dropper. Armed, the arrow tool's next press on an object hands that object to
    // DropFill (and then chooses the arrow tool again).
    bool DropperFill() const;
    void setDropperFill(bool New_DropperFill);
    // Sends the object's fill to the fill panel (FillDropped) and disarms the dropper.
    void DropFill(const lmnObject &obj);

    // The current tool and the arrow tool's selection state, among them the box of the active
    // object in canvas pixels (XminBox ... YmaxBox).
    ToolDispatch &tools() const { return *m_tools; }
    // Chooses a tool (1 arrow, 3 to 11 the drawing tools, 12 and 13 the pen and fill panels,
    // 20 the dropper).
    void SelectTool(int16_t index);
    // As a click on the tool's toolbar button: point editing and the panels hand back to the
    // arrow.
    void ChooseTool(int16_t index);
    void DeselectAll();
    void SelectAllObject();
    void UnSelectAllObject();
    bool IsSelectObject() const;
    // Deletes the selected objects.
    void DelObject();
    // Editing commands (the clipboard holds one object's drawing text).
    void CutObject();
    void CopyObject();
    void PasteObject();
    void ClearObject();
    // 0 to the front, 1 to the back, 2 one step forward, 3 one step backward.
    void SetObjectOrder(int16_t mOrder);
    // Shows the transform panel on a page (0 position, 1 rotate, 2 scale, 3 skew, 4 mirror).
    void ViewTransform(int16_t TypeTrans);
    void ClearTransform();
    // The object context menu "Transform", popped up at the pointer by a right press on an
    // object; its entries follow the active object each time it opens.
    void ViewMenu();
    QMenu *objectMenu() const { return m_objectMenu; }
    // Reports the current fill and pen colours (ColorSelected 1, then 2).
    void ChoiceColorForControl();
    // The pointer picture the page shows (ImageMouse index, or ToolView's sizing pointers).
    int16_t MousePointer() const { return m_pointer; }

    void LayoutPage();
    void Redraw();
    void PrepareToEdit();
    // Marks the document changed: SetDirty, then EnableMenusForSelection.
    void Set_Dirty();

    // Document life cycle, through the editor.
    void NewDraw(bool SelectPage);
    bool OpenDraw(const QString &File_name, const QString &file_title);
    bool SaveDraw(const QString &File_name, const QString &file_title);

    // How NewDraw asks for the page; by default the page setup dialog. Tests replace it.
    std::function<bool(PageSettings &)> pageChooser;

    // Output. The exports draw the page at the current zoom on white, without the page colour,
    // the background picture or selection marks, and tell the outcome in a message box; work
    // that takes longer than a second shows a progress window.
    // A bitmap by the extension (BMP, GIF, TIFF, PNG, JPEG); the selection is cleared, and
    // picHidden keeps the exported picture.
    void FileExportBitmap(const QString &Filename);
    // A Windows metafile; the selection stays.
    void FileExport(const QString &Filename);
    // SVG or PDF by the extension; the selection stays.
    void FileExportVector(const QString &Filename);
    // Renders the page (selection cleared) and opens the print preview on it, or says "No
    // printer" when none is installed. Prints on the printer of the editor state's PrinterName.
    void PrintDraw();

    // How PrintDraw counts the installed printers and shows the preview; tests replace them.
    std::function<int()> printerCount;
    std::function<void(const QImage &)> showPrintPreview;

signals:
    void MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void SetDirty();
    void EnableMenusForSelection();
    void ColorSelected(int16_t tColor, OleColor cColor);
    void MsgControl(const QString &text);
    // A panel flag was set through its setter (1 pen, 2 fill, 3 transform): the panel follows.
    void ShowPropertyChanged(int16_t panel, bool shown);
    // An object's fill taken by the fill dropper, in the order the fill panel takes it.
    void FillDropped(OleColor fillColor, OleColor fillColor2, int16_t fillStyle,
        const QString &pattern, int16_t gradient, int16_t blend);
    // An object's pen taken by the pen dropper.
    void PenDropped(OleColor foreColor, int16_t drawWidth, int16_t drawStyle);
    // The pen or fill of the next object changed.
    void NextStyleChanged();
    // Ctrl and the wheel: one zoom step in (direction 1) or out (-1) about `at`, a point of the
    // drawing in drawing units that stands under the pointer at `inView` (control pixels).
    void ZoomWheel(int direction, QPointF at, QPoint inView);
    // A tool was chosen (by the owner, a shortcut key, Escape or a finished shape).
    void ToolChosen(int16_t tool);
    // ViewTransform chose a page of the transform panel.
    void TransformPageChosen(int16_t page);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // The wheel scrolls the page (Shift: sideways); with Ctrl it asks for a zoom step. Over
    // the page the event comes through the filter.
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The tool dispatch's signals reach the owner as the canvas's own.
    void wireTools();
    class PageTools;
    void setMousePointer(int16_t picture);
    void buildObjectMenu();
    void refreshObjectMenu();

    void takeStyle(const lmnObject &picked);
    // Wheel travel not yet turned into a zoom step (eighths of a degree).
    int m_wheelZoom = 0;
    void markChanged(const char *name) { m_changed.insert(QString::fromLatin1(name)); }
    bool choosePage(PageSettings &page);

    void onPageMouseDown(int16_t button, int16_t shift, float x, float y);
    void onPageMouseMove(int16_t button, int16_t shift, float x, float y);
    void onPageMouseUp(int16_t button, int16_t shift, float x, float y);
    void onPageKeyDown(int16_t keyCode, int16_t shift);
    void onPageKeyUp(int16_t keyCode, int16_t shift);
    void onPageLostFocus();
    // Runs what a tool does for one event; an error escaping it becomes a message, the tool's
    // shape is dropped and the arrow tool comes back.
    template <typename Handler> void guarded(Handler handler);

    Editor &m_editor;
    // The control's own settings; the page size, page colour and file name live in the editor's
    // state and are read from and written to it.
    CanvasSettings m_settings;
    QSet<QString> m_changed;
    std::unique_ptr<PageTools> m_view;
    std::unique_ptr<ToolDispatch> m_tools;
    int16_t m_pointer = -100;
    QMenu *m_objectMenu = nullptr;
};
