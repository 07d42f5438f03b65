#include "text/SymbolFonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSet>

#include <fontconfig/fontconfig.h>

namespace {

// Which fonts are symbol fonts: the families Qt files under its Symbol writing system, which it
// does for fonts in which fontconfig finds the letters of no language: their characters are
// symbols, not a script (Wingdings, Webdings, Symbol, Standard Symbols PS, the Dingbats
// D050000L, OpenSymbol). Fonts of this kind mostly carry their symbols on the single-byte codes
// 33 to 255 that the symbol picker lists. Text fonts that merely contain symbol blocks
// (DejaVu Sans) and Unicode symbol collections built around a full alphabet (Symbola) do not
// count: on those codes they show plain letters.
QStringList symbolFamilies()
{
    QSet<QString> seen;
    QStringList families;
    for (const QString &family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family)
            || !QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol))
            continue;
        // Qt tells foundries apart as "Family [Foundry]"; fontconfig knows the bare family.
        QString bare = family;
        const qsizetype bracket = bare.lastIndexOf(QLatin1String(" ["));
        if (bracket > 0 && bare.endsWith(u']'))
            bare.truncate(bracket);
        if (!seen.contains(bare)) {
            seen.insert(bare);
            families << bare;
        }
    }
    return families;
}

// The font files fontconfig has for a family.
QStringList filesOfFamily(const QString &family)
{
    QStringList files;
    FcPattern *pattern = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, nullptr);
    if (pattern && objects) {
        const QByteArray name = family.toUtf8();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
        if (FcFontSet *set = FcFontList(nullptr, pattern, objects)) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8 *file = nullptr;
                if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                    files << QFile::decodeName(reinterpret_cast<const char *>(file));
            }
            FcFontSetDestroy(set);
        }
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return files;
}

// The picker lists "*.ttf" and "*.otf" files only.
bool isTrueTypeOrOpenType(const QFileInfo &file)
{
    const QString suffix = file.suffix().toLower();
    return file.isFile() && (suffix == QLatin1String("ttf") || suffix == QLatin1String("otf"));
}

} // namespace

int seedSymbolFonts(const QString &fontsFolder)
{
    if (fontsFolder.isEmpty() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 0;
    QDir folder(fontsFolder);
    if (folder.exists()) {
        if (!folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            return 0;
    } else if (QFileInfo::exists(fontsFolder) || !QDir().mkpath(fontsFolder)) {
        return 0;
    }
    const QString folderPath = QFileInfo(fontsFolder).canonicalFilePath();

    int linked = 0;
    QSet<QString> targets;
    for (const QString &family : symbolFamilies()) {
        for (const QString &file : filesOfFamily(family)) {
            const QFileInfo info(file);
            const QString target = info.canonicalFilePath();
            if (!isTrueTypeOrOpenType(info) || targets.contains(target)
                || info.canonicalPath() == folderPath)
                continue;
            targets.insert(target);
            const QString link = folder.filePath(info.fileName());
            // Two families may ship files of one name; the first keeps it.
            if (QFileInfo(link).exists() || QFileInfo(link).isSymLink())
                continue;
            if (QFile::link(target, link))
                ++linked;
        }
    }
    return linked;
}
