/*
 * Draws a planned frame with OpenGL into off-screen targets, which can then be shown on a surface
 * or read back as an image. Render sizes the targets, has PlanFrame sort the frame into ranges,
 * and runs each view through shadow map, opaque meshes, sky, outlines, see-through meshes and
 * particles; multisample resolve, upscaling and UI follow. GPU objects live in Impl, and meshes
 * and UI textures are uploaded when first drawn. The passes share OpenGL's global state and one
 * instance buffer, so the order of calls matters. A current context is needed throughout,
 * destruction included.
 */
#include "platform/render/GLRenderer.h"

#include "platform/render/GL.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "platform/log/Log.h"
#include "platform/render/GLShaders.h"
#include "platform/render/RenderPlan.h"

namespace engine {

namespace {

// ---- programs ----

GLuint CompileStage(GLenum stage, std::initializer_list<const char*> parts, std::string* error) {
    // OpenGL joins the strings in the given order, which lets Init share blocks of source between
    // programs. The null length array in the call below means that each string ends at its
    // terminating zero.
    std::vector<const char*> sources(parts);
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, static_cast<GLsizei>(sources.size()), sources.data(), nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        *error = std::string("shader compilation failed: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Owns one linked shader program. The Set overloads act on whichever program is current, so Use
// must come before them.
class Program {
public:
    bool Build(std::initializer_list<const char*> vertex, std::initializer_list<const char*> fragment,
               std::string* error) {
        const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, error);
        // The fragment stage is skipped once the vertex stage has failed, so the error text still
        // tells of the first failure.
        const GLuint fs = vs ? CompileStage(GL_FRAGMENT_SHADER, fragment, error) : 0;
        if (!fs) {
            // vs may be 0 here, which glDeleteShader ignores.
            glDeleteShader(vs);
            return false;
        }
        m_Id = glCreateProgram();
        glAttachShader(m_Id, vs);
        glAttachShader(m_Id, fs);
        glLinkProgram(m_Id);
        // A shader attached to a program is only marked for deletion; it goes when the program
        // does.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(m_Id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(m_Id, sizeof log, nullptr, log);
            *error = std::string("shader link failed: ") + log;
            // The id is kept even though linking failed; the destructor deletes the program.
            return false;
        }
        return true;
    }
    ~Program() { glDeleteProgram(m_Id); }
    void Use() const { glUseProgram(m_Id); }
    // Gives -1 for a name the program has no active uniform for, and glUniform calls ignore
    // location -1. That is why SetEnvironment can set the same list of names on programs which
    // each use only some of them.
    GLint At(const char* name) const { return glGetUniformLocation(m_Id, name); }
    void Set(const char* name, const Matrix4& m) const { glUniformMatrix4fv(At(name), 1, GL_FALSE, glm::value_ptr(m)); }
    void Set(const char* name, const Vector3& v) const { glUniform3fv(At(name), 1, glm::value_ptr(v)); }
    void Set(const char* name, const Vector2& v) const { glUniform2fv(At(name), 1, glm::value_ptr(v)); }
    void Set(const char* name, const Vector4& v) const { glUniform4fv(At(name), 1, glm::value_ptr(v)); }
    // Sends three components and drops alpha, so the uniform must be a vec3; a colour whose alpha
    // matters needs the Vector4 overload.
    void Set(const char* name, const Color& c) const { glUniform3f(At(name), c.r, c.g, c.b); }
    void Set(const char* name, float f) const { glUniform1f(At(name), f); }
    void Set(const char* name, int i) const { glUniform1i(At(name), i); }

private:
    GLuint m_Id = 0;
};

// ---- per-instance data ----

struct MeshInstanceData {
    // Takes attributes 3 to 6, one per matrix column, because a vertex attribute holds at most
    // four floats. The field order and the offsets in DrawRanges belong together.
    Matrix4 World;
    // Attribute 7: the base colour in mesh passes, the tint for outlines, and left empty in the
    // shadow pass.
    Color Primary;
    // Attribute 8: the rim colour in mesh passes; for outlines its first component carries the
    // width in pixels.
    Color Extra;
};
// 96 bytes: 64 for the matrix and 16 for each of the two colours.
constexpr GLsizei k_InstanceStride = sizeof(MeshInstanceData);

// Three groups of four floats, 48 bytes in all, matching attributes 1 to 3 of ParticleVao.
// Position and size share the first group.
struct ParticleData {
    Vector4 PositionSize;
    Color Tint;
    Vector4 Orientation;
};

// A mesh's buffers on the GPU. Vao stays 0 until MeshFor uploads the mesh, and that is the test
// for whether an upload is needed.
struct GpuMesh {
    GLuint Vao = 0, Vertices = 0, Indices = 0;
    GLsizei IndexCount = 0;
};

// Remembers which version of a UI texture was uploaded last, so that TextureFor can tell when the
// pixels have changed. Id 0 means that nothing has been uploaded.
struct GpuTexture {
    GLuint Id = 0;
    std::uint32_t Version = 0;
};

/// A framebuffer with colour and depth-stencil attachments; colour is a texture when single-sampled.
struct Target {
    GLuint Fbo = 0, Color = 0, DepthStencil = 0;
    bool ColorIsTexture = false;
    PixelSize Size;

    // Works on an empty target too, since OpenGL ignores the name 0 in these deletes. Resetting
    // all fields afterwards makes a second call harmless and turns Upscaled.Fbo back to 0, which
    // Shown and Render test.
    void Release() {
        glDeleteFramebuffers(1, &Fbo);
        if (ColorIsTexture) glDeleteTextures(1, &Color);
        else glDeleteRenderbuffers(1, &Color);
        glDeleteRenderbuffers(1, &DepthStencil);
        *this = {};
    }
};

}  // namespace

struct GLRenderer::Impl {
    GLRendererOptions Options;
    Program Sky, Mesh, Depth, OutlineBand, Particles, UI;
    // Bound for the sky, which reads no attributes: the core profile refuses to draw without a
    // vertex array object.
    GLuint EmptyVao = 0;
    GLuint InstanceBuffer = 0;
    GLuint ParticleVao = 0, ParticleCorners = 0, ParticleBuffer = 0;
    GLuint UIVao = 0, UIVertices = 0, UIIndices = 0;
    GLuint WhiteTexture = 0;
    GLuint ShadowFbo = 0, ShadowMap = 0;
    // Views are drawn into Scene with MSAA, else straight into Resolved; Upscaled exists only below
    // full resolution and holds the frame at its full size.
    Target Scene, Resolved, Upscaled;
    // The target the views are rendered into. DrawShadowMap returns to it after its detour through
    // the shadow framebuffer, so it must agree with the one Render binds.
    const Target& Drawn() const { return Options.Samples > 1 ? Scene : Resolved; }
    // The target that holds the finished frame, for Present and Capture.
    const Target& Shown() const { return Upscaled.Fbo ? Upscaled : Resolved; }
    int MaxSamples = 1;
    std::vector<GpuMesh> Meshes;  // by MeshId
    std::unordered_map<std::uint32_t, GpuTexture> Textures;
    std::vector<MeshInstanceData> InstanceScratch;
    bool HasFrame = false;
    // The largest frame this context can hold, set at the end of Init and used by Render as its
    // clamp.
    PixelSize Largest;

    // Names never created are still 0 and are skipped by the deletes, so this also cleans up after
    // an Init that stopped halfway. The programs delete themselves as members.
    ~Impl() {
        for (GpuMesh& m : Meshes) {
            glDeleteVertexArrays(1, &m.Vao);
            glDeleteBuffers(1, &m.Vertices);
            glDeleteBuffers(1, &m.Indices);
        }
        for (auto& [id, t] : Textures) glDeleteTextures(1, &t.Id);
        const GLuint buffers[] = {InstanceBuffer, ParticleCorners, ParticleBuffer, UIVertices, UIIndices};
        glDeleteBuffers(5, buffers);
        const GLuint vaos[] = {EmptyVao, ParticleVao, UIVao};
        glDeleteVertexArrays(3, vaos);
        glDeleteTextures(1, &WhiteTexture);
        glDeleteTextures(1, &ShadowMap);
        glDeleteFramebuffers(1, &ShadowFbo);
        ReleaseTargets();
    }

    bool Init(std::string* error);
    void ReleaseTargets() {
        Scene.Release();
        Resolved.Release();
        Upscaled.Release();
    }
    /// Takes the options' samples, shadow taps, resolution and shadow-map size.
    void ApplyQuality(const GLRendererOptions& quality);
    void SizeShadowMap(int size);
    /// Targets for a frame of `size` with views drawn at `inner`.
    void EnsureTargets(PixelSize size, PixelSize inner);
    const GpuMesh& MeshFor(MeshId id);
    void SetEnvironment(const Program& p, const RenderFrame& frame, const ViewDraw& view) const;
    void UploadInstances(const std::vector<std::uint32_t>& order, const auto& fill);
    void DrawRanges(const std::vector<DrawRange>& ranges);
    struct ShadowFit {
        Matrix4 ViewProjection{1};
        float TexelWorldSize = 0;
    };
    ShadowFit FitShadow(const RenderFrame& frame, const ViewPlan& plan) const;
    void DrawView(const RenderFrame& frame, const ViewPlan& plan);
    void DrawSky(const RenderFrame& frame, const ViewDraw& view);
    void DrawShadowMap(const ViewPlan& plan, const Matrix4& lightViewProjection);
    void DrawMeshes(const RenderFrame& frame, const ViewPlan& plan, const ShadowFit& shadow, bool seeThrough);
    void DrawOutlines(const RenderFrame& frame, const ViewPlan& plan);
    void DrawParticles(const RenderFrame& frame, const ViewPlan& plan);
    void DrawUI(const UIDrawList& list, PixelSize size);
    GLuint TextureFor(const UITexture* texture);
};

// ---- set-up ----

bool GLRenderer::Impl::Init(std::string* error) {
    using namespace glsl;
#ifndef __EMSCRIPTEN__  // a WebGL 2 context is OpenGL ES 3.0, which has all the renderer uses
    // epoxy packs the version as major * 10 + minor, so 33 stands for 3.3 and the message takes it
    // apart again with / and %.
    if (epoxy_gl_version() < 33) {
        *error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                 std::to_string(epoxy_gl_version() % 10);
        return false;
    }
#endif
    // The chain stops at the first program that fails, leaving that program's message in error.
    const bool built = Sky.Build({k_Version, k_SkyVertex}, {k_Version, k_Environment, k_SkyFragment}, error) &&
                       Mesh.Build({k_Version, k_MeshInputs, k_MeshVertex}, {k_Version, k_Environment, k_MeshFragment}, error) &&
                       Depth.Build({k_Version, k_MeshInputs, k_DepthVertex}, {k_Version, k_DepthFragment}, error) &&
                       OutlineBand.Build({k_Version, k_MeshInputs, k_OutlineVertex}, {k_Version, k_ColorFragment}, error) &&
                       Particles.Build({k_Version, k_Environment, k_ParticleVertex},
                                       {k_Version, k_Environment, k_ParticleFragment}, error) &&
                       UI.Build({k_Version, k_UIVertex}, {k_Version, k_UIFragment}, error);
    if (!built) return false;

    glGenVertexArrays(1, &EmptyVao);
    glGenBuffers(1, &InstanceBuffer);

    // Particles: a unit quad of corners, instanced.
    glGenVertexArrays(1, &ParticleVao);
    glBindVertexArray(ParticleVao);
    // Ordered for a triangle strip: bottom left, bottom right, top left, top right give two
    // triangles from four vertices.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenBuffers(1, &ParticleCorners);
    glBindBuffer(GL_ARRAY_BUFFER, ParticleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &ParticleBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, ParticleBuffer);
    // Attributes 1, 2 and 3 start at bytes 0, 16 and 32 of ParticleData. The divisor 1 advances
    // them once per particle instead of once per corner.
    for (GLuint a = 1; a <= 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleData),
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>((a - 1) * sizeof(Vector4))));
        glVertexAttribDivisor(a, 1);
    }

    glGenVertexArrays(1, &UIVao);
    glBindVertexArray(UIVao);
    glGenBuffers(1, &UIVertices);
    glGenBuffers(1, &UIIndices);
    glBindBuffer(GL_ARRAY_BUFFER, UIVertices);
    // The index buffer binding is recorded in the bound vertex array, so UIVao must be bound
    // before this line and stay bound until the attributes are set.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, UIIndices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, UV)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, Tint)));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    // A single opaque white pixel, returned by TextureFor for UI commands without a texture, so
    // they run through the same program and state as textured ones.
    glGenTextures(1, &WhiteTexture);
    glBindTexture(GL_TEXTURE_2D, WhiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &ShadowMap);
    // Leaves ShadowMap bound; the parameter calls that follow depend on it.
    SizeShadowMap(Options.ShadowMapSize);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns the outcome of a depth test instead of a depth.
    // Together with the linear filter, implementations commonly blend neighbouring outcomes, which
    // softens shadow edges even with one tap.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &ShadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, ShadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, ShadowMap, 0);
    // This framebuffer has depth only. Desktop OpenGL 3.3 counts it as complete only when no draw
    // or read buffer names the missing colour attachment.
    const GLenum noColour = GL_NONE;
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    const bool shadowOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!shadowOk) {
        *error = "the shadow map framebuffer is incomplete";
        return false;
    }

    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    MaxSamples = std::max(1, static_cast<int>(maxSamples));
    // Must follow the query above, because the sample count is clamped to MaxSamples. The shadow
    // map already has the clamped size, so it isn't allocated a second time.
    ApplyQuality(Options);

    GLint renderbuffer = 0, texture = 0, viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // A frame needs both textures and renderbuffers, so the smaller limit counts, and the viewport
    // may restrict each axis further.
    const int side = std::min(renderbuffer, texture);
    Largest = {std::max(1, std::min(side, static_cast<int>(viewport[0]))),
               std::max(1, std::min(side, static_cast<int>(viewport[1])))};
    return true;
}

// Gives the same texture name new storage, so ShadowFbo's attachment and the texture's parameters
// stay valid. The clamped size is stored back because the viewport, the texel size and the next
// comparison read it from Options.
void GLRenderer::Impl::SizeShadowMap(int size) {
    Options.ShadowMapSize = std::clamp(size, 64, 4096);
    glBindTexture(GL_TEXTURE_2D, ShadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, Options.ShadowMapSize, Options.ShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);  // OpenGL ES takes no float data here
}

// Can be called at any time between frames. Each value is brought into its range first, so the
// rest of the renderer can use Options without further checks.
void GLRenderer::Impl::ApplyQuality(const GLRendererOptions& quality) {
    Options.Samples = std::clamp(quality.Samples, 1, MaxSamples);
    // Only two settings exist: 3 becomes 1, and 9 becomes 4.
    Options.ShadowTaps = quality.ShadowTaps < 4 ? 1 : 4;
    Options.Resolution = std::clamp(quality.Resolution, 0.25f, 1.0f);
    // Compares clamped values, so asking again for 10000 while the map is at 4096 doesn't allocate
    // it anew.
    if (std::clamp(quality.ShadowMapSize, 64, 4096) != Options.ShadowMapSize) SizeShadowMap(quality.ShadowMapSize);
    ReleaseTargets();  // the next frame makes them anew for these samples and sizes
}

void GLRenderer::Impl::EnsureTargets(PixelSize size, PixelSize inner) {
    // Without upscaling, Shown is Resolved and both tests look at the same target. With it, the
    // first test checks Upscaled and the second the reduced size, so a change in either rebuilds
    // all of them.
    if (Shown().Size == size && Resolved.Size == inner) return;
    ReleaseTargets();
    const auto make = [&](Target& t, PixelSize at, int samples, bool colorTexture, bool depth) {
        t.Size = at;
        glGenFramebuffers(1, &t.Fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.Fbo);
        t.ColorIsTexture = colorTexture;
        if (colorTexture) {
            glGenTextures(1, &t.Color);
            glBindTexture(GL_TEXTURE_2D, t.Color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, at.Width, at.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.Color, 0);
        } else {
            glGenRenderbuffers(1, &t.Color);
            glBindRenderbuffer(GL_RENDERBUFFER, t.Color);
            // Zero samples asks for plain single-sampled storage.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, at.Width, at.Height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.Color);
        }
        if (depth) {
            glGenRenderbuffers(1, &t.DepthStencil);
            glBindRenderbuffer(GL_RENDERBUFFER, t.DepthStencil);
            // Colour and depth-stencil must have the same sample count, or the framebuffer is
            // incomplete.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH24_STENCIL8, at.Width, at.Height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.DepthStencil);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("render target " + std::to_string(at.Width) + "x" + std::to_string(at.Height) + " is incomplete");
    };
    // Multisampled frames are drawn apart and resolved into the texture; single-sampled ones go
    // straight into it, saving a full-screen copy.
    const bool multisampled = Options.Samples > 1;
    if (multisampled) make(Scene, inner, Options.Samples, false, true);
    // Resolved carries its own depth and stencil only when the views are drawn straight into it;
    // otherwise those belong to Scene.
    make(Resolved, inner, 1, true, !multisampled);
    // Needs no depth: it receives the scaled picture and then the UI, which is drawn with the
    // depth test off.
    if (inner != size) make(Upscaled, size, 1, true, false);
}

// Uploads a mesh when it is first drawn and returns the stored buffers from then on, so later
// changes to that mesh's data are not picked up. The reference lasts only until a call with a
// higher id resizes the vector; DrawRanges fetches it afresh for each range.
const GpuMesh& GLRenderer::Impl::MeshFor(MeshId id) {
    if (id >= Meshes.size()) Meshes.resize(id + 1);
    GpuMesh& gpu = Meshes[id];
    if (gpu.Vao) return gpu;
    const MeshData& mesh = MeshLibrary::Get(id);
    std::vector<float> interleaved;
    // Nine floats per vertex: position, normal and outline normal, in the order of attributes 0 to
    // 2. The three source arrays must be equally long.
    interleaved.reserve(mesh.Positions.size() * 9);
    for (std::size_t i = 0; i < mesh.Positions.size(); ++i)
        for (const Vector3* v : {&mesh.Positions[i], &mesh.Normals[i], &mesh.OutlineNormals[i]})
            interleaved.insert(interleaved.end(), {v->x, v->y, v->z});
    glGenVertexArrays(1, &gpu.Vao);
    glBindVertexArray(gpu.Vao);
    glGenBuffers(1, &gpu.Vertices);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.Vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(), GL_STATIC_DRAW);
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 3, GL_FLOAT, GL_FALSE, 9 * sizeof(float),
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>(a * 3 * sizeof(float))));
    }
    glGenBuffers(1, &gpu.Indices);
    // Recorded in the mesh's vertex array, so later draws get their indices by binding the array
    // alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.Indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices.size() * sizeof(std::uint32_t)),
                 mesh.Indices.data(), GL_STATIC_DRAW);
    gpu.IndexCount = static_cast<GLsizei>(mesh.Indices.size());
    // Only enabled here and set to advance per instance. Their pointers depend on the range being
    // drawn, so DrawRanges must set them before each draw.
    for (GLuint a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // Unbound so that a later index buffer binding can't replace the one recorded in this mesh.
    glBindVertexArray(0);
    return gpu;
}

// ---- passes ----

void GLRenderer::Impl::SetEnvironment(const Program& p, const RenderFrame& frame, const ViewDraw& view) const {
    const RenderSettings& s = frame.Settings;
    p.Set("uSkyTop", s.Sky.Top);
    p.Set("uSkyHorizon", s.Sky.Horizon);
    p.Set("uSkyBottom", s.Sky.Bottom);
    p.Set("uAmbient", s.AmbientColor);
    p.Set("uFogColor", s.FogColor);
    // Switching fog off is expressed as density 0, so the shaders need no separate flag; a
    // negative density counts as 0 too.
    p.Set("uFogDensity", s.Fog ? std::max(0.0f, s.FogDensity) : 0.0f);
    p.Set("uLightDir", frame.Light.Direction);
    const Color& lc = frame.Light.Tint;
    // A frame without a light gets a black light colour, leaving the direction without effect on
    // the uploaded light.
    const float i = frame.Light.Present ? frame.Light.Intensity : 0.0f;
    p.Set("uLightColor", Vector3{lc.r, lc.g, lc.b} * i);
    p.Set("uEye", view.Eye);
}

// Writes one record per entry of order, in that order, so that a range's First and Count index
// straight into the buffer. The next call replaces the contents, so the matching DrawRanges must
// come first. New storage each time lets the driver keep the old data for draws still in progress.
void GLRenderer::Impl::UploadInstances(const std::vector<std::uint32_t>& order, const auto& fill) {
    InstanceScratch.resize(order.size());
    for (std::size_t n = 0; n < order.size(); ++n) fill(order[n], InstanceScratch[n]);
    glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(InstanceScratch.size() * sizeof(MeshInstanceData)),
                 InstanceScratch.data(), GL_STREAM_DRAW);
}

// Draws each range as one instanced call from the instances uploaded last. Program, depth, blend
// and cull state are the caller's business; the ranges' Key is taken as a mesh id.
void GLRenderer::Impl::DrawRanges(const std::vector<DrawRange>& ranges) {
    for (const DrawRange& r : ranges) {
        const GpuMesh& mesh = MeshFor(r.Key);
        glBindVertexArray(mesh.Vao);
        // Must follow MeshFor, which leaves its own vertex buffer bound after an upload.
        // glVertexAttribPointer records the buffer bound at the time, so the wrong one would feed
        // vertices in as instances.
        glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer);
        // OpenGL 3.3 has no base instance: point the instance attributes at the range instead.
        const std::uintptr_t base = static_cast<std::uintptr_t>(r.First) * k_InstanceStride;
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, k_InstanceStride,
                                  reinterpret_cast<void*>(base + c * sizeof(Vector4)));
        // For a range with First 10 the base is 960, so Primary is read from byte 1024 and Extra
        // from 1040.
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, k_InstanceStride,
                              reinterpret_cast<void*>(base + offsetof(MeshInstanceData, Primary)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, k_InstanceStride,
                              reinterpret_cast<void*>(base + offsetof(MeshInstanceData, Extra)));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.IndexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(r.Count));
    }
}

// Fits an orthographic light projection around the view's casters and works out how large one
// shadow texel is in the world. It needs at least one caster, or the bounds would keep their huge
// starting values; DrawView calls it only when plan.Shadows is set.
GLRenderer::Impl::ShadowFit GLRenderer::Impl::FitShadow(const RenderFrame& frame, const ViewPlan& plan) const {
    // Light space: x and y across the light, z along it. A shadow lands at the caster's own x and y,
    // so x and y only need to cover the casters; z must also reach every receiver behind them.
    const Vector3 dir = frame.Light.Direction;
    // lookAt needs an up vector that isn't parallel to the direction. Within about 8 degrees of
    // vertical, where |dir.y| exceeds 0.99, Z takes over from Y.
    const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
    const Matrix4 lightView = glm::lookAtLH(Vector3{0, 0, 0}, dir, up);
    Vector3 casterMin(1e30f), casterMax(-1e30f), allMax(-1e30f);
    const auto extend = [&](const MeshInstance& m, bool caster) {
        const MeshData& data = MeshLibrary::Get(m.Mesh);
        // The three bits of c choose minimum or maximum per axis: c = 5 takes maximum x, minimum y
        // and maximum z. All eight corners are needed, because after rotation any of them can be
        // the outermost.
        for (int c = 0; c < 8; ++c) {
            const Vector3 corner{(c & 1) ? data.BoundsMax.x : data.BoundsMin.x, (c & 2) ? data.BoundsMax.y : data.BoundsMin.y,
                                 (c & 4) ? data.BoundsMax.z : data.BoundsMin.z};
            const Vector3 p = Vector3(lightView * m.World * Vector4(corner, 1));
            allMax = glm::max(allMax, p);
            if (caster) {
                casterMin = glm::min(casterMin, p);
                casterMax = glm::max(casterMax, p);
            }
        }
    };
    for (std::uint32_t i : plan.ShadowOrder) extend(plan.View->Meshes[i], true);
    for (std::uint32_t i : plan.OpaqueOrder) extend(plan.View->Meshes[i], false);
    // Five percent of the casters' diagonal, but at least 0.05, so that flat or tiny casters still
    // get a volume with some depth: a diagonal of 20 gives 1, one of 0.5 gives 0.05.
    const float margin = 0.05f * std::max(1.0f, glm::length(casterMax - casterMin));
    const Matrix4 projection = glm::orthoLH_NO(casterMin.x - margin, casterMax.x + margin, casterMin.y - margin,
                                               casterMax.y + margin, casterMin.z - margin, allMax.z + margin);
    // The wider side decides, since both are spread over the same number of texels. An extent of
    // 16 on a 512 map gives 0.03125 units per texel, which DrawMeshes turns into its normal
    // offset.
    const float extent = std::max(casterMax.x - casterMin.x, casterMax.y - casterMin.y) + 2 * margin;
    return {projection * lightView, extent / static_cast<float>(Options.ShadowMapSize)};
}

void GLRenderer::Impl::DrawSky(const RenderFrame& frame, const ViewDraw& view) {
    Sky.Use();
    SetEnvironment(Sky, frame, view);
    const Matrix4 cameraToWorld = glm::inverse(view.View);
    // Camera axes in world space, scaled so that X * ndc.x + Y * ndc.y + Z is the direction
    // through a screen point. With a 60 degree view, Projection[1][1] is 1.732, so the Y axis
    // shrinks to 0.577, the tangent of 30 degrees.
    Sky.Set("uSkyX", Vector3(cameraToWorld[0]) / view.Projection[0][0]);
    Sky.Set("uSkyY", Vector3(cameraToWorld[1]) / view.Projection[1][1]);
    Sky.Set("uSkyZ", Vector3(cameraToWorld[2]));
    glEnable(GL_DEPTH_TEST);
    // Lets a fragment at the far plane pass against a cleared depth of 1, which GL_LESS would
    // reject.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(EmptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Renders the casters' depth as seen from the light. It takes over framebuffer and viewport and
// hands both back at the end, so DrawView can go straight on with the visible passes.
void GLRenderer::Impl::DrawShadowMap(const ViewPlan& plan, const Matrix4& lightViewProjection) {
    const ViewDraw& view = *plan.View;
    glBindFramebuffer(GL_FRAMEBUFFER, ShadowFbo);
    glViewport(0, 0, Options.ShadowMapSize, Options.ShadowMapSize);
    // Clearing depth obeys the depth mask, so writing has to be on before glClear.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both sides of a surface cast shadows, so open meshes such as planes aren't lost when the
    // light meets their back.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more so on steep slopes, so that a lit surface
    // doesn't shadow itself through rounding.
    glPolygonOffset(2.0f, 4.0f);
    Depth.Use();
    Depth.Set("uViewProjection", lightViewProjection);
    UploadInstances(plan.ShadowOrder, [&](std::uint32_t i, MeshInstanceData& d) { d = {view.Meshes[i].World, {}, {}}; });
    DrawRanges(plan.Shadow);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, Drawn().Fbo);
    glViewport(0, 0, Drawn().Size.Width, Drawn().Size.Height);
}

// Serves both mesh passes. The opaque one writes depth without blending; the see-through one
// blends and leaves depth alone, so surfaces behind a see-through mesh that are drawn later still
// show. It relies on the plan's order for correct blending.
void GLRenderer::Impl::DrawMeshes(const RenderFrame& frame, const ViewPlan& plan, const ShadowFit& shadow,
                                  bool seeThrough) {
    const ViewDraw& view = *plan.View;
    const auto& order = seeThrough ? plan.TransparentOrder : plan.OpaqueOrder;
    const auto& ranges = seeThrough ? plan.Transparent : plan.Opaque;
    if (ranges.empty()) return;
    Mesh.Use();
    SetEnvironment(Mesh, frame, view);
    Mesh.Set("uViewProjection", view.Projection * view.View);
    Mesh.Set("uLightViewProjection", shadow.ViewProjection);
    Mesh.Set("uShadowNormalOffset", 1.5f * shadow.TexelWorldSize);
    // Without shadows in this view the map may hold another view's depths and the matrix is the
    // identity, so strength 0 has to cancel the result.
    Mesh.Set("uShadowStrength", plan.Shadows ? Math::Clamp01(frame.Light.ShadowStrength) : 0.0f);
    Mesh.Set("uShadowTexel", 1.0f / static_cast<float>(Options.ShadowMapSize));
    Mesh.Set("uShadowTaps", Options.ShadowTaps);
    Mesh.Set("uShadowMap", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, ShadowMap);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(seeThrough ? GL_FALSE : GL_TRUE);
    if (seeThrough) {
        glEnable(GL_BLEND);
        // Colour is weighted by its alpha, while the alpha channel uses factor one, so coverage
        // isn't multiplied by itself.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    UploadInstances(order, [&](std::uint32_t i, MeshInstanceData& d) {
        const MeshInstance& m = view.Meshes[i];
        d = {m.World, m.Base, m.Rim};
    });
    DrawRanges(ranges);
    glDisable(GL_BLEND);
}

// Draws outlines in two passes over the same instances: silhouettes into the stencil buffer only,
// then the visible band. Both use the ranges of plan.Outlines, so one upload serves the two.
void GLRenderer::Impl::DrawOutlines(const RenderFrame& frame, const ViewPlan& plan) {
    if (plan.Outlines.empty()) return;
    const ViewDraw& view = *plan.View;
    UploadInstances(plan.OutlineOrder, [&](std::uint32_t i, MeshInstanceData& d) {
        const OutlineInstance& o = view.Outlines[i];
        d = {o.World, o.Tint, {o.WidthPixels, 0, 0, 0}};
    });
    const Matrix4 viewProjection = view.Projection * view.View;
    // Mark the outlined meshes' silhouettes in the stencil buffer, then draw the band outside them,
    // over everything, each pixel once (the band re-marks what it covers).
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_STENCIL_TEST);
    // With the depth test off, each fragment that passes the stencil test takes the third
    // operation and writes the reference value 1.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    Depth.Use();
    Depth.Set("uViewProjection", viewProjection);
    DrawRanges(plan.Outlines);
    // Colour writes must come back on here, or the band and everything after it, later clears
    // included, would leave no colour.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    OutlineBand.Use();
    OutlineBand.Set("uViewProjection", viewProjection);
    // The frame's full size, not the reduced one the views are drawn at, so a width in pixels
    // keeps its share of the picture at lower resolutions.
    OutlineBand.Set("uViewport", Vector2{static_cast<float>(frame.Size.Width), static_cast<float>(frame.Size.Height)});
    DrawRanges(plan.Outlines);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
}

// Copies the particles into one buffer in plan order, then draws one range per style. They are
// tested against the depth of the scene but write none, so they don't cut into each other.
void GLRenderer::Impl::DrawParticles(const RenderFrame& frame, const ViewPlan& plan) {
    if (plan.Particles.empty()) return;
    const ViewDraw& view = *plan.View;
    std::vector<ParticleData> data(plan.ParticleOrder.size());
    for (std::size_t n = 0; n < data.size(); ++n) {
        const ParticleInstance& p = view.Particles[plan.ParticleOrder[n]];
        const Quaternion& q = p.Orientation;
        // Written out by component, so the shader gets x, y, z, w whatever order the quaternion
        // type stores them in.
        data[n] = {{p.Position, p.Size}, p.Tint, {q.x, q.y, q.z, q.w}};
    }
    glBindVertexArray(ParticleVao);
    glBindBuffer(GL_ARRAY_BUFFER, ParticleBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(ParticleData)), data.data(), GL_STREAM_DRAW);
    Particles.Use();
    SetEnvironment(Particles, frame, view);
    Particles.Set("uView", view.View);
    Particles.Set("uProjection", view.Projection);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const DrawRange& r : plan.Particles) {
        Particles.Set("uStyle", static_cast<int>(r.Key));
        // Moves the attributes to the range's first particle: with First 10 they start at bytes
        // 480, 496 and 512.
        for (GLuint a = 1; a <= 3; ++a)
            glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleData),
                                  reinterpret_cast<void*>(r.First * sizeof(ParticleData) + (a - 1) * sizeof(Vector4)));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(r.Count));
    }
    glDisable(GL_BLEND);
}

// Draws one camera's view over what earlier views left in the target, as far as its clear mode
// keeps it. The passes depend on one another: shadows are sampled by both mesh passes, and the
// opaque depth decides where sky, see-through meshes and particles appear.
void GLRenderer::Impl::DrawView(const RenderFrame& frame, const ViewPlan& plan) {
    const ViewDraw& view = *plan.View;
    // Clears obey the write masks, and the previous view's last passes leave depth writing off.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    switch (view.Clear) {
        case CameraClear::Sky: glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); break;  // the sky covers the rest
        case CameraClear::SolidColor:
            glClearColor(view.Background.r, view.Background.g, view.Background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); break;
        // Stencil is cleared in this mode as well, because marks from an earlier view's outlines
        // would blank out parts of this one's.
        case CameraClear::Nothing: glClear(GL_STENCIL_BUFFER_BIT); break;
    }
    const ShadowFit shadow = plan.Shadows ? FitShadow(frame, plan) : ShadowFit{};
    if (plan.Shadows) DrawShadowMap(plan, shadow.ViewProjection);
    DrawMeshes(frame, plan, shadow, false);
    // The sky after the opaque meshes fills only what they left uncovered.
    if (view.Clear == CameraClear::Sky) DrawSky(frame, view);
    DrawOutlines(frame, plan);  // on the opaque scene, under see-through meshes and particles
    DrawMeshes(frame, plan, shadow, true);
    DrawParticles(frame, plan);
}

// Returns the OpenGL texture for a UI texture and uploads it when it is new or its Version differs
// from the stored one. Whoever changes the pixels must therefore change Version too. An upload
// binds the texture to the active unit.
GLuint GLRenderer::Impl::TextureFor(const UITexture* texture) {
    if (!texture) return WhiteTexture;
    GpuTexture& t = Textures[texture->Id];
    const bool fresh = t.Id == 0;
    if (!fresh && t.Version == texture->Version) return t.Id;
    if (fresh) glGenTextures(1, &t.Id);
    glBindTexture(GL_TEXTURE_2D, t.Id);
    // The byte count must match exactly, four per pixel, since OpenGL would read past the end of a
    // shorter buffer. Bad data becomes one white pixel.
    const bool valid = texture->Width > 0 && texture->Height > 0 &&
                       texture->Pixels.size() == static_cast<std::size_t>(texture->Width) * texture->Height * 4;
    if (!valid) Log::Error("UI texture " + std::to_string(texture->Id) + " has no pixels of its size; drawn white");
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, valid ? texture->Width : 1, valid ? texture->Height : 1, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, valid ? texture->Pixels.data() : std::array<std::uint8_t, 4>{255, 255, 255, 255}.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Stored for bad data as well, so the error is logged once per version instead of every frame.
    t.Version = texture->Version;
    return t.Id;
}

// Uploads the whole list at once and draws its commands in list order, so later ones cover earlier
// ones. It draws into the framebuffer bound by Render, at full size or, when nothing is upscaled,
// together with the views.
void GLRenderer::Impl::DrawUI(const UIDrawList& list, PixelSize size) {
    if (list.Commands.empty()) return;
    glBindVertexArray(UIVao);
    glBindBuffer(GL_ARRAY_BUFFER, UIVertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Vertices.size() * sizeof(UIVertex)), list.Vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, UIIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices.size() * sizeof(std::uint32_t)),
                 list.Indices.data(), GL_STREAM_DRAW);
    UI.Use();
    UI.Set("uScreen", Vector2{static_cast<float>(size.Width), static_cast<float>(size.Height)});
    UI.Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const UIDrawCommand& c : list.Commands) {
        if (c.IndexCount == 0) continue;
        glBindTexture(GL_TEXTURE_2D, TextureFor(c.Texture));
        UI.Set("uPanRegion", c.Pan.Region);
        UI.Set("uPanScale", c.Pan.Scale);
        UI.Set("uPanOffset", c.Pan.Offset);
        // The last argument is a byte offset into the index buffer: FirstIndex 6 starts at byte
        // 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.IndexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.FirstIndex) * sizeof(std::uint32_t)));
    }
    glDisable(GL_BLEND);
}

// ---- the renderer ----

std::unique_ptr<GLRenderer> GLRenderer::Create(const GLRendererOptions& options, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->Options = options;
    // Init writes its message without checking for null, so it gets a local string, and the
    // caller's optional pointer is filled from it.
    std::string message;
    if (!impl->Init(&message)) {
        if (error) *error = message;
        return nullptr;
    }
    return std::unique_ptr<GLRenderer>(new GLRenderer(std::move(impl)));
}

GLRenderer::GLRenderer(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}
// Defined here because deleting a unique_ptr needs the complete Impl type.
GLRenderer::~GLRenderer() = default;

PixelSize GLRenderer::LargestFrame() const { return m_Impl->Largest; }

GLRendererOptions GLRendererOptions::AtQuality(QualityLevel level) {
    switch (level) {
        case QualityLevel::Low: return {.Samples = 1, .ShadowTaps = 1, .Resolution = 0.66f, .ShadowMapSize = 512};
        // Medium names no shadow map size and High names nothing at all, so those take the
        // defaults declared in GLRendererOptions.
        case QualityLevel::Medium: return {.Samples = 2, .ShadowTaps = 1, .Resolution = 0.85f};
        case QualityLevel::High: break;
    }
    return {};
}

void GLRenderer::SetQuality(QualityLevel level) {
    m_Impl->ApplyQuality(GLRendererOptions::AtQuality(level));
    m_Impl->HasFrame = false;  // its pixels went with the old targets
}

// Draws a complete frame into the off-screen targets; nothing reaches a window until Present.
// Targets come first, then the plan, the views, the resolve, the scaling and the UI, and the
// statistics are taken from the plan at the end.
void GLRenderer::Render(const RenderFrame& frame) {
    Impl& g = *m_Impl;
    // Beyond the context's limits the targets would be incomplete and a read-back would ask for
    // memory that was never drawn.
    const PixelSize size{std::clamp(frame.Size.Width, 1, g.Largest.Width),
                         std::clamp(frame.Size.Height, 1, g.Largest.Height)};
    const float scale = g.Options.Resolution;
    // Rounded, and never below one pixel: at Low, 1080 x 1920 is drawn at 713 x 1267.
    const PixelSize inner{std::max(1, static_cast<int>(std::lround(static_cast<float>(size.Width) * scale))),
                          std::max(1, static_cast<int>(std::lround(static_cast<float>(size.Height) * scale)))};
    g.EnsureTargets(size, inner);
    const RenderPlan plan = PlanFrame(frame);
    glBindFramebuffer(GL_FRAMEBUFFER, g.Drawn().Fbo);
    glViewport(0, 0, inner.Width, inner.Height);
    // Left-handed view with a standard projection: outward faces come out clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // With no view to clear the target, it would still show the previous frame, so it is filled
    // with the horizon colour.
    if (plan.Views.empty()) {
        const Color& c = frame.Settings.Sky.Horizon;
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    for (const ViewPlan& view : plan.Views) g.DrawView(frame, view);
    const bool upscaled = g.Upscaled.Fbo != 0;
    // At full resolution the UI goes in before the resolve and so gets multisampling as well.
    if (frame.UI && !upscaled) g.DrawUI(*frame.UI, size);

    if (g.Options.Samples > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.Scene.Fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.Resolved.Fbo);
        // Resolving and scaling take two blits, because OpenGL demands equal rectangles when the
        // source is multisampled.
        glBlitFramebuffer(0, 0, inner.Width, inner.Height, 0, 0, inner.Width, inner.Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (upscaled) {
        // The UI goes on after scaling, so its text and edges stay as sharp as at full resolution.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.Resolved.Fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.Upscaled.Fbo);
        glBlitFramebuffer(0, 0, inner.Width, inner.Height, 0, 0, size.Width, size.Height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, g.Upscaled.Fbo);
        glViewport(0, 0, size.Width, size.Height);
        if (frame.UI) g.DrawUI(*frame.UI, size);
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    g.HasFrame = true;
    m_Stats = CountPlan(frame, plan);
}

void GLRenderer::Present(RenderSurface& surface) {
    Impl& g = *m_Impl;
    // Does nothing, not even a swap, before the first frame, right after SetQuality, or on a
    // surface that doesn't show frames.
    if (!g.HasFrame || !surface.ShowsFrames()) return;
    const PixelSize to = surface.DrawableSize();
    const Target& shown = g.Shown();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, shown.Fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Stretches the frame to the drawable, so a window resized since Render is still filled, if
    // distorted, until the next frame.
    glBlitFramebuffer(0, 0, shown.Size.Width, shown.Size.Height, 0, 0, to.Width, to.Height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    surface.SwapBuffers();
}

// Reads the finished frame, UI included, back from the GPU. It fails before the first Render and
// after SetQuality until another frame is drawn; out is then left untouched.
bool GLRenderer::Capture(Image& out, std::string* error) {
    Impl& g = *m_Impl;
    if (!g.HasFrame) {
        if (error) *error = "no frame has been rendered yet";
        return false;
    }
    // The size of the target, which can be smaller than the size requested from Render because of
    // the clamp to Largest.
    const PixelSize size = g.Shown().Size;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(size.Width) * size.Height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.Shown().Fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.Width, size.Height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // OpenGL's rows start at the bottom; images start at the top. Blending leaves alpha below 255,
    // which would make the picture see-through.
    out.Width = size.Width;
    out.Height = size.Height;
    out.Pixels.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(size.Width) * 4;
    // Copies whole rows in reverse: with height 3, image row 0 comes from row 2 of the read-back
    // and row 2 from row 0.
    for (int y = 0; y < size.Height; ++y)
        std::copy_n(&bottomUp[(size.Height - 1 - y) * row], row, &out.Pixels[y * row]);
    for (std::size_t i = 3; i < out.Pixels.size(); i += 4) out.Pixels[i] = 255;
    return true;
}

}  // namespace engine
