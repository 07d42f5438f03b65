#include "render/Picture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <list>
#include <mutex>

namespace render {

QImage readPicture(const QString &path, int cx, int cy)
{
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile())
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

} // namespace render

namespace lmnStuff {

QImage LoadBitmapFile(const QString &path, int cx, int cy)
{
    struct Entry
    {
        QString path;
        int cx, cy;
        QDateTime modified;
        qint64 size;
        QImage image;
    };
    static std::list<Entry> cache; // most recent first
    static std::mutex mutex;
    constexpr size_t capacity = 32;

    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.isFile())
        return {};
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    std::lock_guard lock(mutex);
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->path == path && it->cx == cx && it->cy == cy && it->modified == modified
            && it->size == size) {
            cache.splice(cache.begin(), cache, it);
            return it->image;
        }
    }
    QImage image = render::readPicture(path, cx, cy);
    if (image.isNull())
        return {};
    // Large pictures are not kept: the cache is for patterns and the odd picture fill.
    if (qint64(image.sizeInBytes()) <= 8 << 20) {
        cache.push_front({ path, cx, cy, modified, size, image });
        if (cache.size() > capacity)
            cache.pop_back();
    }
    return image;
}

} // namespace lmnStuff
