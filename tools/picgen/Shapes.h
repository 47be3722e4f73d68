#pragma once
// The drawing kit of the generated pictures: shapes as signed distances
// (pixels, negative inside) drawn with a one-pixel soft edge, laid over each
// other in order.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tools/picgen/Pictures.h"

namespace wp::pics {

struct P {
    double x, y;
};
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
inline P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
inline P operator*(P a, double s) { return {a.x * s, a.y * s}; }
inline double Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
inline double Length(P a) { return std::sqrt(Dot(a, a)); }

using Shape = std::function<double(P)>;  // signed distance in pixels

inline Shape Circle(P c, double r) {
    return [=](P p) { return Length(p - c) - r; };
}
inline Shape Ellipse(P c, double rx, double ry) {
    // Distance scaled by the smaller radius: close enough for a soft one-pixel edge.
    return [=](P p) {
        P q{(p.x - c.x) / rx, (p.y - c.y) / ry};
        return (Length(q) - 1) * std::min(rx, ry);
    };
}
inline Shape Segment(P a, P b, double r) {
    return [=](P p) {
        P ab = b - a;
        double t = std::clamp(Dot(p - a, ab) / Dot(ab, ab), 0.0, 1.0);
        return Length(p - (a + ab * t)) - r;
    };
}
inline Shape Ring(P c, double r, double width) {
    return [=](P p) { return std::abs(Length(p - c) - r) - width / 2; };
}
// A quadratic curve from a through control k to b, drawn as a thick line that
// tapers from r0 to r1.
inline Shape Curve(P a, P k, P b, double r0, double r1) {
    return [=](P p) {
        double best = 1e9;
        const int n = 24;
        P prev = a;
        for (int i = 1; i <= n; ++i) {
            double t = double(i) / n;
            P q = a * ((1 - t) * (1 - t)) + k * (2 * (1 - t) * t) + b * (t * t);
            double r = r0 + (r1 - r0) * (double(i) - 0.5) / n;
            best = std::min(best, Segment(prev, q, r)(p));
            prev = q;
        }
        return best;
    };
}
inline Shape Union(std::vector<Shape> parts) {
    return [parts](P p) {
        double d = 1e9;
        for (const Shape& s : parts) d = std::min(d, s(p));
        return d;
    };
}
inline Shape Grow(Shape s, double by) {
    return [s, by](P p) { return s(p) - by; };
}

struct Layer {
    Shape shape;
    double r, g, b, a;  // 0-1
};

// Straight-alpha "over", pixel centres sampled.
inline std::vector<Rgba> Draw(const std::vector<Layer>& layers) {
    std::vector<Rgba> out(size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            P p{x + 0.5, y + 0.5};
            double r = 0, g = 0, b = 0, a = 0;
            for (const Layer& l : layers) {
                double cover = std::clamp(0.5 - l.shape(p), 0.0, 1.0) * l.a;
                double na = cover + a * (1 - cover);
                if (na <= 0) continue;
                r = (l.r * cover + r * a * (1 - cover)) / na;
                g = (l.g * cover + g * a * (1 - cover)) / na;
                b = (l.b * cover + b * a * (1 - cover)) / na;
                a = na;
            }
            auto byte = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            out[size_t(y) * kSize + size_t(x)] = {byte(r), byte(g), byte(b), byte(a)};
        }
    }
    return out;
}

// A white icon with a dark rim.
inline std::vector<Rgba> Icon(const Shape& s) {
    return Draw({{Grow(s, 4), 0.1, 0.08, 0.06, 0.75}, {s, 1, 1, 1, 1}});
}

}  // namespace wp::pics
