#pragma once

#include "base/CodeTables.h"

#include <QObject>
#include <QPoint>
#include <array>
#include <cstdint>

class CtlFill;
class CtrTranform;
class DrawControl;
class MeForm;
class PenPanel;
class QLabel;
class QToolButton;

// The canvas's three floating panels: MeForm1 (pen), MeForm2 (fill, holding CtlFill1 and the
// fill dropper button) and MeForm3 (transform), children of the canvas, in a column at its
// right edge. Each panel shows while the canvas's flag (ShowPenProperty, ShowFillProperty,
// ShowTranformProperty) is set; its own close button hides it and clears the flag. The fill
// panel's Apply and ApplyImage go to the canvas, and the fill dropper's catch comes back into
// the fill panel.
//
// The canvas lies below the panels, so it cannot make them itself: whoever makes the canvas
// makes this next to it. It belongs to the canvas and goes with it.
class CanvasPanels : public QObject
{
    Q_OBJECT
public:
    static constexpr int PanelWidth = 149;
    static constexpr int PenPanelHeight = 202;
    static constexpr int FillPanelHeight = 226;
    static constexpr int TransformPanelHeight = 165;
    static constexpr OleColor PanelBackColor = RGBColor(220, 226, 241);

    explicit CanvasPanels(DrawControl &control);
    ~CanvasPanels() override;

    // Panel 1 pen, 2 fill, 3 transform.
    MeForm *panel(int index) const { return m_panels.at(size_t(index - 1)); }
    // Where a panel stands in the column, for the canvas's present width.
    QPoint columnPlace(int index) const;
    // Whether the panel was moved to its column place by its first flag change.
    bool placed(int index) const { return m_placed.at(size_t(index - 1)); }

    // The fill dropper button: arms the dropper.
    void cmdDropperFill_Click();

    MeForm *MeForm1;
    MeForm *MeForm2;
    MeForm *MeForm3;
    CtlFill *CtlFill1;
    CtrTranform *CtrTranform1;
    PenPanel *PenPanel1;
    QToolButton *cmdDropperFill;
    // Under Apply in the pen and fill panels: what Apply will change, the selected objects or,
    // with none selected, the pen and fill of new objects.
    QLabel *PenTarget;
    QLabel *FillTarget;
    // The text both show for the present selection.
    QString targetText() const;
    void showTarget();

private:
    void showPanel(int16_t index, bool shown);
    void panelClosed(int16_t index);
    void takeDroppedFill(OleColor fillColor, OleColor fillColor2, int16_t fillStyle,
        const QString &pattern, int16_t gradient, int16_t blend);

    DrawControl &m_control;
    std::array<MeForm *, 3> m_panels {};
    // PenPanelPlaced, FillPanelPlaced, TransformPanelPlaced.
    std::array<bool, 3> m_placed {};
};
