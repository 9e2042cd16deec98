/*
 * Draws small symbols such as arrows, a heart or a lock out of plain shapes, loading no pictures.
 * A table pairs a name with a drawing function and an optional colour. Lookup goes through a map
 * of names, or through the slot kept in a shape name, and DrawIcon then wraps the painter, centre,
 * size and two colours in a Pen for the entry's function. The functions work in unit coordinates,
 * which the Pen scales on the way to the painter. Later shapes cover earlier ones, and holes are
 * painted in the ground colour, so the order of calls matters. An unknown name gives null, false
 * or the fallback colour.
 */
#include "platform/sdl/Icons.h"

#include <array>
#include <cmath>
#include <string>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform::sdl {

namespace {

// Symbols are drawn in a unit square from -0.5 to 0.5, y down.
struct Pen {
  Painter& p;
  Vec2 c;
  // The full side of the symbol's square, so a symbol reaches half of this from its centre.
  float s;
  // Holes are not cut but painted in the ground colour, so it has to match what lies behind the
  // symbol or they show as patches.
  Color ink, ground;

  // With centre (100, 50) and size 40, the unit point (0.5, -0.5) lands on (120, 30).
  Vec2 P(float x, float y) const { return {c.x + x * s, c.y + y * s}; }
  // The outline goes to the painter's Convex, so keep it free of dents; the star and the heart,
  // which have them, go through Fan instead.
  void Poly(std::initializer_list<Vec2> unit, Color col) const {
    std::vector<Vec2> pts;
    for (Vec2 u : unit) pts.push_back(P(u.x, u.y));
    p.Convex(pts, col);
  }
  void Poly(std::initializer_list<Vec2> unit) const { Poly(unit, ink); }
  void Rect(float x0, float y0, float x1, float y1, Color col) const {
    Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, col);
  }
  // Takes two corners like Rect, but the painter wants a corner with width and height, hence the
  // subtraction; x1 and y1 must be the larger ones. The radius scales with the symbol too.
  void Round(float x0, float y0, float x1, float y1, float r, Color col) const {
    p.RoundRect({c.x + x0 * s, c.y + y0 * s, (x1 - x0) * s, (y1 - y0) * s}, r * s, col);
  }
  void Dot(float x, float y, float r, Color col) const { p.Circle(P(x, y), r * s, col); }
  void Dot(float x, float y, float r) const { Dot(x, y, r, ink); }
  // The width is a share of the symbol's size, so strokes keep their proportions at any scale.
  void Line(float x0, float y0, float x1, float y1, float w, Color col, bool caps = true) const {
    p.Line(P(x0, y0), P(x1, y1), w * s, col, caps);
  }
  void Line(float x0, float y0, float x1, float y1, float w) const { Line(x0, y0, x1, y1, w, ink); }
  // Radius and width scale with the symbol; the angles are degrees and pass through unchanged.
  // With y down they grow clockwise, so 180 to 360 is the upper half.
  void Arc(float x, float y, float r, float w, float a0, float a1, Color col) const {
    p.Arc(P(x, y), r * s, w * s, a0, a1, col);
  }
  void Arc(float x, float y, float r, float w, float a0, float a1) const { Arc(x, y, r, w, a0, a1, ink); }
  // Walks twice as many corners as there are points, outer and inner by turns, starting straight
  // up at -90. Five points give steps of 36 degrees: outer at -90, inner at -54, outer at -18. The
  // fan starts from the centre, which sees the whole dented outline.
  void Star(float x, float y, float outer, float inner, int points, Color col) const {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
      float a = (-90.0f + 180.0f / static_cast<float>(points) * static_cast<float>(i)) * engine::kDeg2Rad;
      float r = (i % 2 == 0) ? outer : inner;
      pts.push_back(P(x + std::cos(a) * r, y + std::sin(a) * r));
    }
    p.Fan(P(x, y), pts, col);
  }
};

// An arrow pointing along `deg` (0 right, 90 down).
void Arrow(const Pen& pen, float deg) {
  float a = deg * engine::kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
  // Turns a point about the symbol's centre before the Pen scales it. At 90 degrees the tip (0.44,
  // 0) becomes (0, 0.44), which is down because y grows downwards.
  auto R = [&](float x, float y) { return Vec2{x * cs - y * sn, x * sn + y * cs}; };
  Vec2 t0 = R(0.02f, -0.38f), t1 = R(0.44f, 0.0f), t2 = R(0.02f, 0.38f);
  pen.Poly({t0, t1, t2});
  // The shaft runs on to 0.08, past the head's base at 0.02, so no seam opens between them.
  Vec2 s0 = R(-0.34f, 0), s1 = R(0.08f, 0);
  pen.Line(s0.x, s0.y, s1.x, s1.y, 0.26f);
}

void Chevron(const Pen& pen, bool right) {
  // Mirrors the x values: the tip sits at 0.16 for right and at -0.16 for left, and both strokes
  // meet there.
  float d = right ? 1.0f : -1.0f;
  pen.Line(-0.12f * d, -0.3f, 0.16f * d, 0.0f, 0.15f);
  pen.Line(0.16f * d, 0.0f, -0.12f * d, 0.3f, 0.15f);
}

void Speaker(const Pen& pen) {
  // Box and cone overlap between -0.2 and -0.16. Nothing goes right of 0.02, which leaves room for
  // the waves or the cross.
  pen.Round(-0.40f, -0.13f, -0.16f, 0.13f, 0.03f, pen.ink);
  pen.Poly({{-0.2f, -0.13f}, {0.02f, -0.32f}, {0.02f, 0.32f}, {-0.2f, 0.13f}});
}

void Note(const Pen& pen) {
  pen.Dot(-0.2f, 0.26f, 0.12f);
  pen.Dot(0.22f, 0.19f, 0.12f);
  pen.Line(-0.1f, 0.26f, -0.1f, -0.27f, 0.07f, pen.ink, false);
  pen.Line(0.32f, 0.19f, 0.32f, -0.34f, 0.07f, pen.ink, false);
  // The beam's ends match the stems' outer edges: 0.32 plus half of 0.07 is 0.355. The stems stop
  // inside the beam, so their tops do not show above its slope.
  pen.Poly({{-0.135f, -0.30f}, {0.355f, -0.38f}, {0.355f, -0.24f}, {-0.135f, -0.16f}});
}

void Slash(const Pen& pen) {
  // The wider ground stroke goes first and leaves a gap of 0.045 on either side of the ink, so the
  // slash stands apart from the symbol it crosses.
  pen.Line(-0.38f, -0.38f, 0.38f, 0.38f, 0.17f, pen.ground);
  pen.Line(-0.38f, -0.38f, 0.38f, 0.38f, 0.08f, pen.ink);
}

void Heart(const Pen& pen, Color col) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 48; ++i) {
    float t = static_cast<float>(i) / 48.0f * 2 * engine::kPi;
    // The power must stay a whole number: the sine is negative for half of the turn, and a
    // fractional power of it would be NaN.
    float x = 16 * std::pow(std::sin(t), 3.0f);
    float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    // The curve grows upwards and the screen downwards, so y is negated. At t = 0 the curve gives
    // y = 5, the notch, at about -0.12 here; at half a turn it gives -17, the tip, at 0.53.
    pts.push_back(pen.P(x / 34.0f, -y / 34.0f + 0.03f));
  }
  // The fan's centre lies between notch and tip, from where the whole outline can be reached in
  // straight lines.
  pen.p.Fan(pen.P(0, 0.05f), pts, col);
}

void Gem(const Pen& pen) {
  // The white takes the ink's alpha, so the highlight is mixed from two equally opaque colours.
  Color light = Mix(pen.ink, {1, 1, 1, pen.ink.a}, 0.45f);
  Color dark = Shade(pen.ink, 0.8f);
  pen.Poly({{-0.44f, -0.12f}, {-0.22f, -0.36f}, {0.22f, -0.36f}, {0.44f, -0.12f}});
  pen.Poly({{-0.44f, -0.12f}, {0.44f, -0.12f}, {0.0f, 0.42f}});
  // The light and dark facets lie on top of the two ink shapes and must come after them.
  pen.Poly({{-0.12f, -0.36f}, {0.12f, -0.36f}, {0.0f, -0.12f}}, light);
  pen.Poly({{0.0f, -0.12f}, {0.44f, -0.12f}, {0.0f, 0.42f}}, dark);
}

void Gear(const Pen& pen) {
  // Eight teeth, 45 degrees apart. They start at 0.2, under the disc of radius 0.3 drawn next, and
  // stick out 0.1 beyond it.
  for (int i = 0; i < 8; ++i) {
    float a = static_cast<float>(i) * 45.0f * engine::kDeg2Rad;
    float cs = std::cos(a), sn = std::sin(a);
    pen.Line(cs * 0.2f, sn * 0.2f, cs * 0.4f, sn * 0.4f, 0.15f, pen.ink, false);
  }
  pen.Dot(0, 0, 0.3f);
  pen.Dot(0, 0, 0.12f, pen.ground);
}

}  // namespace

// A symbol: its name, how it is drawn, and the colour that suits it on a
// light ground (none: the caller's own).
struct Icon {
  // Views a string literal, so it stays valid for the whole run and can serve as the map's key as
  // well.
  std::string_view name;
  // A plain function pointer: a lambda in the table cannot capture anything, and what it needs has
  // to come through the Pen.
  void (*draw)(const Pen& pen);
  std::optional<Color> tint;
};

namespace {

// Symbols that two names share: the remove tool is drawn as an eraser, and
// both the import and the page's paste button as a clipboard.
void DrawEraser(const Pen& pen) {
  pen.Line(-0.2f, 0.2f, 0.16f, -0.16f, 0.3f, pen.ink, false);
  pen.Line(-0.3f, 0.38f, 0.36f, 0.38f, 0.06f);
}

void DrawClipboard(const Pen& pen) {
  pen.Round(-0.32f, -0.3f, 0.32f, 0.42f, 0.06f, pen.ink);
  pen.Round(-0.14f, -0.4f, 0.14f, -0.24f, 0.04f, pen.ink);
  // The sheet is painted over the board in the ground colour, then the two lines of writing over
  // the sheet.
  pen.Rect(-0.2f, -0.14f, 0.2f, 0.32f, pen.ground);
  pen.Line(-0.1f, 0.0f, 0.1f, 0.0f, 0.05f);
  pen.Line(-0.1f, 0.14f, 0.1f, 0.14f, 0.05f);
}

// clang-format off
const Icon kIcons[] = {
    {"right", [](const Pen& pen) {
       Arrow(pen, 0);
     }, std::nullopt},
    {"down", [](const Pen& pen) {
       Arrow(pen, 90);
     }, std::nullopt},
    {"left", [](const Pen& pen) {
       Arrow(pen, 180);
     }, std::nullopt},
    {"up", [](const Pen& pen) {
       Arrow(pen, 270);
     }, std::nullopt},
    {"heart", [](const Pen& pen) {
       Heart(pen, pen.ink);
     }, Color{0.90f, 0.33f, 0.40f, 1}},
    {"diamond", [](const Pen& pen) {
       Gem(pen);
     }, Color{0.30f, 0.70f, 0.90f, 1}},
    {"lock", [](const Pen& pen) {
       pen.Arc(0, -0.1f, 0.2f, 0.1f, 180, 360);
       // The legs carry the shackle from the arc's ends at -0.1 down into the body, whose top is
       // at -0.04.
       pen.Line(-0.2f, -0.1f, -0.2f, 0.0f, 0.1f, pen.ink, false);
       pen.Line(0.2f, -0.1f, 0.2f, 0.0f, 0.1f, pen.ink, false);
       pen.Round(-0.34f, -0.04f, 0.34f, 0.42f, 0.08f, pen.ink);
       pen.Dot(0, 0.14f, 0.065f, pen.ground);
       pen.Rect(-0.03f, 0.14f, 0.03f, 0.28f, pen.ground);
     }, std::nullopt},
    {"restart", [](const Pen& pen) {
       // Sweeps 285 degrees and leaves a gap of 75 for the arrowhead at the 255 end.
       pen.Arc(0, 0, 0.3f, 0.11f, -30, 255);
       float a = 255 * engine::kDeg2Rad;
       Vec2 at{std::cos(a) * 0.3f, std::sin(a) * 0.3f};
       // The direction the arc is heading in at its end, and the direction outwards from the
       // centre. The head's tip lies 0.2 ahead along the first; its base spans 0.17 to both sides
       // along the second, set back 0.03 to overlap the stroke.
       Vec2 t{-std::sin(a), std::cos(a)}, n{std::cos(a), std::sin(a)};
       pen.Poly({at + n * 0.17f - t * 0.03f, at + t * 0.2f, at - n * 0.17f - t * 0.03f});
     }, std::nullopt},
    {"home", [](const Pen& pen) {
       pen.Poly({{-0.46f, -0.02f}, {0.0f, -0.42f}, {0.46f, -0.02f}});
       // The walls begin at -0.06, above the roof's lower edge at -0.02, so the two join without a
       // seam.
       pen.Rect(-0.3f, -0.06f, 0.3f, 0.4f, pen.ink);
       // Ends at 0.42, below the walls at 0.4, so no strip of ink is left under the doorway.
       pen.Round(-0.09f, 0.13f, 0.09f, 0.42f, 0.03f, pen.ground);
     }, std::nullopt},
    {"back", [](const Pen& pen) {
       Chevron(pen, false);
     }, std::nullopt},
    {"next", [](const Pen& pen) {
       Chevron(pen, true);
     }, std::nullopt},
    {"hint", [](const Pen& pen) {
       pen.Dot(0, -0.1f, 0.27f);
       pen.Poly({{-0.14f, 0.08f}, {0.14f, 0.08f}, {0.11f, 0.24f}, {-0.11f, 0.24f}});
       pen.Round(-0.12f, 0.27f, 0.12f, 0.33f, 0.03f, pen.ink);
       pen.Round(-0.08f, 0.36f, 0.08f, 0.42f, 0.03f, pen.ink);
       // A glint on the upper left of the bulb, inside its radius of 0.27.
       pen.Arc(0, -0.1f, 0.15f, 0.05f, 200, 260, Mix(pen.ink, pen.ground, 0.6f));
     }, Color{0.96f, 0.64f, 0.20f, 1}},
    {"settings", [](const Pen& pen) {
       Gear(pen);
     }, std::nullopt},
    {"sound", [](const Pen& pen) {
       Speaker(pen);
       pen.Arc(0.02f, 0, 0.17f, 0.07f, -45, 45);
       pen.Arc(0.02f, 0, 0.32f, 0.07f, -45, 45);
     }, std::nullopt},
    {"sound-off", [](const Pen& pen) {
       Speaker(pen);
       pen.Line(0.14f, -0.12f, 0.38f, 0.12f, 0.08f);
       pen.Line(0.14f, 0.12f, 0.38f, -0.12f, 0.08f);
     }, std::nullopt},
    {"music", [](const Pen& pen) {
       Note(pen);
     }, std::nullopt},
    {"music-off", [](const Pen& pen) {
       Note(pen);
       // Has to follow the note, since its ground stroke cuts into what is already there.
       Slash(pen);
     }, std::nullopt},
    {"share", [](const Pen& pen) {
       pen.Line(0.22f, -0.24f, -0.2f, 0.0f, 0.07f);
       pen.Line(-0.2f, 0.0f, 0.22f, 0.24f, 0.07f);
       pen.Dot(0.22f, -0.24f, 0.12f);
       pen.Dot(-0.2f, 0.0f, 0.12f);
       pen.Dot(0.22f, 0.24f, 0.12f);
     }, std::nullopt},
    {"trash", [](const Pen& pen) {
       pen.Round(-0.38f, -0.31f, 0.38f, -0.21f, 0.03f, pen.ink);
       pen.Round(-0.11f, -0.4f, 0.11f, -0.28f, 0.03f, pen.ink);
       pen.Poly({{-0.29f, -0.16f}, {0.29f, -0.16f}, {0.24f, 0.42f}, {-0.24f, 0.42f}});
       pen.Line(-0.11f, -0.05f, -0.09f, 0.3f, 0.05f, pen.ground);
       pen.Line(0.11f, -0.05f, 0.09f, 0.3f, 0.05f, pen.ground);
     }, Color{0.90f, 0.33f, 0.40f, 1}},
    {"star", [](const Pen& pen) {
       pen.Star(0, 0.03f, 0.48f, 0.2f, 5, pen.ink);
     }, Color{0.98f, 0.76f, 0.22f, 1}},
    {"play", [](const Pen& pen) {
       pen.Poly({{-0.2f, -0.36f}, {0.38f, 0.0f}, {-0.2f, 0.36f}});
     }, std::nullopt},
    {"close", [](const Pen& pen) {
       pen.Line(-0.27f, -0.27f, 0.27f, 0.27f, 0.13f);
       pen.Line(-0.27f, 0.27f, 0.27f, -0.27f, 0.13f);
     }, std::nullopt},
    {"figure", [](const Pen& pen) {
       pen.Dot(0, -0.24f, 0.16f);
       pen.Dot(0, 0.1f, 0.2f);
       pen.Round(-0.28f, 0.1f, 0.28f, 0.42f, 0.08f, pen.ink);
     }, Color{0.95f, 0.55f, 0.35f, 1}},
    {"moves", [](const Pen& pen) {
       pen.Poly({{0.0f, -0.46f}, {0.14f, -0.28f}, {-0.14f, -0.28f}});
       pen.Poly({{0.0f, 0.46f}, {-0.14f, 0.28f}, {0.14f, 0.28f}});
       pen.Poly({{-0.46f, 0.0f}, {-0.28f, -0.14f}, {-0.28f, 0.14f}});
       pen.Poly({{0.46f, 0.0f}, {0.28f, 0.14f}, {0.28f, -0.14f}});
       pen.Dot(0, 0, 0.13f);
     }, std::nullopt},
    {"plus", [](const Pen& pen) {
       pen.Line(-0.3f, 0, 0.3f, 0, 0.14f);
       pen.Line(0, -0.3f, 0, 0.3f, 0.14f);
     }, std::nullopt},
    {"minus", [](const Pen& pen) {
       pen.Line(-0.3f, 0, 0.3f, 0, 0.14f);
     }, std::nullopt},
    {"check", [](const Pen& pen) {
       pen.Line(-0.3f, 0.02f, -0.08f, 0.24f, 0.14f);
       pen.Line(-0.08f, 0.24f, 0.32f, -0.22f, 0.14f);
     }, std::nullopt},
    {"edit", [](const Pen& pen) {
       pen.Line(-0.22f, 0.22f, 0.24f, -0.24f, 0.17f, pen.ink, false);
       pen.Poly({{-0.34f, 0.34f}, {-0.3f, 0.14f}, {-0.14f, 0.3f}});
       // Paints over the last bit of the shaft, from 0.2 to 0.24, so the paler end joins it
       // without a gap.
       pen.Line(0.2f, -0.2f, 0.28f, -0.28f, 0.17f, Mix(pen.ink, pen.ground, 0.45f), false);
     }, std::nullopt},
    {"list", [](const Pen& pen) {
       for (int i = 0; i < 3; ++i) {
         float y = -0.24f + 0.24f * static_cast<float>(i);
         pen.Dot(-0.3f, y, 0.06f);
         pen.Line(-0.14f, y, 0.34f, y, 0.1f);
       }
     }, std::nullopt},
    {"trophy", [](const Pen& pen) {
       pen.Poly({{-0.28f, -0.38f}, {0.28f, -0.38f}, {0.2f, 0.02f}, {-0.2f, 0.02f}});
       // Rounds off the bottom of the cup and reaches down to 0.18, into the stem that starts at
       // 0.1.
       pen.Dot(0, -0.02f, 0.2f);
       pen.Arc(-0.27f, -0.2f, 0.1f, 0.06f, 90, 270);
       pen.Arc(0.27f, -0.2f, 0.1f, 0.06f, -90, 90);
       pen.Rect(-0.05f, 0.1f, 0.05f, 0.28f, pen.ink);
       pen.Round(-0.22f, 0.28f, 0.22f, 0.4f, 0.03f, pen.ink);
     }, Color{0.98f, 0.76f, 0.22f, 1}},
    {"leaderboard", [](const Pen& pen) {
       pen.Round(-0.4f, 0.0f, -0.14f, 0.4f, 0.03f, pen.ink);
       pen.Round(-0.13f, -0.34f, 0.13f, 0.4f, 0.03f, pen.ink);
       pen.Round(0.14f, -0.14f, 0.4f, 0.4f, 0.03f, pen.ink);
     }, std::nullopt},
    {"video", [](const Pen& pen) {
       pen.Round(-0.42f, -0.24f, 0.18f, 0.24f, 0.07f, pen.ink);
       // Starts at 0.2 while the body ends at 0.18; the sliver between keeps the lens apart from
       // it.
       pen.Poly({{0.2f, -0.04f}, {0.42f, -0.2f}, {0.42f, 0.2f}, {0.2f, 0.04f}});
       pen.Poly({{-0.18f, -0.12f}, {0.02f, 0.0f}, {-0.18f, 0.12f}}, pen.ground);
     }, std::nullopt},
    {"info", [](const Pen& pen) {
       pen.Dot(0, -0.27f, 0.08f);
       pen.Line(0, -0.08f, 0, 0.34f, 0.15f);
     }, std::nullopt},
    {"clock", [](const Pen& pen) {
       pen.Arc(0, 0, 0.36f, 0.09f, 0, 360);
       pen.Line(0, 0, 0, -0.2f, 0.08f);
       pen.Line(0, 0, 0.15f, 0.08f, 0.08f);
     }, std::nullopt},
    {"timer", [](const Pen& pen) {
       pen.Arc(0, 0, 0.36f, 0.09f, 0, 360);
       pen.Line(0, 0, 0, -0.2f, 0.08f);
       pen.Line(0, 0, 0.15f, 0.08f, 0.08f);
     }, std::nullopt},
    {"dice", [](const Pen& pen) {
       pen.Round(-0.38f, -0.38f, 0.38f, 0.38f, 0.1f, pen.ink);
       pen.Dot(-0.18f, -0.18f, 0.07f, pen.ground);
       pen.Dot(0.0f, 0.0f, 0.07f, pen.ground);
       pen.Dot(0.18f, 0.18f, 0.07f, pen.ground);
     }, std::nullopt},
    {"random", [](const Pen& pen) {
       pen.Round(-0.38f, -0.38f, 0.38f, 0.38f, 0.1f, pen.ink);
       pen.Dot(-0.18f, -0.18f, 0.07f, pen.ground);
       pen.Dot(0.0f, 0.0f, 0.07f, pen.ground);
       pen.Dot(0.18f, 0.18f, 0.07f, pen.ground);
     }, std::nullopt},
    {"save", [](const Pen& pen) {
       pen.Round(-0.38f, -0.38f, 0.38f, 0.38f, 0.07f, pen.ink);
       pen.Rect(-0.2f, -0.38f, 0.16f, -0.14f, pen.ground);
       pen.Round(-0.22f, 0.06f, 0.22f, 0.3f, 0.03f, pen.ground);
     }, std::nullopt},
    {"door", [](const Pen& pen) {
       pen.Round(-0.28f, -0.42f, 0.28f, 0.42f, 0.06f, pen.ink);
       // Runs to the frame's own lower edge at 0.42, so the frame stays open at the bottom.
       pen.Rect(-0.18f, -0.32f, 0.18f, 0.42f, pen.ground);
       pen.Dot(0.1f, 0.06f, 0.045f, pen.ink);
     }, Color{0.30f, 0.69f, 0.49f, 1}},
    {"block", [](const Pen& pen) {
       pen.Round(-0.36f, -0.36f, 0.36f, 0.36f, 0.07f, pen.ink);
       pen.Round(-0.22f, -0.22f, 0.22f, 0.22f, 0.04f, Mix(pen.ink, pen.ground, 0.3f));
     }, std::nullopt},
    {"enemy", [](const Pen& pen) {
       pen.Star(0, 0.04f, 0.46f, 0.3f, 8, pen.ink);
       pen.Line(-0.2f, -0.06f, -0.05f, 0.02f, 0.07f, pen.ground);
       pen.Line(0.2f, -0.06f, 0.05f, 0.02f, 0.07f, pen.ground);
     }, Color{0.90f, 0.33f, 0.40f, 1}},
    {"remove", DrawEraser, std::nullopt},
    {"eraser", DrawEraser, std::nullopt},
    {"paste", DrawClipboard, std::nullopt},
    {"import", DrawClipboard, std::nullopt},
    {"copy", [](const Pen& pen) {
       pen.Round(-0.34f, -0.38f, 0.14f, 0.16f, 0.05f, Mix(pen.ink, pen.ground, 0.4f));
       // The front sheet overlaps the paler one and must be drawn second to hide its corner.
       pen.Round(-0.14f, -0.16f, 0.36f, 0.4f, 0.05f, pen.ink);
     }, std::nullopt},
    {"store", [](const Pen& pen) {
       pen.Arc(0, -0.16f, 0.14f, 0.07f, 180, 360);
       pen.Round(-0.34f, -0.16f, 0.34f, 0.42f, 0.06f, pen.ink);
     }, std::nullopt},
    {"quit", [](const Pen& pen) {
       // From -50 to 230 is 280 degrees, so the gap of 80 is centred on 270, straight up, where
       // the bar comes through.
       pen.Arc(0, 0.04f, 0.3f, 0.1f, -50, 230);
       pen.Line(0, -0.4f, 0, -0.04f, 0.1f);
     }, std::nullopt},
    {"power", [](const Pen& pen) {
       pen.Arc(0, 0.04f, 0.3f, 0.1f, -50, 230);
       pen.Line(0, -0.4f, 0, -0.04f, 0.1f);
     }, std::nullopt},
    {"gift", [](const Pen& pen) {
       pen.Round(-0.36f, -0.12f, 0.36f, 0.42f, 0.04f, pen.ink);
       pen.Rect(-0.06f, -0.12f, 0.06f, 0.42f, pen.ground);
       pen.Arc(-0.12f, -0.2f, 0.09f, 0.06f, 0, 360);
       pen.Arc(0.12f, -0.2f, 0.09f, 0.06f, 0, 360);
     }, std::nullopt},
};
// clang-format on

}  // namespace

// The map is built on the first call, and C++ makes that safe when several threads arrive at once.
// Names must match exactly. If two entries shared a name, emplace would keep the earlier one. The
// pointer leads into the constant table, so it stays valid.
const Icon* FindIcon(std::string_view name) {
  static const std::unordered_map<std::string_view, const Icon*> kByName = [] {
    std::unordered_map<std::string_view, const Icon*> byName;
    for (const Icon& icon : kIcons) byName.emplace(icon.name, &icon);
    return byName;
  }();
  auto it = kByName.find(name);
  return it == kByName.end() ? nullptr : it->second;
}

// Looks the name up once and keeps the entry's index in the name itself: "heart" keeps 4. Later
// calls skip the map. Since the slot is an index into this table, a name whose slot was filled
// from another table would give the wrong symbol.
const Icon* FindIcon(const engine::ShapeName& name) {
  // Must differ from kUnresolved and from any index, or a miss could not be told from a name not
  // yet looked up.
  constexpr int kNoIcon = -2;  // a name no symbol has, kept so that it is not looked up again
  if (name.slot() == engine::ShapeName::kUnresolved) {
    // The explicit view picks the overload that searches the map; passing the name itself would
    // call this function again.
    const Icon* icon = FindIcon(std::string_view(name));
    name.Keep(icon ? static_cast<int>(icon - std::begin(kIcons)) : kNoIcon);
  }
  return name.slot() == kNoIcon ? nullptr : &kIcons[name.slot()];
}

// The fallback comes back in two cases: no such symbol, or a symbol without a colour of its own,
// such as "play".
Color IconTint(std::string_view name, Color fallback) {
  const Icon* icon = FindIcon(name);
  return icon ? IconTint(*icon, fallback) : fallback;
}

Color IconTint(const Icon& icon, Color fallback) { return icon.tint.value_or(fallback); }

void DrawIcon(Painter& p, const Icon& icon, Vec2 centre, float size, Color ink, Color ground) {
  // The values fill the Pen in the order its fields are declared, so reordering those fields means
  // changing this line too. The Pen lasts just for this call, so a drawing function must not keep
  // a reference to it.
  icon.draw(Pen{p, centre, size, ink, ground});
}

// False means nothing was drawn, which lets the caller put something else in the symbol's place.
bool DrawIcon(Painter& p, std::string_view name, Vec2 centre, float size, Color ink, Color ground) {
  const Icon* icon = FindIcon(name);
  if (!icon) return false;
  DrawIcon(p, *icon, centre, size, ink, ground);
  return true;
}

}  // namespace platform::sdl
