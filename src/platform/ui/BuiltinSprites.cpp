/*
 * Draws the built-in UI sprites from geometric shapes and puts them into the atlas. Shapes live in
 * a unit square with y pointing up and are distance functions, negative inside. A coloured sprite
 * is a stack of fills where later ones cover earlier ones, so the order of the Fill calls is part
 * of the picture; the plain icons are one white shape. Each sprite is painted by its own task with
 * its own SpritePainter and reads only constants, so the tasks need no locking.
 */
#include "platform/ui/BuiltinSprites.h"

#include <cmath>
#include <functional>
#include <future>
#include <vector>

#include "platform/ui/SpritePainter.h"
#include "platform/ui/UIAtlas.h"

namespace engine {

namespace {

using namespace Sdf;

constexpr Vector2 k_Center{0.5f, 0.5f};
constexpr int k_IconSize = 256;
const Color k_White{1, 1, 1, 1};

// Splits 0xRRGGBB into bytes: 0xF7B82A becomes 247, 184, 42. Alpha is cut down to a whole byte, so
// 0.55 gives 140.
Color hex(unsigned rgb, float alpha = 1) {
    return Color::FromBytes((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255, static_cast<int>(alpha * 255));
}

/// Top-to-bottom gradient between two colours over [fromY, toY].
std::function<Color(Vector2)> vertical(Color top, Color bottom, float fromY = 0, float toY = 1) {
    // The mix is 0 at fromY (bottom) and 1 at toY (top), and the clamp keeps the colour flat
    // outside that range. The two bounds must differ, since their difference is the divisor.
    return [=](Vector2 p) { return Color::Lerp(bottom, top, Math::Clamp01((p.y - fromY) / (toY - fromY))); };
}

Image paint(const Shape& shape, int size = k_IconSize) {
    SpritePainter painter(size);
    painter.Fill(shape, k_White);
    return painter.Finish();
}

Shape checkMark(float radius) { return Stroke({{0.25f, 0.52f}, {0.43f, 0.34f}, {0.76f, 0.68f}}, radius); }

Image rays() {
    // Fourteen wedges whose edges are measured as arc length, so they stay sharp out to the rim.
    constexpr int k_Count = 14;
    // Half a wedge's angle. Fourteen wedges are 25.7 degrees apart, so half the spacing is 12.86,
    // and 0.55 of that is 7.07: each wedge covers about 14.1 degrees and each gap 11.6.
    constexpr float k_Half = 180.0f / k_Count * 0.55f;
    const Shape wedges = [](Vector2 p) {
        const Vector2 q = p - k_Center;
        const float angle = std::atan2(q.y, q.x) * Math::k_Rad2Deg;
        const float step = 360.0f / k_Count;
        // The remainder is the signed angle to the nearest wedge axis, so one formula serves every
        // wedge. At 30 degrees the nearest axis is 25.7, the offset is 4.3, and the point lies
        // inside. An axis falls on 180 degrees, so atan2's jump there leaves no seam.
        const float offset = std::abs(std::remainder(angle, step));
        return (offset - k_Half) * Math::k_Deg2Rad * glm::length(q);
    };
    SpritePainter painter(k_IconSize);
    painter.Fill(Intersect(wedges, Circle(k_Center, 0.5f)), [](Vector2 p) {
        const float r = glm::length(p - k_Center) / 0.5f;
        const float fade = 1 - r * r;
        // The first factor fades towards the rim (0.75 at half the radius, 0 at the edge); the
        // second fades in over the inner sixth, where the wedges run together into a point.
        return Color{1, 1, 1, Math::Clamp01(fade) * Math::Clamp01(r * 6)};
    });
    // A soft glow at the heart.
    painter.Fill(Circle(k_Center, 0.5f), [](Vector2 p) {
        const float r = glm::length(p - k_Center) / 0.5f;
        // Strongest at the centre with alpha 0.5, and cubed so that it drops quickly: halfway out,
        // only 0.0625 is left.
        return Color{1, 1, 1, 0.5f * std::pow(Math::Clamp01(1 - r), 3.0f)};
    });
    return painter.Finish();
}

Image coin() {
    SpritePainter painter(k_IconSize);
    painter.Fill(Circle(k_Center, 0.485f), hex(0xA86A08));                                   // outline
    // Each disc is smaller than the one below it, and what remains uncovered shows as a ring:
    // 0.485 against 0.465 leaves an outline of 0.02, about 5 of the 256 pixels.
    painter.Fill(Circle(k_Center, 0.465f), vertical(hex(0xF7B82A), hex(0xD98A0E)));          // rim
    painter.Fill(Circle(k_Center, 0.385f), vertical(hex(0xFFE27A), hex(0xF4A91C), 0.1f, 0.9f));  // face
    painter.Fill(Arc(k_Center, 0.325f, 0.022f, 0, 360), hex(0xE39A17, 0.9f));                // inner ring
    // The same star as the next one but 0.015 lower, about 4 pixels, so only a dark edge of it
    // shows beneath the bright star.
    painter.Fill(Star({0.5f, 0.485f}, 0.2f, 0.09f), hex(0xC9800C));                           // embossed star:
    painter.Fill(Star({0.5f, 0.5f}, 0.2f, 0.09f), vertical(hex(0xFFF6C8), hex(0xFFD049), 0.3f, 0.7f));
    // Angles run counter-clockwise from the right, which puts the shine at the upper left. Radius
    // 0.425 is the middle of the rim's visible band, between the face at 0.385 and the rim's edge
    // at 0.465.
    painter.Fill(Arc(k_Center, 0.425f, 0.026f, 105, 165), hex(0xFFFFFF, 0.65f));             // shine
    painter.Fill(Arc(k_Center, 0.425f, 0.022f, 172, 182), hex(0xFFFFFF, 0.55f));
    return painter.Finish();
}

Image gift() {
    // Box takes a centre and half sizes, so the body spans y 0.10 to 0.56. The lid starts at 0.515
    // and overlaps it, which leaves no gap between the two.
    const Shape body = Box({0.5f, 0.33f}, {0.33f, 0.23f}, 0.04f);
    const Shape lid = Box({0.5f, 0.6f}, {0.39f, 0.085f}, 0.045f);
    // The bow: two loops tilted up and out from the knot, each with its shaded inside.
    const Vector2 knotAt{0.5f, 0.705f};
    const Shape loopLeft = Rotate(Ellipse({0.37f, 0.75f}, {0.135f, 0.075f}), knotAt, -28);
    const Shape loopRight = Rotate(Ellipse({0.63f, 0.75f}, {0.135f, 0.075f}), knotAt, 28);
    const Shape insideLeft = Rotate(Ellipse({0.39f, 0.752f}, {0.075f, 0.03f}), knotAt, -28);
    const Shape insideRight = Rotate(Ellipse({0.61f, 0.752f}, {0.075f, 0.03f}), knotAt, 28);
    const Shape knot = Box(knotAt, {0.055f, 0.05f}, 0.025f);
    const auto gold = vertical(hex(0xFFE07A), hex(0xF2B01E), 0.66f, 0.86f);
    SpritePainter painter(k_IconSize);
    // One outline for the merged silhouette, painted first: the parts then cover its inside and
    // leave only the outer 0.02. Outlining the parts one by one would draw dark lines where they
    // meet.
    painter.Fill(Grow(Union({body, lid, loopLeft, loopRight, knot}), 0.02f), hex(0x6E1330));  // outline
    painter.Fill(body, vertical(hex(0xE8456A), hex(0xB92A52), 0.1f, 0.5f));
    // Reaches from 0.487 to 0.523; the lid, painted next, hides what lies above 0.515.
    painter.Fill(Box({0.5f, 0.505f}, {0.33f, 0.018f}), hex(0x8E1A3C, 0.55f));  // shade under the lid
    painter.Fill(lid, vertical(hex(0xFF6B8A), hex(0xE0406A), 0.52f, 0.68f));
    painter.Fill(Box({0.5f, 0.33f}, {0.065f, 0.23f}), vertical(hex(0xFFE07A), hex(0xF2B01E), 0.1f, 0.56f));
    // The ribbon on the lid is slightly wider than on the body, 0.072 against 0.065. Both strips
    // go down before the loops and the knot, so the bow lies on top.
    painter.Fill(Box({0.5f, 0.6f}, {0.072f, 0.085f}), hex(0xFFD23F));
    painter.Fill(loopLeft, gold);
    painter.Fill(loopRight, gold);
    painter.Fill(insideLeft, hex(0xC9840E));
    painter.Fill(insideRight, hex(0xC9840E));
    painter.Fill(knot, vertical(hex(0xFFD54A), hex(0xE5A01A), 0.66f, 0.75f));
    painter.Fill(Box({0.29f, 0.62f}, {0.09f, 0.018f}, 0.018f), hex(0xFFFFFF, 0.35f));  // shine on the lid
    return painter.Finish();
}

Image skull() {
    // The jaw box reaches up to 0.41, well into the circle, so the union gives one head with a
    // single outline.
    const Shape head = Union({Circle({0.5f, 0.56f}, 0.33f), Box({0.5f, 0.29f}, {0.2f, 0.12f}, 0.06f)});
    const Color dark = hex(0x2C2837);
    SpritePainter painter(k_IconSize);
    painter.Fill(Grow(head, 0.03f), dark);
    painter.Fill(head, vertical(hex(0xFFFFFF), hex(0xD9D4CB), 0.2f, 0.85f));
    painter.Fill(Ellipse({0.375f, 0.53f}, {0.09f, 0.1f}), dark);
    painter.Fill(Ellipse({0.625f, 0.53f}, {0.09f, 0.1f}), dark);
    // Growing a polygon rounds its corners, which softens this small triangle.
    painter.Fill(Grow(Polygon({{0.5f, 0.43f}, {0.535f, 0.355f}, {0.465f, 0.355f}}), 0.008f), dark);
    // The slits end at about 0.187, just above the jaw's lower edge at 0.17, so they do not cut
    // into the outline.
    for (float x : {0.42f, 0.5f, 0.58f}) painter.Fill(Segment({x, 0.2f}, {x, 0.285f}, 0.013f), dark);
    painter.Fill(Arc({0.5f, 0.56f}, 0.27f, 0.03f, 110, 150), hex(0xFFFFFF, 0.8f));
    return painter.Finish();
}

Image crown() {
    // The points run from the base over the right tip, the middle tip and the left tip, with a
    // valley at 0.52 between neighbours. The balls sit 0.02 above the tips, so moving a tip means
    // moving its ball.
    const Shape body = Union({Grow(Polygon({{0.2f, 0.3f}, {0.8f, 0.3f}, {0.86f, 0.7f}, {0.67f, 0.52f}, {0.5f, 0.78f},
                                           {0.33f, 0.52f}, {0.14f, 0.7f}}),
                                  0.015f),
                             Circle({0.14f, 0.72f}, 0.05f), Circle({0.5f, 0.8f}, 0.05f), Circle({0.86f, 0.72f}, 0.05f)});
    const Shape band = Box({0.5f, 0.27f}, {0.32f, 0.06f}, 0.03f);
    SpritePainter painter(k_IconSize);
    painter.Fill(Grow(Union({body, band}), 0.022f), hex(0x8A5304));
    painter.Fill(body, vertical(hex(0xFFE27A), hex(0xF0A215), 0.3f, 0.8f));
    // Painted after the body because it covers the body's lower edge at 0.3; the gradient's
    // bounds, 0.21 and 0.33, are the band's own bottom and top.
    painter.Fill(band, vertical(hex(0xF7B82A), hex(0xC97F0A), 0.21f, 0.33f));
    painter.Fill(Circle({0.5f, 0.27f}, 0.035f), hex(0xE8456A));
    painter.Fill(Circle({0.33f, 0.27f}, 0.028f), hex(0x3FA7F2));
    painter.Fill(Circle({0.67f, 0.27f}, 0.028f), hex(0x3FA7F2));
    return painter.Finish();
}

Image hand() {
    const Shape finger = Segment({0.44f, 0.46f}, {0.44f, 0.86f}, 0.072f);
    const Shape palm = Box({0.56f, 0.33f}, {0.185f, 0.17f}, 0.09f);
    const Shape knuckles = Union({Segment({0.585f, 0.42f}, {0.585f, 0.52f}, 0.062f),
                                  Segment({0.7f, 0.4f}, {0.7f, 0.48f}, 0.058f)});
    const Shape thumb = Segment({0.39f, 0.34f}, {0.28f, 0.47f}, 0.06f);
    const Shape cuff = Box({0.58f, 0.12f}, {0.15f, 0.055f}, 0.02f);
    const Shape hand = Union({finger, palm, knuckles, thumb});
    const Color dark = hex(0x2C2837);
    SpritePainter painter(k_IconSize);
    painter.Fill(Grow(Union({hand, cuff}), 0.028f), dark);
    painter.Fill(cuff, hex(0x9AA6B8));
    // Fingers, palm and thumb are filled as one shape, so a single gradient runs through them
    // without seams. The cuff goes first, as the palm overlaps its upper edge.
    painter.Fill(hand, vertical(hex(0xFFFFFF), hex(0xE6E9EF), 0.1f, 0.9f));
    // Lines between the folded fingers, so they read as fingers.
    painter.Fill(Segment({0.515f, 0.4f}, {0.515f, 0.47f}, 0.009f), hex(0x2C2837, 0.6f));
    // Each line sits where two neighbours meet: this one at 0.645, between the right side of one
    // finger at 0.647 and the left side of the next at 0.642.
    painter.Fill(Segment({0.645f, 0.38f}, {0.645f, 0.45f}, 0.009f), hex(0x2C2837, 0.6f));
    return painter.Finish();
}

Shape gear() {
    // The teeth are one box at the top, turned in steps of 45 degrees. It spans 0.7 to 0.9 while
    // the disc ends at 0.8, so each tooth is rooted 0.1 deep and stands out by about as much.
    std::vector<Shape> parts{Circle(k_Center, 0.3f)};
    for (int i = 0; i < 8; ++i)
        parts.push_back(Rotate(Box({0.5f, 0.8f}, {0.075f, 0.1f}, 0.025f), k_Center, 45.0f * static_cast<float>(i)));
    return Subtract(Union(std::move(parts)), Circle(k_Center, 0.125f));
}

Shape vibration() {
    const Shape phone = Subtract(Box(k_Center, {0.16f, 0.29f}, 0.055f), Box({0.5f, 0.51f}, {0.105f, 0.21f}, 0.02f));
    std::vector<Shape> parts{phone, Circle({0.5f, 0.265f}, 0.022f)};
    // The same pair of waves on the right (0 degrees) and the left (180). The outer arc covers a
    // smaller angle than the inner one, 36 degrees against 44.
    for (float side : {0.0f, 180.0f}) {
        parts.push_back(Arc(k_Center, 0.27f, 0.045f, side - 22, side + 22));
        parts.push_back(Arc(k_Center, 0.37f, 0.045f, side - 18, side + 18));
    }
    return Union(std::move(parts));
}

// Shared by the sound and the muted icon, so the speaker stays in place when one replaces the
// other.
Shape speaker() {
    return Union({Box({0.26f, 0.5f}, {0.085f, 0.105f}, 0.025f),
                  Grow(Polygon({{0.3f, 0.6f}, {0.49f, 0.77f}, {0.49f, 0.23f}, {0.3f, 0.4f}}), 0.02f)});
}

Shape sound() {
    return Union({speaker(), Arc({0.5f, 0.5f}, 0.13f, 0.05f, -45, 45), Arc({0.5f, 0.5f}, 0.25f, 0.05f, -50, 50)});
}

Shape soundOff() {
    return Union({speaker(), Segment({0.62f, 0.39f}, {0.82f, 0.61f}, 0.035f), Segment({0.62f, 0.61f}, {0.82f, 0.39f}, 0.035f)});
}

Shape restart() {
    constexpr float k_Radius = 0.29f;
    constexpr float k_Start = 60;  // the arrow's end; the arc runs counter-clockwise from here
    const Vector2 radial{std::cos(k_Start * Math::k_Deg2Rad), std::sin(k_Start * Math::k_Deg2Rad)};
    const Vector2 along{radial.y, -radial.x};  // clockwise tangent: where the arrow points
    const Vector2 p = k_Center + radial * k_Radius;
    // The tip lies 0.13 ahead of the arc's end and the base 0.02 behind it, so the head overlaps
    // the stroke without a gap. For 60 degrees, p is about (0.645, 0.751) and the tip (0.758,
    // 0.686), before growing.
    const Shape head = Grow(Polygon({p + along * 0.13f, p + radial * 0.12f - along * 0.02f, p - radial * 0.12f - along * 0.02f}),
                            0.015f);
    // From 60 degrees, 285 more lead to 345, which leaves an opening of 75 degrees in front of the
    // arrow.
    return Union({Arc(k_Center, k_Radius, 0.085f, k_Start, k_Start + 285), head});
}

}  // namespace

void AddBuiltinSprites(UIAtlas& atlas) {
    struct Entry {
        const char* Name;
        std::function<Image()> Paint;
        Vector4 Border{};
    };
    const std::vector<Entry> entries{
        {"circle", [] { return paint(Circle(k_Center, 0.49f)); }},
        {"ring", [] { return paint(Subtract(Circle(k_Center, 0.49f), Circle(k_Center, 0.39f))); }},
        {"star", [] { return paint(Star(k_Center + Vector2{0, -0.02f}, 0.46f, 0.2f)); }},
        {"check", [] { return paint(checkMark(0.075f)); }},
        {"disc_check", [] { return paint(Subtract(Circle(k_Center, 0.49f), checkMark(0.07f))); }},
        // 128 pixels with a 40-pixel corner radius; the 48-pixel borders hold the corners whole.
        {"panel", [] { return paint(Box(k_Center, {0.49f, 0.49f}, 0.3f), 128); }, {48, 48, 48, 48}},
        {"rays", rays},
        {"settings", [] { return paint(gear()); }},
        {"vibration", [] { return paint(vibration()); }},
        {"sound", [] { return paint(sound()); }},
        {"sound_off", [] { return paint(soundOff()); }},
        {"restart", [] { return paint(restart()); }},
        {"close", [] { return paint(Union({Segment({0.28f, 0.28f}, {0.72f, 0.72f}, 0.06f), Segment({0.28f, 0.72f}, {0.72f, 0.28f}, 0.06f)})); }},
        {"play", [] { return paint(Grow(Polygon({{0.34f, 0.24f}, {0.78f, 0.5f}, {0.34f, 0.76f}}), 0.04f)); }},
        {"coin", coin},
        {"gift", gift},
        {"boss", skull},
        {"crown", crown},
        {"hand", hand},
    };
    // Painting is most of the UI's start-up: the sprites paint side by side, then go into the atlas in
    // this order, so the atlas comes out the same every time.
    std::vector<std::future<Image>> painted;
    // The async policy is needed: with the default one, the library may put a painter off until
    // get() and then run it on this thread, one after another.
    for (const Entry& e : entries) painted.push_back(std::async(std::launch::async, e.Paint));
    // Only this thread touches the atlas. get() waits for its sprite, however early later ones are
    // done, and rethrows an exception from its painter.
    for (std::size_t i = 0; i < entries.size(); ++i) atlas.AddSprite(entries[i].Name, painted[i].get(), entries[i].Border);
    atlas.AddAlias("square", "white");
    // Second names for sprites of the table: renaming "coin" or "boss" there means changing these
    // lines too.
    atlas.AddAlias("coin_icon", "coin");
    atlas.AddAlias("skull", "boss");
}

}  // namespace engine
