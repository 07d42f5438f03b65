#include "base/PaletteFile.h"

#include "base/ConversionError.h"
#include "base/VbConvert.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace PaletteFile {

namespace {

    // Hands out the lines of a text one by one; CR LF, LF and CR each end a line, and a last
    // line without an end still counts.
    class LineReader
    {
    public:
        explicit LineReader(std::string_view text)
            : m_text(text)
        { }
        std::optional<std::string_view> next()
        {
            if (m_pos >= m_text.size())
                return std::nullopt;
            const size_t end = m_text.find_first_of("\r\n", m_pos);
            if (end == std::string_view::npos) {
                std::string_view line = m_text.substr(m_pos);
                m_pos = m_text.size();
                return line;
            }
            std::string_view line = m_text.substr(m_pos, end - m_pos);
            m_pos = end + 1;
            if (m_text[end] == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n')
                ++m_pos;
            return line;
        }

    private:
        std::string_view m_text;
        size_t m_pos = 0;
    };

    bool isMarker(std::string_view line)
    {
        constexpr std::string_view marker = "JASC-PAL";
        if (line.size() != marker.size())
            return false;
        for (size_t i = 0; i < marker.size(); ++i) {
            char c = line[i];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            if (c != marker[i])
                return false;
        }
        return true;
    }

    int component(double value)
    {
        const double rounded = vb::roundHalfEven(value);
        if (!(rounded > 0)) // NaN cannot come from the readers, but counts as 0 all the same
            return 0;
        return rounded > 255 ? 255 : static_cast<int>(rounded);
    }

    // The first three fields of a line split at single blanks ("a  b" gives "a", "", "b").
    // Fewer than three fields: false.
    bool firstThreeFields(std::string_view line, std::string_view (&fields)[3])
    {
        size_t pos = 0;
        for (int i = 0; i < 3; ++i) {
            if (pos > line.size())
                return false;
            const size_t blank = line.find(' ', pos);
            const size_t end = blank == std::string_view::npos ? line.size() : blank;
            fields[i] = line.substr(pos, end - pos);
            pos = end + 1;
        }
        return true;
    }

    std::optional<OleColor> mergedBlanksColor(std::string_view line)
    {
        // Merging runs of blanks and splitting at the blank that is left gives the same fields
        // as skipping a run between two fields; a leading blank still makes an empty first
        // field.
        int rgb[3] = {};
        size_t pos = 0;
        for (int i = 0; i < 3; ++i) {
            if (i > 0) {
                if (pos >= line.size() || line[pos] != ' ')
                    return std::nullopt;
                while (pos < line.size() && line[pos] == ' ')
                    ++pos;
            }
            const size_t blank = line.find(' ', pos);
            const size_t end = blank == std::string_view::npos ? line.size() : blank;
            const std::string_view field = line.substr(pos, end - pos);
            if (field.empty())
                return std::nullopt;
            try {
                rgb[i] = component(vb::toNumber(field));
            } catch (const ConversionError &error) {
                // A number too large for any type still is a number: the largest component.
                if (error.number() != vberr::Overflow)
                    return std::nullopt;
                rgb[i] = field.front() == '-' ? 0 : 255;
            }
            pos = end;
        }
        return RGBColor(rgb[0], rgb[1], rgb[2]);
    }

    std::optional<OleColor> everyBlankColor(std::string_view line)
    {
        std::string_view fields[3];
        if (!firstThreeFields(line, fields))
            return std::nullopt;
        return RGBColor(component(vb::leadingNumber(fields[0])),
            component(vb::leadingNumber(fields[1])), component(vb::leadingNumber(fields[2])));
    }

} // namespace

std::optional<OleColor> colorOfLine(std::string_view line, LineRule rule)
{
    return rule == LineRule::MergeBlanks ? mergedBlanksColor(line) : everyBlankColor(line);
}

std::optional<Palette> parse(std::string_view text, LineRule rule)
{
    LineReader lines(text);
    const auto marker = lines.next();
    if (!marker || !isMarker(*marker))
        return std::nullopt;
    if (!lines.next()) // the version, not read
        return std::nullopt;
    const auto countLine = lines.next();
    if (!countLine)
        return std::nullopt;
    const double count = std::trunc(vb::leadingNumber(*countLine));
    if (!(count >= 0 && count <= 32767))
        return std::nullopt;

    Palette palette;
    palette.count = static_cast<int16_t>(count);
    palette.colors.assign(static_cast<size_t>(palette.count) + 1, 0);
    // Lines past position n are skipped, so reading can stop there.
    for (size_t position = 0; position < palette.colors.size(); ++position) {
        const auto line = lines.next();
        if (!line)
            break;
        if (const auto color = colorOfLine(*line, rule))
            palette.colors[position] = *color;
    }
    return palette;
}

std::optional<Palette> read(const QString &path, LineRule rule)
{
    // Opening a pipe or a device could wait for ever: only a regular file is a palette.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(MaxFileBytes);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), rule);
}

} // namespace PaletteFile
