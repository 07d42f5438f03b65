#include "render/Picture.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <chrono>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace render {

namespace {

    // Only regular files that hold something: not devices, pipes or the kernel's files.
    bool readableFile(const QString &path)
    {
        const QFileInfo info(path);
        return !path.trimmed().isEmpty() && info.isFile() && info.size() > 0;
    }

} // namespace

QImage readPicture(const QString &path, int cx, int cy)
{
    if (!readableFile(path) || qint64(std::max(cx, 0)) * std::max(cy, 0) > kMaxPicturePixels)
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (cx > 0 && cy > 0)
        reader.setScaledSize(QSize(cx, cy));
    QImage image = reader.read();
    if (!image.isNull() && cx > 0 && cy > 0 && image.size() != QSize(cx, cy))
        image = image.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return image;
}

QImage readPicturePart(const QString &path, int cx, int cy, QSize part)
{
    if (!readableFile(path) || cx <= 0 || cy <= 0 || part.isEmpty()
        || qint64(part.width()) * part.height() > kMaxPicturePixels)
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage source = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (source.isNull())
        return {};
    part = part.boundedTo(QSize(cx, cy));
    QImage out(part, QImage::Format_ARGB32);
    if (out.isNull())
        return {};
    // Nearest pixel of the source for each pixel of the scaled picture.
    const qint64 sw = source.width(), sh = source.height();
    std::vector<int> columns(size_t(part.width()));
    for (int x = 0; x < part.width(); ++x)
        columns[size_t(x)] = int(std::min<qint64>(sw - 1, (2 * qint64(x) + 1) * sw / (2 * cx)));
    for (int y = 0; y < part.height(); ++y) {
        const int sy = int(std::min<qint64>(sh - 1, (2 * qint64(y) + 1) * sh / (2 * cy)));
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(sy));
        auto *to = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            to[x] = from[columns[size_t(x)]];
    }
    return out;
}

} // namespace render

namespace lmnStuff {

namespace {

    struct BitmapFile
    {
        QString path;
        int cx, cy;
        qint64 modified; // nanoseconds
        qint64 size;
        QImage image;
        std::chrono::steady_clock::time_point checked;
        uint64_t generation; // of the re-checks asked for when it was checked
    };

    // What a file was on disk when it was read: size and modification time.
    struct FileIdentity
    {
        qint64 modified = 0; // nanoseconds
        qint64 size = -1;
        friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
    };

    std::optional<FileIdentity> identityOf(const QString &path)
    {
        // One stat, without the local-time conversion QFileInfo makes of the modification time.
        struct stat status;
        if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
            return std::nullopt;
        return FileIdentity { qint64(status.st_mtim.tv_sec) * 1000000000
                + qint64(status.st_mtim.tv_nsec),
            qint64(status.st_size) };
    }

    struct BitmapFiles
    {
        std::mutex mutex;
        std::list<BitmapFile> files; // most recent first
        uint64_t generation = 0;
        // Every file a picture was made from lately, kept or not, as it was then: what the
        // pictures of the page drawn since depend on.
        std::map<QString, FileIdentity> used;
        uint64_t changes = 0;
    };

    constexpr size_t kUsedFiles = 64;

    void noteUsed(BitmapFiles &cache, const QString &path, FileIdentity identity)
    {
        if (cache.used.size() >= kUsedFiles && !cache.used.contains(path))
            cache.used.erase(cache.used.begin());
        cache.used[path] = identity;
    }

    BitmapFiles &bitmapFiles()
    {
        static BitmapFiles files;
        return files;
    }

} // namespace

QImage LoadBitmapFile(const QString &path, int cx, int cy)
{
    constexpr size_t capacity = 32;
    // Every object with a pattern asks on every repaint, from each thread drawing the page: a
    // file is looked at on disk again only after this long, so a file changed there still shows
    // at the next repaint but a repaint does not stat it once per object.
    constexpr auto recheck = std::chrono::seconds(1);
    if (path.trimmed().isEmpty())
        return {};
    BitmapFiles &cache = bitmapFiles();
    const auto now = std::chrono::steady_clock::now();
    uint64_t generation = 0;
    {
        std::lock_guard lock(cache.mutex);
        generation = cache.generation;
        for (BitmapFile &file : cache.files) {
            if (file.path == path && file.cx == cx && file.cy == cy
                && file.generation == cache.generation && now - file.checked < recheck)
                return file.image;
        }
    }

    const std::optional<FileIdentity> identity = identityOf(path);
    if (!identity)
        return {};
    const qint64 modified = identity->modified, size = identity->size;
    std::unique_lock lock(cache.mutex);
    noteUsed(cache, path, *identity);
    for (auto it = cache.files.begin(); it != cache.files.end(); ++it) {
        if (it->path != path || it->cx != cx || it->cy != cy)
            continue;
        if (it->modified != modified || it->size != size) {
            cache.files.erase(it); // changed on disk
            break;
        }
        it->checked = now;
        it->generation = generation;
        cache.files.splice(cache.files.begin(), cache.files, it);
        return it->image;
    }
    lock.unlock();
    QImage image = render::readPicture(path, cx, cy);
    if (image.isNull())
        return {};
    // Large pictures are not kept: the cache is for patterns and the odd picture fill.
    if (qint64(image.sizeInBytes()) <= 8 << 20) {
        lock.lock();
        // Another thread may have read it meanwhile.
        cache.files.remove_if([&](const BitmapFile &file) {
            return file.path == path && file.cx == cx && file.cy == cy;
        });
        cache.files.push_front({ path, cx, cy, modified, size, image, now, generation });
        if (cache.files.size() > capacity)
            cache.files.pop_back();
    }
    return image;
}

QImage LoadBitmapPart(const QString &path, int cx, int cy, QSize part)
{
    const std::optional<FileIdentity> identity = identityOf(path);
    if (!identity)
        return {};
    {
        BitmapFiles &cache = bitmapFiles();
        std::lock_guard lock(cache.mutex);
        noteUsed(cache, path, *identity);
    }
    return render::readPicturePart(path, cx, cy, part);
}

uint64_t BitmapFilesChanges()
{
    BitmapFiles &cache = bitmapFiles();
    std::lock_guard lock(cache.mutex);
    for (auto it = cache.used.begin(); it != cache.used.end();) {
        if (identityOf(it->first) == std::optional(it->second)) {
            ++it;
            continue;
        }
        // Changed or gone: what is kept of it is read again when next asked for.
        cache.files.remove_if([&](const BitmapFile &file) { return file.path == it->first; });
        it = cache.used.erase(it);
        ++cache.changes;
    }
    return cache.changes;
}

void RecheckBitmapFiles()
{
    BitmapFiles &cache = bitmapFiles();
    std::lock_guard lock(cache.mutex);
    ++cache.generation;
}

} // namespace lmnStuff
