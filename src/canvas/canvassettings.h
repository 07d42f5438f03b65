#pragma once

#include "base/CodeTables.h"

#include <QImage>
#include <QSet>
#include <QString>

class QSettings;

// The canvas's stored settings: the values a host keeps for the control, each under its name,
// read when the control is created (a missing name takes its default) and written when the host
// saves it. One field table feeds the defaults, the reader and the writer.
struct CanvasSettings
{
    OleColor BackColor = SystemColor(COLOR_WINDOW);
    int16_t BorderStyle = 1;
    QImage Image;
    float ZoomFactor = 1.0f;
    int32_t CanvasWidth = 640;
    int32_t CanvasHeight = 480;
    bool ShowCanvasSize = false;
    OleColor ForeColor = 0;
    int16_t DrawWidth = 1;
    int16_t DrawStyle = 0;
    int16_t FillStyle = 0;
    OleColor FillColor = 0;
    QString FileName;
    QString FileTitle;
    bool ShowPenProperty = false;
    bool ShowFillProperty = false;
    bool ShowTranformProperty = false;
    OleColor FillColor2 = 0;
    QString Pattern;
    int16_t Gradient = 0;
    int16_t Blend = 0;
    QString BackImage;
    bool LockObject = false;

    // Every setting from the store; null takes every default.
    static CanvasSettings read(const QSettings *store);
    void write(QSettings &store) const;
};
