#pragma once

#include "base/PathPoint.h"

#include <vector>

// A 2-D affine transform acting on row vectors:
//   x' = x*m11 + y*m21 + m31,  y' = x*m12 + y*m22 + m32.
// So Compose(P, Q, R) makes P "first Q, then R". The nine numbers are kept, and written to
// drawings, in the order m11 m12 m13 m21 m22 m23 m31 m32 m33; the third column is (0, 0, 1)
// for every matrix built here. Since y points down on the page, a positive angle turns
// clockwise on screen.
struct Matrix3
{
    float m11 = 1, m12 = 0, m13 = 0;
    float m21 = 0, m22 = 1, m23 = 0;
    float m31 = 0, m32 = 0, m33 = 1;
    friend bool operator==(const Matrix3 &, const Matrix3 &) = default;
};

namespace M2Ops {

constexpr double Pi = 3.14159265358979;

void SetIdentity(Matrix3 &M);
void SetTranslation(Matrix3 &M, double tx, double ty);
void SetScaling(Matrix3 &M, double sx, double sy);
// a = b = 1 is the identity: x' = x + (1 - a)*y, y' = (1 - b)*x + y.
void SetSkewing(Matrix3 &M, double a, double b);
void SetRotation(Matrix3 &M, double theta);
// Turns the direction (u, v) onto the positive x axis; (0, 0) is not a direction.
void SetDirectionRotation(Matrix3 &M, double u, double v);

// P = Q followed by R. P may be the same matrix as Q or R: the product is formed first.
void Compose(Matrix3 &P, const Matrix3 &Q, const Matrix3 &R);
void CopyMatrix(Matrix3 &P, const Matrix3 &Q);

void ScaleAbout(Matrix3 &P, double sx, double sy, double cx, double cy);
void SkewAbout(Matrix3 &P, double a, double b, double cx, double cy);
void RotateAbout(Matrix3 &P, double theta, double cx, double cy);
// Reflection across the line through (cx, cy) with direction (u, v).
void MirrorAcross(Matrix3 &P, double cx, double cy, double u, double v);

// Radians between -pi/2 and 3pi/2.
float AngleOf(double y, double x);
float Distance(double x1, double y1, double x2, double y2);
// theta in degrees.
void RotateVector(double x, double y, double theta, double &xOut, double &yOut);

struct PointF
{
    double x = 0;
    double y = 0;
};
// Degrees 0..360: the direction of A -> B; C is (B.x, A.y).
double DirectionAngle(PointF A, PointF B, PointF C);
// Degrees 0..360 swept clockwise on screen about P1 from the ray to P2 to the ray to P3.
double SweepAngle(PointF P1, PointF P2, PointF P3);

// Applies M to a point in double precision (no rounding).
inline void Apply(const Matrix3 &M, double x, double y, double &xOut, double &yOut)
{
    xOut = x * M.m11 + y * M.m21 + M.m31;
    yOut = x * M.m12 + y * M.m22 + M.m32;
}

} // namespace M2Ops

namespace lmnStuff {
// Points 0..n of the ellipse inscribed in the box, starting at the middle of the bottom edge.
std::vector<PathPoint> EllipsePolygon(int n, double x1, double y1, double x2, double y2);
} // namespace lmnStuff
