#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class QByteArray;
class QIODevice;

// Reads a TrueType or OpenType font file: the `name` strings, the style bits of `OS/2` and the
// face name under which the system knows the font. A font the system does not know is added
// to the application's font table (QFontDatabase::addApplicationFont) for as long as the reader
// holds it, so a picker can show it; whatever this reader added it removes again.
//
// The file is hostile input: every read is checked against the file's size, only the first
// `head`, `name` and `OS/2` tables are read, and the decoded strings of one file are capped
// (kNameBytesBudget), so no file can make the reader crash, loop or grow without bound. Reading
// stops at the first read that fails and keeps what it had.
//
// Face resolution and the font table need a QGuiApplication; without one the reader only reads.
class CFontPreview
{
public:
    struct NameRecord
    {
        uint16_t platformID = 0;
        uint16_t encodingID = 0;
        uint16_t languageID = 0;
        uint16_t nameID = 0;
        uint16_t length = 0;
        uint16_t offset = 0;
    };

    // Raw string bytes one file may have decoded, whatever its name records claim. Real fonts
    // hold a few kilobytes; 65535 records of 65535 bytes each would otherwise be 4 GB.
    static constexpr int64_t kNameBytesBudget = 1 << 20;

    // The system language comes from the locale (see windowsLcid).
    CFontPreview();
    // The same with a given system language, as a Windows locale identifier (0x0409 en-US).
    explicit CFontPreview(uint32_t systemLcid);
    ~CFontPreview();
    CFontPreview(const CFontPreview &) = delete;
    CFontPreview &operator=(const CFontPreview &) = delete;

    QString FontFile() const { return m_FontFile; }
    // Unloads the current font; then, if `path` is an existing file (not a folder), reads it,
    // resolves its face name and adds it to the font table when the system does not know it.
    // Any other path leaves FontFile as it was.
    void setFontFile(const QString &path);

    QString FaceName() const { return m_FaceName; }
    bool ValidTrueTypeFile() const { return m_ValidTrueTypeFile; }
    bool Installed() const { return m_Installed; }
    // Kept for callers that set it. Qt itself tells this process (fontDatabaseChanged) whenever
    // the application font table changes, and that table is private to the process, so there
    // is no one else to tell.
    bool Broadcast() const { return m_Broadcast; }
    void setBroadcast(bool value) { m_Broadcast = value; }

    QString Copyright() const { return GetNameString(0); }
    QString FamilyName() const { return GetNameString(1); }
    QString SubFamilyName() const { return GetNameString(2); }
    QString UniqueIdentifier() const { return GetNameString(3); }
    QString FullName() const { return GetNameString(4); }
    QString VersionString() const { return GetNameString(5); }
    QString PostscriptName() const { return GetNameString(6); }
    QString Trademark() const { return GetNameString(7); }

    bool Italic() const { return styleBit(0); }
    bool Underlined() const { return styleBit(1); }
    bool StrikeOut() const { return styleBit(4); }
    bool Bold() const { return styleBit(5); }

    // Whether the system knows `name` as a face: a font asked for by that name reports the same
    // name back (the test that resolves FaceName).
    static bool SystemKnowsFace(const QString &name);

    // The string of a name ID: the Microsoft string in the system language, else the last
    // Microsoft string, else the first string of another platform; empty when there is none.
    QString GetNameString(int nameID) const;

    // Reads font bytes held in memory exactly as a file's bytes are read, after letting go of
    // the current file and of any font this reader added; resolves no face and adds nothing
    // (for fuzzing and tests).
    void readFontData(const QByteArray &bytes);

    const std::vector<NameRecord> &nameRecords() const { return m_NameRecords; }
    const std::vector<QString> &nameStrings() const { return m_NameStrings; }
    uint16_t fsSelection() const { return m_FsSelection; }
    uint32_t systemLcid() const { return m_SystemLCID; }
    // The application font this reader added, or -1.
    int applicationFontId() const { return m_appFontId; }

private:
    void clearFileState();
    void ReadFontFile(QIODevice &device);
    bool ResolveFaceName();
    void UnloadFont();
    bool styleBit(int bit) const;

    QString m_FontFile;
    QString m_FaceName;
    bool m_ValidTrueTypeFile = false;
    bool m_Installed = false;
    bool m_Broadcast = false;
    uint32_t m_SystemLCID = 0x0409;
    std::vector<NameRecord> m_NameRecords;
    std::vector<QString> m_NameStrings; // one per record, empty when not (yet) read
    uint16_t m_FsSelection = 0;
    int m_appFontId = -1;
};
