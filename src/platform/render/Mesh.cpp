/*
 * Turns shape parameters into triangle meshes and caches the results. A shape is first checked for
 * usable parameters, then its kind picks a generator, which either revolves a profile about the Y
 * axis or lays grids over flat faces. The generators feed one builder that collects vertices,
 * fixes the winding and, as its last step, derives outline normals and bounds. The library keeps
 * each finished mesh in a process-wide list whose index is the mesh's id, so entries are only ever
 * appended.
 */
#include "platform/render/Mesh.h"

#include "platform/assets/FieldCodecs.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace engine {

namespace {

constexpr float k_Pi = 3.14159265358979f;

/// One ring of a surface of revolution: a point of the profile (radius from the Y axis, height)
/// and the profile's normal there (radial and vertical parts).
struct Ring {
    float Radius, Y, NormalRadial, NormalY;
};

// Collects one mesh. Vertices must be added before the triangles that use their indices, and
// Finish comes last because it moves the mesh out.
class MeshBuilder {
public:
    // The normal may have any length but zero, since it is normalized here.
    std::uint32_t Vertex(const Vector3& p, const Vector3& n) {
        m_Mesh.Positions.push_back(p);
        m_Mesh.Normals.push_back(glm::normalize(n));
        return static_cast<std::uint32_t>(m_Mesh.Positions.size() - 1);
    }

    /// Adds the triangle wound so that its face normal agrees with its vertex normals; drops
    /// triangles without area (the poles of spheres, the tip of a cone).
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& p = m_Mesh.Positions;
        const Vector3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        // This is the square of twice the area, so a triangle is dropped when twice its area is
        // below 1e-7.
        if (glm::dot(face, face) < 1e-14f) return;
        const Vector3 n = m_Mesh.Normals[a] + m_Mesh.Normals[b] + m_Mesh.Normals[c];
        // Callers may pass corners in either direction, but their vertex normals must point
        // outward, because those decide which way the triangle ends up facing.
        if (glm::dot(face, n) < 0) std::swap(b, c);
        m_Mesh.Indices.insert(m_Mesh.Indices.end(), {a, b, c});
    }

    // The corners must follow the edge round, as the quad is split along a-c. If two neighbouring
    // corners coincide, one half has no area and is dropped, leaving a single triangle.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    /// Revolves a strip of rings about the Y axis, `segments` times around.
    void Revolve(const std::vector<Ring>& strip, int segments) {
        std::vector<std::uint32_t> previous, current;
        for (const Ring& ring : strip) {
            current.clear();
            // The loop includes s == segments, so the seam gets a second vertex at the start
            // position: 32 segments make 33 vertices per ring. The quads below can then use s + 1
            // without wrapping round.
            for (int s = 0; s <= segments; ++s) {
                const float angle = 2 * k_Pi * static_cast<float>(s) / static_cast<float>(segments);
                const float c = std::cos(angle), sn = std::sin(angle);
                current.push_back(Vertex({ring.Radius * c, ring.Y, ring.Radius * sn},
                                         {ring.NormalRadial * c, ring.NormalY, ring.NormalRadial * sn}));
            }
            // The first ring has nothing to join to. Rings are joined only within one call, so
            // separate calls leave a hard edge between their strips.
            if (!previous.empty())
                for (int s = 0; s < segments; ++s)
                    Quad(previous[s], previous[s + 1], current[s + 1], current[s]);
            std::swap(previous, current);
        }
    }

    /// A grid over one face of a box: `axisU`/`axisV` span it, `normal` faces out; `place` maps the
    /// point on the flat face to its final position and normal.
    template <class Place>
    void Face(const Vector3& normal, const Vector3& axisU, const Vector3& axisV, const Vector3& half,
              const std::vector<float>& us, const std::vector<float>& vs, Place place) {
        // The normal lies along one axis with either sign, so its absolute value picks the half
        // extent of that axis.
        const float depth = glm::dot(glm::abs(normal), half);
        std::vector<std::uint32_t> ids;
        for (float v : vs)
            for (float u : us) {
                const Vector3 flat = normal * depth + axisU * u + axisV * v;
                const auto [position, n] = place(flat, normal);
                ids.push_back(Vertex(position, n));
            }
        const std::size_t w = us.size();
        // Vertex ids are stored row by row, us.size() to a row, so the point at column i of row j
        // is ids[j * w + i].
        for (std::size_t j = 0; j + 1 < vs.size(); ++j)
            for (std::size_t i = 0; i + 1 < w; ++i)
                Quad(ids[j * w + i], ids[j * w + i + 1], ids[(j + 1) * w + i + 1], ids[(j + 1) * w + i]);
    }

    // Outline normals need every vertex in place, because they are averaged over all that share a
    // position. A mesh without vertices keeps zero bounds.
    MeshData Finish() {
        weldOutlineNormals();
        if (!m_Mesh.Positions.empty()) {
            m_Mesh.BoundsMin = m_Mesh.BoundsMax = m_Mesh.Positions[0];
            for (const Vector3& p : m_Mesh.Positions) {
                m_Mesh.BoundsMin = glm::min(m_Mesh.BoundsMin, p);
                m_Mesh.BoundsMax = glm::max(m_Mesh.BoundsMax, p);
            }
        }
        return std::move(m_Mesh);
    }

private:
    void weldOutlineNormals() {
        // Group vertices by position (to a tenth of a millimetre) and average their distinct normals.
        const auto key = [](const Vector3& p) {
            return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
        };
        std::map<std::tuple<long, long, long>, std::vector<std::uint32_t>> groups;
        for (std::uint32_t i = 0; i < m_Mesh.Positions.size(); ++i) groups[key(m_Mesh.Positions[i])].push_back(i);
        m_Mesh.OutlineNormals.resize(m_Mesh.Positions.size());
        for (const auto& [k, members] : groups) {
            std::vector<Vector3> distinct;
            for (std::uint32_t i : members) {
                const Vector3& n = m_Mesh.Normals[i];
                // Normals within about 2.6 degrees count as one, so a direction held by several
                // vertices, as at a seam, does not outweigh the others. At a box corner the three
                // face normals sum to (1, 1, 1), giving about (0.577, 0.577, 0.577).
                if (std::none_of(distinct.begin(), distinct.end(), [&](const Vector3& d) { return glm::dot(d, n) > 0.999f; }))
                    distinct.push_back(n);
            }
            Vector3 sum{0, 0, 0};
            for (const Vector3& d : distinct) sum += d;
            // Opposing normals can cancel out, and normalizing a zero sum would give NaN, so the
            // first member's normal stands in.
            const Vector3 averaged = glm::dot(sum, sum) > 1e-12f ? glm::normalize(sum) : m_Mesh.Normals[members[0]];
            for (std::uint32_t i : members) m_Mesh.OutlineNormals[i] = averaged;
        }
    }

    MeshData m_Mesh;
};

// Samples a circular profile from one angle to the other, both ends included, so steps + 1 rings
// come back. Angle 0 is the top pole (radius 0, normal up), pi / 2 the equator and pi the bottom
// pole. steps must be above 0, as it divides.
std::vector<Ring> Arc(float centreY, float radius, float fromAngle, float toAngle, int steps) {
    // Angles from the +Y axis towards the radial axis, in radians.
    std::vector<Ring> rings;
    for (int i = 0; i <= steps; ++i) {
        const float a = fromAngle + (toAngle - fromAngle) * static_cast<float>(i) / static_cast<float>(steps);
        rings.push_back({radius * std::sin(a), centreY + radius * std::cos(a), std::sin(a), std::cos(a)});
    }
    return rings;
}

/// The six faces of a box of half extents `half`, each a grid with the given coordinates along
/// its two axes; `place` bends the flat faces (the rounded box) or leaves them.
template <class Coords, class Place>
void BoxFaces(MeshBuilder& b, const Vector3& half, Coords coords, Place place) {
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a) {
        // Taking the next two axes in turn gives Y and Z for the X faces, Z and X for the Y faces,
        // and X and Y for the Z faces. Both signs share the same u and v, and Triangle corrects
        // the winding of the opposite face.
        const Vector3& u = axes[(a + 1) % 3];
        const Vector3& v = axes[(a + 2) % 3];
        const std::vector<float> us = coords(glm::dot(u, half));
        const std::vector<float> vs = coords(glm::dot(v, half));
        for (float sign : {1.0f, -1.0f}) b.Face(axes[a] * sign, u, v, half, us, vs, place);
    }
}

// Two coordinates per axis give 4 vertices a face. Faces share none, so the 24 vertices keep flat
// normals and sharp edges.
MeshData Box(const Vector3& size) {
    MeshBuilder b;
    BoxFaces(
        b, size * 0.5f, [](float h) { return std::vector<float>{-h, h}; },
        [](const Vector3& p, const Vector3& faceNormal) { return std::pair{p, faceNormal}; });
    return b.Finish();
}

MeshData RoundedBox(const Vector3& size, float radius, int segments) {
    const Vector3 half = size * 0.5f;
    // The box the corner spheres are centred on. It shrinks to zero along an axis whose extent is
    // twice the radius.
    const Vector3 inner = half - Vector3(radius);
    const int steps = std::max(2, segments / 8);  // per quarter of a corner, split over two faces
    MeshBuilder b;
    // Coordinates along a face axis: the flat middle plus samples giving even angles on the bend
    // (a point at x on the face has its normal at atan((x - inner) / radius) from the face normal).
    const auto coords = [&](float h) {
        // With h = 0.5, radius = 0.1 and steps = 2, the positive side is 0.4, about 0.441, and
        // 0.5. The last sample lies on the box edge, where the bend has reached 45 degrees and the
        // neighbouring face takes over.
        const float i = h - radius;
        std::vector<float> out;
        for (int k = steps; k >= 0; --k)
            out.push_back(-i - radius * std::tan(k_Pi / 4 * static_cast<float>(k) / static_cast<float>(steps)));
        for (int k = 0; k <= steps; ++k)
            out.push_back(i + radius * std::tan(k_Pi / 4 * static_cast<float>(k) / static_cast<float>(steps)));
        return out;
    };
    BoxFaces(b, half, coords, [&](const Vector3& p, const Vector3&) {
        // Clamping finds the nearest point of the inner box, and the surface lies one radius from
        // it. With inner 0.4 and radius 0.1, (0.5, 0.5, 0) has core (0.4, 0.4, 0) and moves to
        // about (0.471, 0.471, 0). Over the flat middle only the face's own axis is clamped, so
        // the point stays put.
        const Vector3 core = glm::clamp(p, -inner, inner);
        const Vector3 n = glm::normalize(p - core);
        return std::pair{core + n * radius, n};
    });
    return b.Finish();
}

MeshData Sphere(float radius, int segments) {
    MeshBuilder b;
    // Runs from the bottom pole to the top: 32 segments give 16 steps, hence 17 rings.
    b.Revolve(Arc(0, radius, k_Pi, 0, std::max(2, segments / 2)), segments);
    return b.Finish();
}

MeshData Capsule(float radius, float height, int segments) {
    const float straight = std::max(0.0f, height * 0.5f - radius);
    const int steps = std::max(2, segments / 4);
    std::vector<Ring> strip = Arc(-straight, radius, k_Pi, k_Pi / 2, steps);
    const std::vector<Ring> top = Arc(straight, radius, k_Pi / 2, 0, steps);
    // No wall is built explicitly: joining the lower arc's last ring to the upper arc's first one
    // makes it. When the height is exactly twice the radius those rings coincide, and the empty
    // quads are dropped.
    strip.insert(strip.end(), top.begin(), top.end());
    MeshBuilder b;
    b.Revolve(strip, segments);
    return b.Finish();
}

MeshData Cylinder(float radius, float height, int segments) {
    const float h = height * 0.5f;
    MeshBuilder b;
    // Caps and wall are separate strips, so each rim has two sets of vertices and shades as a hard
    // edge.
    b.Revolve({{0, h, 0, 1}, {radius, h, 0, 1}}, segments);
    b.Revolve({{radius, h, 1, 0}, {radius, -h, 1, 0}}, segments);
    b.Revolve({{radius, -h, 0, -1}, {0, -h, 0, -1}}, segments);
    return b.Finish();
}

MeshData Cone(float radius, float height, int segments) {
    const float h = height * 0.5f;
    const float slant = std::hypot(radius, height);
    // The side normal is perpendicular to the slope: radius 3 and height 4 give slant 5 and normal
    // (0.8, 0.6), whose dot product with the slope (-3, 4) is 0.
    const float nr = height / slant, ny = radius / slant;
    MeshBuilder b;
    b.Revolve({{radius, -h, nr, ny}, {0, h, nr, ny}}, segments);
    b.Revolve({{radius, -h, 0, -1}, {0, -h, 0, -1}}, segments);
    return b.Finish();
}

MeshData Torus(float ringRadius, float tubeRadius, int segments) {
    std::vector<Ring> strip;
    const int around = std::max(6, segments / 2);
    // The last ring repeats the first, which closes the tube.
    for (int i = 0; i <= around; ++i) {
        const float a = 2 * k_Pi * static_cast<float>(i) / static_cast<float>(around);
        strip.push_back({ringRadius + tubeRadius * std::cos(a), tubeRadius * std::sin(a), std::cos(a), std::sin(a)});
    }
    MeshBuilder b;
    b.Revolve(strip, segments);
    return b.Finish();
}

MeshData Plane(const Vector3& size) {
    MeshBuilder b;
    const float x = size.x * 0.5f, z = size.z * 0.5f;
    const Vector3 up{0, 1, 0};
    // The order in which the arguments are evaluated is unspecified, so the corners may get their
    // indices in any order. Each index still belongs to its own corner, so the quad is the same.
    b.Quad(b.Vertex({-x, 0, -z}, up), b.Vertex({x, 0, -z}, up), b.Vertex({x, 0, z}, up), b.Vertex({-x, 0, z}, up));
    return b.Finish();
}

// Infinity and NaN are refused along with zero and negative values.
bool Positive(float v) { return std::isfinite(v) && v > 0; }

}  // namespace

std::string MeshShape::Problem() const {
    // Checked ahead of the kind, so it also applies to boxes and planes, whose builders do not
    // read it.
    if (Segments < 3 || Segments > 128) return "Segments must be within 3..128, not " + std::to_string(Segments);
    switch (Kind) {
        case MeshKind::Box:
            if (!Positive(Size.x) || !Positive(Size.y) || !Positive(Size.z)) return "a box needs a positive Size";
            break;
        case MeshKind::RoundedBox:
            if (!Positive(Size.x) || !Positive(Size.y) || !Positive(Size.z)) return "a rounded box needs a positive Size";
            // The small tolerance admits a radius that rounding has pushed just past half the
            // extent. BuildMesh cuts it back to the exact half.
            if (!Positive(Radius) || Radius > 0.5f * std::min({Size.x, Size.y, Size.z}) + 1e-6f)
                return "a rounded box needs a corner Radius above 0 and at most half its smallest extent";
            break;
        case MeshKind::Sphere:
            if (!Positive(Radius)) return "a sphere needs a positive Radius";
            break;
        case MeshKind::Cylinder:
        case MeshKind::Cone:
            if (!Positive(Radius) || !Positive(Height)) return "a cylinder or cone needs a positive Radius and Height";
            break;
        case MeshKind::Capsule:
            // The comparison is negated so that a NaN height is reported as well.
            if (!Positive(Radius) || !(Height >= 2 * Radius)) return "a capsule needs a positive Radius and Height >= 2 * Radius";
            break;
        case MeshKind::Torus:
            if (!Positive(TubeRadius) || !(Radius > TubeRadius)) return "a torus needs 0 < TubeRadius < Radius";
            break;
        case MeshKind::Plane:
            if (!Positive(Size.x) || !Positive(Size.z)) return "a plane needs a positive Size.x and Size.z";
            break;
    }
    return {};
}

MeshData BuildMesh(const MeshShape& s) {
    switch (s.Kind) {
        case MeshKind::Box: return Box(s.Size);
        // Without this cut, a radius let through by Problem's tolerance would make the inner box
        // negative and leave the clamp in RoundedBox with its bounds reversed.
        case MeshKind::RoundedBox: return RoundedBox(s.Size, std::min(s.Radius, 0.5f * std::min({s.Size.x, s.Size.y, s.Size.z})), s.Segments);
        case MeshKind::Sphere: return Sphere(s.Radius, s.Segments);
        case MeshKind::Cylinder: return Cylinder(s.Radius, s.Height, s.Segments);
        case MeshKind::Capsule: return Capsule(s.Radius, s.Height, s.Segments);
        case MeshKind::Cone: return Cone(s.Radius, s.Height, s.Segments);
        case MeshKind::Torus: return Torus(s.Radius, s.TubeRadius, s.Segments);
        case MeshKind::Plane: return Plane(s.Size);
    }
    return {};
}

namespace {
struct LibraryState {
    // Each mesh has its own allocation, so references returned by Get stay valid when the vector
    // grows.
    std::vector<std::pair<MeshShape, std::unique_ptr<MeshData>>> Meshes;
};
LibraryState& Library() {
    static LibraryState state;
    return state;
}
}  // namespace

MeshId MeshLibrary::Acquire(const MeshShape& shape) {
    LibraryState& lib = Library();
    // Equality covers every field, even ones the kind ignores: two spheres that differ only in
    // Height get separate meshes.
    for (std::size_t i = 0; i < lib.Meshes.size(); ++i)
        if (lib.Meshes[i].first == shape) return static_cast<MeshId>(i);
    lib.Meshes.emplace_back(shape, std::make_unique<MeshData>(BuildMesh(shape)));
    return static_cast<MeshId>(lib.Meshes.size() - 1);
}

const MeshData& MeshLibrary::Get(MeshId id) {
    LibraryState& lib = Library();
    // An id that was not handed out makes at() throw std::out_of_range.
    return *lib.Meshes.at(id).second;
}

std::size_t MeshLibrary::Count() {
    LibraryState& lib = Library();
    return lib.Meshes.size();
}

void MeshShape::Describe(Fields& f) {
    f("Kind", Kind)("Size", Size)("Radius", Radius)("Height", Height)("TubeRadius", TubeRadius)("Segments", Segments);
}

}  // namespace engine
