/*
 * Keeps the drawing state and turns logical figures, text, gradients and image copies into
 * device-pixel calls on the surface's draw functions. Figures take one of two routes: inside an
 * open path bracket their points are added to m_path, otherwise they are drawn at once, curves by
 * way of a scratch path. A bracket runs from beginPath() through endPath() to a function that
 * paints, converts or takes the path and then drops it. Recorded points are device pixels, so a
 * later change of transform does not move them. Text reuses shapes and outlines from earlier
 * passes where font, text and placement allow.
 */
#include "render/DeviceContext.h"

#include "render/TextCache.h"
#include "render/TextRendering.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace render {

namespace {

    int roundEven(double v)
    {
        // Under the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives
        // 4.
        return static_cast<int>(std::nearbyint(v));
    }
    QPoint roundPoint(QPointF p)
    {
        return { roundEven(p.x()), roundEven(p.y()) };
    }

    // The control points of GDI's ellipse: four quarter arcs, starting at the right-hand end of the
    // horizontal axis and running counter-clockwise on screen, as GDI records them.
    std::array<QPointF, 13> ellipseControlPoints(double l, double t, double r, double b)
    {
        constexpr double k = 0.5522847498307936; // 4/3 (sqrt 2 - 1): the best cubic quarter circle
        const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
        const double kx = k * rx, ky = k * ry;
        // One start point and three points for each of the four arcs make 13. The last point
        // repeats the first, so the figure meets itself before it is closed. With a radius of 10
        // the inner control points lie about 5.52 from the ends of their arc.
        return { QPointF(r, cy), QPointF(r, cy - ky), QPointF(cx + kx, t), QPointF(cx, t),
            QPointF(cx - kx, t), QPointF(l, cy - ky), QPointF(l, cy), QPointF(l, cy + ky),
            QPointF(cx - kx, b), QPointF(cx, b), QPointF(cx + kx, b), QPointF(r, cy + ky),
            QPointF(r, cy) };
    }

    // Accepts a list in which curve points come in complete groups of three and the other entries
    // are lines or moves. polyDraw() relies on this when it reads points i + 1 and i + 2 without a
    // check of its own. The close flag is masked off for lines and curves but not for moves, so a
    // move that carries it is refused.
    bool validTypes(std::span<const uint8_t> types)
    {
        for (size_t i = 0; i < types.size();) {
            const uint8_t kind = types[i] & ~PointType::CloseFigure;
            if (kind == PointType::BezierTo) {
                if (i + 3 > types.size())
                    return false;
                for (size_t j = i; j < i + 3; ++j)
                    if ((types[j] & ~PointType::CloseFigure) != PointType::BezierTo)
                        return false;
                i += 3;
            } else if (kind == PointType::LineTo || types[i] == PointType::MoveTo) {
                ++i;
            } else {
                return false;
            }
        }
        return true;
    }

} // namespace

DeviceContext::DeviceContext()
{
    // Going through setFont() gives m_font a pixel size and the unsmoothed strategy from the
    // start.
    setFont(QFont());
}

DeviceContext::~DeviceContext() = default;

// --- State -------------------------------------------------------------------------------

void DeviceContext::setPen(const Pen &pen)
{
    // Setting an equal pen ends here, so the surface is not told of a change that is none. The
    // field is assigned before stateChanged(), which lets the handler read the new value; the
    // setters below keep the same order.
    if (pen == m_pen)
        return;
    m_pen = pen;
    stateChanged(StateChange::Pen);
}

void DeviceContext::setBrush(const Brush &brush)
{
    if (brush == m_brush)
        return;
    m_brush = brush;
    stateChanged(StateChange::Brush);
}

void DeviceContext::setFillMode(FillMode mode)
{
    // An unknown mode becomes Alternate before the comparison, so setting it while Alternate is in
    // force counts as no change.
    if (mode != FillMode::Winding)
        mode = FillMode::Alternate;
    if (mode == m_fillMode)
        return;
    m_fillMode = mode;
    stateChanged(StateChange::FillMode);
}

void DeviceContext::setRop2(Rop2 mode)
{
    // Not and MaskPenNot are kept and other modes fall back to CopyPen. This comes before the
    // comparison for the same reason as in setFillMode().
    if (mode != Rop2::Not && mode != Rop2::MaskPenNot)
        mode = Rop2::CopyPen;
    if (mode == m_rop2)
        return;
    m_rop2 = mode;
    stateChanged(StateChange::Rop2);
}

void DeviceContext::setBackgroundMode(BackgroundMode mode)
{
    if (mode == m_bkMode)
        return;
    m_bkMode = mode;
    stateChanged(StateChange::Background);
}

void DeviceContext::setBackgroundColor(OleColor color)
{
    if (color == m_bkColor)
        return;
    m_bkColor = color;
    stateChanged(StateChange::Background);
}

void DeviceContext::setFont(const QFont &font, int escapement)
{
    // Stored before the early returns, since the same font may come back at a new angle.
    m_escapement = escapement;
    // Every text sets its font on each of its passes and puts the one before back; making a
    // font's key formats every attribute of it.
    if (m_fontGiven && font == m_fontAsGiven)
        return;
    // Two fonts are remembered. When text alternates between A and B, the swap brings back the
    // adjusted font together with its key, so neither is made again. All three parts have to move
    // together, or a key would name the wrong font.
    if (m_otherFont && font == m_otherFont->given) {
        FontChoice &other = *m_otherFont;
        std::swap(m_fontAsGiven, other.given);
        std::swap(m_font, other.font);
        std::swap(m_fontKey, other.key);
        m_fontGiven = true;
        return;
    }
    // The font being replaced moves to the second slot and pushes out the one that was there.
    if (m_fontGiven)
        m_otherFont = FontChoice { m_fontAsGiven, m_font, m_fontKey };
    m_fontAsGiven = font;
    m_fontGiven = true;
    m_font = font;
    // A size in points becomes pixels at 96 to the inch: 12 points give 16 pixels. The lower bound
    // of 1 covers tiny or unset sizes.
    if (m_font.pixelSize() <= 0)
        m_font.setPixelSize(std::max(1, roundEven(font.pointSizeF() * 96.0 / 72.0)));
    // Text is drawn without smoothing like every other figure.
    m_font.setStyleStrategy(QFont::NoAntialias);
    // An empty key means stale; fontKey() makes the new one when it is next asked for.
    m_fontKey.clear();
}

void DeviceContext::setFont(const FontSpec &description, int escapement)
{
    // The font is made from its description only when the description differs from the last one.
    if (!m_describedFont || m_describedFont->first != description)
        m_describedFont.emplace(description, fontFor(description));
    setFont(m_describedFont->second, escapement);
}

// Remembers the latest shaping, so measuring a text and then drawing it shapes it once. Text, font
// key and inPieces must all match. The returned reference points into that one record and holds
// only until a call with other text or another font replaces it.
const ShapedText &DeviceContext::shaped(const QString &text, bool inPieces) const
{
    const QString &key = fontKey();
    if (!m_lastShaped || m_lastShaped->text != text || m_lastShaped->fontKey != key
        || m_lastShaped->inPieces != inPieces)
        m_lastShaped = LastShaped { key, text, inPieces, shapedText(m_font, key, text, inPieces) };
    return m_lastShaped->shape;
}

const QString &DeviceContext::fontKey() const
{
    if (m_fontKey.isEmpty())
        m_fontKey = keyOfFont(m_font);
    return m_fontKey;
}

// Goes through the setters where the surface must be told of a change. The font fields are copied
// directly, so both remembered fonts arrive with their keys and nothing is adjusted twice. An open
// path bracket and its points stay with the other context.
void DeviceContext::copyStateFrom(const DeviceContext &other)
{
    setPen(other.m_pen);
    setBrush(other.m_brush);
    setFillMode(other.m_fillMode);
    setRop2(other.m_rop2);
    setAntialiased(other.m_antialiased);
    setBackgroundMode(other.m_bkMode);
    setBackgroundColor(other.m_bkColor);
    m_textColor = other.m_textColor;
    m_font = other.m_font;
    m_fontKey = other.m_fontKey;
    m_fontAsGiven = other.m_fontAsGiven;
    m_fontGiven = other.m_fontGiven;
    m_otherFont = other.m_otherFont;
    m_escapement = other.m_escapement;
    setWorldTransform(other.m_world);
    m_viewportOrigin = other.m_viewportOrigin;
    m_current = other.m_current;
}

void DeviceContext::setWorldTransform(const QTransform &transform)
{
    m_world = transform;
    // Kept beside the matrix because toDevice() asks for it with each point it maps.
    m_identity = transform.isIdentity();
}

void DeviceContext::setViewportOrigin(QPoint origin)
{
    m_viewportOrigin = origin;
}

// Rounds after the world transform and adds the viewport origin last, so the origin is in device
// pixels and is not scaled. With a scale of 1.5 and an origin of 10, logical 3 becomes 4.5, rounds
// to 4 and ends at 14.
QPoint DeviceContext::toDevice(QPoint logical) const
{
    if (m_identity)
        return logical + m_viewportOrigin;
    return roundPoint(m_world.map(QPointF(logical))) + m_viewportOrigin;
}

// Returns the caller's own points when there is nothing to map, otherwise a view of m_mapped. The
// next mapping overwrites that buffer, so the result must be used up before then and must not
// outlive the points passed in.
std::span<const QPoint> DeviceContext::mapPoints(std::span<const QPoint> points)
{
    if (identityMapping())
        return points;
    m_mapped.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        m_mapped[i] = toDevice(points[i]);
    return m_mapped;
}

// --- Path recording ----------------------------------------------------------------------

void DeviceContext::recordMoveTo(QPoint device)
{
    // A move to the very point where the open figure ends continues that figure. GDI would
    // start a new one, which splits a chain of curves issued segment by segment (each with a
    // move to its start) into slivers when filled; continuing gives the shape that was meant.
    if (m_figureStart >= 0 && m_path.types.back() != PointType::MoveTo
        && m_path.points.back() == device)
        return;
    if (m_figureStart >= 0 && m_path.types.back() == PointType::MoveTo) {
        m_path.points.back() = device; // a figure with nothing drawn yet just moves
        return;
    }
    // A value of 0 or more means that a figure is open, and -1 that none is. Functions that need a
    // separate figure set -1 before they call here, which bypasses both joining rules above.
    m_figureStart = m_path.size();
    m_path.points.push_back(device);
    m_path.types.push_back(PointType::MoveTo);
}

// Lets a line or curve come without a move before it, as after beginPath() or a close. The new
// figure starts at the current point, which is logical and so is mapped here.
void DeviceContext::ensureFigure()
{
    if (m_figureStart >= 0)
        return;
    m_figureStart = m_path.size();
    m_path.points.push_back(toDevice(m_current));
    m_path.types.push_back(PointType::MoveTo);
}

void DeviceContext::recordLineTo(QPoint device)
{
    ensureFigure();
    m_path.points.push_back(device);
    m_path.types.push_back(PointType::LineTo);
}

// The three points and their three types go in as one group, after ensureFigure() has supplied the
// start that the curve needs.
void DeviceContext::recordBezierTo(QPoint c1, QPoint c2, QPoint end)
{
    ensureFigure();
    // One at a time: the ranged inserts cost several times as much, and glyph outlines
    // record hundreds of curves.
    m_path.points.push_back(c1);
    m_path.points.push_back(c2);
    m_path.points.push_back(end);
    for (int i = 0; i < 3; ++i)
        m_path.types.push_back(PointType::BezierTo);
}

void DeviceContext::recordClose()
{
    if (m_figureStart < 0)
        return;
    if (m_path.types.back() == PointType::MoveTo) {
        // Closing a figure with nothing in it leaves nothing.
        m_path.points.pop_back();
        m_path.types.pop_back();
    } else {
        // The flag goes on the last point's type, beside its kind; the closing line adds no point
        // of its own.
        m_path.types.back() |= PointType::CloseFigure;
    }
    m_figureStart = -1;
}

// Adds a Qt path to m_path, rounding each point after `transform`. A figure whose last point
// rounds to its first is closed and the others stay open. It writes to whatever m_path is at the
// time, so textOutline() puts a scratch path there first.
void DeviceContext::recordPainterPath(const QPainterPath &path, const QTransform &transform)
{
    QPoint figureStart;
    auto finishFigure = [&]() {
        if (m_figureStart < 0 || m_path.types.back() == PointType::MoveTo)
            return;
        // Compared after rounding, so ends that differ by a fraction of a pixel can still close. A
        // figure that is one line back to its start loses that line, and recordClose() then
        // removes the lone move.
        if (m_path.points.back() == figureStart) {
            if (m_path.types.back() == PointType::LineTo) {
                m_path.points.pop_back(); // the closing line is implied by the close flag
                m_path.types.pop_back();
            }
            recordClose();
        }
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPoint p = roundPoint(transform.map(QPointF(e.x, e.y)));
        if (e.isMoveTo()) {
            finishFigure();
            // Without this, a move to the point where the last figure ended would join the two
            // figures.
            m_figureStart = -1;
            recordMoveTo(p);
            figureStart = p;
        } else if (e.isLineTo()) {
            recordLineTo(p);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            // Qt stores a curve as three elements in a row, the first control point, the second
            // and the end, so two more are read here and then passed over.
            const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            recordBezierTo(p, roundPoint(transform.map(QPointF(c2.x, c2.y))),
                roundPoint(transform.map(QPointF(end.x, end.y))));
            i += 2;
        }
    }
    // The last figure has no move after it to finish it.
    finishFigure();
}

// Sets the real path aside in m_scratch and leaves m_path empty, so the record functions can build
// a figure there. Pair it with endScratch(), passing back the returned figure start. Pairs must
// not be nested: a second call would clear the path that was set aside.
int DeviceContext::beginScratch()
{
    m_scratch.clear();
    std::swap(m_path, m_scratch);
    const int saved = m_figureStart;
    m_figureStart = -1;
    return saved;
}

// Puts the real path and its open figure back. The new figure is then in m_scratch, where it lasts
// until the next beginScratch().
void DeviceContext::endScratch(int savedFigureStart)
{
    std::swap(m_path, m_scratch);
    m_figureStart = savedFigureStart;
}

// --- Figures -----------------------------------------------------------------------------

void DeviceContext::moveTo(int x, int y)
{
    // Kept in logical units, so a line drawn after a change of transform starts from this point
    // under the new transform.
    m_current = QPoint(x, y);
    if (isRecordingPath())
        recordMoveTo(toDevice(m_current));
}

void DeviceContext::lineTo(int x, int y)
{
    const QPoint to(x, y);
    if (isRecordingPath())
        recordLineTo(toDevice(to));
    else if (!m_pen.isNull())
        drawLine(toDevice(m_current), toDevice(to));
    // Moved last, because both branches still need the old point: one draws from it, and the other
    // may open a figure there.
    m_current = to;
}

void DeviceContext::drawLine(QPoint from, QPoint to)
{
    const QPoint pts[2] = { from, to };
    drawPolyline(pts);
}

void DeviceContext::polyline(std::span<const QPoint> points)
{
    if (points.size() < 2)
        return;
    const auto device = mapPoints(points);
    if (isRecordingPath()) {
        // Makes the polyline a figure of its own even if it begins where the open one ends. The
        // current point is neither read nor moved.
        m_figureStart = -1;
        recordMoveTo(device[0]);
        for (size_t i = 1; i < device.size(); ++i)
            recordLineTo(device[i]);
    } else if (!m_pen.isNull()) {
        drawPolyline(device);
    }
}

void DeviceContext::polygon(std::span<const QPoint> points)
{
    if (points.size() < 2)
        return;
    const int count = static_cast<int>(points.size());
    polyPolygon(points, std::span<const int>(&count, 1));
}

// Draws several polygons whose points lie one after another, with `counts` giving the length of
// each: counts of 4 and 3 need exactly 7 points. A count below 2, an empty list or a wrong total
// returns false before anything is recorded or drawn.
bool DeviceContext::polyPolygon(std::span<const QPoint> points, std::span<const int> counts)
{
    // Summed in a wider type, so large counts cannot overflow into a total that seems to match.
    long long total = 0;
    for (int c : counts) {
        if (c < 2)
            return false;
        total += c;
    }
    if (total != static_cast<long long>(points.size()) || counts.empty())
        return false;
    const auto device = mapPoints(points);
    if (isRecordingPath()) {
        size_t at = 0;
        for (int c : counts) {
            m_figureStart = -1;
            recordMoveTo(device[at]);
            for (int i = 1; i < c; ++i)
                recordLineTo(device[at + static_cast<size_t>(i)]);
            recordClose();
            at += static_cast<size_t>(c);
        }
        return true;
    }
    // Passed on in one call rather than polygon by polygon, so the surface sees all the outlines
    // together with their counts.
    drawPolygons(device, counts, PaintOp::StrokeAndFill);
    return true;
}

bool DeviceContext::polyBezier(std::span<const QPoint> points)
{
    // A start point and three more for each curve are needed, so 4, 7 or 10 points are valid. A
    // single point is valid too, but draws nothing.
    if (points.empty() || (points.size() - 1) % 3 != 0)
        return false;
    if (points.size() == 1)
        return true;
    auto record = [&]() {
        m_figureStart = -1;
        recordMoveTo(toDevice(points[0]));
        for (size_t i = 1; i + 2 < points.size(); i += 3)
            recordBezierTo(toDevice(points[i]), toDevice(points[i + 1]), toDevice(points[i + 2]));
    };
    if (isRecordingPath()) {
        record();
        return true;
    }
    if (m_pen.isNull())
        return true;
    // Recorded on the side, so the curve reaches the surface as a path while m_path and its figure
    // start are preserved.
    const int saved = beginScratch();
    record();
    endScratch(saved);
    drawPath(m_scratch, PaintOp::Stroke);
    return true;
}

bool DeviceContext::polyBezierTo(std::span<const QPoint> points)
{
    if (points.size() % 3 != 0)
        return false;
    // With no move in the list, the first curve starts at the current point, and polyDraw() leaves
    // that point at the end of the last curve.
    m_bezierTypes.assign(points.size(), PointType::BezierTo);
    return polyDraw(points, m_bezierTypes);
}

bool DeviceContext::polyDraw(std::span<const QPoint> points, std::span<const uint8_t> types)
{
    if (points.size() != types.size() || !validTypes(types))
        return false;
    if (points.empty())
        return true;
    auto record = [&]() {
        for (size_t i = 0; i < points.size(); ++i) {
            const uint8_t kind = types[i] & ~PointType::CloseFigure;
            if (kind == PointType::MoveTo) {
                m_current = points[i];
                recordMoveTo(toDevice(points[i]));
                continue;
            }
            if (kind == PointType::LineTo) {
                recordLineTo(toDevice(points[i]));
                // Set after recording, since recordLineTo() may have to open a figure at the old
                // current point.
                m_current = points[i];
            } else {
                recordBezierTo(
                    toDevice(points[i]), toDevice(points[i + 1]), toDevice(points[i + 2]));
                i += 2;
                m_current = points[i];
            }
            // After a curve, i stands on its end point, so a close flag on either control point
            // has no effect.
            if (types[i] & PointType::CloseFigure)
                recordClose();
        }
    };
    if (isRecordingPath()) {
        record();
        return true;
    }
    // Recording runs even with a null pen, because it also moves the current point; just the
    // drawing below depends on the pen.
    const int saved = beginScratch();
    record();
    endScratch(saved);
    if (!m_pen.isNull() && !m_scratch.isEmpty())
        drawPath(m_scratch, PaintOp::Stroke);
    return true;
}

void DeviceContext::closeFigure()
{
    if (isRecordingPath())
        recordClose();
}

void DeviceContext::rectangle(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right == left || bottom == top)
        return; // an empty box
    // The right and bottom edges are exclusive: left 2 and right 6 give corner columns 2 and 5. A
    // box one pixel wide has corners that coincide.
    const QPoint corners[4]
        = { { left, top }, { right - 1, top }, { right - 1, bottom - 1 }, { left, bottom - 1 } };
    polygon(corners);
}

void DeviceContext::ellipse(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right == left || bottom == top)
        return;
    // The edges are exclusive as in rectangle(), so the curve runs through the last pixel inside,
    // one short of right and bottom.
    const auto cp = ellipseControlPoints(left, top, right - 1, bottom - 1);
    auto record = [&]() {
        m_figureStart = -1;
        // The exact control points are mapped and then rounded once. Rounding them in logical
        // units first would let a scale enlarge the error.
        auto dev = [&](QPointF p) {
            return m_identity ? roundPoint(p) + m_viewportOrigin
                              : roundPoint(m_world.map(p)) + m_viewportOrigin;
        };
        recordMoveTo(dev(cp[0]));
        for (size_t i = 1; i + 2 < cp.size(); i += 3)
            recordBezierTo(dev(cp[i]), dev(cp[i + 1]), dev(cp[i + 2]));
        recordClose();
    };
    if (isRecordingPath()) {
        record();
        return;
    }
    const int saved = beginScratch();
    record();
    endScratch(saved);
    drawPath(m_scratch, PaintOp::StrokeAndFill);
}

// --- Path bracket ------------------------------------------------------------------------

void DeviceContext::beginPath()
{
    // Starting a bracket drops the path of an earlier one, whether or not it was painted.
    m_path.clear();
    m_figureStart = -1;
    m_bracket = Bracket::Open;
}

void DeviceContext::endPath()
{
    // Only an open bracket can close, so a stray call does not turn an unused path into a finished
    // one.
    if (m_bracket == Bracket::Open)
        m_bracket = Bracket::Closed;
    m_figureStart = -1;
}

void DeviceContext::abortPath()
{
    m_path.clear();
    m_figureStart = -1;
    m_bracket = Bracket::None;
}

// The path is used up by painting, so a second stroke or fill needs a new bracket. For both at
// once there is strokeAndFillPath().
void DeviceContext::paintPath(PaintOp op)
{
    drawPath(m_path, op);
    abortPath();
}

bool DeviceContext::strokePath()
{
    if (!hasPath())
        return false;
    paintPath(PaintOp::Stroke);
    return true;
}

bool DeviceContext::fillPath()
{
    if (!hasPath())
        return false;
    paintPath(PaintOp::Fill);
    return true;
}

bool DeviceContext::strokeAndFillPath()
{
    if (!hasPath())
        return false;
    paintPath(PaintOp::StrokeAndFill);
    return true;
}

Region DeviceContext::pathToRegion()
{
    if (!hasPath())
        return {};
    // The fill mode in force now decides which parts are inside, not the one set while the path
    // was recorded.
    Region region = Region::fromPath(m_path, m_fillMode);
    abortPath();
    return region;
}

PathData DeviceContext::takePath()
{
    if (!hasPath())
        return {};
    // The points are moved out without copying. abortPath() then clears m_path, whose contents
    // after a move are not to be relied on, and ends the bracket.
    PathData taken = std::move(m_path);
    abortPath();
    return taken;
}

// Returns a copy in logical units and leaves the bracket as it is. It undoes toDevice() in reverse
// order, taking off the origin and then applying the inverse: with a scale of 2 and an origin of
// 10, device 24 becomes 14 and then 7. If the transform has no inverse, only the origin is taken
// off.
PathData DeviceContext::path() const
{
    if (!hasPath())
        return {};
    PathData out = m_path;
    if (identityMapping())
        return out;
    bool invertible = true;
    const QTransform inverse = m_world.inverted(&invertible);
    for (QPoint &p : out.points) {
        const QPointF d = QPointF(p - m_viewportOrigin);
        p = invertible ? roundPoint(inverse.map(d)) : d.toPoint();
    }
    return out;
}

// --- Text --------------------------------------------------------------------------------

TextRun DeviceContext::makeRun(QPointF reference, const QString &text) const
{
    TextRun run;
    QTransform place = QTransform::fromTranslate(reference.x(), reference.y());
    // The escapement counts tenths of a degree counter-clockwise, while positive Qt angles turn
    // clockwise with y pointing down, so 900 becomes -90. Qt applies the left factor of a product
    // first: the text turns about its own start and is then moved to the reference point.
    if (m_escapement != 0)
        place = QTransform().rotate(-m_escapement / 10.0) * place;
    run.toDevice
        = place * m_world * QTransform::fromTranslate(m_viewportOrigin.x(), m_viewportOrigin.y());
    run.text = text;
    run.font = m_font;
    run.color = toQRgb(m_textColor);
    run.opaque = m_bkMode == BackgroundMode::Opaque;
    run.background = toQRgb(m_bkColor);
    return run;
}

void DeviceContext::textOut(int x, int y, const QString &text)
{
    textOut(QPointF(x, y), text, QPolygonF());
}

// Writes the bytes that identify a recorded outline into m_outlineKey: kind, piecewise shaping,
// matrix, font and text. Color is left out, so the same outline serves text in different colours.
void DeviceContext::makeOutlineKey(const TextRun &run)
{
    const QString &text = run.text;
    const QTransform &toDevice = run.toDevice;
    std::string &key = m_outlineKey;
    key.clear();
    auto append = [&key](const void *data, size_t bytes) {
        key.append(static_cast<const char *>(data), bytes);
    };
    // The font key's length is part of the key because font and text follow each other without a
    // separator; otherwise "ab" with "c" would equal "a" with "bc".
    const int head[]
        = { int(ShapeCache::Kind::TextOutline), int(fontKey().size()), int(run.inPieces) };
    append(head, sizeof head);
    // Compared byte for byte: a run a hair away records points of its own.
    const double matrix[] = { toDevice.m11(), toDevice.m12(), toDevice.m13(), toDevice.m21(),
        toDevice.m22(), toDevice.m23(), toDevice.m31(), toDevice.m32(), toDevice.m33() };
    append(matrix, sizeof matrix);
    append(fontKey().constData(), size_t(fontKey().size()) * sizeof(QChar));
    append(text.constData(), size_t(text.size()) * sizeof(QChar));
}

// Asks m_shapeMemo, when there is one, before the cache, and hands a cache hit on to it for the
// next time. The cache pointer is used unchecked, so callers must make sure that shapeCache() is
// not null, as textOutline() does.
std::shared_ptr<const ShapeCache::Shape> DeviceContext::findShape(std::string_view key)
{
    ShapeCache &cache = *shapeCache();
    if (m_shapeMemo)
        if (auto kept = m_shapeMemo->find(cache, key))
            return kept;
    auto kept = cache.find(key);
    if (kept && m_shapeMemo)
        m_shapeMemo->keep(cache, key, kept);
    return kept;
}

// Stores a new shape and returns the shared pointer the cache gives back, which the memo receives
// as well. It needs a cache just as findShape() does.
std::shared_ptr<const ShapeCache::Shape> DeviceContext::putShape(
    std::string_view key, ShapeCache::Shape shape)
{
    ShapeCache &cache = *shapeCache();
    auto kept = cache.put(key, std::move(shape));
    if (m_shapeMemo)
        m_shapeMemo->keep(cache, key, kept);
    return kept;
}

// Tries the cheapest source first: the outline of the previous call, then the cache, and last
// shaping and recording the text. The result is the single m_textOutline record, so a call for
// another run overwrites what an earlier reference shows.
const DeviceContext::TextOutline &DeviceContext::textOutline(const TextRun &run)
{
    const QString &text = run.text;
    const QTransform &toDevice = run.toDevice;
    TextOutline &last = m_textOutline;
    const QTransform &t = last.toDevice;
    // Compared exactly: a run a hair away records points of its own.
    const bool same = last.text == text && last.inPieces == run.inPieces
        && last.fontKey == fontKey() && t.m11() == toDevice.m11() && t.m12() == toDevice.m12()
        && t.m13() == toDevice.m13() && t.m21() == toDevice.m21() && t.m22() == toDevice.m22()
        && t.m23() == toDevice.m23() && t.m31() == toDevice.m31() && t.m32() == toDevice.m32()
        && t.m33() == toDevice.m33() && !last.fontKey.isEmpty();
    // The test above also refuses an empty font key, which is the state of a record not yet
    // filled.
    if (same)
        return last;
    last.fontKey = fontKey();
    last.text = text;
    last.inPieces = run.inPieces;
    last.toDevice = toDevice;
    last.kept.reset();
    ShapeCache *const cache = shapeCache();
    if (cache) {
        makeOutlineKey(run);
        if ((last.kept = findShape(m_outlineKey))) {
            last.rule = last.kept->outlineRule;
            return last;
        }
    }
    const QPainterPath outline = shaped(text, run.inPieces).outline;
    // A path bracket may be open at this point, as textOut() calls this while recording, so the
    // outline must not go straight into m_path.
    const int saved = beginScratch();
    recordPainterPath(outline, toDevice);
    endScratch(saved);
    last.rule = outline.fillRule() == Qt::WindingFill ? FillMode::Winding : FillMode::Alternate;
    // The swap hands over the points without copying them and leaves the old buffer for scratch
    // use.
    std::swap(last.recorded, m_scratch);
    if (cache) {
        ShapeCache::Shape shape;
        // With a cache the points belong to the shared shape, and last.kept holds it from here on.
        shape.outline = std::move(last.recorded);
        shape.outlineRule = last.rule;
        last.kept = putShape(m_outlineKey, std::move(shape));
    }
    return last;
}

// Cuts a long line to the part that can show, then takes one of three routes. In an open bracket
// the outline joins the path. Transparent text without a clip is filled as an outline if the
// surface does that. Whatever remains goes to drawTextRun().
void DeviceContext::textOut(QPointF reference, const QString &text, const QPolygonF &clip)
{
    if (text.isEmpty())
        return;
    TextRun run = makeRun(reference, text);
    if (isLongLine(text)) {
        // A surface with a size shows its clip box, within the run's own clip.
        const bool bounded = !size().isEmpty();
        // A surface without a size gets an empty rectangle here, but `bounded` is false then, so
        // showingPart() keeps the whole line.
        QRectF within = bounded ? QRectF(clipBox()) : QRectF();
        if (bounded && !clip.isEmpty())
            within &= clip.boundingRect();
        if (!showingPart(run, bounded, within))
            return;
    }
    if (isRecordingPath()) {
        // Recorded on its own and appended: it starts a figure of its own whatever is open.
        const PathData &outline = textOutline(run).path();
        // Tells whether the text added points, so a trailing move is removed only if it came from
        // this text and not from an earlier figure.
        const size_t before = m_path.points.size();
        m_path.points.insert(m_path.points.end(), outline.points.begin(), outline.points.end());
        m_path.types.insert(m_path.types.end(), outline.types.begin(), outline.types.end());
        m_figureStart = -1;
        // Blanks leave a move to where their glyph would start; with nothing drawn after it, it
        // is no figure.
        if (m_path.points.size() > before && m_path.types.back() == PointType::MoveTo) {
            m_path.points.pop_back();
            m_path.types.pop_back();
        }
        return;
    }
    // An opaque run needs its background painted and a clipped one needs its clip;
    // fillTextOutline() is given neither.
    if (!run.opaque && clip.isEmpty() && fillsTextOutlines()) {
        const TextOutline &outline = textOutline(run);
        fillTextOutline(outline.path(), outline.rule, run.color);
        return;
    }
    run.clip = clip;
    drawTextRun(run);
}

// Gives a device box that covers the text, with a pixel added on each side for rounding. A long
// line is boxed from its advance and the font's extents without building its outline.
QRect DeviceContext::textOutBox(int x, int y, const QString &text) const
{
    if (text.isEmpty())
        return {};
    if (isLongLine(text)) {
        const int advance = lineSteps(m_font, fontKey(), text)->advance();
        return makeRun(QPointF(x, y), text)
            .toDevice.mapRect(longLineReach(advance))
            .toAlignedRect()
            .adjusted(-1, -1, 1, 1);
    }
    // A curve stays within the hull of its control points, so this box may be larger than the ink
    // but does not cut it.
    const QRectF controls = shaped(text).outline.controlPointRect();
    if (controls.isNull())
        return {};
    return makeRun(QPointF(x, y), text)
        .toDevice.mapRect(controls)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

TextMetrics DeviceContext::textMetrics() const
{
    const FontExtents extents = fontExtents(m_font, fontKey());
    TextMetrics m;
    m.ascent = extents.ascent;
    m.descent = extents.descent;
    m.height = m.ascent + m.descent;
    // The part of the line height beyond the font size: ascent 15 and descent 4 at 16 pixels leave
    // 3. A font lower than its size gives 0 rather than a negative value.
    m.internalLeading = std::max(0, m.height - m_font.pixelSize());
    m.averageCharWidth = extents.averageCharWidth;
    return m;
}

int DeviceContext::textWidth(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    // The same test as in textOut(), so a long line is measured by the steps it is drawn with.
    if (isLongLine(text))
        return lineSteps(m_font, fontKey(), text)->advance();
    return shaped(text).advance;
}

// The area a long line can touch in text space, with an em of slack on all sides for overhanging
// glyphs. With an em of 16 and an advance of 1000 it runs from -16 to 1016.
QRectF DeviceContext::longLineReach(int advance) const
{
    const FontExtents extents = fontExtents(m_font, fontKey());
    const double em = std::max(1, m_font.pixelSize());
    return QRectF(-em, -em, advance + 2 * em, extents.ascent + extents.descent + 2 * em);
}

// Reduces a long run to the pieces that can show inside `within`, changing text and transform
// together so the rest stays in place. False means that there is nothing to draw. When not bounded
// it keeps all the pieces and just marks the run as shaped in pieces.
bool DeviceContext::showingPart(TextRun &run, bool bounded, const QRectF &within) const
{
    const std::shared_ptr<const LineSteps> steps = lineSteps(m_font, fontKey(), run.text);
    run.inPieces = true;
    int first = 0, last = steps->pieces();
    if (bounded) {
        if (within.isEmpty())
            return false;
        bool invertible = false;
        const QTransform toText = run.toDevice.inverted(&invertible);
        // A transform without an inverse flattens the text to a line or a point, so no area of it
        // can show.
        if (!invertible)
            return false;
        // The part of text space the surface shows; a piece's glyphs reach at most an em past
        // its own stretch of the line.
        const QRectF seen = toText.mapRect(within);
        if (!seen.intersects(longLineReach(steps->advance())))
            return false;
        const double em = std::max(1, m_font.pixelSize());
        const double from = seen.left() - em, to = seen.right() + em;
        // x holds the edges of the pieces. With edges 0, 100, 200, 300, `from` 120 and `to` 210,
        // first is 1 and last is 3, one past the final piece kept, so the text from 100 to 300
        // remains.
        const std::vector<int> &x = steps->x;
        // The first piece ending past `from` and the last starting before `to`.
        first = int(std::upper_bound(x.begin() + 1, x.end(), from) - x.begin()) - 1;
        last = int(std::lower_bound(x.begin(), x.end() - 1, to) - x.begin());
        if (first >= last)
            return false;
    }
    const int start = steps->starts[size_t(first)], end = steps->starts[size_t(last)];
    // The shift stands on the left, so it acts in text space before the run's own transform; a
    // turned line therefore moves along its own direction.
    run.toDevice = QTransform::fromTranslate(steps->x[size_t(first)], 0) * run.toDevice;
    run.text = run.text.mid(start, end - start);
    return true;
}

// Breaks text into at most maxLines lines, at newlines and, with DT_WORDBREAK, at blanks where the
// next word no longer fits. Widths come from the given font in its own pixels, so `width` is in
// logical units.
QStringList layoutTextLines(
    const QFont &font, const QString &text, int width, unsigned flags, qsizetype maxLines)
{
    const QFontMetrics fm(font);
    QString source = text;
    // Pairs are replaced first; taken singly, a carriage return and its newline would make two
    // breaks.
    source.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (flags & DT_SINGLELINE)
        source.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if ((flags & DT_EXPANDTABS) && source.contains(QLatin1Char('\t'))) {
        QString expanded;
        int column = 0;
        for (const QChar c : source) {
            if (c == QLatin1Char('\t')) {
                // Fills up to the next multiple of 8: a tab at column 5 becomes 3 blanks, and one
                // at column 8 becomes 8. Columns count characters, not widths.
                const int blanks = 8 - column % 8;
                expanded.append(QString(blanks, QLatin1Char(' ')));
                column += blanks;
            } else {
                expanded.append(c);
                column = c == QLatin1Char('\n') ? 0 : column + 1;
            }
        }
        source = expanded;
    }

    // Walked in place rather than split into lists, and stopped once `maxLines` are laid out,
    // so a long text costs no more than the lines that are asked for.
    QStringList lines;
    const QStringView all(source);
    // Running while `at` equals the size gives an empty text one empty line, and a text that ends
    // in a newline an empty last line.
    for (qsizetype at = 0; at <= all.size() && lines.size() < maxLines;) {
        qsizetype newline = all.indexOf(QLatin1Char('\n'), at);
        if (newline < 0)
            newline = all.size();
        const QStringView paragraph = all.sliced(at, newline - at);
        at = newline + 1;
        if (!(flags & DT_WORDBREAK)) {
            // A paragraph over the limit is cut there, and its remainder does not move to another
            // line.
            lines << paragraph.left(kMaxLineLength).toString();
            continue;
        }
        QString line;
        int lineWidth = 0;
        for (qsizetype w = 0; lines.size() < maxLines;) {
            // Two blanks in a row give an empty word, which keeps the second blank when it joins a
            // line already begun.
            qsizetype blank = paragraph.indexOf(QLatin1Char(' '), w);
            const bool lastWord = blank < 0;
            if (lastWord)
                blank = paragraph.size();
            QString word = paragraph.sliced(w, blank - w).left(kMaxLineLength).toString();
            w = blank + 1;
            if ((flags & DT_WORD_ELLIPSIS) && fm.horizontalAdvance(word) > width)
                word = fm.elidedText(word, Qt::ElideRight, width);
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // A long line is measured by adding the word, not again from its start, so a wide
            // frame lays out in time linear in its text.
            const int candidateWidth = line.size() > kLongLine
                ? lineWidth + fm.horizontalAdvance(QLatin1Char(' ') + word)
                : fm.horizontalAdvance(candidate);
            const bool tooLong = candidate.size() > kMaxLineLength;
            // An empty line takes the word however wide it is; otherwise a word wider than the
            // frame would first put out an empty line.
            if (!line.isEmpty() && (candidateWidth > width || tooLong)) {
                lines << line;
                line = word;
                lineWidth = fm.horizontalAdvance(word);
            } else {
                line = candidate;
                lineWidth = candidateWidth;
            }
            if (lastWord) {
                // Breaking the line above may already have used up the last one allowed.
                if (lines.size() < maxLines)
                    lines << line;
                break;
            }
        }
    }
    return lines;
}

int DeviceContext::drawText(const QRect &rect, const QString &text, unsigned flags)
{
    const QRect box = rect.normalized();
    const int width = box.width();
    const int lineHeight = textMetrics().height;
    const QTransform toDevice
        = m_world * QTransform::fromTranslate(m_viewportOrigin.x(), m_viewportOrigin.y());
    // On a surface with a size, lines whose glyphs cannot reach it are passed by unshaped, and
    // lines starting below what it shows of text space are not laid out at all.
    const QRectF surface = size().isEmpty() ? QRectF() : QRectF(clipBox());
    const double em = std::max(1, m_font.pixelSize());
    qsizetype maxLines = std::numeric_limits<qsizetype>::max();
    // A height of zero would divide by zero here. A box 50 high with lines of 20 allows 3, the
    // last of them partly visible.
    if (lineHeight > 0) {
        // Lines starting below the rectangle never show when it clips.
        if (!(flags & DT_NOCLIP))
            maxLines = box.height() / lineHeight + 1;
        bool invertible = false;
        const QTransform toText = toDevice.inverted(&invertible);
        if (!surface.isNull() && invertible) {
            // The surface's lower edge in text space, measured from the top of the box, with an em
            // of slack. The clamp below makes a negative count 0 and keeps huge values within the
            // integer's range before the conversion.
            const double below = toText.mapRect(surface).bottom() + em - box.top();
            maxLines = std::min(maxLines, qsizetype(std::clamp(below / lineHeight + 1, 0.0, 1e15)));
        }
    }
    const QStringList lines = layoutTextLines(m_font, text, width, flags, maxLines);

    // What shows is kept inside the rectangle, as the text's own device area.
    QPolygonF clip;
    // A polygon, not a rectangle, because a turned transform turns the box as well.
    if (!(flags & DT_NOCLIP))
        clip = toDevice.map(QPolygonF(QRectF(box)));

    const int savedEscapement = m_escapement;
    // Lines in a box are laid out level, and makeRun() would otherwise turn each about its own
    // start. The caller's value is put back after the loop.
    m_escapement = 0;
    int y = box.top();
    for (const QString &line : lines) {
        // QRect's bottom() is the last row inside, so one more is the first row below.
        if (!(flags & DT_NOCLIP) && y >= box.bottom() + 1)
            break; // wholly below the rectangle
        const int w = textWidth(line);
        int x = box.left();
        if (flags & DT_RIGHT)
            x = box.left() + width - w;
        else if (flags & DT_CENTER)
            x = box.left() + (width - w) / 2;
        // Tested with an em of slack before textOut(), so a line out of sight is not drawn; y
        // still moves on below to keep the later lines in place.
        const bool reaches = surface.isNull()
            || toDevice.mapRect(QRectF(x - em, y - em, w + 2 * em, lineHeight + 2 * em))
                   .intersects(surface);
        if (!line.isEmpty() && reaches)
            textOut(QPointF(x, y), line, clip);
        y += lineHeight;
    }
    m_escapement = savedEscapement;
    // Counts the lines laid out, including blank ones and those passed over, but not lines beyond
    // maxLines.
    return int(lines.size()) * lineHeight;
}

// --- Transfers ---------------------------------------------------------------------------

namespace {

    TriVertex moved(TriVertex v, QPoint p)
    {
        v.x = p.x();
        v.y = p.y();
        return v;
    }

} // namespace

// Shades rectangles whose colour runs across or down. The indices are all checked before anything
// is drawn, so false means an untouched surface. Triangle mode is refused, since triangles come
// through the other overload.
bool DeviceContext::gradientFill(
    std::span<const TriVertex> vertices, std::span<const GradientRect> rects, GradientMode mode)
{
    if (mode == GradientMode::Triangle)
        return false;
    for (const GradientRect &r : rects)
        if (r.upperLeft >= vertices.size() || r.lowerRight >= vertices.size())
            return false;
    GradientMesh mesh;
    mesh.mode = mode;
    // Scaling and moving keep the edges along the axes; turning and shearing show up in these two
    // terms.
    const bool axisAligned = m_world.m12() == 0 && m_world.m21() == 0;
    if (axisAligned) {
        for (const TriVertex &v : vertices)
            mesh.vertices.push_back(moved(v, toDevice(QPoint(v.x, v.y))));
        mesh.rects.assign(rects.begin(), rects.end());
    } else {
        // A turned rectangle is no longer one: shade it as two triangles with the colours of
        // the edges they came from.
        mesh.mode = GradientMode::Triangle;
        for (const GradientRect &r : rects) {
            const TriVertex &a = vertices[r.upperLeft], &b = vertices[r.lowerRight];
            const bool horizontal = mode == GradientMode::RectH;
            // In a horizontal gradient the colour follows x, so the top right corner takes b's
            // colour and the bottom left a's. In a vertical one it is the other way round.
            const TriVertex &trColour = horizontal ? b : a, &blColour = horizontal ? a : b;
            // Four corners are added for each rectangle, so the second starts at 4 and gets
            // triangles 4, 5, 6 and 4, 6, 7, which share the diagonal from a to b.
            const auto base = static_cast<uint32_t>(mesh.vertices.size());
            mesh.vertices.push_back(moved(a, toDevice(QPoint(a.x, a.y))));
            mesh.vertices.push_back(moved(trColour, toDevice(QPoint(b.x, a.y))));
            mesh.vertices.push_back(moved(b, toDevice(QPoint(b.x, b.y))));
            mesh.vertices.push_back(moved(blColour, toDevice(QPoint(a.x, b.y))));
            mesh.triangles.push_back({ base, base + 1, base + 2 });
            mesh.triangles.push_back({ base, base + 2, base + 3 });
        }
    }
    drawGradient(mesh);
    return true;
}

bool DeviceContext::gradientFill(
    std::span<const TriVertex> vertices, std::span<const GradientTriangle> triangles)
{
    for (const GradientTriangle &t : triangles)
        if (t.vertex1 >= vertices.size() || t.vertex2 >= vertices.size()
            || t.vertex3 >= vertices.size())
            return false;
    GradientMesh mesh;
    mesh.mode = GradientMode::Triangle;
    // Mapping the whole list in order keeps the indices valid, so the triangles can be copied
    // unchanged.
    for (const TriVertex &v : vertices)
        mesh.vertices.push_back(moved(v, toDevice(QPoint(v.x, v.y))));
    mesh.triangles.assign(triangles.begin(), triangles.end());
    drawGradient(mesh);
    return true;
}

bool DeviceContext::bitBlt(int x, int y, int w, int h, const DeviceContext &source, int sx, int sy)
{
    const QImage *src = source.pixels();
    if (!src || w <= 0 || h <= 0)
        return false;
    // The source corner goes through the source's own transform and origin, while w and h are
    // taken as pixels and are not scaled by either context.
    return drawImageRect(
        toDevice(QPoint(x, y)), *src, QRect(source.toDevice(QPoint(sx, sy)), QSize(w, h)), 255);
}

bool DeviceContext::drawImage(int x, int y, const QImage &image, uint8_t opacity)
{
    if (image.isNull())
        return false;
    if (opacity == 0)
        return true; // nothing of the image shows
    return drawImageRect(toDevice(QPoint(x, y)), image, image.rect(), opacity);
}

bool DeviceContext::alphaBlend(
    int x, int y, int w, int h, const DeviceContext &source, int sx, int sy, uint8_t opacity)
{
    const QImage *src = source.pixels();
    if (!src || w <= 0 || h <= 0)
        return false;
    // Comes after the checks on source and size, so a bad call still returns false at zero
    // opacity.
    if (opacity == 0)
        return true; // nothing of the source shows
    return drawImageRect(
        toDevice(QPoint(x, y)), *src, QRect(source.toDevice(QPoint(sx, sy)), QSize(w, h)), opacity);
}

} // namespace render
