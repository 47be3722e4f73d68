/*
 * Turns an image into at most one quad of the draw list. Emit first cuts the rectangle and the
 * texture coordinates by the same share, so a filled image is cropped rather than squeezed, then
 * picks the texture source and multiplies the colour by the tint.
 */
#include "platform/ui/Image.h"

#include <algorithm>

namespace wp {

// The array is static because the returned span only points at it. Names stand in the order of the
// enumerators.
std::span<const char* const> EnumNames(ImageType) {
    static const char* const names[] = {"Simple", "Filled"};
    return names;
}
std::span<const char* const> EnumNames(FillMethod) {
    static const char* const names[] = {"Horizontal", "Vertical"};
    return names;
}

void Image::Describe(TypeBuilder<Image>& t) {
    t.Base<Graphic>();
    t.Field("picture", &Image::picture);
    t.Field("type", &Image::type);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin, Between(0, 1, "0 left or bottom, 1 right or top"));
    t.Field("fillAmount", &Image::fillAmount, Between(0, 1, "share shown"));
    t.Field("cameraTexture", &Image::cameraTexture);
    t.NoState();
}

void Image::SetPicture(std::shared_ptr<const Picture> p) {
    // The path must be read before p is moved from; a null p gives an empty path.
    picture.path = p ? p->path : std::string();
    picture.data = std::move(p);
}

void Image::Emit(DrawContext& ctx, const Rect& rect) {
    Rect r = rect;
    vec2 uvMin(0), uvMax(1);  // uv v runs down: uvMin is the top-left
    if (type == ImageType::Filled) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        vec2 size = rect.Size();
        // For example, a rectangle from x 0 to 100 with fill 0.25 and origin 1 keeps x 75 to 100
        // and u 0.75 to 1.
        if (fillMethod == FillMethod::Horizontal) {
            if (fillOrigin == 1) {
                r.min.x = rect.max.x - size.x * f;
                uvMin.x = 1 - f;
            } else {
                r.max.x = rect.min.x + size.x * f;
                uvMax.x = f;
            }
        } else {
            if (fillOrigin == 1) {  // from the top down
                // Rectangle y runs up while v runs down, so raising the bottom edge means lowering
                // uvMax.
                r.min.y = rect.max.y - size.y * f;
                uvMax.y = f;
            } else {  // from the bottom up
                r.max.y = rect.min.y + size.y * f;
                uvMin.y = 1 - f;
            }
        }
    }
    UITexture texture = UITexture::White;
    if (!cameraTexture.empty()) texture = UITexture::Camera;
    else if (picture) texture = UITexture::Picture;
    Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    UIQuad& q = ctx.Add(r, c, texture, uvMin, uvMax);
    if (texture == UITexture::Picture) {
        // The quad holds a bare pointer, so the list takes a shared asset alongside it.
        q.picture = picture.Get();
        ctx.list->pictures.push_back(Asset<Picture>::Share(picture));
    }
    if (texture == UITexture::Camera) q.cameraTexture = ctx.list->CameraTextureIndex(cameraTexture);
}

}  // namespace wp
