/*
 * Reads and writes one boolean through a QSettings object opened anew for each call, so nothing is
 * cached here.
 */
#include "shell/viewsettings.h"

#include <QSettings>

namespace viewsettings {

namespace {

    const QString kSmoothDrawing = QStringLiteral("View/SmoothDrawing");

    QSettings store()
    {
        return { QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tessary Draw"),
            QStringLiteral("Tessary Draw") };
    }

} // namespace

bool smoothDrawing()
{
    return store().value(kSmoothDrawing, false).toBool();
}

void setSmoothDrawing(bool on)
{
    // The temporary is destroyed at the end of this statement, which flushes the change to the
    // file.
    store().setValue(kSmoothDrawing, on);
}

} // namespace viewsettings
