/*
 * Moves the canvas settings between a CanvasSettings struct and a QSettings store. One table pairs
 * each stored name with a pointer to its member, and both read and write walk that table, so a new
 * setting needs a member and a table row and no further code unless its type is new.
 */
#include "canvas/canvassettings.h"

#include <QSettings>
#include <variant>

namespace {

using Member
    = std::variant<OleColor CanvasSettings::*, int16_t CanvasSettings::*, float CanvasSettings::*,
        bool CanvasSettings::*, QString CanvasSettings::*, QImage CanvasSettings::*>;

struct Field
{
    // This is the key in the store, so renaming one, odd spelling included, would leave values
    // already saved under the old name unread.
    const char *name;
    Member member;
};

// In the order the store has always listed them. OleColor and int32_t are one type, so the page
// sizes share the colour entry's alternative.
const Field kFields[] = {
    { "BackColor", &CanvasSettings::BackColor },
    { "BorderStyle", &CanvasSettings::BorderStyle },
    { "Image", &CanvasSettings::Image },
    { "ZoomFactor", &CanvasSettings::ZoomFactor },
    { "CanvasWidth", &CanvasSettings::CanvasWidth },
    { "CanvasHeight", &CanvasSettings::CanvasHeight },
    { "ShowCanvasSize", &CanvasSettings::ShowCanvasSize },
    { "ForeColor", &CanvasSettings::ForeColor },
    { "DrawWidth", &CanvasSettings::DrawWidth },
    { "DrawStyle", &CanvasSettings::DrawStyle },
    { "FillStyle", &CanvasSettings::FillStyle },
    { "FillColor", &CanvasSettings::FillColor },
    { "FileName", &CanvasSettings::FileName },
    { "FileTitle", &CanvasSettings::FileTitle },
    { "ShowPenProperty", &CanvasSettings::ShowPenProperty },
    { "ShowFillProperty", &CanvasSettings::ShowFillProperty },
    { "ShowTranformProperty", &CanvasSettings::ShowTranformProperty },
    { "FillColor2", &CanvasSettings::FillColor2 },
    { "Pattern", &CanvasSettings::Pattern },
    { "Gradient", &CanvasSettings::Gradient },
    { "Blend", &CanvasSettings::Blend },
    { "BackImage", &CanvasSettings::BackImage },
    { "LockObject", &CanvasSettings::LockObject },
};

// Declared without a general body, so a member type with no specialisation below fails to build
// instead of being converted by chance.
template <typename T> T fromVariant(const QVariant &v);
template <> int32_t fromVariant(const QVariant &v)
{
    // Stored text that is no number gives 0 here; the default steps in only when the name is
    // missing.
    return v.toInt();
}
template <> int16_t fromVariant(const QVariant &v)
{
    return static_cast<int16_t>(v.toInt());
}
template <> float fromVariant(const QVariant &v)
{
    return v.toFloat();
}
template <> bool fromVariant(const QVariant &v)
{
    return v.toBool();
}
template <> QString fromVariant(const QVariant &v)
{
    return v.toString();
}
template <> QImage fromVariant(const QVariant &v)
{
    return v.value<QImage>();
}

} // namespace

CanvasSettings CanvasSettings::read(const QSettings *store)
{
    CanvasSettings s;
    if (!store)
        return s;
    for (const Field &f : kFields) {
        const QString key = QString::fromLatin1(f.name);
        // The visitor is compiled once for each alternative of Member, which is how the type of
        // the member picks the matching fromVariant.
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(s.*member)>;
                // The default of each value is what a fresh struct holds.
                s.*member = fromVariant<T>(store->value(key, QVariant::fromValue(s.*member)));
            },
            f.member);
    }
    return s;
}

void CanvasSettings::write(QSettings &store) const
{
    for (const Field &f : kFields)
        std::visit(
            [&](auto member) {
                // Each value is written, defaults included, so a later change of a default does
                // not alter settings already saved.
                store.setValue(QString::fromLatin1(f.name), QVariant::fromValue(this->*member));
            },
            f.member);
}
