#include "platform/render/Shaders.h"

namespace wp::shaders {

// Lighting is worked out per vertex: the low-poly facets have one normal each
// anyway, and the software rasterisers we also run on pay per pixel. Only the
// shadow lookup and the fog blend are per pixel.
// DITHER (props drawn in part) leaves out pixels by alpha, see below.
// FACE is "flat" for the faceted solids: their corners are shared between
// faces and the face's normal and colour sit on its last (provoking) vertex,
// so a corner is shaded once instead of once per face. The terrain is smooth
// and defines FACE as nothing.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec2 uFog;
uniform vec3 uCamPos;
FACE out vec3 vBase;
FACE out vec3 vSun;
FACE out float vNdl;
out float vFog;
FACE out float vAlpha;
out vec3 vLight;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    mat3 r = mat3(m);
    // Inverse-transpose for a rotation times a scale: divide by the squared scale.
    vec3 s2 = vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2]));
    vec3 n = normalize(r * (aNormal / max(s2, vec3(1e-8))));
    vec4 c = aColor * iColor;
    vNdl = max(dot(n, uToSun), 0.0);
    vBase = c.rgb * uAmbient * (0.8 + 0.2 * n.y);
    vSun = c.rgb * uSunColor * vNdl;
    vAlpha = c.a;
    vFog = clamp((length(w.xyz - uCamPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    vLight = (uLightViewProj * w).xyz * 0.5 + 0.5;
    gl_Position = uViewProj * w;
}
)";

const char* const kLitFragment = R"(
FACE in vec3 vBase;
FACE in vec3 vSun;
FACE in float vNdl;
in float vFog;
FACE in float vAlpha;
in vec3 vLight;
uniform vec3 uFogColor;
uniform int uShadowMode;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
out vec4 oColor;
#ifdef DITHER
// A 4 x 4 ordered pattern: a solid drawn at alpha a keeps that share of its
// pixels, evenly spread, and needs neither sorting nor blending. Only the
// variant for props drawn in part has it, since a shader that may discard
// loses the early depth test.
const float kPattern[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                     3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
#endif
float Shadow() {
    vec3 p = vLight;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float ref = p.z - 0.0015 * (1.0 + 3.0 * (1.0 - vNdl));
    if (uShadowMode == 1) return texture(uShadowMap, vec3(p.xy, ref));
    // Four filtered taps: each is a 2x2 comparison, so this covers a soft 3x3 area.
    vec2 o = uShadowTexel * 0.8;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), ref));
    s += texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), ref));
    s += texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), ref));
    s += texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), ref));
    return s * 0.25;
}
void main() {
#ifdef DITHER
    ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
    if (vAlpha * 16.0 <= kPattern[cell.y * 4 + cell.x] + 0.5) discard;
#endif
    float lit = 1.0;
    if (uShadowMode != 0 && vNdl > 0.0) lit = 1.0 - uShadowStrength * (1.0 - Shadow());
    oColor = vec4(mix(vBase + vSun * lit, uFogColor, vFog), vAlpha);
}
)";

const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0)); }
)";

const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

const char* const k2DVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const k2DFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = texture(uTexture, vUv) * vColor; }
)";

// World-space interface and particle billboards: textured, tinted, unlit.
const char* const kWorldSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kWorldSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    if (c.a < 0.004) discard;  // keeps the clear corners of glyphs out of the depth test
    oColor = c;
}
)";

}  // namespace wp::shaders
