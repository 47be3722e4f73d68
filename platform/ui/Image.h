#pragma once
// An image: a picture (or plain colour) stretched over its rectangle.
// Filled images show a part of the picture, `fillAmount` 0–1 of it, cut
// horizontally (from the left, or the right with fillOrigin 1) or vertically
// (from the bottom, or the top): health and experience bars.

#include <span>
#include <string>

#include "platform/core/Fields.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Picture.h"

namespace wp {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };
std::span<const char* const> EnumNames(ImageType);
std::span<const char* const> EnumNames(FillMethod);

class Image : public Graphic {
    WP_COMPONENT(Image)

    Asset<Picture> picture;  // empty: the colour alone
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // 0: left or bottom, 1: right or top
    float fillAmount = 1;  // share shown, 0-1

    // The name of a camera's target texture (Camera::targetTexture) shown
    // instead of the picture: the minimap display. "" shows the picture.
    // The renderer draws texture cameras first, so the image shows this
    // frame's view; until that camera has drawn in this scene, the image shows
    // its colour, and a camera switched off leaves its last view.
    std::string cameraTexture;

    static void Describe(TypeBuilder<Image>& t);

    // Swaps the picture at run time (flags, icons, sprites).
    void SetPicture(std::shared_ptr<const Picture> p);
    void SetPicture(const Asset<Picture>& p) { picture = p; }
    const Picture* GetPicture() const { return picture.Get(); }

    void Emit(DrawContext& ctx, const Rect& rect) override;
};

}  // namespace wp
