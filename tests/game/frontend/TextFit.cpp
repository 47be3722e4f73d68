#include "tests/game/frontend/TextFit.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

namespace gametest {
namespace {

std::string PathOf(const wp::SceneObject* o) {
    std::string path;
    for (; o; o = o->Parent()) path = "/" + o->Name() + path;
    return path;
}

struct Shown {
    std::string path;
    wp::Rect ink;  // screen pixels the text's glyphs cover, about
    std::string layer;  // the canvas and its child the text belongs to: one drawn over another is covered
};

// "/HUD/Sliding Panel/Page 2/x" -> "/HUD/Sliding Panel"; "/HUD/Level" -> "/HUD".
std::string LayerOf(const std::string& path) {
    size_t second = path.find('/', 1);
    size_t third = second == std::string::npos ? std::string::npos : path.find('/', second + 1);
    return path.substr(0, third == std::string::npos ? second : third);
}

// Where the lines of `t` fall inside its rectangle `r` (own units), as the text draws them.
wp::Rect InkOf(wp::Text& t, const wp::Rect& r) {
    const wp::TextLayout& l = t.Layout(t.wrap ? r.Size().x : 0);
    const float w = l.width, h = l.Height();
    const int a = static_cast<int>(t.alignment);
    const int column = a % 3, row = a / 3;  // left/centre/right, upper/middle/lower
    float x = column == 0 ? r.min.x : column == 1 ? r.Center().x - w / 2 : r.max.x - w;
    float y = row == 0 ? r.max.y - h : row == 1 ? r.Center().y - h / 2 : r.min.y;
    return {{x, y}, {x + w, y + h}};
}

wp::Rect ToScreen(const wp::UIRect& rect, const wp::Rect& local) {
    const wp::mat3& m = rect.ToScreen();
    wp::vec2 a = wp::vec2(m * wp::vec3(local.min, 1)), b = wp::vec2(m * wp::vec3(local.max, 1));
    return {glm::min(a, b), glm::max(a, b)};
}

bool Overlap(const wp::Rect& a, const wp::Rect& b, float by) {
    return a.min.x + by < b.max.x && b.min.x + by < a.max.x && a.min.y + by < b.max.y && b.min.y + by < a.max.y;
}

}  // namespace

std::vector<std::string> TextProblems(wp::Scene& scene, const TextFitOptions& options) {
    scene.GetSystem<wp::UISystem>().Layout();
    std::vector<std::string> problems;
    std::vector<Shown> shown;
    for (wp::SceneObject* o : scene.AllObjects()) {
        auto* t = o->GetComponent<wp::Text>();
        auto* rect = o->GetComponent<wp::UIRect>();
        if (!t || !rect || !t->Enabled() || !o->ActiveInHierarchy() || !rect->LaidOut()) continue;
        wp::Canvas* canvas = rect->GetCanvas();
        if (!canvas || canvas->renderMode != wp::RenderMode::ScreenSpace || t->PlainText().empty()) continue;
        const std::string path = PathOf(o);
        if (std::any_of(options.skip.begin(), options.skip.end(), [&](const std::string& s) { return path.starts_with(s); }))
            continue;
        if (options.examined) options.examined->push_back(path);
        const wp::Rect r = rect->LocalRect();
        const wp::Rect ink = InkOf(*t, r);
        if (ink.min.x < r.min.x - options.slack || ink.max.x > r.max.x + options.slack ||
            ink.min.y < r.min.y - options.slack || ink.max.y > r.max.y + options.slack)
            problems.push_back(path + ": \"" + t->PlainText() + "\" needs " + std::to_string(int(std::ceil(ink.Size().x))) +
                               " x " + std::to_string(int(std::ceil(ink.Size().y))) + " in its " +
                               std::to_string(int(r.Size().x)) + " x " + std::to_string(int(r.Size().y)));
        // A line's box holds the gap to the next line too: lines of two texts
        // set one under the other touch without their letters meeting.
        const float gap = t->Layout(t->wrap ? r.Size().x : 0).lineHeight * 0.15f;
        shown.push_back({path, ToScreen(*rect, {{ink.min.x, ink.min.y + gap}, {ink.max.x, ink.max.y - gap}}), LayerOf(path)});
    }
    // A text over another of the same panel; a panel drawn over another
    // (the sliding panel over the bars, the pause over the game) covers it.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i].layer == shown[j].layer && Overlap(shown[i].ink, shown[j].ink, 1))
                problems.push_back(shown[i].path + " and " + shown[j].path + " are drawn over each other");
    return problems;
}

}  // namespace gametest
