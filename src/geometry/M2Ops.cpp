/*
 * Builds affine matrices and measures angles for turning, scaling, skewing and mirroring shapes.
 * Elementary matrices are chained by Compose, and a shared helper wraps them in two translations
 * so that a chosen point stays fixed. Angles come from the side lengths of a triangle, which give
 * only a size; the positions of the points then settle the direction. No state is kept between
 * calls. Sums run in double, but matrix elements are rounded to float when stored.
 */
#include "geometry/M2Ops.h"

#include "base/VbConvert.h"

#include <cmath>

namespace M2Ops {

namespace {
    float f(double v)
    {
        return static_cast<float>(v);
    }
    int sign(double v)
    {
        return (v > 0) - (v < 0);
    }
} // namespace

void SetIdentity(Matrix3 &M)
{
    M = Matrix3 {};
}

void SetTranslation(Matrix3 &M, double tx, double ty)
{
    SetIdentity(M);
    M.m31 = f(tx);
    M.m32 = f(ty);
}

void SetScaling(Matrix3 &M, double sx, double sy)
{
    SetIdentity(M);
    M.m11 = f(sx);
    M.m22 = f(sy);
}

void SetSkewing(Matrix3 &M, double a, double b)
{
    SetIdentity(M);
    M.m21 = f(1 - a);
    M.m12 = f(1 - b);
}

void SetRotation(Matrix3 &M, double theta)
{
    SetIdentity(M);
    M.m11 = f(std::cos(theta));
    M.m12 = f(std::sin(theta));
    M.m21 = f(-std::sin(theta));
    M.m22 = f(std::cos(theta));
}

void SetDirectionRotation(Matrix3 &M, double u, double v)
{
    SetIdentity(M);
    // For (0, 0) this is 0 and the four elements become NaN; MirrorSelected turns that case away
    // beforehand.
    double s = std::sqrt(u * u + v * v);
    M.m11 = f(u / s);
    M.m12 = f(-v / s);
    M.m21 = f(v / s);
    M.m22 = f(u / s);
}

void Compose(Matrix3 &P, const Matrix3 &Q, const Matrix3 &R)
{
    // The third column is written as constants, so whatever Q and R hold there is ignored.
    Matrix3 out;
    out.m11 = f(double(Q.m11) * R.m11 + double(Q.m12) * R.m21);
    out.m12 = f(double(Q.m11) * R.m12 + double(Q.m12) * R.m22);
    out.m13 = 0;
    out.m21 = f(double(Q.m21) * R.m11 + double(Q.m22) * R.m21);
    out.m22 = f(double(Q.m21) * R.m12 + double(Q.m22) * R.m22);
    out.m23 = 0;
    out.m31 = f(double(Q.m31) * R.m11 + double(Q.m32) * R.m21 + R.m31);
    out.m32 = f(double(Q.m31) * R.m12 + double(Q.m32) * R.m22 + R.m32);
    out.m33 = 1;
    P = out;
}

void CopyMatrix(Matrix3 &P, const Matrix3 &Q)
{
    P = Q;
}

namespace {
    // P = T(-c) * middle * T(c)
    void about(Matrix3 &P, const Matrix3 &middle, double cx, double cy)
    {
        // Row vectors make the leftmost matrix act first. Scaling by 2 about cx = 10 takes x = 15
        // to 5, then 10, then 20, while 10 itself stays. P is overwritten, not added to.
        Matrix3 toOrigin, back, tmp;
        SetTranslation(toOrigin, -cx, -cy);
        SetTranslation(back, cx, cy);
        Compose(tmp, toOrigin, middle);
        Compose(P, tmp, back);
    }
} // namespace

void ScaleAbout(Matrix3 &P, double sx, double sy, double cx, double cy)
{
    Matrix3 m;
    SetScaling(m, sx, sy);
    about(P, m, cx, cy);
}

void SkewAbout(Matrix3 &P, double a, double b, double cx, double cy)
{
    Matrix3 m;
    SetSkewing(m, a, b);
    about(P, m, cx, cy);
}

void RotateAbout(Matrix3 &P, double theta, double cx, double cy)
{
    Matrix3 m;
    SetRotation(m, theta);
    about(P, m, cx, cy);
}

void MirrorAcross(Matrix3 &P, double cx, double cy, double u, double v)
{
    // Turns the line onto the x axis, flips y, and turns back; negating v gives the inverse turn.
    // For direction (90, 0) and cy = 50, a point at y = 30 goes to -20, 20 and finally 70.
    Matrix3 toAxis, flip, fromAxis, a, b;
    SetDirectionRotation(toAxis, u, v);
    SetScaling(flip, 1, -1);
    SetDirectionRotation(fromAxis, u, -v);
    Compose(a, toAxis, flip);
    Compose(b, a, fromAxis);
    about(P, b, cx, cy);
}

float AngleOf(double y, double x)
{
    // atan covers only the right half-plane, so a negative x adds pi: y = 1, x = -1 gives -pi/4 +
    // pi = 3pi/4.
    if (x != 0)
        return f(std::atan(y / x) + (1 - sign(x)) * Pi / 2);
    // The origin has no direction; in EllipsePolygon the radius is then 0, so this value does not
    // affect the point.
    if (y == 0)
        return f(Pi / 4);
    return f(sign(y) * Pi / 2);
}

float Distance(double x1, double y1, double x2, double y2)
{
    return f(std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2)));
}

void RotateVector(double x, double y, double theta, double &xOut, double &yOut)
{
    if (theta == 0) {
        xOut = x;
        yOut = y;
        return;
    }
    double radians = theta * Pi / 180;
    double c = f(std::cos(radians));
    double s = f(std::sin(radians));
    xOut = c * x - s * y;
    yOut = s * x + c * y;
}

namespace {
    double dist(PointF a, PointF b)
    {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
    }

    // The triangle's angle opposite side `a` in degrees, by the half-angle formula; 0 when the
    // sides cannot form a triangle or the arithmetic fails.
    double halfAngle(double s, double nearA, double nearB, double opposite)
    {
        // With 3 and 4 beside the angle and 5 opposite, s is 6 and q is 3 * 2 / (6 * 1) = 1, which
        // gives 2 * 45 = 90 degrees.
        double q = (s - nearA) * (s - nearB) / (s * (s - opposite));
        if (!std::isfinite(q) || q < 0)
            return 0;
        double theta = 2 * std::atan(std::sqrt(q)) * 180 / Pi;
        return std::isfinite(theta) ? theta : 0;
    }
} // namespace

double DirectionAngle(PointF A, PointF B, PointF C)
{
    double c = dist(A, B), b = dist(A, C), a = dist(B, C);
    double theta = 0;
    if (a != 0 && b != 0 && c != 0) {
        double s = (a + b + c) / 2;
        if (a > s || b > s || c > s)
            return 0;
        theta = halfAngle(s, c, b, a);
    }
    // theta is the angle at A between AB and the horizontal, at most 90, so the quadrant of B
    // decides how it is completed. B to the lower left at 45 degrees gives 180 - 45 = 135.
    if (A.x != B.x && A.y != B.y) {
        if (A.y < B.y && A.x > B.x)
            return 180 - theta;
        if (A.y > B.y && A.x > B.x)
            return 180 + theta;
        if (A.y > B.y && A.x < B.x)
            return 360 - theta;
        return theta;
    }
    if (A.x != B.x)
        return A.x > B.x ? 180 : 0;
    if (B.y < A.y)
        return 270;
    if (B.y > A.y)
        return 90;
    return theta;
}

double SweepAngle(PointF P1, PointF P2, PointF P3)
{
    double d = dist(P1, P2), e = dist(P1, P3), fl = dist(P2, P3);
    if (d == 0 || e == 0 || fl == 0)
        return 0;
    double s = (d + e + fl) / 2;
    if (d > s || e > s || fl > s)
        return 0;
    double theta = halfAngle(s, d, e, fl);
    // theta does not tell the side. Turning P3 back by the direction of P1 to P2 lays that ray on
    // the positive x axis; if P3 then lies above P1, the clockwise sweep is the longer way round.
    // From (1, 0) to (0, -1) about the origin it is 360 - 90 = 270.
    double h = DirectionAngle(P1, P2, { P2.x, P1.y });
    PointF Q = P3;
    if (h != 0) {
        double rx, ry;
        RotateVector(P3.x - P1.x, P3.y - P1.y, -h, rx, ry);
        Q = { P1.x + rx, P1.y + ry };
    }
    return P1.y > Q.y ? 360 - theta : theta;
}

} // namespace M2Ops

namespace lmnStuff {

std::vector<PathPoint> EllipsePolygon(int n, double x1, double y1, double x2, double y2)
{
    std::vector<PathPoint> points;
    if (n <= 0)
        return points;
    // The step is a whole number of degrees, so the point count can differ from n + 1: n = 50
    // gives steps of 7 and 52 points. For n = 1000 it rounds to 0, and the loop below would not
    // end without the check.
    const double step = vb::roundHalfEven(360.0 / n);
    if (step <= 0)
        return points;
    const float hw = static_cast<float>((x2 - x1) / 2);
    const float hh = static_cast<float>((y2 - y1) / 2);
    for (double fdeg = 0; fdeg <= 360; fdeg += step) {
        double radians = fdeg * M2Ops::Pi / 180;
        double px = vb::roundHalfEven(hw + std::sin(radians) * hw);
        double py = vb::roundHalfEven(hh + std::cos(radians) * hh);
        double r = std::sqrt(px * px + py * py);
        double phi = M2Ops::AngleOf(py, px);
        points.push_back({ static_cast<int32_t>(vb::roundHalfEven(x1 + r * std::cos(phi))),
            static_cast<int32_t>(vb::roundHalfEven(y1 + r * std::sin(phi))) });
    }
    return points;
}

} // namespace lmnStuff
