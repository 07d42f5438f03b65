#include "document/ContentKey.h"

// A field added to ObjectProperties must be added here too, or an edit of it alone would not
// reach the undo history; the size check stops the build until it is.
#if defined(__x86_64__) && defined(__GLIBCXX__)
static_assert(sizeof(ObjectProperties) == 168, "fold the new property into ContentKey::add");
#endif

void ContentKey::add(const ObjectProperties &p)
{
    uint32_t angle;
    static_assert(sizeof angle == sizeof p.Angle);
    std::memcpy(&angle, &p.Angle, sizeof angle);
    const int32_t numbers[] = { p.DrawWidth, p.DrawStyle, p.ForeColor, p.FillColor, p.FillColor2,
        p.FillMode, p.Gradient, p.FillStyle, p.TypeDraw, p.TypeFill, p.Shade, p.ObjLock, p.Blend,
        p.AlingText, p.Bold, p.Charset, p.Italic, p.Size, p.Strikethrough, p.Underline, p.Weight,
        static_cast<int32_t>(angle) };
    addBytes(numbers, sizeof numbers);
    add(p.Pattern);
    add(p.TextDraw);
    add(p.Name);
}
