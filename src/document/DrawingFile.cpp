#include "document/DrawingFile.h"

#include "base/CodePage.h"
#include "base/ConversionError.h"
#include "document/Kinds.h"
#include "document/lmnStuff.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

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
    scene->readSceneText(sceneText, 0, true);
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
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw fileError(errno);
    std::string bytes;
    try {
        if (std::fseek(file, 0, SEEK_END) == 0) {
            const long size = std::ftell(file);
            if (size > 0)
                bytes.reserve(size_t(size));
            std::fseek(file, 0, SEEK_SET);
        }
        char buffer[1 << 16];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, n);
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
        if (!QFileInfo(QFileInfo(QString::fromStdString(path)).path()).isDir())
            return { 76, "Path not found" };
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
        QSaveFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::WriteOnly))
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
        if (!file.commit())
            throw writeError();
        return true;
    }

} // namespace

void WriteFileText(const std::string &path, std::string text)
{
    codepage::encodeFileText(text);
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        throw openError(path);
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit())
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
