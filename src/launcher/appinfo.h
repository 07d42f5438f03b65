#pragma once

#include <QString>

// What the launcher says about itself, and the names of the programs it starts.
namespace appinfo {

inline constexpr char kTitle[] = "Panoriel";
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;

inline constexpr char kDrawProgram[] = "tessary-draw";
inline constexpr char kGlimmetProgram[] = "tessary-glimmet";

inline QString title()
{
    return QString::fromLatin1(kTitle);
}
inline QString version()
{
    return QStringLiteral("%1.%2").arg(kVersionMajor).arg(kVersionMinor);
}

} // namespace appinfo
