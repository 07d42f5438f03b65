#pragma once

#include <QFont>
#include <QPainterPath>
#include <QString>

namespace render {

// Adds the outline of `text` in `font` to `path`, the start of its baseline at (x, y): exactly
// the elements QPainterPath::addText adds, made from glyph outlines kept between calls. Qt loads
// and hints every glyph of every text it outlines again; a large drawing's labels use a few dozen
// glyphs between them. `fontKey` is keyOfFont(font).
void addTextOutline(QPainterPath &path, qreal x, qreal y, const QFont &font, const QString &fontKey,
    const QString &text);

// How many font engines turned out to outline otherwise than their kept glyphs placed would:
// their texts are left to Qt (slow, but the same outline).
int fontEnginesLeftToQt();

} // namespace render
