#pragma once

// Hand-made font files: an sfnt directory around the few tables the font reader looks at.
// Nothing else of a font is there, so the system cannot load these; they are for reading only.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace fontbytes {

inline void put16(QByteArray &out, uint32_t v)
{
    out.append(char(v >> 8 & 0xFF));
    out.append(char(v & 0xFF));
}

inline void put32(QByteArray &out, uint32_t v)
{
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}

inline void set16(QByteArray &out, qsizetype at, uint32_t v)
{
    out[at] = char(v >> 8 & 0xFF);
    out[at + 1] = char(v & 0xFF);
}

inline void set32(QByteArray &out, qsizetype at, uint32_t v)
{
    set16(out, at, v >> 16);
    set16(out, at + 2, v & 0xFFFF);
}

inline uint32_t get32(const QByteArray &in, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(in.constData() + at);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

struct Table
{
    QByteArray tag;
    QByteArray data;
};

// The offset table, one record per table in the given order, then the tables 4-byte aligned.
inline QByteArray sfnt(const std::vector<Table> &tables)
{
    QByteArray out;
    put32(out, 0x00010000);
    put16(out, uint32_t(tables.size()));
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    uint32_t offset = uint32_t(12 + 16 * tables.size());
    for (const Table &t : tables) {
        out.append(t.tag.left(4));
        put32(out, 0); // checkSum
        put32(out, offset);
        put32(out, uint32_t(t.data.size()));
        offset += uint32_t((t.data.size() + 3) & ~qsizetype(3));
    }
    for (const Table &t : tables) {
        out.append(t.data);
        while (out.size() % 4)
            out.append('\0');
    }
    return out;
}

inline QByteArray head(uint32_t magic = 0x5F0F3CF5)
{
    QByteArray t(54, '\0');
    set32(t, 0, 0x00010000);
    set32(t, 12, magic);
    set16(t, 18, 1000); // unitsPerEm
    return t;
}

inline QByteArray os2(uint16_t fsSelection)
{
    QByteArray t(78, '\0');
    set16(t, 0, 1); // version
    set16(t, 62, fsSelection);
    return t;
}

struct Name
{
    uint16_t platformID;
    uint16_t encodingID;
    uint16_t languageID;
    uint16_t nameID;
    QByteArray bytes;
};

inline QByteArray utf16be(const QString &text)
{
    QByteArray out;
    for (QChar c : text)
        put16(out, c.unicode());
    return out;
}

inline Name microsoft(uint16_t language, uint16_t nameID, const QString &text)
{
    return { 3, 1, language, nameID, utf16be(text) };
}

inline Name mac(uint16_t nameID, const QByteArray &bytes)
{
    return { 1, 0, 0, nameID, bytes };
}

inline QByteArray name(const std::vector<Name> &names)
{
    QByteArray out;
    put16(out, 0);
    put16(out, uint32_t(names.size()));
    put16(out, uint32_t(6 + 12 * names.size()));
    QByteArray storage;
    for (const Name &n : names) {
        put16(out, n.platformID);
        put16(out, n.encodingID);
        put16(out, n.languageID);
        put16(out, n.nameID);
        put16(out, uint32_t(n.bytes.size()));
        put16(out, uint32_t(storage.size()));
        storage.append(n.bytes);
    }
    return out + storage;
}

// A readable font: head, name, OS/2 in that order.
inline QByteArray font(const std::vector<Name> &names, uint16_t fsSelection = 0x0040)
{
    return sfnt({ { "head", head() }, { "name", name(names) }, { "OS/2", os2(fsSelection) } });
}

// Where the directory of `font` puts `tag`, or -1.
inline qsizetype tableRecord(const QByteArray &font, const char *tag)
{
    const auto count = qsizetype(uint8_t(font[4]) << 8 | uint8_t(font[5]));
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype at = 12 + 16 * i;
        if (font.mid(at, 4) == tag)
            return at;
    }
    return -1;
}

// A real font with one table replaced: the new table goes at the end and the record points
// there (checksums are not looked at by the readers that matter here).
inline QByteArray withTable(QByteArray font, const char *tag, const QByteArray &table)
{
    const qsizetype record = tableRecord(font, tag);
    if (record < 0)
        return {};
    while (font.size() % 4)
        font.append('\0');
    set32(font, record + 8, uint32_t(font.size()));
    set32(font, record + 12, uint32_t(table.size()));
    return font + table;
}

// A real font whose table `tag` no longer goes by that name.
inline QByteArray withTagRenamed(QByteArray font, const char *tag, const char *newTag)
{
    const qsizetype record = tableRecord(font, tag);
    if (record >= 0)
        font.replace(record, 4, QByteArray(newTag, 4));
    return font;
}

} // namespace fontbytes
