/*
 * Holds the GLSL text from which the backend's programs for sky, meshes, depth, outlines,
 * particles and UI are put together. Most strings are fragments rather than whole shaders: the
 * version text must come first, then the shared declarations a stage uses, then its body. The
 * mesh, depth and outline vertex bodies read inputs declared in k_MeshInputs, while the sky, mesh
 * and particle fragment bodies and the particle vertex body need k_Environment. Stages of a
 * program are tied by matching in and out names, so a varying must be changed on both sides. The
 * instance input aExtra is rim colour and strength for meshes, but its x is the band's width in
 * pixels for outlines.
 */
#pragma once
// GLSL sources of the OpenGL backend. Internal to GLRenderer.cpp.
//
// Colours are shaded as authored (no linear-space conversion): the look is tuned on screen.

namespace engine::glsl {

#ifdef __EMSCRIPTEN__
// WebGL 2: the same language as OpenGL ES 3.0, with every precision stated (without the int one, a
// program whose stages share an int uniform fails to link).
inline constexpr const char* k_Version =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
#else
// GLSL accepts nothing but whitespace and comments ahead of the version directive, so this goes
// before every other piece. Version 330 is also what allows layout locations on the vertex inputs.
inline constexpr const char* k_Version = "#version 330 core\n";
#endif

// Sky, ambient, fog and the light, shared by meshes and particles.
inline constexpr const char* k_Environment = R"(
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;  // 0 when fog is off
uniform vec3 uLightDir;     // the way the light travels
uniform vec3 uLightColor;   // times intensity; black without a light
uniform vec3 uEye;

vec3 ApplyFog(vec3 color, vec3 worldPos) {
    float d = length(worldPos - uEye);
    return mix(uFogColor, color, exp(-uFogDensity * d));
}

// Tiny noise against banding in smooth gradients (interleaved gradient noise: no trigonometry).
float Dither(vec2 p) {
    return (fract(52.9829189 * fract(dot(p, vec2(0.06711056, 0.00583715)))) - 0.5) / 255.0;
}
)";

// One triangle over the screen at the far plane. The view direction is linear across the screen,
// so the vertices carry it and each pixel only normalises it.
inline constexpr const char* k_SkyVertex = R"(
uniform vec3 uSkyX;  // world direction per unit of screen x, y, and straight ahead
uniform vec3 uSkyY;
uniform vec3 uSkyZ;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vDir = uSkyZ + p.x * uSkyX + p.y * uSkyY;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Both exponents are below 1, so the colour moves away from the horizon quickly and then levels
// off: at y = 0.1 the upper blend is already about 0.25. Splitting on the sign keeps the base of
// pow from going negative, where its result is undefined, and both branches meet at uSkyHorizon
// when y is 0.
inline constexpr const char* k_SkyFragment = R"(
in vec3 vDir;
out vec4 oColor;
void main() {
    float y = normalize(vDir).y;
    vec3 c = y >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(y, 0.6))
                      : mix(uSkyHorizon, uSkyBottom, pow(-y, 0.45));
    oColor = vec4(c + Dither(gl_FragCoord.xy), 1.0);
}
)";

// Per-vertex mesh data and the per-instance matrix and two colours.
inline constexpr const char* k_MeshInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aOutlineNormal;
layout(location = 3) in mat4 aWorld;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aExtra;
)";

// Normals go through the inverse transpose so they stay perpendicular to the surface under uneven
// scaling; this needs an invertible aWorld. The result can have any length, so it is normalised
// before the shadow offset, which keeps that offset in world units whatever the scale. Only the
// shadow lookup is shifted, not the drawn position.
inline constexpr const char* k_MeshVertex = R"(
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;  // world units; looks up the shadow a little off the surface
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
out vec4 vRim;
out vec4 vLightPos;
void main() {
    vec4 world = aWorld * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = transpose(inverse(mat3(aWorld))) * aNormal;
    vColor = aColor;
    vRim = aExtra;
    vLightPos = uLightViewProjection * vec4(world.xyz + normalize(vNormal) * uShadowNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// Lit gives the share of direct light, and points outside the shadow map count as fully lit. With
// a strength of 0.4 and two of the four taps lit, it returns mix(0.6, 1.0, 0.5) = 0.8. It scales
// diffuse and specular but not ambient or rim, so shadowed surfaces keep some colour. A surface
// side-on to the light still gets 0.5 squared, or 0.25, of the diffuse. The rim is at a quarter
// strength face-on and full at the silhouette, and is added before fog so that it fades with
// distance too.
inline constexpr const char* k_MeshFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
in vec4 vRim;
in vec4 vLightPos;
out vec4 oColor;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;  // 0 when there are no shadows
uniform float uShadowTexel;
uniform int uShadowTaps;  // 4, or 1 for a harder edge at a quarter of the lookups

float Lit() {
    if (uShadowStrength <= 0.0) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    if (uShadowTaps < 4) return mix(1.0 - uShadowStrength, 1.0, texture(uShadowMap, p));
    // Four filtered taps, each itself a 2x2 comparison: a soft edge for little cost.
    float r = 1.5 * uShadowTexel;
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-r, -0.4 * r), p.z))
              + texture(uShadowMap, vec3(p.xy + vec2(0.4 * r, -r), p.z))
              + texture(uShadowMap, vec3(p.xy + vec2(r, 0.4 * r), p.z))
              + texture(uShadowMap, vec3(p.xy + vec2(-0.4 * r, r), p.z));
    return mix(1.0 - uShadowStrength, 1.0, sum * 0.25);
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(uEye - vWorldPos);
    vec3 toLight = -uLightDir;
    // Wrapped (half-Lambert) diffuse keeps the dark side readable.
    float wrap = dot(n, toLight) * 0.5 + 0.5;
    float diffuse = wrap * wrap;
    float lit = Lit();
    vec3 ambient = uAmbient * (0.9 + 0.1 * n.y);
    vec3 h = normalize(toLight + toEye);
    float specular = pow(max(dot(n, h), 0.0), 40.0) * 0.12 * lit;
    vec3 c = vColor.rgb * (ambient + uLightColor * diffuse * lit) + uLightColor * specular;
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 2.5);
    c += vRim.rgb * vRim.a * (0.25 + 0.75 * fresnel);
    oColor = vec4(ApplyFog(c, vWorldPos) + Dither(gl_FragCoord.xy), vColor.a);
}
)";

// Depth only: the light's shadow map and the outline's stencil mask.
inline constexpr const char* k_DepthVertex = R"(
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * aWorld * vec4(aPosition, 1.0); }
)";

// Depth comes from the rasterised position, so the body can stay empty. It declares no output, so
// a pass using it must not rely on anything written to a colour buffer.
inline constexpr const char* k_DepthFragment = R"(
void main() {}
)";

// The outline band: the mesh pushed out along its welded normals by a fixed number of pixels.
inline constexpr const char* k_OutlineVertex = R"(
uniform mat4 uViewProjection;
uniform vec2 uViewport;
out vec4 vColor;
void main() {
    vec4 world = aWorld * vec4(aPosition, 1.0);
    vec3 n = normalize(transpose(inverse(mat3(aWorld))) * aOutlineNormal);
    vec4 clip = uViewProjection * world;
    vec4 pushed = uViewProjection * vec4(world.xyz + n * 0.01, 1.0);
    vec2 dir = (pushed.xy / pushed.w - clip.xy / clip.w) * uViewport;
    if (dot(dir, dir) > 1e-12 && clip.w > 0.0)
        clip.xy += normalize(dir) / uViewport * 2.0 * aExtra.x * clip.w;
    vColor = aColor;
    gl_Position = clip;
}
)";

// Passes the colour through without light, fog or dither, so an outline keeps its instance's exact
// colour at any distance.
inline constexpr const char* k_ColorFragment = R"(
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

inline constexpr const char* k_ParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPositionSize;
layout(location = 2) in vec4 aTint;
layout(location = 3) in vec4 aOrientation;  // quaternion x, y, z, w
uniform mat4 uView;
uniform mat4 uProjection;
uniform int uStyle;  // 0 puff, 1 confetti
out vec2 vCorner;
out vec4 vTint;
out vec3 vWorldPos;
out float vShade;
out vec3 vToLight;  // view space, for the puffs' rounded shading
vec3 Rotate(vec4 q, vec3 v) { return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v); }
void main() {
    vCorner = aCorner;
    vTint = aTint;
    vToLight = mat3(uView) * -uLightDir;
    float size = aPositionSize.w;
    if (uStyle == 0) {
        vec4 view = uView * vec4(aPositionSize.xyz, 1.0);
        // Pulled towards the eye by its radius, so a puff on the ground is not cut by it.
        float pull = min(size * 0.5, max(view.z - 0.5, 0.0));
        view.xyz -= normalize(view.xyz) * pull;
        view.xy += aCorner * size * 0.5;
        vWorldPos = aPositionSize.xyz;
        vShade = 1.0;
        gl_Position = uProjection * view;
    } else {
        vec3 local = vec3(aCorner.x * size * 0.5, aCorner.y * size * 0.3, 0.0);
        vec3 world = aPositionSize.xyz + Rotate(aOrientation, local);
        vec3 normal = Rotate(aOrientation, vec3(0.0, 0.0, 1.0));
        vec3 toEye = normalize(uEye - world);
        // Paper catches the light as it turns: brighter face-on, darker edge-on.
        vShade = 0.55 + 0.45 * abs(dot(normal, toEye)) + 0.25 * max(dot(normal, -uLightDir), 0.0);
        vWorldPos = world;
        gl_Position = uProjection * uView * vec4(world, 1.0);
    }
}
)";

// Discarding at r >= 1 trims the quad to a disc and also keeps the square root's argument
// positive. At r = 0.6 the ball's normal has z = -0.8. Confetti skips this block and fills its
// whole quad. Colour is not multiplied by alpha here, so blending has to do that.
inline constexpr const char* k_ParticleFragment = R"(
in vec2 vCorner;
in vec4 vTint;
in vec3 vWorldPos;
in float vShade;
in vec3 vToLight;
out vec4 oColor;
uniform int uStyle;
void main() {
    float alpha = vTint.a;
    vec3 c = vTint.rgb * vShade;
    if (uStyle == 0) {
        float r = length(vCorner);
        if (r >= 1.0) discard;
        alpha *= smoothstep(1.0, 0.2, r);
        // Shaded as a soft ball facing the camera, so a puff keeps its shape on pale ground.
        vec3 n = vec3(vCorner, -sqrt(1.0 - r * r));  // view space looks along +Z: towards the eye is -Z
        float light = dot(n, normalize(vToLight)) * 0.5 + 0.5;
        c *= mix(uAmbient * 1.2, vec3(1.0), light);
    }
    oColor = vec4(ApplyFog(c, vWorldPos), alpha);
}
)";

// Maps positions from 0 to uScreen onto clip space without flipping y, so y grows upwards: on an
// 800 by 600 screen, (400, 150) lands at (0, -0.5). Neither part of uScreen may be zero.
inline constexpr const char* k_UIVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aTint;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vTint;
void main() {
    vUV = aUV;
    vTint = aTint;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Scrolling wraps inside uPanRegion, given as origin and size in texture coordinates, so
// neighbouring parts of the texture are not drawn. For a region starting at x = 0.5 and 0.25 wide,
// with scale 1 and offset 0.75, u = 0.625 is 0.5 locally, becomes 1.25, wraps to 0.25 and samples
// at 0.5625. Negative offsets wrap as well, since fract subtracts the floor. Only the width is
// tested, so a region with a width needs a height too.
inline constexpr const char* k_UIFragment = R"(
in vec2 vUV;
in vec4 vTint;
out vec4 oColor;
uniform sampler2D uTexture;
uniform vec4 uPanRegion;  // no size: the texture is not scrolled
uniform vec2 uPanScale;
uniform vec2 uPanOffset;
void main() {
    vec2 uv = vUV;
    if (uPanRegion.z > 0.0) {
        vec2 local = (vUV - uPanRegion.xy) / uPanRegion.zw;
        uv = uPanRegion.xy + fract(local * uPanScale + uPanOffset) * uPanRegion.zw;
    }
    oColor = texture(uTexture, uv) * vTint;
}
)";

}  // namespace engine::glsl
