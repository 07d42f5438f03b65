/*
 * Holds a path's stored points and turns them into display points for hit tests and bounds, and
 * writes the path to drawing text and reads it back. Stored points go through Matrix and the zoom
 * in TransformPoints, which also measures the box that Bound returns. A changed point or matrix
 * therefore shows in Bound and IsAt only after MakeTransformation has run again. The setters first
 * call keepDisplayPoints, because the display may be the stored points themselves. Points and
 * PointTypes are resized together, so one index serves both.
 */
#include "document/lmnDraw.h"

#include "base/ConversionError.h"
#include "document/ContentKey.h"
#include "document/Kinds.h"
#include "document/lmnStuff.h"
#include "render/HitTest.h"

#include <algorithm>
#include <optional>

lmnDraw::lmnDraw() = default;
lmnDraw::~lmnDraw() = default;

void lmnDraw::setNumPoints(int32_t n)
{
    // Must come before the resize: while the display is the stored points themselves, changing
    // them would change the display too and leave m_displayBox measured from points that are gone.
    keepDisplayPoints();
    if (n > 0) {
        Points.resize(static_cast<size_t>(n));
        PointTypes.resize(static_cast<size_t>(n));
    } else {
        Points.clear();
        PointTypes.clear();
    }
}

float lmnDraw::X(int i) const
{
    if (i < 1 || i > static_cast<int>(Points.size()))
        throw ConversionError::invalidIndex("Draw.X");
    // A float holds whole numbers exactly only up to 16777216, so a stored 16777217 comes back as
    // 16777216. Code that needs the exact integer reads points() instead.
    return static_cast<float>(Points[static_cast<size_t>(i - 1)].x);
}

float lmnDraw::Y(int i) const
{
    if (i < 1 || i > static_cast<int>(Points.size()))
        throw ConversionError::invalidIndex("Draw.Y");
    return static_cast<float>(Points[static_cast<size_t>(i - 1)].y);
}

void lmnDraw::setX(int i, double v)
{
    if (i < 1 || i > static_cast<int>(Points.size()))
        throw ConversionError::invalidIndex("Draw.X");
    keepDisplayPoints();
    Points[static_cast<size_t>(i - 1)].x = vb::toInt32(v);
}

void lmnDraw::setY(int i, double v)
{
    if (i < 1 || i > static_cast<int>(Points.size()))
        throw ConversionError::invalidIndex("Draw.Y");
    keepDisplayPoints();
    Points[static_cast<size_t>(i - 1)].y = vb::toInt32(v);
}

// No keepDisplayPoints here: the types are not part of the display points, and ReadTrPoint takes
// them straight from PointTypes.
void lmnDraw::setTypePoint(int i, double v)
{
    const uint8_t type = vb::toByte(v);
    if (i < 1 || i > static_cast<int>(PointTypes.size()))
        throw ConversionError::subscript("Draw.TypePoint");
    PointTypes[static_cast<size_t>(i - 1)] = type;
}

uint8_t lmnDraw::TypePoint(int i) const
{
    if (i < 1 || i > static_cast<int>(PointTypes.size()))
        throw ConversionError::subscript("Draw.TypePoint");
    return PointTypes[static_cast<size_t>(i - 1)];
}

void lmnDraw::setPoints(std::vector<PathPoint> points, std::vector<uint8_t> types)
{
    // Sized while `points` still holds its elements, since the move below takes them away. Missing
    // types become 0 and surplus ones are cut off.
    types.resize(points.size());
    keepDisplayPoints();
    Points = std::move(points);
    PointTypes = std::move(types);
}

void lmnDraw::TransformPoints(float pZoomFactor)
{
    // An empty path returns with the earlier display points, box and zoom untouched, which is why
    // Bound and ReadTrPoint test Points as well.
    if (Points.empty())
        return;
    m_displayZoom = pZoomFactor;
    const double zoom = pZoomFactor;
    const Matrix3 &M = Matrix;
    if (zoom == 1.0 && M.m11 == 1 && M.m12 == 0 && M.m21 == 0 && M.m22 == 1 && M.m31 == 0
        && M.m32 == 0) {
        showStoredPoints(); // every point maps to itself
        return;
    }
    m_displayIsPoints = false;
    TrPoints.resize(Points.size());
    for (size_t i = 0; i < Points.size(); ++i) {
        const double x = Points[i].x;
        // The offset is added before the zoom, so it is scaled too, and halves go to the even
        // neighbour: x = 10 with m11 = 1, m21 = 0, m31 = 5 and zoom 1.5 gives 15 * 1.5 = 22.5,
        // stored as 22.
        const double y = Points[i].y;
        // Out-of-range results are clamped: display points only steer drawing and hit tests.
        const double tx = vb::roundHalfEven((x * M.m11 + y * M.m21 + M.m31) * zoom);
        const double ty = vb::roundHalfEven((x * M.m12 + y * M.m22 + M.m32) * zoom);
        // The clamp has to come before the cast, as converting a double outside the int32 range is
        // undefined in C++.
        TrPoints[i].x = static_cast<int32_t>(std::clamp(tx, -2147483648.0, 2147483647.0));
        TrPoints[i].y = static_cast<int32_t>(std::clamp(ty, -2147483648.0, 2147483647.0));
    }
    measureDisplayPoints();
}

void lmnDraw::showStoredPoints()
{
    // Set before measuring, because displayPoints() picks the vector to measure by this flag.
    m_displayIsPoints = true;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<PathPoint>().swap(TrPoints);
    measureDisplayPoints();
}

void lmnDraw::measureDisplayPoints()
{
    const std::vector<PathPoint> &display = displayPoints();
    if (display.empty()) {
        m_displayBox = {};
        return;
    }
    // Starts from the first point, not from zeros, which would pull the origin into the box of a
    // path lying away from it. Right and bottom are the largest coordinates themselves, not one
    // past them.
    DisplayBox box { display[0].x, display[0].y, display[0].x, display[0].y };
    for (const PathPoint &p : display) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    }
    m_displayBox = box;
}

void lmnDraw::MakeTransformation(float zoom)
{
    TransformPoints(zoom);
}

void lmnDraw::AddTransformation(const Matrix3 &M)
{
    // Composed into a separate matrix so that Matrix is not overwritten while it is still being
    // read. The display points keep the old transformation until the next MakeTransformation.
    Matrix3 result;
    M2Ops::Compose(result, Matrix, M);
    M2Ops::CopyMatrix(Matrix, result);
}

void lmnDraw::ClearTransformation()
{
    M2Ops::SetIdentity(Matrix);
    showStoredPoints();
}

void lmnDraw::Bound(float &xmin, float &ymin, float &xmax, float &ymax)
{
    if (Points.empty() || displayPoints().empty()) {
        xmin = ymin = xmax = ymax = 0;
        return;
    }
    xmin = float(m_displayBox.left);
    ymin = float(m_displayBox.top);
    xmax = float(m_displayBox.right);
    ymax = float(m_displayBox.bottom);
}

// Gives the first stored point, without Matrix or zoom, whereas Bound answers in display
// coordinates.
void lmnDraw::StartBound(float &xmin, float &ymin)
{
    if (Points.empty()) {
        xmin = ymin = 0;
        return;
    }
    xmin = float(Points[0].x);
    ymin = float(Points[0].y);
}

bool lmnDraw::IsAt(float x, float y)
{
    // A path whose display points were never made is tested against its stored points, as if it
    // had no transformation and zoom 1.
    if (displayPoints().empty())
        showStoredPoints();
    const std::vector<PathPoint> &display = displayPoints();
    if (display.empty())
        return false;
    // The outline is tested first, so an open or transparent path can still be hit on its line;
    // the inside counts only for a closed one.
    if (lmnStuff::IsNearOutline(IsClosed != 0, x, y, display))
        return true;
    // A frame's border is not drawn: the user points at its text, anywhere inside it.
    const bool solidInside
        = m_props.FillStyle != FillStyle::Transparent || m_props.TypeDraw == TypeDraw::TextFrame;
    return IsClosed != 0 && solidInside && lmnStuff::IsInsidePolygon(x, y, display);
}

std::string lmnDraw::Info() const
{
    std::string s = "Max Points: ";
    vb::appendWhole(s, NumPoints());
    return s;
}

namespace {
PointList copyPoints(const std::vector<PathPoint> &points, const std::vector<uint8_t> &types)
{
    PointList list;
    list.x.reserve(points.size());
    list.y.reserve(points.size());
    for (const PathPoint &p : points) {
        list.x.push_back(float(p.x));
        list.y.push_back(float(p.y));
    }
    list.types = types;
    list.types.resize(points.size());
    return list;
}
} // namespace

PointList lmnDraw::ReadPoint() const
{
    return copyPoints(Points, PointTypes);
}

// Rebuilds the display points for `zoom` and leaves them so: later calls to Bound and IsAt answer
// at this zoom.
PointList lmnDraw::ReadTrPoint(float zoom)
{
    MakeTransformation(zoom);
    if (Points.empty())
        return {};
    return copyPoints(displayPoints(), PointTypes);
}

// NumPoints is written ahead of the points because setSerialization needs it to size the vectors
// and start its counters. A point (12, -3) of type 1 becomes the line "X(12) Y(-3) P(1)". A kind
// with no keyword writes nothing at all.
void lmnDraw::appendSerialization(std::string &out) const
{
    const std::string_view keyword = Kinds::keyword(m_props.TypeDraw);
    if (keyword.empty())
        return;
    // A PolyDraw path is wrapped in a second item of its own keyword.
    if (m_props.TypeDraw == TypeDraw::PolyDraw)
        out += "PolyDraw(";
    out += keyword;
    out += '(';
    lmnStuff::WriteProperties(m_props, out);
    lmnStuff::FormatTransformation(Matrix, out);
    out += " IsClosed(";
    out += vb::booleanText(IsClosed != 0);
    out += ") NumPoints(";
    vb::appendWhole(out, NumPoints());
    out += ')';
    for (size_t i = 0; i < Points.size(); ++i) {
        out += "\r\n    X(";
        vb::appendWhole(out, Points[i].x);
        out += ") Y(";
        vb::appendWhole(out, Points[i].y);
        out += ") P(";
        vb::appendWhole(out, PointTypes[i]);
        out += ')';
    }
    out += m_props.TypeDraw == TypeDraw::PolyDraw ? "))" : ")";
}

// Keep in step with appendSerialization: UndoHistory reuses an object's recorded text while its
// key is unchanged, so a field that is written but not added here could change without undo
// noticing.
uint64_t lmnDraw::contentKey() const
{
    // Everything appendSerialization reads, and nothing else.
    ContentKey key;
    key.add(m_props);
    key.addBytes(&Matrix, sizeof Matrix);
    // Going through uint16_t stops sign extension: -1 is added as 65535.
    key.add(static_cast<uint64_t>(static_cast<uint16_t>(IsClosed)));
    key.addVector(Points);
    key.addVector(PointTypes);
    return key.value();
}

namespace {

// An item "X(n)", "Y(n)" or "P(n)" at the start of `text`, where n is a whole number of at most
// seven digits (so that the single it is read through holds it exactly), maybe negative: its
// value and where its closing bracket is; nullopt for anything else.
struct PlainPoint
{
    double value;
    size_t close;
};
std::optional<PlainPoint> plainPoint(std::string_view text)
{
    // Four characters is the shortest match, "X(1)", and the check also makes reading text[2]
    // below valid.
    if (text.size() < 4 || (text[0] != 'X' && text[0] != 'Y' && text[0] != 'P') || text[1] != '(')
        return std::nullopt;
    size_t i = 2;
    const bool negative = text[i] == '-';
    if (negative)
        ++i;
    const size_t first = i;
    int64_t value = 0;
    while (i < text.size() && i - first < 7 && text[i] >= '0' && text[i] <= '9')
        value = value * 10 + (text[i++] - '0');
    // For "X(-12)" the digits start at 3 and the bracket is found at 5, giving -12 and close = 5.
    // An eighth digit, a decimal point or a missing bracket ends up here, and the caller falls
    // back to SplitToken.
    if (i == first || i >= text.size() || text[i] != ')')
        return std::nullopt;
    return PlainPoint { double(negative ? -value : value), i };
}

} // namespace

void lmnDraw::setSerialization(std::string_view text)
{
    // Only the properties and the matrix are reset up front; the points and IsClosed change when
    // their items are met.
    lmnStuff::SetDefaultProperties(m_props);
    M2Ops::SetIdentity(Matrix);
    // X, Y and P count separately, so the nth of each belongs to point n. Starting at 0, an
    // invalid index, makes a point that comes before NumPoints raise an error.
    int xi = 0, yi = 0, pi = 0;
    std::string_view keyword, value;
    while (!text.empty()) {
        // Points make up most of a drawing, and nearly all are written "X(12)": such a point
        // is read as it stands, as splitting it off and converting its text would read it.
        if (const std::optional<PlainPoint> plain = plainPoint(text)) {
            if (text[0] == 'X')
                setX(xi++, plain->value);
            else if (text[0] == 'Y')
                setY(yi++, plain->value);
            else
                setTypePoint(pi++, plain->value);
            // plainPoint matches only at the very first character, so spaces before the next item
            // have to go or it would take the slower way.
            text = vb::trimSpaces(text.substr(plain->close + 1));
            continue;
        }
        lmnStuff::SplitToken(text, keyword, value);
        // Points make up most of a drawing, so they are tested first.
        if (keyword == "X") {
            setX(xi, vb::toReal(value));
            ++xi;
        } else if (keyword == "Y") {
            setY(yi, vb::toReal(value));
            ++yi;
        } else if (keyword == "P") {
            setTypePoint(pi, vb::roundHalfEven(vb::toReal(value)));
            ++pi;
        } else if (keyword == "IsClosed") {
            IsClosed = vb::fromBool(vb::toBoolean(value));
        } else if (keyword == "NumPoints") {
            // Sizes both vectors before any point is stored; a point beyond this count then fails
            // the setters' index check.
            setNumPoints(vb::toInt16(value));
            xi = yi = pi = 1;
        } else if (keyword == "Transformation") {
            lmnStuff::ParseTransformation(value, Matrix);
        } else {
            lmnStuff::ReadProperty(m_props, keyword, value);
        }
    }
}
