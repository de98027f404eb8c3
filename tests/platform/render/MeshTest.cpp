// Procedural meshes: every kind is closed where it should be, faces point outwards with their
// normals, sizes match their parameters, and bad parameters are refused.
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

using namespace engine;

namespace {

struct ShapeCase {
    const char* name;
    MeshShape shape;
    Vector3 boundsHalf;  // expected half extents of the bounds
};

// The bounds show what each parameter measures. A capsule's Height includes its caps, so 3 gives a
// half extent of 1.5; a rounded box keeps its full Size because the rounding cuts inwards; a torus
// reaches Radius + TubeRadius = 1.25 sideways and only the tube's 0.25 upwards. A plane ignores
// Size.y and is flat.
const ShapeCase k_Shapes[] = {
    {"box", {.Kind = MeshKind::Box, .Size = {2, 1, 3}}, {1, 0.5f, 1.5f}},
    {"rounded box", {.Kind = MeshKind::RoundedBox, .Size = {2, 1, 3}, .Radius = 0.25f}, {1, 0.5f, 1.5f}},
    {"sphere", {.Kind = MeshKind::Sphere, .Radius = 0.7f}, {0.7f, 0.7f, 0.7f}},
    {"cylinder", {.Kind = MeshKind::Cylinder, .Radius = 0.5f, .Height = 2}, {0.5f, 1, 0.5f}},
    {"capsule", {.Kind = MeshKind::Capsule, .Radius = 0.5f, .Height = 3}, {0.5f, 1.5f, 0.5f}},
    {"cone", {.Kind = MeshKind::Cone, .Radius = 0.5f, .Height = 1}, {0.5f, 0.5f, 0.5f}},
    {"torus", {.Kind = MeshKind::Torus, .Radius = 1, .TubeRadius = 0.25f}, {1.25f, 0.25f, 1.25f}},
    {"plane", {.Kind = MeshKind::Plane, .Size = {4, 1, 6}}, {2, 0, 3}},
};

/// The direction a convex shape's surface faces at p; for the torus, away from the ring's circle.
Vector3 Outward(const MeshShape& s, const Vector3& p) {
    if (s.Kind == MeshKind::Torus) {
        // The nearest point on the ring's centre circle. With Radius 1, a point at x = 0.75 on the
        // inner side gives 0.75 - 1 = -0.25, which faces the axis, as the hole's surface should.
        const Vector3 ring = glm::normalize(Vector3{p.x, 0, p.z}) * s.Radius;
        return p - ring;
    }
    // The plane passes through the origin, so a point on it lies at right angles to its normal and
    // cannot serve as the outward direction. The other shapes are centred on the origin, so there
    // the point itself will do.
    if (s.Kind == MeshKind::Plane) return {0, 1, 0};
    return p;
}

}  // namespace

TEST(Mesh, EveryKindFacesOutwardsWithUnitNormalsAndFitsItsSize) {
    for (const ShapeCase& c : k_Shapes) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.shape.Problem(), "");
        const MeshData m = BuildMesh(c.shape);
        ASSERT_GT(m.TriangleCount(), 0u);
        ASSERT_EQ(m.Normals.size(), m.Positions.size());
        ASSERT_EQ(m.OutlineNormals.size(), m.Positions.size());
        // This has to stop the test on failure, because the loops below index Positions without
        // checking.
        for (std::uint32_t i : m.Indices) ASSERT_LT(i, m.Positions.size());
        for (const Vector3& n : m.Normals) ASSERT_NEAR(glm::length(n), 1, 1e-4f);
        for (const Vector3& n : m.OutlineNormals) ASSERT_NEAR(glm::length(n), 1, 1e-4f);

        int inward = 0, againstNormals = 0;
        for (std::size_t t = 0; t < m.Indices.size(); t += 3) {
            const Vector3& a = m.Positions[m.Indices[t]];
            const Vector3& b = m.Positions[m.Indices[t + 1]];
            const Vector3& d = m.Positions[m.Indices[t + 2]];
            // The winding sets the sign of this cross product. A triangle with no area gives a
            // zero vector, and the <= 0 tests below count that as a failure too.
            const Vector3 face = glm::cross(b - a, d - a);
            const Vector3 centre = (a + b + d) / 3.0f;
            if (glm::dot(face, Outward(c.shape, centre)) <= 0) ++inward;
            if (glm::dot(face, m.Normals[m.Indices[t]]) <= 0) ++againstNormals;
        }
        EXPECT_EQ(inward, 0) << "triangles wound inwards";
        EXPECT_EQ(againstNormals, 0) << "triangles wound against their normals";
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(m.BoundsMax[axis], c.boundsHalf[axis], 1e-4f);
            EXPECT_NEAR(m.BoundsMin[axis], -c.boundsHalf[axis], 1e-4f);
        }
    }
}

TEST(Mesh, ClosedShapesHaveEveryEdgeSharedByTwoTriangles) {
    for (const ShapeCase& c : k_Shapes) {
        // A plane is an open sheet: its rim edges belong to one triangle only.
        if (c.shape.Kind == MeshKind::Plane) continue;
        SCOPED_TRACE(c.name);
        const MeshData m = BuildMesh(c.shape);
        // Count edges by rounded end positions, in both directions: a closed surface uses each once each way.
        std::map<std::tuple<long, long, long, long, long, long>, int> directed;
        // Edges are keyed by position rather than index, since vertices at one place may be split
        // to carry different normals. Scaling by 1e4 before rounding makes 0.25 into 2500 and
        // absorbs small float differences.
        const auto key = [&](std::uint32_t i, std::uint32_t j) {
            const Vector3& p = m.Positions[i];
            const Vector3& q = m.Positions[j];
            return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4), std::lround(q.x * 1e4),
                                   std::lround(q.y * 1e4), std::lround(q.z * 1e4));
        };
        // The modulo closes the triangle, giving the edges 0-1, 1-2 and 2-0 in winding order.
        for (std::size_t t = 0; t < m.Indices.size(); t += 3)
            for (int e = 0; e < 3; ++e) ++directed[key(m.Indices[t + e], m.Indices[t + (e + 1) % 3])];
        int open = 0;
        for (const auto& [edge, count] : directed) {
            const auto& [ax, ay, az, bx, by, bz] = edge;
            const auto reverse = directed.find(std::make_tuple(bx, by, bz, ax, ay, az));
            // Neighbours with the same winding run along their shared edge in opposite directions.
            // If one were flipped, the edge would be counted twice one way and not at all the
            // other, and so be reported as open.
            if (reverse == directed.end() || reverse->second != count) ++open;
        }
        EXPECT_EQ(open, 0) << "edges without a matching opposite edge";
    }
}

TEST(Mesh, OutlineNormalsAgreeAtSharedCorners) {
    const MeshData box = BuildMesh({.Kind = MeshKind::Box, .Size = {2, 2, 2}});
    for (std::size_t i = 0; i < box.Positions.size(); ++i) {
        // Each vertex of this cube is a corner at (±1, ±1, ±1), so its normalised position is the
        // diagonal. A plain face normal would give a dot product of about 0.577 instead of 1.
        const Vector3 corner = glm::normalize(box.Positions[i]);
        EXPECT_NEAR(glm::dot(box.OutlineNormals[i], corner), 1, 1e-4f) << "a cube's corners push out diagonally";
    }
}

TEST(Mesh, BadShapesAreNamed) {
    // Each entry breaks one rule. The rounded box's 0.6 is more than half its side of 1, the
    // capsule's height of 1.5 is less than the 2 its two caps need, and the torus has a tube
    // thicker than its ring radius.
    const MeshShape bad[] = {
        {.Kind = MeshKind::Box, .Size = {1, 0, 1}},
        {.Kind = MeshKind::Box, .Size = {1, 1, 1}, .Segments = 2},
        {.Kind = MeshKind::RoundedBox, .Size = {1, 1, 1}, .Radius = 0.6f},
        {.Kind = MeshKind::Sphere, .Radius = -1},
        {.Kind = MeshKind::Cylinder, .Radius = 1, .Height = 0},
        {.Kind = MeshKind::Capsule, .Radius = 1, .Height = 1.5f},
        {.Kind = MeshKind::Cone, .Radius = std::nanf(""), .Height = 1},
        {.Kind = MeshKind::Torus, .Radius = 0.2f, .TubeRadius = 0.3f},
        {.Kind = MeshKind::Plane, .Size = {1, 1, 0}},
    };
    for (const MeshShape& s : bad) EXPECT_NE(s.Problem(), "") << static_cast<int>(s.Kind);
}

TEST(Mesh, LibraryBuildsEachShapeOnce) {
    const MeshShape a{.Kind = MeshKind::Sphere, .Radius = 0.31f};
    const MeshShape b{.Kind = MeshKind::Sphere, .Radius = 0.32f};
    const MeshId first = MeshLibrary::Acquire(a);
    // The library is shared by the whole process, so the count is compared with itself around a
    // repeated Acquire and not with a fixed number.
    const std::size_t count = MeshLibrary::Count();
    EXPECT_EQ(MeshLibrary::Acquire(a), first);
    EXPECT_EQ(MeshLibrary::Count(), count);
    EXPECT_NE(MeshLibrary::Acquire(b), first);
    EXPECT_NEAR(MeshLibrary::Get(first).BoundsMax.y, 0.31f, 1e-5f);
}

TEST(MeshRendererShape, RefusesABadShapeAndKeepsTheOldOne) {
    Scene scene;
    auto& r = scene.CreateGameObject("r").AddComponent<MeshRenderer>();
    ASSERT_TRUE(r.SetShape({.Kind = MeshKind::Cylinder, .Radius = 0.4f, .Height = 1}));
    const MeshId before = r.Mesh();
    // Created after the valid SetShape, so the single line expected below can only come from the
    // refused call.
    CaptureSink log;
    // A refused SetShape keeps the previous shape and mesh id, unlike a bad shape read from an
    // asset, which falls back to the default of its kind.
    EXPECT_FALSE(r.SetShape({.Kind = MeshKind::Cylinder, .Radius = 0.4f, .Height = -1}));
    EXPECT_EQ(r.Shape().Height, 1);
    EXPECT_EQ(r.Mesh(), before);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Text,
              "MeshRenderer on 'r': a cylinder or cone needs a positive Radius and Height; the shape is unchanged");
}
