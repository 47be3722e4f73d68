#pragma once
// The renderer's GLSL sources, all for GL 3.3 core. The lit pair is compiled
// twice with a "#version" and "#define FACE" head the renderer adds: smooth
// for the terrain, flat for the faceted solids. The others carry their own
// version line.

namespace wp::shaders {

extern const char* const kLitVertex;     // lit terrain, props, animals and water, per-vertex light
extern const char* const kLitFragment;   // shadow lookup and fog per pixel
extern const char* const kDepthVertex;   // shadow map: casters' depth from the sun
extern const char* const kDepthFragment;
extern const char* const k2DVertex;      // screen interface in output pixels, y down
extern const char* const k2DFragment;
extern const char* const kWorldSpriteVertex;    // world canvases, world sprites, particles: unlit, tinted
extern const char* const kWorldSpriteFragment;

}  // namespace wp::shaders
