#pragma once
// Procedural meshes: the shapes the game's scenes are built from, with normals.
//
// Every shape is centred on the origin. Triangles are wound so that (b - a) x (c - a) points along
// the outward normal, whatever the handedness: the renderer sets its front-face rule to match.
// Meshes are built once per distinct shape and kept for the life of the process (MeshLibrary).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/Fields.h"
#include "platform/math/Math.h"

namespace engine {

enum class MeshKind { Box, RoundedBox, Sphere, Cylinder, Capsule, Cone, Torus, Plane };

template <>
inline const std::vector<std::pair<MeshKind, std::string_view>> EnumNames<MeshKind>{
    {MeshKind::Box, "Box"},         {MeshKind::RoundedBox, "RoundedBox"}, {MeshKind::Sphere, "Sphere"},
    {MeshKind::Cylinder, "Cylinder"}, {MeshKind::Capsule, "Capsule"},     {MeshKind::Cone, "Cone"},
    {MeshKind::Torus, "Torus"},     {MeshKind::Plane, "Plane"}};

/// A shape and its size parameters; which ones a kind reads is listed per field. Units are metres.
struct MeshShape {
    MeshKind Kind = MeshKind::Box;
    Vector3 Size{1, 1, 1};    // Box, RoundedBox: full extents. Plane: X and Z extents (normal +Y).
    float Radius = 0.5f;      // Sphere, Cylinder, Capsule, Cone (base): radius. Torus: centre to tube
                              // centre. RoundedBox: corner radius (at most half the smallest extent).
    float Height = 1;         // Cylinder, Capsule (tip to tip), Cone (base to tip): along Y.
    float TubeRadius = 0.15f; // Torus: radius of the tube; the ring lies in the XZ plane.
    int Segments = 32;        // Detail around curves, 3..128.

    bool operator==(const MeshShape&) const = default;
    void Describe(Fields& f);
    /// Empty when the parameters the kind reads make a mesh; otherwise what is wrong.
    std::string Problem() const;
};

struct MeshData {
    std::vector<Vector3> Positions;
    std::vector<Vector3> Normals;
    /// Normals averaged over every vertex at the same position: the outline shell pushes vertices
    /// along these, so hard edges stay closed.
    std::vector<Vector3> OutlineNormals;
    std::vector<std::uint32_t> Indices;
    Vector3 BoundsMin{0, 0, 0};
    Vector3 BoundsMax{0, 0, 0};

    std::size_t TriangleCount() const { return Indices.size() / 3; }
};

/// Builds the mesh of a valid shape (see MeshShape::Problem).
MeshData BuildMesh(const MeshShape& shape);

using MeshId = std::uint32_t;

/// The meshes built so far, one per distinct shape; ids are dense, from 0, never reused.
class MeshLibrary {
public:
    /// The id of the shape's mesh, building it on first use. The shape must be valid.
    static MeshId Acquire(const MeshShape& shape);
    static const MeshData& Get(MeshId id);
    static std::size_t Count();
};

}  // namespace engine
