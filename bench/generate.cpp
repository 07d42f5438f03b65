/*
 * Builds repeatable test drawings as text and finds the centre of a solid-filled shape in a drawn
 * scene. The generator cycles through eight kinds of object, gives each a ring of points and
 * random attributes, collects them in a scene and has DrawingFile turn it into text. All random
 * values come from one stream, so adding, removing or reordering a draw changes everything after
 * it. The finder reads display boxes, so the scene must have been drawn first.
 */
#include "generate.h"

#include "document/DrawingFile.h"
#include "document/lmnDraw.h"
#include "tools/LmText.h"
#include "tools/ShapeFactory.h"
#include "tools/lmnCurve.h"
#include "tools/lmnEllipse.h"
#include "tools/lmnLine.h"
#include "tools/lmnPolygon.h"
#include "tools/lmnScribble.h"

#include <cmath>
#include <random>

namespace bench {

namespace {

    // Kinds 2, 3 and 6 share lmnPolygon and are told apart by the pending TypeDraw. The case
    // numbers must stay in step with kKindTypeDraw, which is indexed by the same kind.
    std::shared_ptr<ShapeObject> makeShape(int kind)
    {
        switch (kind) {
        case 0:
            return std::make_shared<lmnLine>();
        case 1:
            return std::make_shared<lmnEllipse>();
        case 2: {
            auto p = std::make_shared<lmnPolygon>();
            p->m_Pending.TypeDraw = TypeDraw::Polyline;
            return p;
        }
        case 3: {
            auto p = std::make_shared<lmnPolygon>();
            p->m_Pending.TypeDraw = TypeDraw::FreePolygon;
            p->IsClosed = vb::True;
            return p;
        }
        case 4:
            return std::make_shared<lmnScribble>();
        case 5:
            return std::make_shared<lmnCurve>();
        case 6: {
            auto p = std::make_shared<lmnPolygon>();
            p->m_Pending.TypeDraw = TypeDraw::PolyDraw;
            return p;
        }
        default:
            return std::make_shared<LmText>();
        }
    }

    constexpr int32_t kKindTypeDraw[]
        = { TypeDraw::RectAngle, TypeDraw::Ellipse, TypeDraw::Polyline, TypeDraw::FreePolygon,
              TypeDraw::Scribble, TypeDraw::Curve, TypeDraw::PolyDraw, TypeDraw::Text };

} // namespace

std::string makeDrawingText(int count, int pageWidth, int pageHeight)
{
    // The count is the seed, so a small drawing is not simply the start of a larger one.
    std::mt19937 rng(static_cast<unsigned>(count));
    auto uniform
        = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    lmnScene scene(&tools::CreateObjectForKeyword);
    for (int i = 0; i < count; ++i) {
        const int kind = i % 8;
        auto shape = makeShape(kind);
        auto &path = *shape->path();
        path.setTypeDraw(kKindTypeDraw[kind]);
        const int cx = uniform(0, pageWidth), cy = uniform(0, pageHeight);
        const int r = uniform(5, 80);
        // An ellipse takes 13 points: one MoveTo and twelve BezierTo, which form four cubic
        // segments.
        const int n = kind == 0 ? 4
            : kind == 1         ? 13
            : kind == 4         ? 40
            : kind == 7         ? 60
                                : uniform(3, 12);
        std::vector<PathPoint> points;
        std::vector<uint8_t> types;
        for (int k = 0; k < n; ++k) {
            // Offsets are cut toward zero. A box with r = 10 gets (cx+10, cy), (cx, cy+10),
            // (cx-10, cy) and (cx, cy-10), a square standing on its corner.
            const double a = 2 * M_PI * k / n;
            points.push_back({ cx + int(r * std::cos(a)), cy + int(r * std::sin(a)) });
            types.push_back(k == 0                          ? PointType::MoveTo
                    : (kind == 1 || kind == 5 || kind == 6) ? PointType::BezierTo
                                                            : PointType::LineTo);
        }
        path.setPoints(std::move(points), std::move(types));
        path.IsClosed = vb::fromBool(kind != 2 && kind != 4);
        path.setForeColor(uniform(0, 0xFFFFFF));
        path.setFillColor(uniform(0, 0xFFFFFF));
        path.setFillColor2(uniform(0, 0xFFFFFF));
        path.setFillStyle(int16_t(uniform(0, 9)));
        path.setGradient(int16_t(uniform(0, 11)));
        path.setDrawWidth(int16_t(uniform(1, 4)));
        path.setDrawStyle(int16_t(uniform(0, 4)));
        // The divisors overlap with the kinds to mix features: object 15 is kind 7 and divisible
        // by 5 and 3, so it becomes a blended, rotated text "Label 15".
        if (i % 5 == 0)
            path.setBlend(int16_t(uniform(1, 254)));
        if (path.FillStyle() == FillStyle::Pattern)
            path.setPattern("Bricks.bmp");
        if (kind == 7)
            path.setTextDraw("Label " + std::to_string(i));
        if (i % 3 == 0) {
            Matrix3 m;
            M2Ops::RotateAbout(m, uniform(0, 360) * M_PI / 180, cx, cy);
            path.setMatrix(m);
        }
        scene.append(shape);
    }
    return DrawingFile::DrawingText({ pageWidth, pageHeight, 16777215 }, scene);
}

QPoint topmostSolidShape(const ObjectList &objects)
{
    // Later objects lie on top of earlier ones, so the search runs from the end of the list.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const lmnDraw *path = (*it)->pathObject();
        if (!path || path->FillStyle() != FillStyle::Solid || path->TypeDraw() == TypeDraw::Text)
            continue;
        const lmnDraw::DisplayBox &box = path->displayBox();
        return { (box.left + box.right) / 2, (box.top + box.bottom) / 2 };
    }
    // Without a match the result is (0, 0), which looks the same as a real centre there.
    return {};
}

} // namespace bench
