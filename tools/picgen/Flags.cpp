// The twelve language flags, drawn from shapes like the icons. A flag is laid
// out in flag units, 150 wide and 100 high (3:2), over the whole square
// picture; the menu shows it in a 3:2 frame, so circles and stars come out round.

#include "tools/picgen/Pictures.h"
#include "tools/picgen/Shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace wp::pics {

namespace {

// Builds each flag as a list of paints, each a shape with a flat colour, and turns the list into
// pixels. A shape is a function giving the signed distance from a point to its outline in flag
// units, negative inside, so shapes combine by comparing distances and edges can be softened from
// them. Flag lays the paints over one another in list order, so a list runs from the ground to the
// small details. The recipes at the end pair a picture's path with its drawing function without
// running it.
constexpr double kW = 150, kH = 100;
constexpr double kPi = 3.14159265358979323846;


// Inside, the larger of the two negative values is the distance to the nearest side; outside,
// corners are measured straight. In Box(0, 0, 150, 100) the point (10, 50) gives -10 and (153,
// 104) gives 5.
Shape Box(double x0, double y0, double x1, double y1) {
    return [=](P p) {
        double dx = std::max(x0 - p.x, p.x - x1), dy = std::max(y0 - p.y, p.y - y1);
        if (dx <= 0 && dy <= 0) return std::max(dx, dy);
        return Length({std::max(dx, 0.0), std::max(dy, 0.0)});
    };
}
// A band of half-width `w` along the line through a and b (both ways without end).
Shape Band(P a, P b, double w) {
    return [=](P p) {
        P d = b - a;
        double l = Length(d);
        // The cross product over the length is the distance from the line; a and b must differ, or
        // this divides by zero.
        return std::abs((p.x - a.x) * d.y - (p.y - a.y) * d.x) / l - w;
    };
}
// A bar of half-width `w` from a to b with square ends.
Shape Bar(P a, P b, double w) {
    return [=](P p) {
        P d = b - a;
        double l = Length(d);
        P u = d * (1 / l);
        double along = Dot(p - a, u), across = std::abs((p.x - a.x) * u.y - (p.y - a.y) * u.x);
        // ex is how far p lies beyond either end, negative between them, and ey the same across
        // the bar; the rest is Box's rule in the bar's own axes.
        double ex = std::max(-along, along - l), ey = across - w;
        if (ex <= 0 && ey <= 0) return std::max(ex, ey);
        return Length({std::max(ex, 0.0), std::max(ey, 0.0)});
    };
}
Shape Polygon(std::vector<P> pts) {
    return [pts](P p) {
        double best = 1e9;
        bool inside = false;
        // j trails i by one and starts at the last point, which closes the outline. Neighbouring
        // points must differ, or t divides by zero.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            P a = pts[j], b = pts[i], ab = b - a;
            double t = std::clamp(Dot(p - a, ab) / Dot(ab, ab), 0.0, 1.0);
            best = std::min(best, Length(p - (a + ab * t)));
            // Counts the edges to the right of p; an odd number means inside. Comparing the
            // heights this way counts a shared corner once and skips level edges, so ab.y is not
            // zero when it divides.
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * ab.x / ab.y) inside = !inside;
        }
        return inside ? -best : best;
    };
}
// A five-pointed star of outer radius r with one point towards `angle` (radians, 0 = +x, y down).
Shape Star(P c, double r, double angle) {
    std::vector<P> pts;
    // At this ratio the edges run straight on from tip to tip, as in a pentagram.
    const double inner = r * 0.381966;
    for (int i = 0; i < 10; ++i) {
        double a = angle + i * kPi / 5, rr = i % 2 ? inner : r;
        pts.push_back({c.x + std::cos(a) * rr, c.y + std::sin(a) * rr});
    }
    return Polygon(pts);
}
Shape Minus(Shape a, Shape b) {
    return [a, b](P p) { return std::max(a(p), -b(p)); };
}

struct Paint {
    Shape shape;
    uint32_t rgb;  // 0xRRGGBB
};

// Every paint over the last, at pixel centres, with a soft edge about one pixel wide; a thin dark frame last.
std::vector<Rgba> Flag(const std::vector<Paint>& paints) {
    std::vector<Rgba> out(size_t(kSize) * kSize);
    // A pixel's width in flag units. Its height is only two thirds of that, so level edges blur
    // over about 1.5 rows.
    const double unitsPerPixel = kW / kSize;
    std::vector<Paint> all = paints;
    all.push_back({Minus(Box(0, 0, kW, kH), Box(1.6, 1.6, kW - 1.6, kH - 1.6)), 0x1c1c1c});
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            P p{(x + 0.5) * kW / kSize, (y + 0.5) * kH / kSize};
            double r = 0, g = 0, b = 0;
            for (const Paint& pt : all) {
                // Half cover on the outline itself, full cover half a pixel inside and none half a
                // pixel outside.
                double cover = std::clamp(0.5 - pt.shape(p) / unitsPerPixel, 0.0, 1.0);
                r += (((pt.rgb >> 16) & 255) / 255.0 - r) * cover;
                g += (((pt.rgb >> 8) & 255) / 255.0 - g) * cover;
                b += ((pt.rgb & 255) / 255.0 - b) * cover;
            }
            auto byte = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            out[size_t(y) * kSize + size_t(x)] = {byte(r), byte(g), byte(b), 255};
        }
    }
    return out;
}

Shape All() { return Box(0, 0, kW, kH); }
// Counted from 0 at the top; kH is a double, so Row(1, 3) runs from 33.3 to 66.7 without integer
// division.
Shape Row(int i, int of) { return Box(0, kH * i / of, kW, kH * (i + 1) / of); }
Shape Column(int i, int of) { return Box(kW * i / of, 0, kW * (i + 1) / of, kH); }

std::vector<Rgba> Tricolour(bool rows, uint32_t a, uint32_t b, uint32_t c) {
    auto part = rows ? Row : Column;
    return Flag({{part(0, 3), a}, {part(1, 3), b}, {part(2, 3), c}});
}

std::vector<Rgba> English() {
    const P tl{0, 0}, br{kW, kH}, tr{kW, 0}, bl{0, kH};
    // The order matters: red diagonals inside the white ones, then the white upright cross over
    // both and the red one inside it.
    return Flag({{All(), 0x012169},
                 {Band(tl, br, 10), 0xffffff},
                 {Band(tr, bl, 10), 0xffffff},
                 {Band(tl, br, 3.4), 0xc8102e},
                 {Band(tr, bl, 3.4), 0xc8102e},
                 {Box(kW / 2 - 16.7, 0, kW / 2 + 16.7, kH), 0xffffff},
                 {Box(0, kH / 2 - 16.7, kW, kH / 2 + 16.7), 0xffffff},
                 {Box(kW / 2 - 10, 0, kW / 2 + 10, kH), 0xc8102e},
                 {Box(0, kH / 2 - 10, kW, kH / 2 + 10), 0xc8102e}});
}

std::vector<Rgba> Spanish() { return Flag({{All(), 0xaa151b}, {Box(0, 25, kW, 75), 0xf1bf00}}); }

std::vector<Rgba> Portuguese() {
    const P c{60, 50};
    // Each shield layer is a box with a circle of the same half-width centred on its lower edge,
    // which rounds the base.
    return Flag({{All(), 0xff0000},
                 {Box(0, 0, 60, kH), 0x006600},
                 {Circle(c, 21), 0xffcc00},
                 {Circle(c, 17), 0x006600},
                 {Ring(c, 13, 1.4), 0xffcc00},
                 {Bar({c.x - 20, c.y}, {c.x + 20, c.y}, 0.8), 0xffcc00},
                 {Box(c.x - 9, c.y - 10, c.x + 9, c.y + 4), 0xffffff},
                 {Circle({c.x, c.y + 4}, 9), 0xffffff},
                 {Box(c.x - 6.5, c.y - 7.5, c.x + 6.5, c.y + 3), 0xd50000},
                 {Circle({c.x, c.y + 3}, 6.5), 0xd50000},
                 {Box(c.x - 4, c.y - 5, c.x + 4, c.y + 2.5), 0xffffff},
                 {Circle({c.x, c.y + 2.5}, 4), 0xffffff},
                 {Circle({c.x, c.y}, 1.6), 0x003399}});
}

std::vector<Rgba> Japanese() { return Flag({{All(), 0xffffff}, {Circle({kW / 2, kH / 2}, 30), 0xbc002d}}); }

std::vector<Rgba> Chinese() {
    std::vector<Paint> p = {{All(), 0xee1c25}, {Star({25, 25}, 15, -kPi / 2), 0xffff00}};
    const std::array<P, 4> small = {P{50, 10}, P{60, 20}, P{60, 35}, P{50, 45}};
    for (P s : small) {
        // Each small star points one tip at the centre of the big one.
        double a = std::atan2(25 - s.y, 25 - s.x);
        // From (50, 10) to the big star's centre (25, 25) the angle is atan2(15, -25), about 149
        // degrees: left and down.
        p.push_back({Star(s, 5, a), 0xffff00});
    }
    return Flag(p);
}

std::vector<Rgba> Hindi() {
    const P c{kW / 2, kH / 2};
    std::vector<Paint> p = {{Row(0, 3), 0xff9933}, {Row(1, 3), 0xffffff}, {Row(2, 3), 0x138808},
                            {Ring(c, 13.5, 2), 0x000080}, {Circle(c, 2.4), 0x000080}};
    for (int i = 0; i < 24; ++i) {
        // Spokes stand 15 degrees apart, and their length of 13 ends them at the ring of radius
        // 13.5.
        double a = i * kPi / 12;
        p.push_back({Bar(c, c + P{std::cos(a), std::sin(a)} * 13, 0.45), 0x000080});
    }
    return Flag(p);
}

// Three bars across the line from the centre towards `dir`; `broken[i]` splits bar i (nearest the centre first).
void Trigram(std::vector<Paint>& p, P centre, P dir, std::array<bool, 3> broken) {
    const P side{-dir.y, dir.x};
    for (int i = 0; i < 3; ++i) {
        // dir must have length 1 for these distances to hold: bars centred 37, 43.3 and 49.6 out,
        // each 4.2 thick, with gaps of 2.1.
        P mid = centre + dir * (37 + i * 6.3);
        P a = mid - side * 12.5, b = mid + side * 12.5;
        if (!broken[size_t(i)]) {
            p.push_back({Bar(a, b, 2.1), 0x000000});
        } else {
            p.push_back({Bar(a, mid - side * 1.2, 2.1), 0x000000});
            p.push_back({Bar(mid + side * 1.2, b, 2.1), 0x000000});
        }
    }
}

std::vector<Rgba> Korean() {
    const P c{kW / 2, kH / 2};
    // The circle's dividing line leans with the flag's diagonal.
    const double tilt = std::atan2(kH, kW);
    const P along{std::cos(tilt), std::sin(tilt)};
    const P normal{along.y, -along.x};  // towards the upper right: the red half
    // The larger distance keeps only what lies both in the disc and on the normal's side of the
    // line.
    Shape redHalf = [=](P q) { return std::max(Length(q - c) - 25, -Dot(q - c, normal)); };
    // The small circles have half the radius, so each reaches from the centre to the rim; red on
    // the left and blue on the right, they bend the straight border into an S.
    std::vector<Paint> p = {{All(), 0xffffff}, {Circle(c, 25), 0x0047a0}, {redHalf, 0xcd2e3a},
                            {Circle(c - along * 12.5, 12.5), 0xcd2e3a}, {Circle(c + along * 12.5, 12.5), 0x0047a0}};
    const P upLeft = P{-kW, -kH} * (1 / Length({kW, kH})), upRight{-upLeft.x, upLeft.y};
    // y grows downwards, so upRight * -1 is the lower left and upLeft * -1 the lower right.
    Trigram(p, c, upLeft, {false, false, false});
    Trigram(p, c, upRight * -1, {true, true, true});
    Trigram(p, c, upRight, {true, false, true});
    Trigram(p, c, upLeft * -1, {false, true, false});
    return Flag(p);
}

std::vector<Rgba> Turkish() {
    // The cutting circle ends at x = 78.25, past the outer one's 77, so the crescent opens to the
    // right, where the star points a tip back at it.
    Shape crescent = Minus(Circle({52, 50}, 25), Circle({58.25, 50}, 20));
    return Flag({{All(), 0xe30a17}, {crescent, 0xffffff}, {Star({80, 50}, 12.5, kPi), 0xffffff}});
}

std::vector<Rgba> Russian() { return Tricolour(true, 0xffffff, 0x0039a6, 0xd52b1e); }
std::vector<Rgba> German() { return Tricolour(true, 0x000000, 0xdd0000, 0xffce00); }
std::vector<Rgba> French() { return Tricolour(false, 0x0055a4, 0xffffff, 0xef4135); }
std::vector<Rgba> Italian() { return Tricolour(false, 0x009246, 0xffffff, 0xce2b37); }

}  // namespace

const std::vector<PictureRecipe>& FlagRecipes() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<PictureRecipe> all = {
        {"pictures/flags/en.png", English},  {"pictures/flags/es.png", Spanish},
        {"pictures/flags/ru.png", Russian},  {"pictures/flags/pt.png", Portuguese},
        {"pictures/flags/ja.png", Japanese}, {"pictures/flags/zh.png", Chinese},
        {"pictures/flags/hi.png", Hindi},    {"pictures/flags/de.png", German},
        {"pictures/flags/ko.png", Korean},   {"pictures/flags/tr.png", Turkish},
        {"pictures/flags/fr.png", French},   {"pictures/flags/it.png", Italian},
    };
    return all;
}

}  // namespace wp::pics
