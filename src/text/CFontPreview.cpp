#include "text/CFontPreview.h"

#include "base/CodePage.h"
#include "text/WindowsLcid.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLocale>

#include <algorithm>
#include <array>

namespace {

constexpr uint32_t kHeadMagic = 0x5F0F3CF5;
constexpr uint64_t kOffsetTableSize = 12;
constexpr uint64_t kTableRecordSize = 16;
constexpr uint64_t kNameRecordSize = 12;
constexpr uint64_t kFsSelectionOffset = 62;

uint16_t be16(const unsigned char *p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t be32(const unsigned char *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Positioned reads that fail, rather than run short, past the end of the data: a read fails
// unless every byte it asks for is there.
class FontBytes
{
public:
    explicit FontBytes(QIODevice &device)
        : m_device(device)
        , m_size(static_cast<uint64_t>(std::max<qint64>(device.size(), 0)))
    { }

    uint64_t size() const { return m_size; }

    bool read(uint64_t offset, void *out, uint64_t count)
    {
        if (offset > m_size || count > m_size - offset)
            return false;
        if (count == 0)
            return true;
        const auto wanted = static_cast<qint64>(count);
        return m_device.seek(static_cast<qint64>(offset))
            && m_device.read(static_cast<char *>(out), wanted) == wanted;
    }

    bool readU16(uint64_t offset, uint16_t &value)
    {
        unsigned char b[2];
        if (!read(offset, b, sizeof b))
            return false;
        value = be16(b);
        return true;
    }

private:
    QIODevice &m_device;
    uint64_t m_size;
};

struct TableRecord
{
    std::array<char, 4> tag;
    uint32_t offset;
};

bool hasTag(const TableRecord &table, const char (&tag)[5])
{
    return std::equal(table.tag.begin(), table.tag.end(), tag);
}

// Unicode and Microsoft strings are UTF-16 big-endian by definition of the format; for other
// platforms a leading zero byte marks UTF-16, anything else is single-byte text in the
// system's code page (Windows-1252 here, as for drawing files).
QString decodeName(uint16_t platformID, const QByteArray &bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    if (platformID == 0 || platformID == 3 || b[0] == 0) {
        const qsizetype units = bytes.size() / 2; // an odd last byte is no character
        QString text(units, Qt::Uninitialized);
        for (qsizetype i = 0; i < units; ++i)
            text[i] = QChar(be16(b + 2 * i));
        return text;
    }
    return QString::fromStdString(codepage::fromWindows1252(bytes.toStdString()));
}

bool haveGuiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// Whether the system knows `name` as a face: a font asked for by that name reports the same
// name back, exactly, case included. Qt names a family that several foundries provide
// "Family [Foundry]"; the foundry is not part of the face.
bool systemKnowsFace(const QString &name)
{
    if (name.trimmed().isEmpty() || !haveGuiApplication())
        return false;
    QFont font;
    font.setFamilies({ name });
    QString reported = QFontInfo(font).family();
    if (reported.size() > name.size() + 2 && reported.startsWith(name)
        && QStringView(reported).mid(name.size()).startsWith(u" [") && reported.endsWith(u']'))
        reported.truncate(name.size());
    return reported == name;
}

} // namespace

bool CFontPreview::SystemKnowsFace(const QString &name)
{
    return systemKnowsFace(name);
}

CFontPreview::CFontPreview()
    : CFontPreview(windowsLcid(QLocale::system()))
{ }

CFontPreview::CFontPreview(uint32_t systemLcid)
    : m_SystemLCID(systemLcid)
{ }

CFontPreview::~CFontPreview()
{
    UnloadFont();
}

void CFontPreview::setFontFile(const QString &path)
{
    UnloadFont();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // Nothing of the previous file carries over: its names and face name would otherwise be
    // taken for this file's, which may have none.
    clearFileState();
    m_FontFile = path;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            ReadFontFile(file);
    }
    m_Installed = ResolveFaceName();
    // A file without a valid head has no names, so no face could ever be resolved for it.
    if (m_Installed || !m_ValidTrueTypeFile || !haveGuiApplication())
        return;
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return;
    m_appFontId = id;
    ResolveFaceName();
}

void CFontPreview::readFontData(const QByteArray &bytes)
{
    UnloadFont();
    clearFileState();
    m_FontFile.clear();
    QByteArray data = QByteArray::fromRawData(bytes.constData(), bytes.size());
    QBuffer buffer(&data);
    if (buffer.open(QIODevice::ReadOnly))
        ReadFontFile(buffer);
}

void CFontPreview::clearFileState()
{
    m_FaceName.clear();
    m_ValidTrueTypeFile = false;
    m_Installed = false;
    m_NameRecords.clear();
    m_NameStrings.clear();
    m_FsSelection = 0;
}

void CFontPreview::ReadFontFile(QIODevice &device)
{
    FontBytes in(device);

    unsigned char offsetTable[kOffsetTableSize];
    if (!in.read(0, offsetTable, sizeof offsetTable))
        return;
    const uint16_t numTables = be16(offsetTable + 4);

    // Nothing is allocated for records that the file is too short to hold.
    const uint64_t directorySize = numTables * kTableRecordSize;
    if (directorySize > in.size() - kOffsetTableSize)
        return;
    std::vector<unsigned char> directory(directorySize);
    if (!in.read(kOffsetTableSize, directory.data(), directory.size()))
        return;
    std::vector<TableRecord> tables(numTables);
    for (size_t i = 0; i < tables.size(); ++i) {
        const unsigned char *r = directory.data() + i * kTableRecordSize;
        std::copy_n(reinterpret_cast<const char *>(r), 4, tables[i].tag.begin());
        tables[i].offset = be32(r + 8);
    }

    const auto head
        = std::find_if(tables.begin(), tables.end(), [](auto &t) { return hasTag(t, "head"); });
    if (head == tables.end())
        return;
    unsigned char headStart[16];
    if (!in.read(head->offset, headStart, sizeof headStart))
        return;
    m_ValidTrueTypeFile = be32(headStart + 12) == kHeadMagic;
    if (!m_ValidTrueTypeFile)
        return;

    // A font has one table of each kind; as for head, the first record of a tag is the table,
    // so that a directory repeating one table thousands of times costs one reading of it.
    bool nameDone = false;
    bool os2Done = false;
    for (const TableRecord &table : tables) {
        if (!nameDone && hasTag(table, "name")) {
            nameDone = true;
            unsigned char header[6];
            if (!in.read(table.offset, header, sizeof header))
                return;
            const uint16_t count = be16(header + 2);
            const uint64_t storage = uint64_t(table.offset) + be16(header + 4);

            // The records that are there are kept even when the rest is cut off.
            const uint64_t recordsAt = uint64_t(table.offset) + sizeof header;
            const uint64_t present
                = in.size() > recordsAt ? (in.size() - recordsAt) / kNameRecordSize : 0;
            const auto readable = static_cast<size_t>(std::min<uint64_t>(count, present));
            std::vector<unsigned char> raw(readable * kNameRecordSize);
            if (!in.read(recordsAt, raw.data(), raw.size()))
                return;
            m_NameRecords.resize(readable);
            m_NameStrings.assign(readable, QString());
            for (size_t k = 0; k < readable; ++k) {
                const unsigned char *r = raw.data() + k * kNameRecordSize;
                m_NameRecords[k]
                    = { be16(r), be16(r + 2), be16(r + 4), be16(r + 6), be16(r + 8), be16(r + 10) };
            }
            if (readable < count)
                return;

            int64_t budget = kNameBytesBudget;
            QByteArray bytes;
            for (size_t k = 0; k < m_NameRecords.size(); ++k) {
                const NameRecord &record = m_NameRecords[k];
                if (record.length == 0)
                    continue;
                budget -= record.length;
                if (budget < 0)
                    return;
                bytes.resize(record.length);
                if (!in.read(storage + record.offset, bytes.data(), record.length))
                    return;
                m_NameStrings[k] = decodeName(record.platformID, bytes);
            }
        } else if (!os2Done && hasTag(table, "OS/2")) {
            os2Done = true;
            if (!in.readU16(uint64_t(table.offset) + kFsSelectionOffset, m_FsSelection))
                return;
        }
    }
}

QString CFontPreview::GetNameString(int nameID) const
{
    QString result;
    for (size_t k = 0; k < m_NameRecords.size(); ++k) {
        const NameRecord &record = m_NameRecords[k];
        if (record.nameID != nameID)
            continue;
        if (record.platformID == 3) {
            result = m_NameStrings[k];
            if (record.languageID == m_SystemLCID)
                break;
        } else if (result.isEmpty()) {
            result = m_NameStrings[k];
        }
    }
    return result;
}

bool CFontPreview::ResolveFaceName()
{
    const QString family = FamilyName();
    const QString candidates[] = { family, family + u' ' + SubFamilyName(), FullName() };
    for (const QString &candidate : candidates) {
        if (systemKnowsFace(candidate)) {
            m_FaceName = candidate;
            return true;
        }
    }
    return false;
}

// Removes whatever this reader added, also when no face name could be resolved for it: a font
// the reader let go of never stays behind in the table.
void CFontPreview::UnloadFont()
{
    if (m_appFontId < 0)
        return;
    if (haveGuiApplication())
        QFontDatabase::removeApplicationFont(m_appFontId);
    m_appFontId = -1;
    m_FaceName.clear();
    m_ValidTrueTypeFile = false;
}

bool CFontPreview::styleBit(int bit) const
{
    return bit >= 0 && bit <= 15 && (m_FsSelection >> bit & 1) != 0;
}
