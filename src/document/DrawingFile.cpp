#include "document/DrawingFile.h"

#include "base/CodePage.h"
#include "base/ConversionError.h"
#include "base/SafeFile.h"
#include "document/Kinds.h"
#include "document/lmnStuff.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>

int32_t ClampPageSize(int32_t size)
{
    return std::clamp(size, MinPageSize, MaxPageSize);
}

namespace DrawingFile {

namespace {

    // Removes every "\r\n" pair in place.
    void removeLineBreaks(std::string &text, size_t from)
    {
        char *data = text.data();
        const size_t n = text.size();
        size_t out = from;
        size_t i = from;
        while (i < n) {
            const void *hit = std::memchr(data + i, '\r', n - i);
            const size_t r = hit ? size_t(static_cast<const char *>(hit) - data) : n;
            if (out != i)
                std::memmove(data + out, data + i, r - i);
            out += r - i;
            i = r;
            if (i >= n)
                break;
            if (i + 1 < n && data[i + 1] == '\n') {
                i += 2;
            } else {
                data[out++] = data[i++];
            }
        }
        text.resize(out);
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
    class ReadTextRelease
    {
    public:
        explicit ReadTextRelease(const std::string &text)
            : m_next((uintptr_t(text.data()) + kUnit - 1) / kUnit * kUnit)
        { }
        void upTo(const char *read)
        {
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
        // Where the text not yet handed back starts, at a unit's start.
        uintptr_t m_next;
    };

} // namespace

Parsed ParseDrawing(std::string text, ObjectFactory factory)
{
    Parsed result;
    std::string_view rest(text);
    std::string_view keyword, arguments;
    size_t restOffset = 0;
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
        removeLineBreaks(text, restOffset);
        rest = std::string_view(text).substr(restOffset);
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
    ReadTextRelease release(text);
    scene->readSceneText(sceneText, 0, true, [&](const char *upTo) { release.upTo(upTo); });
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

    ConversionError openError(const std::string &path)
    {
        const QFileInfo target(QString::fromStdString(path));
        if (!QFileInfo(target.path()).isDir())
            return { 76, "Path not found" };
        if (target.exists() && !target.isFile())
            return { vberr::PathFileAccess,
                vberr::description(vberr::PathFileAccess) + ": not a regular file" };
        return { vberr::PathFileAccess, vberr::description(vberr::PathFileAccess) };
    }

    ConversionError writeError()
    {
        return { vberr::PathFileAccess, vberr::description(vberr::PathFileAccess) };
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
            throw openError(path);
        bool fits = true;
        auto flush = [&](std::string &chunk) {
            if (!fits)
                return;
            if (windows1252 && !codepage::encodeFileText(chunk)) {
                fits = false;
                return;
            }
            if (file.write(chunk.data(), qint64(chunk.size())) != qint64(chunk.size()))
                throw writeError();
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
        if (!safefile::commit(file, nullptr))
            throw writeError();
        return true;
    }

} // namespace

void WriteFileText(const std::string &path, std::string text)
{
    codepage::encodeFileText(text);
    safefile::File file(QString::fromStdString(path));
    if (!safefile::open(file, nullptr))
        throw openError(path);
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !safefile::commit(file, nullptr))
        throw writeError();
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
