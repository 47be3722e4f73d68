// The game scene's interface pictures: the nine animals' and five items'
// quest icons, and the panels' frames, buttons, tabs, locks and small icons.

#include "tools/picgen/InterfacePictures.h"

#include "tools/picgen/Shapes.h"

namespace wp::pics {

namespace {

// A polygon's signed distance, any simple polygon, points in order.
Shape Polygon(std::vector<P> v) {
    return [v](P p) {
        // Distances stay squared until the end, so one root is enough. The search starts from the
        // first point, so v must not be empty.
        double d = Dot(p - v[0], p - v[0]);
        double s = 1;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            P e = v[j] - v[i], w = p - v[i];
            // b runs from the edge's nearest point to p; the clamp holds that point between the
            // two corners. Equal neighbouring points would divide by zero.
            P b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0, 1.0);
            d = std::min(d, Dot(b, b));
            bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
            // All three true or all three false means the edge crosses p's height on one fixed
            // side of it, going up or down, so the winding doesn't matter. Each crossing flips the
            // sign, and an odd number leaves it negative, inside. Pairing >= with < counts a
            // shared corner once.
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}
// A box centred at c with half sizes h and rounded corners of radius r.
Shape RoundBox(P c, P h, double r) {
    return [=](P p) {
        // Measures to a core smaller by r on each side, then takes r off the distance, which
        // rounds the corners and keeps h the full half size. For RoundBox({64, 64}, {60, 60}, 15)
        // the point (124, 64) gives qx = 15 and qy = -45, so 15 - 15 = 0, on the outline. r must
        // not exceed the smaller half size.
        double qx = std::abs(p.x - c.x) - h.x + r, qy = std::abs(p.y - c.y) - h.y + r;
        double outside = Length({std::max(qx, 0.0), std::max(qy, 0.0)});
        return outside + std::min(std::max(qx, qy), 0.0) - r;
    };
}
// Keeps a where b is not. The unnamed namespace keeps this and Polygon apart from their namesakes
// in Flags.cpp.
Shape Minus(Shape a, Shape b) {
    return [a, b](P p) { return std::max(a(p), -b(p)); };
}

// Channels run from 0 to 1; opacity is given to Fill instead.
struct Tint {
    double r, g, b;
};
Layer Fill(Shape s, Tint t, double a = 1) { return {std::move(s), t.r, t.g, t.b, a}; }
// A coloured shape with the icons' dark rim.
std::vector<Layer> Rimmed(const Shape& s, Tint t) { return {{Grow(s, 4), 0.1, 0.08, 0.06, 0.8}, Fill(s, t)}; }
// Takes a by value to extend its own copy; b's layers follow a's and so lie on top.
std::vector<Layer> Then(std::vector<Layer> a, const std::vector<Layer>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr Tint kDark{0.12, 0.09, 0.07};
constexpr Tint kWhite{1, 1, 1};
// A pair mirrored about the picture's middle, x = 64; gap is half the distance between the
// centres, so Eyes(76, 13, 4.5) puts them at 51 and 77.
Shape Eyes(double y, double gap, double r) { return Union({Circle({64 - gap, y}, r), Circle({64 + gap, y}, r)}); }

// ---- animals -------------------------------------------------------------

std::vector<Rgba> Rabbit() {
    // The ears join the head before Rimmed sees them, so one rim follows the whole outline and
    // none cuts across where they meet.
    Shape ears = Union({Ellipse({48, 36}, 10, 30), Ellipse({80, 36}, 10, 30)});
    Shape head = Union({Ellipse({64, 82}, 32, 28), ears});
    return Draw(Then(Rimmed(head, {0.86, 0.8, 0.72}),
                     {Fill(Union({Ellipse({48, 38}, 4.5, 22), Ellipse({80, 38}, 4.5, 22)}), {0.95, 0.65, 0.7}),
                      Fill(Eyes(76, 13, 4.5), kDark), Fill(Ellipse({64, 92}, 6, 4.5), {0.9, 0.5, 0.55})}));
}

std::vector<Rgba> Boar() {
    Shape head = Union({Ellipse({64, 66}, 40, 34), Polygon({{30, 44}, {34, 14}, {52, 38}}),
                        Polygon({{98, 44}, {94, 14}, {76, 38}})});
    // The second Eyes call makes the nostrils; it has to follow the snout they lie on.
    return Draw(Then(Rimmed(head, {0.47, 0.32, 0.22}),
                     {Fill(Ellipse({64, 90}, 19, 14), {0.78, 0.55, 0.48}),
                      Fill(Union({Curve({48, 92}, {36, 96}, {34, 80}, 4, 2), Curve({80, 92}, {92, 96}, {94, 80}, 4, 2)}),
                           {0.97, 0.95, 0.88}),
                      Fill(Eyes(62, 16, 4.5), kDark), Fill(Eyes(90, 6, 3), {0.35, 0.2, 0.15})}));
}

std::vector<Rgba> Deer() {
    Shape antlers = Union({Curve({54, 46}, {40, 30}, {30, 8}, 4.5, 2.5), Curve({40, 26}, {52, 18}, {52, 6}, 3.5, 2),
                           Curve({74, 46}, {88, 30}, {98, 8}, 4.5, 2.5), Curve({88, 26}, {76, 18}, {76, 6}, 3.5, 2)});
    Shape head = Union({Ellipse({64, 80}, 24, 32), Ellipse({36, 58}, 14, 7), Ellipse({92, 58}, 14, 7)});
    // The antlers go in twice: in the fur-coloured outline, to share its rim, and again on top in
    // their own brown.
    return Draw(Then(Rimmed(Union({head, antlers}), {0.78, 0.52, 0.3}),
                     {Fill(antlers, {0.45, 0.3, 0.18}), Fill(Ellipse({64, 104}, 12, 8), {0.95, 0.9, 0.82}),
                      Fill(Eyes(74, 11, 4.5), kDark), Fill(Circle({64, 104}, 4.5), kDark)}));
}

std::vector<Rgba> Zebra() {
    Shape head = Union({Ellipse({64, 72}, 26, 38), Ellipse({40, 40}, 7, 14), Ellipse({88, 40}, 7, 14)});
    Shape stripes = Union({Segment({36, 56}, {92, 50}, 3.5), Segment({38, 72}, {90, 70}, 3.5),
                           Segment({42, 88}, {86, 90}, 3.5), Segment({50, 40}, {78, 36}, 3)});
    // Stripes run past the sides of the head, so they are cut to a head one unit smaller: the
    // larger of the two distances below keeps only the overlap and leaves a pale edge inside the
    // rim.
    Shape inside = Grow(head, -1);
    return Draw(Then(Rimmed(head, {0.97, 0.97, 0.95}),
                     {Fill([stripes, inside](P p) { return std::max(stripes(p), inside(p)); }, kDark),
                      Fill(Ellipse({64, 102}, 16, 10), {0.3, 0.28, 0.28}), Fill(Eyes(66, 14, 4), kDark)}));
}

std::vector<Rgba> Elephant() {
    Shape ears = Union({Ellipse({30, 60}, 26, 34), Ellipse({98, 60}, 26, 34)});
    // The trunk is a curve from the face down to the right, joined with the ears into one grey
    // outline; the tusks come later and lie over it.
    Shape head = Union({Circle({64, 58}, 30), Curve({64, 76}, {62, 100}, {78, 116}, 11, 6), ears});
    return Draw(Then(Rimmed(head, {0.62, 0.64, 0.68}),
                     {Fill(Union({Ellipse({30, 60}, 18, 26), Ellipse({98, 60}, 18, 26)}), {0.72, 0.62, 0.64}),
                      Fill(Union({Curve({50, 80}, {44, 92}, {40, 96}, 3, 2), Curve({78, 80}, {84, 92}, {88, 96}, 3, 2)}),
                           {0.97, 0.95, 0.88}),
                      Fill(Eyes(54, 14, 4), kDark)}));
}

std::vector<Rgba> Hyena() {
    Shape head = Union({Circle({64, 70}, 32), Circle({38, 40}, 12), Circle({90, 40}, 12), Ellipse({64, 94}, 18, 14)});
    // The spots are placed one by one and not mirrored, unlike the ears and eyes.
    return Draw(Then(Rimmed(head, {0.8, 0.68, 0.45}),
                     {Fill(Union({Circle({46, 80}, 4), Circle({84, 80}, 4), Circle({56, 52}, 3.5), Circle({76, 50}, 3.5),
                                  Circle({40, 62}, 3), Circle({90, 64}, 3)}),
                           {0.42, 0.3, 0.18}),
                      Fill(Union({Circle({38, 40}, 6), Circle({90, 40}, 6)}), {0.4, 0.3, 0.22}),
                      Fill(Eyes(66, 13, 4.5), kDark), Fill(Ellipse({64, 98}, 7, 5), kDark)}));
}

std::vector<Rgba> Wolf() {
    // One outline holds ears and jaw, mirrored about x = 64: an x and its partner add up to 128,
    // such as 30 and 98. It is concave between the ears, which Polygon allows.
    Shape head = Union({Polygon({{24, 56}, {30, 10}, {56, 42}, {72, 42}, {98, 10}, {104, 56}, {84, 98}, {64, 118},
                                 {44, 98}})});
    return Draw(Then(Rimmed(head, {0.56, 0.58, 0.62}),
                     {Fill(Polygon({{44, 78}, {64, 70}, {84, 78}, {74, 106}, {64, 114}, {54, 106}}), {0.9, 0.9, 0.92}),
                      Fill(Union({Polygon({{34, 48}, {36, 22}, {50, 42}}), Polygon({{94, 48}, {92, 22}, {78, 42}})}),
                           {0.35, 0.32, 0.34}),
                      Fill(Eyes(62, 15, 4.5), {0.95, 0.75, 0.2}), Fill(Ellipse({64, 108}, 7, 5), kDark)}));
}

std::vector<Rgba> Crocodile() {
    Shape upper = RoundBox({64, 58}, {52, 14}, 10);
    // The upper jaw ends at y = 72 and this one begins at 74; the 4-unit rim from Rimmed fills the
    // slit and so draws the line of the mouth.
    Shape lower = RoundBox({64, 84}, {50, 10}, 8);
    // The teeth span y = 70 to 78 and overlap both jaws, so they are left out of the body and
    // filled after it.
    Shape teeth = Union({Polygon({{28, 70}, {34, 70}, {31, 78}}), Polygon({{44, 70}, {50, 70}, {47, 78}}),
                         Polygon({{60, 70}, {66, 70}, {63, 78}}), Polygon({{76, 70}, {82, 70}, {79, 78}}),
                         Polygon({{92, 70}, {98, 70}, {95, 78}})});
    Shape body = Union({upper, lower, Circle({88, 42}, 12), Circle({108, 42}, 12)});
    return Draw(Then(Rimmed(body, {0.3, 0.55, 0.28}),
                     {Fill(teeth, {0.97, 0.95, 0.88}), Fill(Union({Circle({88, 40}, 5), Circle({108, 40}, 5)}), {0.9, 0.8, 0.2}),
                      Fill(Union({Circle({88, 40}, 2.5), Circle({108, 40}, 2.5)}), kDark),
                      Fill(Union({Circle({20, 52}, 3), Circle({30, 50}, 3)}), kDark)}));
}

std::vector<Rgba> Lion() {
    // Only the mane's disc gets a rim: the ears reach about 50 from its centre, inside its radius
    // of 54. The face follows the ears and just laps over them.
    return Draw(Then(Rimmed(Circle({64, 64}, 54), {0.72, 0.42, 0.16}),
                     {Fill(Union({Circle({38, 34}, 10), Circle({90, 34}, 10)}), {0.88, 0.66, 0.32}),
                      Fill(Circle({64, 68}, 34), {0.93, 0.72, 0.38}), Fill(Ellipse({64, 86}, 16, 12), {0.98, 0.9, 0.75}),
                      Fill(Eyes(60, 13, 4.5), kDark), Fill(Polygon({{56, 76}, {72, 76}, {64, 86}}), {0.35, 0.2, 0.15})}));
}

// ---- items ---------------------------------------------------------------

std::vector<Rgba> Diamond() {
    Shape gem = Polygon({{64, 112}, {20, 52}, {40, 22}, {88, 22}, {108, 52}});
    // The pale facet's upper corners, x = 44 and 84, are also where the slanting lines end; move
    // them together.
    return Draw(Then(Rimmed(gem, {0.45, 0.85, 0.98}),
                     {Fill(Polygon({{64, 112}, {44, 52}, {84, 52}}), {0.7, 0.95, 1}),
                      Fill(Union({Segment({20, 52}, {108, 52}, 1.5), Segment({40, 22}, {44, 52}, 1.5),
                                  Segment({88, 22}, {84, 52}, 1.5)}),
                           {0.2, 0.55, 0.75})}));
}

std::vector<Rgba> Heart() {
    // The triangle's upper corners lie exactly on the circles: from (44, 48) to (20, 58) is 24
    // across and 10 down, a distance of 26, the radius. Changing one part alone leaves a notch or
    // a step in the outline.
    Shape heart = Union({Circle({44, 48}, 26), Circle({84, 48}, 26), Polygon({{20, 58}, {108, 58}, {64, 112}})});
    return Draw(Then(Rimmed(heart, {0.88, 0.16, 0.22}), {Fill(Ellipse({42, 42}, 9, 6), {1, 0.6, 0.62})}));
}

std::vector<Rgba> Skull() {
    // The jaw starts at y = 76, inside the cranium, which reaches 92, so the two join without a
    // gap. The tooth lines below run to 108, the jaw's lower edge.
    Shape skull = Union({Circle({64, 54}, 38), RoundBox({64, 92}, {22, 16}, 6)});
    return Draw(Then(Rimmed(skull, {0.95, 0.93, 0.86}),
                     {Fill(Union({Ellipse({48, 58}, 11, 13), Ellipse({80, 58}, 11, 13),
                                  Polygon({{64, 70}, {58, 82}, {70, 82}})}),
                           kDark),
                      Fill(Union({Segment({52, 98}, {52, 108}, 2), Segment({64, 98}, {64, 108}, 2),
                                  Segment({76, 98}, {76, 108}, 2)}),
                           {0.45, 0.42, 0.38})}));
}

std::vector<Rgba> Star() {
    std::vector<P> v;
    for (int i = 0; i < 10; ++i) {
        // Starts at the top, since y grows downwards, and turns 36 degrees a step; even steps are
        // tips, odd ones the corners between.
        double a = -3.14159265358979 / 2 + i * 3.14159265358979 / 5;
        double r = i % 2 == 0 ? 56 : 23;
        // Centred at y = 68 because the star reaches 56 up but only about 45 down: it spans 12 to
        // 113, near the picture's middle.
        v.push_back({64 + r * std::cos(a), 68 + r * std::sin(a)});
    }
    return Draw(Then(Rimmed(Polygon(v), {1, 0.84, 0.2}), {Fill(Circle({58, 56}, 8), {1, 0.95, 0.6})}));
}

std::vector<Rgba> TreasureChest() {
    // The box begins at y = 54 and the lid ends at 60, so they overlap; the gold band from 55 to
    // 65 covers the seam, and the lock plate goes over the band.
    Shape box = RoundBox({64, 82}, {48, 28}, 5);
    Shape lid = RoundBox({64, 44}, {48, 16}, 12);
    return Draw(Then(Rimmed(Union({box, lid}), {0.55, 0.34, 0.16}),
                     {Fill(Union({RoundBox({64, 60}, {50, 5}, 2), RoundBox({30, 70}, {5, 40}, 2),
                                  RoundBox({98, 70}, {5, 40}, 2)}),
                           {0.95, 0.76, 0.25}),
                      Fill(RoundBox({64, 66}, {9, 11}, 3), {1, 0.86, 0.35}), Fill(Circle({64, 66}, 3), kDark)}));
}

// ---- interface -----------------------------------------------------------

constexpr Tint kGold{0.95, 0.76, 0.3};

std::vector<Rgba> Badge() {
    // Radii 62 and 56 leave a dark rim 6 wide.
    return Draw({Fill(Circle({64, 64}, 62), {0.1, 0.08, 0.06}, 0.8), Fill(Circle({64, 64}, 56), kGold),
                 Fill(Ring({64, 64}, 48, 3), {1, 0.92, 0.6})});
}

std::vector<Rgba> Frame() {
    // The gold box fills the whole square and the dark one is 4 smaller on each side, which leaves
    // the border. Its corner radius is smaller too, so the border keeps about the same width round
    // the corners.
    return Draw({Fill(RoundBox({64, 64}, {64, 64}, 18), {0.95, 0.8, 0.45}, 0.9),
                 Fill(RoundBox({64, 64}, {60, 60}, 15), {0.1, 0.09, 0.08}, 0.82)});
}

std::vector<Rgba> WideButton() {
    // The button covers only y = 24 to 104 of the square picture. The half-opaque pale box, from
    // 36 to 64, is the shine on its upper half.
    return Draw({Fill(RoundBox({64, 64}, {64, 40}, 20), {0.1, 0.08, 0.06}, 0.8),
                 Fill(RoundBox({64, 64}, {60, 36}, 17), kGold), Fill(RoundBox({64, 50}, {54, 14}, 10), {1, 0.88, 0.55}, 0.5)});
}

std::vector<Rgba> Tab() {
    // Centred at y = 70, the tab spans 26 to 114, with more room above it than below.
    return Draw({Fill(RoundBox({64, 70}, {64, 44}, 18), {0.1, 0.08, 0.06}, 0.8),
                 Fill(RoundBox({64, 70}, {60, 40}, 15), kGold)});
}

std::vector<Rgba> Lock() {
    // Cutting the smaller box out leaves a closed loop, 12 thick at the sides. Its lower bar, y =
    // 72 to 76, disappears into the body, which starts at 54, so only the arch shows.
    Shape shackle = Minus(RoundBox({64, 44}, {28, 32}, 26), RoundBox({64, 48}, {16, 24}, 15));
    return Draw(Then(Rimmed(Union({shackle, RoundBox({64, 84}, {40, 30}, 8)}), {0.72, 0.72, 0.76}),
                     {Fill(Union({Circle({64, 78}, 8), RoundBox({64, 92}, {4, 12}, 2)}), kDark)}));
}

std::vector<Rgba> UpgradeIcon() {
    // Two slanting strokes meet at (64, 24) over the shaft, and the separate bar at y = 104
    // underlines the arrow.
    return Icon(Union({Segment({64, 24}, {34, 56}, 9), Segment({64, 24}, {94, 56}, 9), Segment({64, 28}, {64, 80}, 9),
                       Segment({30, 104}, {98, 104}, 8)}));
}

std::vector<Rgba> UpArrow() {
    // Seven points, mirrored about x = 64: the head is 100 wide and the shaft 40.
    return Draw(Rimmed(Polygon({{64, 8}, {114, 62}, {84, 62}, {84, 118}, {44, 118}, {44, 62}, {14, 62}}),
                       {0.45, 0.9, 0.35}));
}

std::vector<Rgba> PlusIcon() { return Icon(Union({Segment({64, 24}, {64, 104}, 10), Segment({24, 64}, {104, 64}, 10)})); }

std::vector<Rgba> CloseIcon() { return Icon(Union({Segment({32, 32}, {96, 96}, 10), Segment({96, 32}, {32, 96}, 10)})); }

std::vector<Rgba> VideoIcon() {
    // The triangle reaches 14 left of the middle but 24 right of it; its centre of area, x = (50 +
    // 50 + 88) / 3 = 62.7, is what sits near 64.
    return Draw(Then(Rimmed(RoundBox({64, 64}, {54, 40}, 12), {0.85, 0.2, 0.2}),
                     {Fill(Polygon({{50, 40}, {88, 64}, {50, 88}}), kWhite)}));
}

std::vector<Rgba> Done() {
    // The two strokes of the tick share the point (56, 86), so they join at the bend.
    return Draw(Then(Rimmed(Circle({64, 64}, 54), {0.3, 0.72, 0.32}),
                     {Fill(Union({Segment({36, 66}, {56, 86}, 9), Segment({56, 86}, {94, 42}, 9)}), kWhite)}));
}

}  // namespace

const std::vector<PictureRecipe>& InterfacePictures() {
    // The icon names must match what Icon in Quests.cpp makes of a quest's target, in lower case
    // without spaces: "Treasure Chest" becomes treasurechest.png. A new kind of target needs its
    // picture here under that name.
    static const std::vector<PictureRecipe> all = {
        {"pictures/icons/rabbit.png", Rabbit},       {"pictures/icons/boar.png", Boar},
        {"pictures/icons/deer.png", Deer},           {"pictures/icons/zebra.png", Zebra},
        {"pictures/icons/elephant.png", Elephant},   {"pictures/icons/hyena.png", Hyena},
        {"pictures/icons/wolf.png", Wolf},           {"pictures/icons/crocodile.png", Crocodile},
        {"pictures/icons/lion.png", Lion},           {"pictures/icons/diamond.png", Diamond},
        {"pictures/icons/heart.png", Heart},         {"pictures/icons/skull.png", Skull},
        {"pictures/icons/star.png", Star},           {"pictures/icons/treasurechest.png", TreasureChest},
        {"pictures/ui/badge.png", Badge},            {"pictures/ui/frame.png", Frame},
        {"pictures/ui/wide_button.png", WideButton}, {"pictures/ui/tab.png", Tab},
        {"pictures/ui/lock.png", Lock},              {"pictures/ui/upgrade.png", UpgradeIcon},
        {"pictures/ui/up_arrow.png", UpArrow},       {"pictures/ui/plus.png", PlusIcon},
        {"pictures/ui/close.png", CloseIcon},        {"pictures/ui/video.png", VideoIcon},
        {"pictures/ui/done.png", Done},
    };
    return all;
}

}  // namespace wp::pics
