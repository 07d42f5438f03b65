#pragma once

#include "base/CodeTables.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;

// The transform panel: five pages (Position, Rotation, Scale, Skew, Mirror), one showing at a
// time, each with its fields, a spinner per field and an "Apply" button that sends what the
// fields say. The spinners count whole pixels on the Position page and tenths elsewhere; a field
// left with a number inside its page's limits sets its spinner, which writes the field back in
// its own format.
class CtrTranform : public QWidget
{
    Q_OBJECT
public:
    enum Page : int16_t { Position = 0, Rotation = 1, Scale = 2, Skew = 3, Mirror = 4 };

    explicit CtrTranform(QWidget *parent = nullptr);
    ~CtrTranform() override;

    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor New_BackColor);
    int16_t TypeTransform() const { return m_typeTransform; }
    // A value below the number of pages shows that page.
    void setTypeTransform(int16_t New_TypeTransform);
    // The page showing.
    int16_t currentPage() const { return m_page; }

    // Pressing option button i.
    void optionClicked(int16_t index);

    QLineEdit *TextHor, *TextVer, *TextRotate, *TextHScale, *TextVScale, *TextHSkew, *TextVSkew;
    QSpinBox *UpDownHor, *UpDownVer, *UpDownRotate, *UpDownHScale, *UpDownVScale, *UpDownHSkew,
        *UpDownVSkew;
    QCheckBox *CheckHReflect, *CheckVReflect;
    std::array<QPushButton *, 5> cmdApply {};
    std::array<QToolButton *, 5> optTransform {};
    std::array<QWidget *, 5> pages {};

signals:
    void TransformScale(float X_scale, float Y_Scale);
    void TransformSkew(float X_Skew, float Y_Skew);
    void TransformMove(float X_Move, float Y_Move);
    void TransformMirror(int16_t X_Skew, int16_t Y_Skew);
    void TransformRotate(float t_Angle, float xmin, float ymin, float xmax, float ymax);

private:
    void showPage(int16_t index);
    void apply(int16_t page);
    void pair(QLineEdit *field, QSpinBox *spinner, int16_t page);
    QWidget *makePage(int16_t index, const char *caption);

    OleColor m_backColor;
    int16_t m_typeTransform = 0;
    int16_t m_page = 0;
    QListWidget *m_list = nullptr;
};
