#include "document/DrawingFile.h"

#include "base/CodePage.h"
#include "base/ConversionError.h"
#include "base/ParallelTasks.h"
#include "base/SafeFile.h"
#include "document/Kinds.h"
#include "document/lmnStuff.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <emmintrin.h>
#include <exception>
#include <sys/mman.h>
#include <vector>

int32_t ClampPageSize(int32_t size)
{
    return std::clamp(size, MinPageSize, MaxPageSize);
}

namespace DrawingFile {

namespace {

    // Removes every line end in place: CR LF as the program writes them, and the LF of other
    // editors and of version control, and a lone CR, alike.
    void removeLineBreaks(std::string &text, size_t from)
    {
        char *data = text.data();
        const size_t n = text.size();
        // The next CR and the next LF at or after i, each looked for again only once passed,
        // so a file with one kind of line end costs no search of the other over the rest.
        auto next = [&](char c, size_t at) {
            const void *hit = std::memchr(data + at, c, n - at);
            return hit ? size_t(static_cast<const char *>(hit) - data) : n;
        };
        size_t out = from;
        size_t i = from;
        size_t cr = next('\r', i), lf = next('\n', i);
        while (i < n) {
            const size_t r = std::min(cr, lf);
            if (out != i)
                std::memmove(data + out, data + i, r - i);
            out += r - i;
            i = r + 1;
            if (i < n && cr < i)
                cr = next('\r', i);
            if (i < n && lf < i)
                lf = next('\n', i);
        }
        text.resize(out);
    }

    // The line a text editor shows the byte at `at` on (CR LF, LF and a lone CR each end one).
    int lineOf(std::string_view text, size_t at)
    {
        int line = 1;
        for (size_t i = 0; i < at && i < text.size(); ++i)
            if (text[i] == '\n'
                || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
                ++line;
        return line;
    }

    ConversionError damaged(int number, std::string_view text, size_t at, const std::string &what)
    {
        return { number, what + " (line " + std::to_string(lineOf(text, at)) + ")." };
    }

    // A complete drawing closes every item it opens, the scene last, with nothing but spaces and
    // line ends after it, and a path has as many points as its NumPoints says. A drawing cut
    // short (a partial copy, a disk that filled up, a broken download) is refused here, naming
    // the line to look at, instead of being read with invented points. `from` is where the
    // scene's keyword starts; the text is the file's, line ends and all.
    //
    // The check goes from bracket to bracket with the items open so far; it can start anywhere
    // those are known, so a large drawing is checked in two parts at once (see checkComplete).
    class CompletenessCheck
    {
    public:
        struct Item
        {
            size_t open; // its "("
            bool freeText; // a text, a font or a file name: any words, no items
            int32_t promised; // the NumPoints of a path, or -1
            size_t promisedAt;
            int32_t points;
            friend bool operator==(const Item &, const Item &) = default;
        };
        enum class Stop {
            Reached, // the end given, with items open
            Ended, // the scene closed, with nothing after it
            TooDeep, // nesting deeper than any drawing goes: the reader's to refuse
        };

        CompletenessCheck(std::string_view text, size_t from)
            : m_text(text)
            , m_data(text.data())
            , m_n(text.size())
            , m_from(from)
        { }

        // The scene's own item, as opening it leaves it.
        Item sceneItem() const { return { nextBracket(m_from), false, -1, 0, 0 }; }

        // Checks the brackets from `at` up to `end`, which is the text's end or just past a
        // closing bracket. Throws the first fault met.
        Stop run(size_t at, size_t end)
        {
            at = nextBracket(at);
            while (at < end) {
                if (m_data[at] == ')') {
                    if (closing(at))
                        return Stop::Ended;
                    at = nextBracket(at + 1);
                    continue;
                }
                const size_t after = nextBracket(at + 1);
                if (after < m_n && m_data[after] == ')' && !open.empty()) {
                    leaf(at, after);
                    at = nextBracket(after + 1);
                    continue;
                }
                if (open.size() >= kDeepest)
                    return Stop::TooDeep;
                opening(at);
                at = after;
            }
            if (end < m_n || open.empty())
                return Stop::Reached;
            const size_t unclosed = open.back().open;
            const size_t keyEnd = keywordEnd(unclosed);
            size_t begin = keyEnd;
            while (begin > m_from && std::isalnum(static_cast<unsigned char>(m_data[begin - 1])))
                --begin;
            throw damaged(vberr::InputPastEnd, m_text, unclosed,
                "The drawing is cut short: \"" + std::string(m_data + begin, keyEnd - begin)
                    + "(\" is never closed");
        }

        std::vector<Item> open;

    private:
        static constexpr size_t kDeepest = 4096;

        // Whether the keyword that ends just before `end` is `word` (a whole word).
        bool endsWithWord(size_t end, std::string_view word) const
        {
            if (end < m_from + word.size()
                || std::string_view(m_data + end - word.size(), word.size()) != word)
                return false;
            const size_t begin = end - word.size();
            return begin == m_from || !std::isalnum(static_cast<unsigned char>(m_data[begin - 1]));
        }
        size_t keywordEnd(size_t paren) const
        {
            while (paren > m_from && m_data[paren - 1] == ' ')
                --paren;
            return paren;
        }
        // The next bracket at or after `at`, sixteen bytes at a time as the reader's own scan.
        size_t nextBracket(size_t at) const
        {
            const __m128i openV = _mm_set1_epi8('(');
            const __m128i closeV = _mm_set1_epi8(')');
            for (; at + 16 <= m_n; at += 16) {
                const __m128i block
                    = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_data + at));
                const unsigned mask = unsigned(_mm_movemask_epi8(
                    _mm_or_si128(_mm_cmpeq_epi8(block, openV), _mm_cmpeq_epi8(block, closeV))));
                if (mask)
                    return at + unsigned(__builtin_ctz(mask));
            }
            while (at < m_n && m_data[at] != '(' && m_data[at] != ')')
                ++at;
            return at;
        }
        // An item with no items inside (a point's "X(30)", a colour, a count): most of a
        // drawing. A point's X counts for its path; a NumPoints says how many there must be.
        void leaf(size_t paren, size_t close)
        {
            if (open.back().freeText)
                return;
            const size_t end = keywordEnd(paren);
            const char last = end > m_from ? m_data[end - 1] : 0;
            if (last == 'X' && endsWithWord(end, "X")) {
                ++open.back().points;
            } else if (last == 's' && endsWithWord(end, "NumPoints")) {
                int64_t count = 0;
                size_t j = paren + 1;
                for (; j < close && std::isdigit(static_cast<unsigned char>(m_data[j]))
                     && j - paren <= 10;
                     ++j)
                    count = count * 10 + (m_data[j] - '0');
                if (j == close && j > paren + 1) {
                    open.back().promised = int32_t(std::min<int64_t>(count, INT32_MAX));
                    open.back().promisedAt = paren;
                }
            }
        }
        void opening(size_t paren)
        {
            Item item { paren, !open.empty() && open.back().freeText, -1, 0, 0 };
            if (!item.freeText) {
                const size_t end = keywordEnd(paren);
                item.freeText = endsWithWord(end, "TextDraw") || endsWithWord(end, "Name")
                    || endsWithWord(end, "Pattern");
            }
            open.push_back(item);
        }
        // True once the scene has closed and only spaces and line ends follow it.
        bool closing(size_t at)
        {
            if (open.empty())
                throw damaged(vberr::InvalidFileFormat, m_text, at,
                    "A closing bracket follows the end of the drawing");
            const Item closed = open.back();
            open.pop_back();
            if (closed.promised > closed.points)
                throw damaged(vberr::InvalidFileFormat, m_text, closed.promisedAt,
                    "NumPoints(" + std::to_string(closed.promised) + ") is followed by only "
                        + std::to_string(closed.points) + " points");
            if (!open.empty())
                return false;
            for (size_t j = at + 1; j < m_n; ++j)
                if (static_cast<unsigned char>(m_data[j]) > ' ')
                    throw damaged(
                        vberr::InvalidFileFormat, m_text, j, "Text follows the end of the drawing");
            return true;
        }

        std::string_view m_text;
        const char *m_data;
        size_t m_n;
        size_t m_from;
    };

    // Where a top-level item seems to end at or after `middle`: just past the ")" that ends a
    // line when the next line starts, indented by two, with a keyword, as drawings are written.
    // Only a guess (a text may hold such lines); npos when there is none near.
    size_t lineEndAfterItem(std::string_view text, size_t middle)
    {
        constexpr size_t kLookAhead = size_t(4) << 20;
        const size_t last = std::min(text.size(), middle + kLookAhead);
        for (size_t at = text.find("\n  ", middle); at != std::string_view::npos && at < last;
             at = text.find("\n  ", at + 1)) {
            if (at + 3 >= text.size() || !std::isalpha(static_cast<unsigned char>(text[at + 3])))
                continue;
            size_t close = at;
            if (close > 0 && text[close - 1] == '\r')
                --close;
            if (close > 0 && text[close - 1] == ')')
                return close;
        }
        return std::string_view::npos;
    }

    // A large drawing is checked in two parts at once: the second from where a top-level item
    // seems to end, as if only the scene were open there. When the first part, checked up to
    // there, has exactly that open, the second part's result is the one a single pass gives;
    // when not, the first part's check goes on alone. A fault of the first part is met first.
    void checkComplete(std::string_view text, size_t from)
    {
        constexpr size_t kInParts = size_t(1) << 20;
        CompletenessCheck first(text, from);
        const size_t cut = text.size() >= kInParts && processorCount() > 1
            ? lineEndAfterItem(text, from + (text.size() - from) / 2)
            : std::string_view::npos;
        if (cut == std::string_view::npos) {
            first.run(from, text.size());
            return;
        }
        CompletenessCheck second(text, from);
        const CompletenessCheck::Item scene = first.sceneItem();
        second.open.push_back(scene);
        CompletenessCheck::Stop stop {};
        std::exception_ptr failed[2];
        runTasks(2, 2, [&](int part) {
            try {
                if (part == 0)
                    stop = first.run(from, cut);
                else
                    second.run(cut, text.size());
            } catch (...) {
                failed[part] = std::current_exception();
            }
        });
        if (failed[0])
            std::rethrow_exception(failed[0]);
        if (stop != CompletenessCheck::Stop::Reached)
            return;
        if (first.open.size() == 1 && first.open.front() == scene) {
            if (failed[1])
                std::rethrow_exception(failed[1]);
            return;
        }
        first.run(cut, text.size());
    }

    ConversionError fileError(int err)
    {
        int number = vberr::PathFileAccess;
        if (err == ENOENT)
            number = vberr::FileNotFound;
        else if (err == ENOMEM)
            number = vberr::OutOfMemory;
        return { number, vberr::description(number) };
    }

    ConversionError tooLarge()
    {
        return { vberr::OutOfMemory,
            "The file is larger than " + std::to_string(kMaxDrawingFileBytes >> 20)
                + " MB, more than any drawing holds" };
    }

    // The objects of a drawing take about as much memory as their text. The text already read is
    // handed back to the system as reading goes on (nothing reads it again: the objects keep copies
    // of what they need), so reading a large drawing peaks near the size of its objects, not twice
    // that. The pages read back as zeros until the text is freed.
    //
    // Each part of a text read on a thread of its own has one of these: told first where its
    // part begins, it hands back only whole units inside that part.
    class ReadTextRelease
    {
    public:
        void upTo(const char *read)
        {
            if (m_next == 0)
                m_next = (uintptr_t(read) + kUnit - 1) / kUnit * kUnit;
            const uintptr_t to = uintptr_t(read) / kUnit * kUnit;
            if (to <= m_next)
                return;
            madvise(reinterpret_cast<void *>(m_next), to - m_next, MADV_DONTNEED);
            m_next = to;
        }

    private:
        // Whole large pages (the allocator hands out 2 MB pages where it can): handing back
        // part of one makes the kernel split it first, which costs more than the release saves.
        static constexpr uintptr_t kUnit = uintptr_t(2) << 20;
        // Where the text not yet handed back starts, at a unit's start; 0 before the first call.
        uintptr_t m_next = 0;
    };

} // namespace

Parsed ParseDrawing(std::string drawingText, ObjectFactory factory, bool keepText)
{
    // The objects' texts point into it, when kept: it is not moved once read.
    auto owner = std::make_shared<std::string>(std::move(drawingText));
    std::string &text = *owner;
    Parsed result;
    std::string_view rest(text);
    std::string_view keyword, arguments;
    size_t restOffset = 0;
    // The scene is checked whole before anything of it is read.
    auto checkScene = [&text](std::string_view after) {
        size_t at = size_t(after.data() - text.data());
        while (at < text.size() && static_cast<unsigned char>(text[at]) <= ' ')
            ++at;
        if (std::string_view(text).substr(at).starts_with("Scene"))
            checkComplete(text, at);
    };
    if (rest.find("Page") != std::string_view::npos) {
        lmnStuff::SplitToken(rest, keyword, arguments);
        if (keyword == "Page") {
            std::string_view items = arguments, k, v;
            while (!items.empty()) {
                lmnStuff::SplitToken(items, k, v);
                if (k == "W")
                    result.width = vb::toInt32(v);
                else if (k == "H")
                    result.height = vb::toInt32(v);
                else if (k == "C")
                    result.backColor = vb::toInt32(v);
                else
                    break;
            }
        }
        restOffset = size_t(rest.data() - text.data());
        if (rest.empty())
            restOffset = text.size();
        checkScene(rest);
        removeLineBreaks(text, restOffset);
        rest = std::string_view(text).substr(restOffset);
    } else {
        checkScene(rest);
    }
    lmnStuff::SplitToken(rest, keyword, arguments);
    if (keyword != "Scene")
        return result;
    // The scene's text is cleaned of control characters in place; the header and the rest
    // are not needed any more.
    const size_t begin = size_t(arguments.data() - text.data());
    const size_t length = arguments.size();
    std::string_view sceneText;
    if (length > 0) {
        lmnStuff::BlankControlCharsInPlace(text.data() + begin, length);
        sceneText = std::string_view(text).substr(begin, length);
    }
    auto scene = std::make_shared<lmnScene>(factory);
    if (keepText) {
        scene->readCheckedSceneText(sceneText, {}, &result.objectTexts);
        result.text = std::move(owner);
    } else {
        ReadTextRelease release[2];
        scene->readCheckedSceneText(
            sceneText, [&](int part, const char *upTo) { release[part].upTo(upTo); });
    }
    result.scene = std::move(scene);
    return result;
}

std::string ReadFileText(const std::string &path)
{
    const QFileInfo info(QString::fromStdString(path));
    if (path.empty() || !info.exists())
        throw fileError(ENOENT);
    if (info.isDir())
        throw fileError(EISDIR);
    // A device or a pipe never ends, or never starts: only regular files are drawings.
    if (!info.isFile())
        throw ConversionError(vberr::PathFileAccess,
            vberr::description(vberr::PathFileAccess) + ": not a regular file");
    if (info.size() > kMaxDrawingFileBytes)
        throw tooLarge();
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw fileError(errno);
    std::string bytes;
    try {
        if (std::fseek(file, 0, SEEK_END) == 0) {
            const long size = std::ftell(file);
            if (size > 0)
                bytes.reserve(size_t(std::min<long>(size, kMaxDrawingFileBytes)));
            std::fseek(file, 0, SEEK_SET);
        }
        char buffer[1 << 16];
        size_t n;
        // The file may grow while it is read: the cap holds for what is read, too.
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            if (bytes.size() + n > size_t(kMaxDrawingFileBytes)) {
                std::fclose(file);
                throw tooLarge();
            }
            bytes.append(buffer, n);
        }
    } catch (const std::bad_alloc &) {
        std::fclose(file);
        throw fileError(ENOMEM);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        throw fileError(EIO);
    codepage::decodeFileText(bytes);
    return bytes;
}

namespace {

    // The access error with what the system said, in its words ("Permission denied",
    // "Read-only file system", "No space left on device", ...), after it.
    ConversionError accessError(const QString &cause)
    {
        std::string text = vberr::description(vberr::PathFileAccess);
        if (!cause.isEmpty())
            text += ": " + cause.toStdString();
        return { vberr::PathFileAccess, text };
    }

    ConversionError openError(const std::string &path, const safefile::File &file)
    {
        const QFileInfo target(QString::fromStdString(path));
        if (!QFileInfo(target.path()).isDir())
            return { 76, "Path not found" };
        if (target.exists() && !target.isFile())
            return accessError(QStringLiteral("not a regular file"));
        return accessError(file.errorString());
    }

    ConversionError writeError(const safefile::File &file)
    {
        QString cause = safefile::failureCause(file);
        return accessError(cause.isEmpty() ? file.errorString() : cause);
    }

    void appendHeader(std::string &out, const PageSettings &page)
    {
        out += "Page (W(";
        vb::appendWhole(out, page.CanvasWidth);
        out += ")  H(";
        vb::appendWhole(out, page.CanvasHeight);
        out += ") C(";
        vb::appendWhole(out, page.BackColor);
        out += "))\r\n";
    }

    // One attempt at writing the drawing in pieces. In Windows-1252 mode it gives up (returns
    // false, nothing committed) at the first piece holding a character that code page lacks.
    bool writeDrawingAttempt(
        const std::string &path, const PageSettings &page, const lmnScene &scene, bool windows1252)
    {
        constexpr size_t chunkSize = 1 << 20;
        safefile::File file(QString::fromStdString(path));
        if (!safefile::open(file, nullptr))
            throw openError(path, file);
        bool fits = true;
        auto flush = [&](std::string &chunk) {
            if (!fits)
                return;
            if (windows1252 && !codepage::encodeFileText(chunk)) {
                fits = false;
                return;
            }
            if (file.write(chunk.data(), qint64(chunk.size())) != qint64(chunk.size()))
                throw writeError(file);
            chunk.clear();
        };
        std::string chunk;
        chunk.reserve(chunkSize + (chunkSize >> 2));
        appendHeader(chunk, page);
        scene.writeSerialization(chunk, chunkSize, flush);
        chunk += "\r\n";
        flush(chunk);
        if (!fits) {
            file.cancelWriting();
            return false;
        }
        QString why;
        if (!safefile::commit(file, &why))
            throw accessError(why);
        return true;
    }

} // namespace

void WriteFileText(const std::string &path, std::string text)
{
    codepage::encodeFileText(text);
    safefile::File file(QString::fromStdString(path));
    if (!safefile::open(file, nullptr))
        throw openError(path, file);
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()))
        throw writeError(file);
    QString why;
    if (!safefile::commit(file, &why))
        throw accessError(why);
}

void WriteDrawingFile(const std::string &path, const PageSettings &page, const lmnScene &scene)
{
    if (!writeDrawingAttempt(path, page, scene, true))
        writeDrawingAttempt(path, page, scene, false);
}

std::string DrawingText(const PageSettings &page, const lmnScene &scene)
{
    // Growing a text of many megabytes step by step costs more than writing it: reserve what a
    // sample of the objects suggests the whole will take.
    const ObjectList &objects = scene.SceneObjects();
    const size_t sample = std::min<size_t>(objects.size(), 32);
    std::string probe;
    for (size_t i = 0; i < sample; ++i)
        objects[i]->appendSerialization(probe);
    std::string out;
    out.reserve(256 + (sample ? probe.size() / sample * objects.size() * 9 / 8 : 0));
    appendHeader(out, page);
    scene.appendSerialization(out);
    out += "\r\n";
    return out;
}

std::shared_ptr<lmnScene> PastedScene(const lmnScene &root, std::string_view clipboard)
{
    std::string text;
    root.appendSerialization(text);
    std::string_view all(text), keyword, arguments;
    lmnStuff::SplitToken(all, keyword, arguments);
    std::string combined;
    combined.reserve(arguments.size() + 1 + clipboard.size());
    combined.append(arguments);
    combined += '\r';
    combined.append(clipboard);
    auto scene = std::make_shared<lmnScene>(root.factory());
    scene->setSerialization(combined);
    return scene;
}

bool LooksLikeDrawingText(std::string_view text)
{
    if (text.find("TextPath") != std::string_view::npos)
        return true;
    return std::any_of(Kinds::begin(), Kinds::end(),
        [text](const Kinds::Kind &k) { return text.find(k.keyword) != std::string_view::npos; });
}

std::shared_ptr<lmnScene> SceneFromSnapshot(std::string_view snapshot, ObjectFactory factory)
{
    std::string_view keyword, arguments;
    lmnStuff::SplitToken(snapshot, keyword, arguments);
    auto scene = std::make_shared<lmnScene>(factory);
    scene->setSerialization(arguments);
    return scene;
}

} // namespace DrawingFile
