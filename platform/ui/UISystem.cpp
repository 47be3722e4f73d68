/*
 * Lays out the canvases, collects their quads and hit areas, and routes pointers and typing to
 * widgets. At frame start it reads Input, sends events to handlers and then runs the hooks; late
 * in the frame Layout walks each root canvas and rebuilds the draw and hit lists. Hit tests search
 * that hit list, laying out first if something marked it stale. Handlers, focus and hit entries
 * are plain pointers, so a component must call Forget before it goes away.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/input/Input.h"
#include "platform/ui/UIRect.h"

namespace wp {
namespace {

// The 2D translation moves to the fourth column and z passes through unchanged.
mat4 ToMat4(const mat3& m) {
    return mat4(vec4(m[0].x, m[0].y, 0, 0), vec4(m[1].x, m[1].y, 0, 0), vec4(0, 0, 1, 0), vec4(m[2].x, m[2].y, 0, 1));
}

Rect Bounds(const mat3& m, const Rect& r) {
    const vec2 c[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    Rect out{Apply(m, c[0]), Apply(m, c[0])};
    // All four corners are needed, because after a turn any of them can be the extreme one.
    for (const vec2& p : c) {
        vec2 s = Apply(m, p);
        out.min = glm::min(out.min, s);
        out.max = glm::max(out.max, s);
    }
    return out;
}

Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    // Rectangles that do not overlap would give a negative size: 0 to 10 against 20 to 30 yields
    // min 20 and max 10, so max is raised to 20.
    r.max = glm::max(r.max, r.min);
    return r;
}

}  // namespace

// What the walk hands down from parent to child. Each level makes its own copy, so a mask's clip
// reaches its descendants but not its siblings.
struct UISystem::WalkState {
    Canvas* canvas = nullptr;
    bool worldSpace = false;
    bool clipped = false;
    Rect clip;
};

UISystem::UISystem(Scene& scene) : scene_(scene) {}

void UISystem::SetScreenSize(vec2 pixels) {
    if (pixels == screen_) return;
    screen_ = pixels;
    layoutStale_ = true;
}

void UISystem::SetUIScale(float scale) {
    // Layout divides the screen size by a scale containing this factor, so it must stay above 0.
    scale = std::max(scale, 0.01f);
    if (scale == uiScale_) return;
    uiScale_ = scale;
    layoutStale_ = true;
}

void UISystem::AddCanvas(Canvas* c) {
    // Adding a canvas twice must not draw it twice.
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
    layoutStale_ = true;
}

void UISystem::RemoveCanvas(Canvas* c) {
    std::erase(canvases_, c);
    layoutStale_ = true;
}

void UISystem::Forget(Component* c) {
    // Pointer records and hit entries stay in place with a null pointer: the press still counts as
    // over the interface, and HitTest skips the entry.
    for (auto& [id, p] : pointers_)
        if (p.handler == c) p.handler = nullptr;
    if (focus_ == c) {
        // Unlike SetFocus, this does not call EndEdit on the field; it just frees the keyboard.
        focus_ = nullptr;
        CaptureKeyboard();
    }
    for (HitEntry& h : hits_)
        if (h.graphic == c) h.graphic = nullptr;
    // Quads may point at its picture: the renderer must not read them any more.
    layoutStale_ = true;
}

void UISystem::SetFocus(InputField* field) {
    if (focus_ == field) return;
    InputField* old = focus_;
    focus_ = field;
    CaptureKeyboard();
    // By now focus_ names the new field, so code run by EndEdit sees the new state, and a nested
    // SetFocus to that same field returns at once.
    if (old) old->EndEdit();
    clock_ = 0;  // the caret shows at once
}

int UISystem::AddFrameStartHook(std::function<void()> hook) {
    frameStartHooks_.emplace_back(nextHook_, std::move(hook));
    return nextHook_++;
}

void UISystem::RemoveFrameStartHook(int id) {
    std::erase_if(frameStartHooks_, [id](const auto& h) { return h.first == id; });
}

void UISystem::ReadInputPointers() {
    Input* input = scene_.FindSystem<Input>();
    if (!input) return;
    // Input has y down from the top-left; the interface has y up.
    auto flip = [&](vec2 p) { return vec2(p.x, screen_.y - p.y); };
    if (readMouseFromInput) {
        vec2 m = flip(input->MousePosition());
        // A press does not return early: if the button is already up again in this frame, the
        // block below sends the release too, so a quick click is not lost.
        if (!mouseHeld_ && input->GetMouseButtonDown(0)) {
            PointerDown(kMousePointer, m);
            mouseHeld_ = true;
            // Setting the last position here keeps the press itself from being followed by a move.
            lastMouse_ = m;
        }
        if (mouseHeld_) {
            if (!input->GetMouseButton(0)) {
                PointerUp(kMousePointer, m);
                mouseHeld_ = false;
            } else if (m != lastMouse_) {
                PointerMove(kMousePointer, m);
            }
            lastMouse_ = m;
        }
    }
    if (readTouchesFromInput) {
        // Touches are compared with those of the previous frame: a new id is a press, a changed
        // position a move, and a missing id a release at its last known position.
        std::unordered_map<int, vec2> now;
        for (const Touch& t : input->Touches()) {
            if (t.id < 0) continue;  // the mouse wheel's pretend pinch is no pointer
            vec2 p = flip(t.position);
            now[t.id] = p;
            auto before = lastTouches_.find(t.id);
            if (before == lastTouches_.end()) PointerDown(t.id, p);
            else if (before->second != p) PointerMove(t.id, p);
        }
        for (auto& [id, p] : lastTouches_)
            if (!now.count(id)) PointerUp(id, p);
        lastTouches_ = std::move(now);
    }
}

void UISystem::CaptureKeyboard() {
    if (Input* input = scene_.FindSystem<Input>()) input->SetKeyboardCaptured(focus_ != nullptr);
}

// The frame's typing, in the order it came; a Return ends editing and the rest goes nowhere.
void UISystem::ReadInputTyping() {
    Input* input = scene_.FindSystem<Input>();
    if (!input || !readTypingFromInput) return;
    for (const Typing& t : input->Typed()) {
        if (t.key) KeyPress(*t.key);
        else TextInput(t.text);
    }
}

void UISystem::OnFrameStart(Scene&) {
    ReadInputPointers();
    ReadInputTyping();
    // Looping over a copy lets a hook add or remove hooks, as enabling or disabling a TouchPad
    // does, without invalidating the loop.
    auto hooks = frameStartHooks_;
    // Hooks run after the pointers are read, so a TouchPad publishes the drag of this same frame.
    for (auto& [id, fn] : hooks) fn();
}

// Unscaled time keeps the caret blinking at its own rate whatever the game's time scale is.
void UISystem::OnFrame(Scene& scene, float) { clock_ += scene.time.unscaledFrameTime; }
void UISystem::OnLateFrame(Scene&) { Layout(); }

void UISystem::OnSceneLoaded(Scene&, int) {
    // Held pointers are dropped without an OnPointerUp. Later moves and releases with those ids
    // find no record and are answered by a plain hit test.
    pointers_.clear();
    focus_ = nullptr;
    CaptureKeyboard();
    hits_.clear();
    layoutStale_ = true;
}

void UISystem::EnsureLayout() {
    if (layoutStale_) Layout();
}

void UISystem::Layout() {
    GlyphAtlas& atlas = FontLibrary::Instance().Atlas();
    // Two passes at most: the second is kept even if the atlas restarts again, so the loop is sure
    // to end.
    for (int attempt = 0; attempt < 2; ++attempt) {
        uint64_t generation = atlas.Generation();
        drawList_.Clear();
        hits_.clear();

        // Root canvases only: a canvas inside another is laid out as part of it.
        std::vector<Canvas*> roots;
        for (Canvas* c : canvases_) {
            if (!c->IsActiveAndEnabled()) continue;
            SceneObject* parent = c->Object()->Parent();
            // The search starts at the parent, since starting at the object itself would find this
            // very canvas.
            if (parent && parent->GetComponentInParent<Canvas>()) continue;
            roots.push_back(c);
        }
        // This order decides both drawing and hits: later canvases lie on top, and HitTest
        // searches from the end. Full ties keep the order of registration.
        std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
            bool aw = a->renderMode == RenderMode::WorldSpace, bw = b->renderMode == RenderMode::WorldSpace;
            if (aw != bw) return !aw;  // screen canvases first
            if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
            return a->Object()->Order() < b->Object()->Order();
        });

        for (Canvas* canvas : roots) {
            WalkState state;
            state.canvas = canvas;
            state.worldSpace = canvas->renderMode == RenderMode::WorldSpace;
            UICanvasDraw draw;
            draw.canvas = canvas;
            draw.worldSpace = state.worldSpace;
            draw.sortOrder = canvas->sortOrder;
            draw.layer = canvas->Object()->Layer();
            // All canvases share one quad list; each records its start here and its count after
            // its children are walked.
            draw.first = drawList_.quads.size();

            SceneObject* root = canvas->Object();
            UIRect* rootRect = root->GetComponent<UIRect>();
            Rect rect;
            mat3 toScreen(1);
            if (!state.worldSpace) {
                float scale = canvas->ScaleFor(screen_) * uiScale_;
                canvas->SetScaleFactor(scale);
                // A screen of 1920 × 1080 at scale 2 becomes a canvas of 960 × 540 centred on the
                // origin, and toScreen maps its corner (-480, -270) back to pixel (0, 0).
                vec2 size = screen_ / scale;
                rect = {-size * 0.5f, size * 0.5f};
                toScreen = Affine(screen_ * 0.5f, 0, vec2(scale));
                if (rootRect) {
                    // The root's own anchors and size are overwritten on every layout. With an
                    // empty parent and a centred pivot, Place then yields the same rectangle as
                    // `rect`.
                    rootRect->anchorMin = rootRect->anchorMax = vec2(0);
                    rootRect->pivot = vec2(0.5f);
                    rootRect->sizeDelta = size;
                    rootRect->anchoredPosition = size * 0.5f;
                    rootRect->Place({vec2(0), vec2(0)});
                    rootRect->SetLayoutResult(toScreen, {vec2(0), screen_}, canvas);
                }
            } else {
                canvas->SetScaleFactor(1);
                // A world-space canvas takes its size from sizeDelta and is not passed to Place,
                // so its transform stays where the game put it.
                vec2 size = rootRect ? rootRect->sizeDelta : vec2(0);
                vec2 pivot = rootRect ? rootRect->pivot : vec2(0.5f);
                rect = {-pivot * size, (vec2(1) - pivot) * size};
                if (rootRect) rootRect->SetLayoutResult(mat3(1), {}, canvas);
            }
            // The canvas' own graphics (a full-screen backdrop).
            DrawContext ctx;
            ctx.list = &drawList_;
            ctx.worldSpace = state.worldSpace;
            ctx.toOut = state.worldSpace ? root->transform.LocalToWorld() : ToMat4(toScreen);
            ctx.pixelsPerUnit = state.worldSpace ? canvas->worldPixelsPerUnit : canvas->ScaleFactor();
            for (Graphic* g : root->GetComponents<Graphic>())
                if (g->Enabled()) {
                    g->Emit(ctx, rect);
                    // World-space graphics are not recorded, so pointers pass through them.
                    if (!state.worldSpace && g->raycastTarget) hits_.push_back({g, toScreen, rect, false, {}});
                }
            for (Transform* child : root->transform.Children()) Walk(child->Object(), rect, toScreen, state);
            draw.count = drawList_.quads.size() - draw.first;
            drawList_.canvases.push_back(draw);
        }
        if (atlas.Generation() == generation) break;
        // The glyph atlas started over during this layout: some quads point at
        // glyphs that are gone, so lay out once more with the fresh atlas.
    }

    // Glyph quads carry atlas pixel rectangles until now: make them UVs.
    vec2 atlasSize(static_cast<float>(atlas.Width()), static_cast<float>(atlas.Height()));
    for (UIQuad& q : drawList_.quads)
        if (q.texture == UITexture::Glyphs) {
            q.uvMin /= atlasSize;
            q.uvMax /= atlasSize;
        }
    ++drawList_.frame;
    layoutStale_ = false;
}

// Places one object, emits its graphics and then visits its children. Parents come first because
// children need the finished rectangle and matrix, and because later quads and hit entries count
// as being on top.
void UISystem::Walk(SceneObject* object, const Rect& parentRect, const mat3& parentToScreen, WalkState& state) {
    if (!object->ActiveSelf() || object->IsDestroyed()) return;

    // Widgets that move their own parts first, so those parts lay out in place.
    for (Selectable* s : object->GetComponents<Selectable>()) {
        if (!s->Enabled()) continue;
        if (auto* slider = dynamic_cast<Slider*>(s)) slider->UpdateVisuals();
        if (auto* field = dynamic_cast<InputField*>(s)) field->UpdateVisuals();
        s->ApplyTint();
    }
    // Checked again because the calls above may have switched the object off.
    if (!object->ActiveSelf()) return;

    Transform& t = object->transform;
    UIRect* rect = object->GetComponent<UIRect>();
    vec2 pivotPos;
    Rect local;
    if (rect) {
        pivotPos = rect->Place(parentRect);
        local = rect->LocalRect();
    } else {
        // A plain object in the tree: a group that shares its parent's rectangle.
        pivotPos = vec2(t.LocalPosition());
        // Shifting by the position keeps the area the same in its own units: a parent from -50 to
        // 50 and a group at 10 give -60 to 40.
        local = {parentRect.min - pivotPos, parentRect.max - pivotPos};
    }
    // Read from right to left: a point is scaled and turned around the pivot, moved to the pivot's
    // place in the parent, then taken to the screen by the parent's matrix.
    mat3 toScreen = parentToScreen * Affine(pivotPos, t.LocalEulerAngles().z, vec2(t.LocalScale()));
    Rect screenRect = state.worldSpace ? Rect{} : Bounds(toScreen, local);
    if (rect) rect->SetLayoutResult(toScreen, screenRect, state.canvas);

    DrawContext ctx;
    ctx.list = &drawList_;
    ctx.worldSpace = state.worldSpace;
    ctx.clipped = state.clipped;
    ctx.clip = state.clip;
    if (state.worldSpace) {
        ctx.toOut = t.LocalToWorld();
        ctx.pixelsPerUnit = state.canvas->worldPixelsPerUnit;
    } else {
        ctx.toOut = ToMat4(toScreen);
        // The length of the matrix's x axis is the pixel size of one unit even when turned: canvas
        // scale 2 and object scale 0.9 give 1.8, so text gets glyphs of the right size.
        ctx.pixelsPerUnit = glm::length(vec2(toScreen[0]));
    }
    for (Graphic* g : object->GetComponents<Graphic>()) {
        if (!g->Enabled()) continue;
        g->Emit(ctx, local);
        if (!state.worldSpace && g->raycastTarget) hits_.push_back({g, toScreen, local, state.clipped, state.clip});
        // The focused field's selection over its text, and its caret.
        if (focus_ && focus_->textComponent.Get() == g && focus_->Enabled() && focus_->AllSelected()) {
            auto* text = static_cast<Text*>(g);
            // CaretLocal asks for the same width, so its calls do not replace the layout this
            // reference points to.
            const TextLayout& l = text->Layout(text->wrap ? local.Size().x : 0);
            vec2 from = text->CaretLocal(0, local);
            vec2 to = text->CaretLocal(static_cast<uint32_t>(focus_->GetText().size()), local);
            // CaretLocal returns a baseline, so the band starts one ascender above it and reaches
            // one line height down.
            float top = from.y + l.ascender, bottom = top - l.lineHeight;
            ctx.Add({{from.x, bottom}, {to.x, top}}, Color{0.35f, 0.6f, 1.0f, 0.45f});
        }
        if (focus_ && focus_->textComponent.Get() == g && focus_->Enabled()) {
            float rate = focus_->caretBlinkRate;
            // The caret shows for the first half of each period: at rate 2 it is on at 0.2 s (0.4)
            // and off at 0.3 s (0.6). A rate of 0 or less keeps it on.
            bool on = rate <= 0 || std::fmod(clock_ * rate, 1.0) < 0.5;
            if (on) {
                auto* text = static_cast<Text*>(g);
                vec2 c = text->CaretLocal(static_cast<uint32_t>(focus_->CaretPosition()), local);
                const TextLayout& l = text->Layout(text->wrap ? local.Size().x : 0);
                float top = c.y + l.ascender, bottom = top - l.lineHeight;
                ctx.Add({{c.x, bottom}, {c.x + focus_->caretWidth, top}}, g->color);
            }
        }
    }

    WalkState inner = state;
    if (!state.worldSpace && object->GetComponent<RectMask>()) {
        // The clip is the mask's upright screen bounds, so a turned mask clips to the box around
        // it. Nested masks narrow each other, and the mask's own graphics keep the outer clip
        // because they were emitted already.
        inner.clip = state.clipped ? Intersect(state.clip, screenRect) : screenRect;
        inner.clipped = true;
    }
    for (Transform* child : t.Children()) Walk(child->Object(), local, toScreen, inner);
}

Graphic* UISystem::HitTest(vec2 position) {
    EnsureLayout();
    // Searches backwards, so the graphic drawn last, which lies on top, wins.
    for (size_t i = hits_.size(); i-- > 0;) {
        const HitEntry& h = hits_[i];
        if (!h.graphic) continue;
        if (h.clipped && !h.clip.Contains(position)) continue;
        // The clip is compared in screen pixels, but the rectangle is tested in its own units,
        // which stays exact for turned and scaled widgets.
        vec2 local = Apply(glm::inverse(h.toScreen), position);
        if (h.rect.Contains(local)) return h.graphic;
    }
    return nullptr;
}

bool UISystem::IsPointerOverUI(vec2 position) { return HitTest(position) != nullptr; }

// Climbs from the graphic to the nearest active handler, so a press on a button's label reaches
// the button. The canvas object is the last one tried. Whether the handler accepts pointers is
// left to the caller, so one that refuses still hides those above it.
PointerHandler* UISystem::HandlerFor(Graphic* g, Component** asComponent) {
    *asComponent = nullptr;
    if (!g) return nullptr;
    for (SceneObject* o = g->Object(); o; o = o->Parent()) {
        for (auto& c : o->Components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && c->IsActiveAndEnabled()) {
                *asComponent = c.get();
                return h;
            }
        }
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

Component* UISystem::HandlerAt(vec2 position) {
    Component* component = nullptr;
    HandlerFor(HitTest(position), &component);
    return component;
}

bool UISystem::PointerDown(int id, vec2 position) {
    Graphic* g = HitTest(position);
    Component* component = nullptr;
    PointerHandler* h = HandlerFor(g, &component);
    Pointer p;
    p.overUI = g != nullptr;
    p.pressPosition = p.last = position;
    // A press anywhere but on the focused field ends its editing.
    if (focus_ && component != focus_) SetFocus(nullptr);
    if (h && h->AcceptsPointer()) {
        p.handler = component;
        // The record is stored before the call, so a Forget made from within OnPointerDown can
        // clear its handler.
        pointers_[id] = p;
        h->OnPointerDown({id, position, position, vec2(0)});
    } else {
        // A press without a handler is recorded too, so that PointerCaptured can answer for it.
        pointers_[id] = p;
    }
    return p.overUI;
}

bool UISystem::PointerMove(int id, vec2 position) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return IsPointerOverUI(position);
    Pointer& p = it->second;
    vec2 delta = position - p.last;
    // Updated before the handler is asked, so movement made while it refuses pointers is not
    // delivered later as one large jump.
    p.last = position;
    if (p.handler) {
        // Component and PointerHandler are separate bases of a widget, so getting from one to the
        // other takes a dynamic cast.
        auto* h = dynamic_cast<PointerHandler*>(p.handler);
        if (h && h->AcceptsPointer()) h->OnDrag({id, position, p.pressPosition, delta});
    }
    // The answer is fixed at the press: a drag begun on the interface belongs to it even after
    // leaving it, and one begun outside does not.
    return p.overUI;
}

bool UISystem::PointerUp(int id, vec2 position) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return IsPointerOverUI(position);
    Pointer p = it->second;
    // Erased before any handler runs, so the pointer no longer counts as captured during
    // OnPointerUp.
    pointers_.erase(it);
    if (!p.handler) return p.overUI;
    auto* h = dynamic_cast<PointerHandler*>(p.handler);
    PointerEvent e{id, position, p.pressPosition, position - p.last};
    h->OnPointerUp(e);
    Component* over = nullptr;
    // The hit test runs after the up call, so it lays out afresh if that call made the layout
    // stale.
    HandlerFor(HitTest(position), &over);
    // A click is a release over the handler it went down on. The up call may
    // have disabled it; Forget() then cleared it from the hit list.
    if (over == p.handler && h->AcceptsPointer()) h->OnPointerClick(e);
    return p.overUI;
}

bool UISystem::PointerCaptured(int id) const {
    auto it = pointers_.find(id);
    // True for a press that began on any raycast graphic, even one without a handler such as a
    // backdrop.
    return it != pointers_.end() && it->second.overUI;
}

void UISystem::TextInput(std::string_view utf8) {
    // Without a focused field the text is dropped.
    if (focus_) focus_->TypeText(utf8);
}

void UISystem::KeyPress(EditKey key) {
    if (focus_) focus_->PressKey(key);
}

void UISystem::VisitState(FieldVisitor& v) const {
    vec2 screen = screen_, mouse = lastMouse_;
    bool held = mouseHeld_;
    v.Value("screen", screen, AnyValue("pixels"));
    v.Value("mouseHeld", held);
    v.Value("lastMouse", mouse, AnyValue("pixels"));
    SceneObject* focus = focus_ ? focus_->Object() : nullptr;
    v.Object("focus", focus);
    std::vector<int> ids;
    for (const auto& [id, p] : pointers_) ids.push_back(id);
    // Sorting by id makes equal states visit their pointers in the same order, whatever order the
    // map holds them in.
    std::sort(ids.begin(), ids.end());
    for (int id : ids) {
        const Pointer& p = pointers_.at(id);
        SceneObject* on = p.handler ? p.handler->Object() : nullptr;
        std::string type = p.handler ? p.handler->Type().name : "";
        bool over = p.overUI;
        vec2 from = p.pressPosition, last = p.last;
        v.Value("pointer", id, AnyValue(""));
        v.Object("handler", on);
        v.Value("handlerType", type);
        v.Value("overUI", over);
        v.Value("pressPosition", from, AnyValue("pixels"));
        v.Value("last", last, AnyValue("pixels"));
    }
}

}  // namespace wp
