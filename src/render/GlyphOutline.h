#pragma once

#include <QFont>
#include <QPainterPath>
#include <QString>

#include <memory>
#include <vector>

namespace render {

struct GlyphSteps;

// A line of text as the glyphs it is made of, each where it goes: what its outline is made
// from, a few dozen bytes a glyph, where the outline takes hundreds.
class GlyphLine
{
public:
    // Lays `text` in `font` after what the line holds, the start of its baseline at (x, y);
    // false, with nothing laid, for a text Qt outlines in its own way (decorations, tabs,
    // right-to-left runs, a font whose glyphs placed here do not give Qt's outline).
    bool lay(qreal x, qreal y, const QFont &font, const QString &fontKey, const QString &text);
    // Adds the outline: the elements QPainterPath::addText adds for the texts laid.
    void addTo(QPainterPath &path) const;
    size_t bytes() const;

private:
    struct Run;
    struct Placed
    {
        std::shared_ptr<const GlyphSteps> glyph;
        QPointF at;
    };
    std::vector<Placed> m_placed;
    bool m_laid = false;
};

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
