/*
 * Builds the minimap's camera, the image that shows it, and a floating damage number as JSON
 * objects; camera and image meet through the texture name "Minimap", and the image finds the
 * camera by its path constant.
 */
#include "tools/gamecontent/Minimap.h"

#include "platform/core/Layers.h"

namespace gamecontent {

using Json = nlohmann::ordered_json;

Json MinimapCamera() {
    // One bit for each layer, joined with OR; layers whose bit is not set are left out of the map.
    const int mask = (1 << wp::Layers::kGround) | (1 << wp::Layers::kMinimap);
    Json camera = {{"$type", "Camera"},      {"nearClip", 1},       {"farClip", 300},
                   {"orthographic", true},    {"orthographicSize", 60}, {"clearColor", "#2B4A2EFF"},
                   {"fog", false},            {"cullingMask", mask},  {"depth", -1},
                   {"targetTexture", "Minimap"}, {"targetWidth", 256}, {"targetHeight", 256}};
    // The name must match kMinimapCameraPath, which MinimapDisplay hands to the enabler.
    return {{"name", "Minimap Camera"},
            {"active", false},
            {"position", {0, 100, 0}},
            {"rotation", {90, 0, 0}},
            {"components", Json::array({camera, {{"$type", "MinimapMover"}}, {{"$type", "MinimapRotater"}}})}};
}

// Takes the rect by value and moves it in as the first component.
Json MinimapDisplay(Json rect) {
    return {{"name", "Minimap"},
            {"components", Json::array({std::move(rect), {{"$type", "Image"}, {"cameraTexture", "Minimap"}},
                                        {{"$type", "MinimapEnabler"}, {"cam", kMinimapCameraPath}}})}};
}

// A text 1 unit above the body at 2 cm a canvas unit, read from the camera's side.
Json DamageNumber() {
    // At the parent's scale of 0.02, the 200 by 40 rect measures 4 by 0.8 world units.
    Json text = {{"name", "Text"},
                 {"components", Json::array({{{"$type", "UIRect"}, {"sizeDelta", {200, 40}}},
                                             {{"$type", "Text"}, {"fontSize", 28}, {"alignment", "MiddleCenter"},
                                              {"wrap", false}}})}};
    // The name must stay the last part of kDamageNumberPath.
    return {{"name", "Damage Number"},
            {"layer", "UI"},
            {"active", false},
            {"scale", {0.02, 0.02, 0.02}},
            {"components", Json::array({{{"$type", "UIRect"}, {"sizeDelta", {200, 40}}},
                                        {{"$type", "DamageFollow"}},
                                        {{"$type", "DisableTimer"}, {"tm", 1.5}}})},
            {"children", Json::array({text})}};
}

}  // namespace gamecontent
