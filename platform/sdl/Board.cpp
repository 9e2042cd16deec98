#include "platform/sdl/Board.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/Animator.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace platform::sdl {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

namespace {

// --- meshes --------------------------------------------------------------------

// Painting order: the floor first, then shadows on it, then the markers on
// the floor, then everything standing, far to near.
enum Layer : int { kFloor = 0, kShadow = 1, kMarker = 2, kStanding = 3 };

enum Part : int { kBody = 0, kEyes = 1, kSpark = 2 };

struct Look {
  bool fixed = false;        // `colour` as it stands, else the renderer's colour times `colour`
  Color colour{1, 1, 1, 1};
  float whiten = 0;          // toward white, for lighter parts of one material
  bool lit = true;
  float alpha = 1;
  bool twoSided = false;
  int layer = kStanding;
  int part = kBody;
  float bias = 0;            // drawn as if this much nearer (small details on a face)
};

struct LocalFace {
  std::array<Vec3, 8> v{};
  int n = 0;
  Look look;
};
using Mesh = std::vector<LocalFace>;

// Adds a face wound so that its normal points away from `inside`.
void Add(Mesh& m, std::initializer_list<Vec3> pts, Vec3 inside, const Look& look) {
  LocalFace f;
  f.look = look;
  for (Vec3 p : pts)
    if (f.n < 8) f.v[static_cast<std::size_t>(f.n++)] = p;
  Vec3 centre{};
  for (int i = 0; i < f.n; ++i) centre += f.v[static_cast<std::size_t>(i)];
  centre = centre * (1.0f / static_cast<float>(f.n));
  Vec3 normal = engine::Cross(f.v[1] - f.v[0], f.v[2] - f.v[0]);
  if (engine::Dot(normal, centre - inside) < 0) std::reverse(f.v.begin(), f.v.begin() + f.n);
  m.push_back(f);
}

void Box(Mesh& m, Vec3 lo, Vec3 hi, const Look& look, bool bottom = false) {
  Vec3 c = (lo + hi) * 0.5f;
  Add(m, {{lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}}, c, look);
  Add(m, {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}}, c, look);
  Add(m, {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}}, c, look);
  Add(m, {{lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}}, c, look);
  Add(m, {{hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}}, c, look);
  if (bottom) Add(m, {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}}, c, look);
}

// A square slab with a bevelled top edge: sides, then bevels, then the top,
// so that its faces can be painted in the order made.
void Slab(Mesh& m, float half, float top, float bottom, float bevel, float drop, const Look& sides, const Look& topLook,
          const Look* grain = nullptr) {
  Vec3 c{0, (top + bottom) * 0.5f, 0};
  float h = half, i = half - bevel, yb = top - drop;
  Add(m, {{-h, bottom, -h}, {h, bottom, -h}, {h, yb, -h}, {-h, yb, -h}}, c, sides);
  Add(m, {{-h, bottom, h}, {h, bottom, h}, {h, yb, h}, {-h, yb, h}}, c, sides);
  Add(m, {{-h, bottom, -h}, {-h, bottom, h}, {-h, yb, h}, {-h, yb, -h}}, c, sides);
  Add(m, {{h, bottom, -h}, {h, bottom, h}, {h, yb, h}, {h, yb, -h}}, c, sides);
  Look bev = topLook;
  bev.whiten = topLook.whiten * 0.5f;
  Add(m, {{-h, yb, -h}, {h, yb, -h}, {i, top, -i}, {-i, top, -i}}, c, bev);
  Add(m, {{-h, yb, h}, {h, yb, h}, {i, top, i}, {-i, top, i}}, c, bev);
  Add(m, {{-h, yb, -h}, {-h, yb, h}, {-i, top, i}, {-i, top, -i}}, c, bev);
  Add(m, {{h, yb, -h}, {h, yb, h}, {i, top, i}, {i, top, -i}}, c, bev);
  if (!grain) {
    Add(m, {{-i, top, -i}, {i, top, -i}, {i, top, i}, {-i, top, i}}, c, topLook);
    return;
  }
  // The top split along a diagonal, one half in the grain's shade.
  Add(m, {{-i, top, -i}, {i, top, -i}, {-i, top, i}}, c, *grain);
  Add(m, {{i, top, -i}, {i, top, i}, {-i, top, i}}, c, topLook);
}

// A ring of `sides` points at radius r0 (height y0) joined to radius r1
// (height y1); r1 = 0 makes a cone. The top is capped.
void Prism(Mesh& m, int sides, float r0, float r1, float y0, float y1, const Look& look, float offsetDeg = 0,
           Vec3 at = {}, bool cap = true, Look capLook = {}, bool ownCapLook = false) {
  Vec3 inside = at + Vec3{0, (y0 + y1) * 0.5f, 0};
  if (r1 <= 0) inside.y = y0 + (y1 - y0) * 0.25f;
  auto ring = [&](float r, float y, int i) {
    float a = (offsetDeg + 360.0f * static_cast<float>(i) / static_cast<float>(sides)) * engine::kDeg2Rad;
    return at + Vec3{std::cos(a) * r, y, std::sin(a) * r};
  };
  for (int i = 0; i < sides; ++i) {
    if (r1 <= 0) {
      Add(m, {ring(r0, y0, i), ring(r0, y0, i + 1), at + Vec3{0, y1, 0}}, inside, look);
    } else {
      Add(m, {ring(r0, y0, i), ring(r0, y0, i + 1), ring(r1, y1, i + 1), ring(r1, y1, i)}, inside, look);
    }
  }
  if (cap && r1 > 0 && sides <= 8) {
    LocalFace f;
    f.look = ownCapLook ? capLook : look;
    for (int i = 0; i < sides; ++i) f.v[static_cast<std::size_t>(f.n++)] = ring(r1, y1, i);
    Mesh one{f};
    Vec3 c{};
    for (int i = 0; i < f.n; ++i) c += f.v[static_cast<std::size_t>(i)];
    c = c * (1.0f / static_cast<float>(f.n));
    Vec3 normal = engine::Cross(f.v[1] - f.v[0], f.v[2] - f.v[0]);
    if (engine::Dot(normal, c - inside) < 0) std::reverse(f.v.begin(), f.v.begin() + f.n);
    m.push_back(f);
  }
}

// Neighbouring faces alternate between two looks, so a glint reads as cut.
void Octahedron(Mesh& m, Vec3 c, float r, const Look& a, const Look& b) {
  const Vec3 px = c + Vec3{r, 0, 0}, nx = c + Vec3{-r, 0, 0}, py = c + Vec3{0, r * 1.3f, 0},
             ny = c + Vec3{0, -r * 1.3f, 0}, pz = c + Vec3{0, 0, r}, nz = c + Vec3{0, 0, -r};
  for (Vec3 y : {py, ny}) {
    bool up = y.y > c.y;
    Add(m, {px, pz, y}, c, up ? a : b);
    Add(m, {pz, nx, y}, c, up ? b : a);
    Add(m, {nx, nz, y}, c, up ? a : b);
    Add(m, {nz, px, y}, c, up ? b : a);
  }
}

const Color kWhite{1, 1, 1, 1};
const Color kInkFixed{0.16f, 0.19f, 0.27f, 1};

Mesh MakeTile() {
  Mesh m;
  Look sides;
  sides.layer = kFloor;
  sides.colour = {0.9f, 0.92f, 0.95f, 1};
  Look top;
  top.layer = kFloor;
  top.whiten = 0.18f;
  // Half the top a shade darker: a tile's quarter turn shows in the floor.
  Look grain;
  grain.layer = kFloor;
  grain.whiten = 0.1f;
  Slab(m, 0.48f, 0.0f, -0.22f, 0.05f, 0.04f, sides, top, &grain);
  return m;
}

Mesh MakeMarker() {
  Mesh m;
  Look l;
  l.lit = false;
  l.twoSided = true;
  l.layer = kMarker;
  l.alpha = 0.55f;
  // A small faint chevron pointing along local -y, lying in local x-y, near
  // the tile's leading edge: it tells the last direction without reading as
  // a belt that carries the figures, or as a hint.
  Add(m, {{0.0f, -0.34f, 0.0f}, {0.0f, -0.27f, 0.0f}, {-0.13f, -0.14f, 0.0f}, {-0.13f, -0.21f, 0.0f}}, {0, 0, 1}, l);
  Add(m, {{0.0f, -0.34f, 0.0f}, {0.13f, -0.21f, 0.0f}, {0.13f, -0.14f, 0.0f}, {0.0f, -0.27f, 0.0f}}, {0, 0, 1}, l);
  return m;
}

Mesh MakeBlock() {
  Mesh m;
  Look sides;
  Look top;
  top.whiten = 0.12f;
  Vec3 c{0, 0.4f, 0};
  float h = 0.44f, i = 0.36f, y0 = 0.0f, yb = 0.7f, yt = 0.8f;
  Add(m, {{-h, y0, -h}, {h, y0, -h}, {h, yb, -h}, {-h, yb, -h}}, c, sides);
  Add(m, {{-h, y0, h}, {h, y0, h}, {h, yb, h}, {-h, yb, h}}, c, sides);
  Add(m, {{-h, y0, -h}, {-h, y0, h}, {-h, yb, h}, {-h, yb, -h}}, c, sides);
  Add(m, {{h, y0, -h}, {h, y0, h}, {h, yb, h}, {h, yb, -h}}, c, sides);
  Look bev;
  bev.whiten = 0.06f;
  Add(m, {{-h, yb, -h}, {h, yb, -h}, {i, yt, -i}, {-i, yt, -i}}, c, bev);
  Add(m, {{-h, yb, h}, {h, yb, h}, {i, yt, i}, {-i, yt, i}}, c, bev);
  Add(m, {{-h, yb, -h}, {-h, yb, h}, {-i, yt, i}, {-i, yt, -i}}, c, bev);
  Add(m, {{h, yb, -h}, {h, yb, h}, {i, yt, i}, {i, yt, -i}}, c, bev);
  Add(m, {{-i, yt, -i}, {i, yt, -i}, {i, yt, i}, {-i, yt, i}}, c, top);
  return m;
}

Mesh MakeDoor() {
  Mesh m;
  // The exit pad in place of the floor tile, glowing in the door's colour.
  Look padSides;
  padSides.layer = kFloor;
  padSides.whiten = 0.35f;
  Look padTop;
  padTop.layer = kFloor;
  padTop.whiten = 0.55f;
  Slab(m, 0.48f, 0.0f, -0.22f, 0.05f, 0.04f, padSides, padTop);
  Look glow;
  glow.layer = kFloor;
  glow.lit = false;
  glow.whiten = 0.2f;
  Add(m, {{-0.3f, 0.0f, -0.3f}, {0.3f, 0.0f, -0.3f}, {0.3f, 0.0f, 0.3f}, {-0.3f, 0.0f, 0.3f}}, {0, -1, 0}, glow);
  Look core = glow;
  core.whiten = 0.6f;
  Add(m, {{-0.17f, 0.0f, -0.17f}, {0.17f, 0.0f, -0.17f}, {0.17f, 0.0f, 0.17f}, {-0.17f, 0.0f, 0.17f}}, {0, -1, 0}, core);
  return m;
}

// The frame standing over a door's pad, a mesh of its own: it turns to face
// the eye while the pad stays square with the floor.
Mesh MakeDoorFrame() {
  Mesh m;
  Look frame;
  Box(m, {-0.46f, 0.0f, -0.09f}, {-0.3f, 0.9f, 0.09f}, frame);
  Box(m, {0.3f, 0.0f, -0.09f}, {0.46f, 0.9f, 0.09f}, frame);
  Look lintel;
  lintel.whiten = 0.12f;
  Box(m, {-0.5f, 0.9f, -0.12f}, {0.5f, 1.08f, 0.12f}, lintel);
  Look portal;
  portal.lit = false;
  portal.twoSided = true;
  portal.whiten = 0.55f;
  portal.alpha = 0.45f;
  Add(m, {{-0.3f, 0.0f, 0.0f}, {0.3f, 0.0f, 0.0f}, {0.3f, 0.9f, 0.0f}, {-0.3f, 0.9f, 0.0f}}, {0, 0.5f, 1}, portal);
  return m;
}

Mesh MakeFigure() {
  Mesh m;
  Look body;
  Look head;
  head.whiten = 0.08f;
  Look crown;
  crown.whiten = 0.18f;
  Prism(m, 8, 0.33f, 0.35f, 0.02f, 0.48f, body, 22.5f);
  Prism(m, 8, 0.35f, 0.22f, 0.48f, 0.7f, head, 22.5f, {}, true, crown, true);
  // A tuft on top, so a figure reads as one from above too.
  Look tuft;
  tuft.whiten = 0.3f;
  Prism(m, 6, 0.08f, 0.0f, 0.7f, 0.84f, tuft, 0.0f, {0.0f, 0.0f, -0.04f});
  Look eye;
  eye.fixed = true;
  eye.colour = kWhite;
  eye.part = kEyes;
  eye.bias = 0.06f;
  Look pupil = eye;
  pupil.colour = kInkFixed;
  pupil.bias = 0.09f;
  for (float x : {-0.12f, 0.12f}) {
    Box(m, {x - 0.07f, 0.33f, 0.29f}, {x + 0.07f, 0.5f, 0.345f}, eye);
    Box(m, {x - 0.035f, 0.36f, 0.345f}, {x + 0.035f, 0.46f, 0.36f}, pupil);
  }
  return m;
}

Mesh MakeEnemy() {
  Mesh m;
  Look body;
  Look crown;
  crown.whiten = 0.1f;
  Prism(m, 8, 0.33f, 0.33f, 0.0f, 0.36f, body, 22.5f, {}, false);
  Prism(m, 8, 0.33f, 0.0f, 0.36f, 0.78f, crown, 22.5f);
  // Spikes round the middle.
  Look spike;
  spike.whiten = 0.05f;
  for (int i = 0; i < 4; ++i) {
    float a = (45.0f + 90.0f * static_cast<float>(i)) * engine::kDeg2Rad;
    Vec3 d{std::cos(a), 0, std::sin(a)};
    Vec3 side{-d.z, 0, d.x};
    Vec3 base = d * 0.3f + Vec3{0, 0.2f, 0};
    Vec3 tip = d * 0.5f + Vec3{0, 0.2f, 0};
    Vec3 up{0, 0.07f, 0};
    Vec3 s = side * 0.07f;
    Vec3 in = d * 0.2f + Vec3{0, 0.2f, 0};
    Add(m, {base + up + s, base + up - s, tip}, in, spike);
    Add(m, {base - up + s, base - up - s, tip}, in, spike);
    Add(m, {base + up + s, base - up + s, tip}, in, spike);
    Add(m, {base + up - s, base - up - s, tip}, in, spike);
  }
  Look eye;
  eye.fixed = true;
  eye.colour = kWhite;
  eye.part = kEyes;
  eye.bias = 0.06f;
  Look pupil = eye;
  pupil.colour = kInkFixed;
  pupil.bias = 0.09f;
  // Slanted, cross eyes on the side that looks at the camera (+z).
  for (float x : {-0.11f, 0.11f}) {
    float inner = x < 0 ? 0.05f : -0.05f;
    Add(m, {{x - 0.07f, 0.2f, 0.315f}, {x + 0.07f, 0.2f, 0.315f}, {x + 0.07f, 0.3f + inner, 0.315f},
            {x - 0.07f, 0.3f - inner, 0.315f}},
        {0, 0.2f, 0}, eye);
    Add(m, {{x - 0.03f, 0.21f, 0.325f}, {x + 0.03f, 0.21f, 0.325f}, {x + 0.03f, 0.27f, 0.325f},
            {x - 0.03f, 0.27f, 0.325f}},
        {0, 0.2f, 0}, pupil);
  }
  return m;
}

Mesh MakeSpark() {
  Mesh m;
  // It glows: not shaded by the light, in a bright and a deeper tone.
  Look upper;
  upper.lit = false;
  upper.whiten = 0.5f;
  upper.part = kSpark;
  Look lower = upper;
  lower.whiten = 0.05f;
  Octahedron(m, {0, 0.95f, 0}, 0.17f, upper, lower);
  return m;
}

}  // namespace

// The board's meshes by name, each with its kind, its colour when the
// renderer gives none and whether it is part of the floor. A renderer's name
// is looked up once and kept on the name until it changes.
enum class MeshKind { Tile, Marker, Block, Door, Figure, Enemy, Spark };
struct MeshInfo {
  MeshKind kind;
  Mesh mesh;
  Color colour;
  bool floor;  // its faces lie on the floor layer; nothing else changes the floor
};

namespace {

constexpr int kNoMesh = -2;  // a name no mesh has, kept so that it is not looked up again

const MeshInfo* InfoOf(const engine::ShapeName& name) {
  static const MeshInfo kMeshes[] = {
      {MeshKind::Tile, MakeTile(), {0.86f, 0.90f, 0.93f, 1}, true},
      {MeshKind::Marker, MakeMarker(), {0.26f, 0.55f, 0.80f, 1}, false},
      {MeshKind::Block, MakeBlock(), {0.42f, 0.47f, 0.58f, 1}, false},
      {MeshKind::Door, MakeDoor(), {0.30f, 0.69f, 0.49f, 1}, true},
      {MeshKind::Figure, MakeFigure(), {0.98f, 0.75f, 0.30f, 1}, false},
      {MeshKind::Enemy, MakeEnemy(), {0.90f, 0.33f, 0.40f, 1}, false},
      {MeshKind::Spark, MakeSpark(), {1.0f, 0.84f, 0.3f, 1}, false},
  };
  static constexpr std::string_view kNames[] = {"tile", "marker", "block", "door", "figure", "enemy", "spark"};
  static_assert(std::size(kNames) == std::size(kMeshes));
  if (name.slot() == engine::ShapeName::kUnresolved) {
    int found = kNoMesh;
    for (std::size_t i = 0; i < std::size(kNames); ++i)
      if (name == kNames[i]) found = static_cast<int>(i);
    name.Keep(found);
  }
  return name.slot() == kNoMesh ? nullptr : &kMeshes[name.slot()];
}

bool MakesFloor(const MeshInfo* info) { return info && info->floor; }

// --- painting --------------------------------------------------------------------

}  // namespace

struct Face {
  int layer;
  float itemDepth;
  float depth;
  int item;
  int order;
  std::array<Vec2, 8> px;
  int n;
  Color colour;
};

namespace {

}  // namespace

struct Scene {
  const engine::Camera& cam;
  engine::ScreenProjection proj;
  Painter& painter;
  Vec3 eye;
  Vec3 right;
  float focalPx;  // pixels per world unit at depth 1
  std::vector<Face>& faces;
  // Without soft edges (the software renderer) see-through faces are painted
  // opaque, mixed with what they mostly lie on: blending is slow there.
  bool flatten = false;
  Color floor{0.9f, 0.93f, 0.95f, 1};
  Color sky{0.93f, 0.95f, 0.97f, 1};
  bool floorFaces = true;  // kFloor faces are made
  bool otherFaces = true;  // and the rest
  int item = 0;
  int order = 0;
};

namespace {

Color Flatten(const Scene& s, Color c, int layer) {
  if (!s.flatten || c.a >= 0.999f) return c;
  Color under = layer == kStanding ? s.sky : s.floor;
  Color m = Mix(under, c, c.a);
  m.a = 1;
  return m;
}

const Vec3 kLight = engine::Normalize({-0.35f, 1.0f, -0.45f});

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// A repeatable number in [0, 1) from two seeds.
float Hash(std::uint64_t a, std::uint64_t b) {
  std::uint64_t h = a * 0x9e3779b97f4a7c15ull ^ (b + 0x632be59bd9b4e019ull + (a << 6) + (a >> 2));
  h ^= h >> 31;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 29;
  return static_cast<float>(h >> 40) / static_cast<float>(1ull << 24);
}

}  // namespace

struct Instance {
  Vec3 pos;
  Quat rot;
  Vec3 scale{1, 1, 1};
  Color colour;      // the material's colour
  Color emission{0, 0, 0, 1};
  engine::Vec2 offset;
  float alpha = 1;
  bool eyes = true;
  float itemDepth = 0;
};

namespace {

void Emit(Scene& s, const Mesh& mesh, const Instance& in) {
  const int item = s.item++;
  const float var = 1.0f + (in.offset.x + in.offset.y - 0.3f) * 0.5f;
  for (const LocalFace& lf : mesh) {
    const Look& look = lf.look;
    if (look.part == kEyes && !in.eyes) continue;
    if (!(look.layer == kFloor ? s.floorFaces : s.otherFaces)) continue;
    std::array<Vec3, 8> w{};
    for (int i = 0; i < lf.n; ++i) {
      Vec3 v = lf.v[static_cast<std::size_t>(i)];
      v = {v.x * in.scale.x, v.y * in.scale.y, v.z * in.scale.z};
      w[static_cast<std::size_t>(i)] = in.pos + in.rot.Rotate(v);
    }
    Vec3 normal = engine::Normalize(engine::Cross(w[1] - w[0], w[2] - w[0]));
    Vec3 toEye = s.eye - w[0];
    if (engine::Dot(normal, toEye) <= 0) {
      if (!look.twoSided) continue;
      normal = -normal;
    }
    Face f{};
    f.layer = look.layer;
    f.itemDepth = in.itemDepth;
    f.item = item;
    f.order = s.order++;
    f.n = lf.n;
    float depth = 0;
    bool behind = false;
    for (int i = 0; i < lf.n; ++i) {
      Vec3 sp = s.proj.Project(w[static_cast<std::size_t>(i)]);
      if (sp.z <= s.cam.nearClip) behind = true;
      depth += sp.z;
      f.px[static_cast<std::size_t>(i)] = s.painter.Px({sp.x, sp.y});
    }
    if (behind) continue;
    f.depth = depth / static_cast<float>(lf.n) - look.bias;

    Color c;
    if (look.fixed) {
      c = look.colour;
    } else {
      c = {in.colour.r * look.colour.r, in.colour.g * look.colour.g, in.colour.b * look.colour.b, in.colour.a};
      c = {c.r + in.emission.r * 0.3f, c.g + in.emission.g * 0.3f, c.b + in.emission.b * 0.3f, c.a};
      c = Shade(c, var);
      c = Mix(c, {1, 1, 1, c.a}, look.whiten);
    }
    if (look.lit) {
      float d = std::max(0.0f, engine::Dot(normal, kLight));
      c = Shade(c, std::min(1.0f, 0.5f + 0.58f * d));
    }
    c = {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a * look.alpha * in.alpha)};
    if (c.a <= 0.004f) continue;
    // A figure fading away stays see-through; the rest may be flattened.
    f.colour = in.alpha < 1 ? c : Flatten(s, c, look.layer);
    s.faces.push_back(f);
  }
}

// A soft round shadow on the floor under a standing object.
void Shadow(Scene& s, Vec3 at, float radius, float alpha) {
  const int item = s.item++;
  Face f{};
  f.layer = kShadow;
  f.item = item;
  f.order = s.order++;
  f.n = 8;
  float depth = 0;
  for (int i = 0; i < 8; ++i) {
    float a = static_cast<float>(i) / 8.0f * 2 * engine::kPi;
    Vec3 sp = s.proj.Project(at + Vec3{std::cos(a) * radius, 0, std::sin(a) * radius});
    if (sp.z <= s.cam.nearClip) return;
    depth += sp.z;
    f.px[static_cast<std::size_t>(i)] = s.painter.Px({sp.x, sp.y});
  }
  f.depth = depth / 8;
  f.itemDepth = f.depth;
  f.colour = Flatten(s, {0.1f, 0.12f, 0.2f, alpha}, kShadow);
  s.faces.push_back(f);
}

// A glint: a little diamond that faces the camera.
void Glint(Scene& s, Vec3 at, float size, Color c) {
  Vec3 sp = s.proj.Project(at);
  if (sp.z <= s.cam.nearClip || c.a <= 0.004f) return;
  float r = size * s.focalPx / sp.z;
  if (r < 0.3f) return;
  Vec2 m = s.painter.Px({sp.x, sp.y});
  Face f{};
  f.layer = kStanding;
  f.item = s.item++;
  f.order = s.order++;
  f.n = 4;
  f.px[0] = {m.x, m.y - r * 1.3f};
  f.px[1] = {m.x + r, m.y};
  f.px[2] = {m.x, m.y + r * 1.3f};
  f.px[3] = {m.x - r, m.y};
  f.depth = sp.z;
  f.itemDepth = sp.z;
  f.colour = c;
  s.faces.push_back(f);
}

float ViewDepth(const engine::ScreenProjection& proj, Vec3 p) { return proj.Project(p).z; }

Quat Nlerp(Quat a, Quat b, float t) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (dot < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (l < 1e-6f) return b;
  return {q.x / l, q.y / l, q.z / l, q.w / l};
}

float QuatDot(Quat a, Quat b) { return std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w); }

}  // namespace

BoardView::BoardView() = default;
BoardView::~BoardView() = default;

std::uint64_t BoardView::FloorKey(const engine::Camera& cam) const {
  std::uint64_t h = 1469598103934665603ull;
  auto bytes = [&h](const void* p, std::size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  auto add = [&bytes](const auto& v) { bytes(&v, sizeof v); };
  const GameObject& co = cam.gameObject();
  add(co.position()), add(co.rotation());
  add(cam.fieldOfView), add(cam.viewportY), add(cam.viewportHeight), add(cam.background);
  add(cam.nearClip);
  for (auto& sp : engine::W().Objects()) {
    const GameObject& o = *sp;
    if (o.destroyed() || !o.activeInHierarchy()) continue;
    auto* mr = o.GetComponent<engine::MeshRenderer>();
    const MeshInfo* info = mr ? InfoOf(mr->mesh) : nullptr;
    if (!MakesFloor(info)) continue;
    add(&o);
    add(info->kind == MeshKind::Door), add(mr->visible), add(mr->color), add(mr->emission);
    add(mr->textureOffset), add(o.position()), add(o.rotation()), add(o.localScale);
  }
  return h;
}

BoardView::Shown& BoardView::Track(const GameObject& o, bool glides) {
  auto it = shown_.find(&o);
  if (it == shown_.end() || it->second.object.expired() || it->second.object.lock().get() != &o) {
    Shown s;
    s.object = std::const_pointer_cast<GameObject>(o.shared_from_this());
    s.pos = o.position();
    s.rot = o.rotation();
    s.visibleSince = engine::Time::time;
    it = shown_.insert_or_assign(&o, s).first;
  }
  it->second.seen = pass_;
  it->second.glides = glides;
  return it->second;
}

BoardView::Xform BoardView::WorldOf(const GameObject& o) {
  if (auto it = xforms_.find(&o); it != xforms_.end()) return it->second;
  Xform x;
  auto found = shown_.find(&o);
  if (found != shown_.end() && found->second.seen == pass_ && found->second.glides) {
    x.pos = found->second.pos;
    x.rot = found->second.rot;
  } else if (o.parent()) {
    Xform p = WorldOf(*o.parent());
    x.pos = p.pos + p.rot.Rotate(o.localPosition);
    x.rot = p.rot * o.localRotation;
  } else {
    x.pos = o.localPosition;
    x.rot = o.localRotation;
  }
  xforms_[&o] = x;
  return x;
}

void BoardView::Collect(bool floorOnly) {
  drawn_.clear();
  for (auto& sp : engine::W().Objects()) {
    const GameObject& o = *sp;
    if (o.destroyed() || !o.activeInHierarchy()) continue;
    auto* mr = o.GetComponent<engine::MeshRenderer>();
    auto* ps = o.GetComponent<engine::ParticleSystem>();
    if (!mr && !ps) continue;
    const MeshInfo* info = mr ? InfoOf(mr->mesh) : nullptr;
    if (floorOnly && !MakesFloor(info)) continue;
    drawn_.push_back({&o, mr, ps, info});
  }
}

void BoardView::GlideFigures(float dt) {
  for (const Drawn& d : drawn_) {
    const bool figure = d.info && d.info->kind == MeshKind::Figure;
    if (!figure && !d.particles) continue;
    Shown& s = Track(*d.object, figure);
    if (figure) Glide(s, d.object->position(), d.object->rotation(), dt);
  }
  std::erase_if(shown_, [&](auto& kv) { return kv.second.seen != pass_; });
}

// Toward where the rules have put the figure, quickly but not at once.
void BoardView::Glide(Shown& s, Vec3 target, Quat targetRot, float dt) {
  if (!smooth_) {
    s.pos = target;
    s.rot = targetRot;
    return;
  }
  const float k = 1.0f - std::exp(-dt / 0.05f);
  s.pos = s.pos + (target - s.pos) * k;
  s.rot = Nlerp(s.rot, targetRot, std::min(1.0f, k * 1.4f));
  if (engine::Length(target - s.pos) < 0.002f) s.pos = target;
  if (QuatDot(s.rot, targetRot) > 0.99999f) s.rot = targetRot;
  if (!(s.pos == target) || !(s.rot == targetRot)) busy_ = true;
}

namespace {

// The rotation that turns a frame standing at `at` to the eye with its posts
// upright on the screen. A steep camera shows the verticals at the sides of
// the picture leaning far out (they meet below the board); the posts lean from
// the vertical only as far as it takes to stand straight in the picture, so a
// door in the middle of the view keeps its true upright.
Quat UprightOnScreen(const Scene& s, Vec3 at) {
  const Vec3 camUp = s.cam.gameObject().rotation().Rotate({0, 1, 0});
  const Vec3 toEye = s.eye - at;
  // Directions in the plane of the eye's ray and the camera's up are drawn
  // as vertical lines: take the one nearest the world's up.
  const Vec3 n = engine::Normalize(engine::Cross(camUp, toEye));
  const Vec3 worldUp{0, 1, 0};
  Vec3 up = engine::Normalize(worldUp - n * engine::Dot(worldUp, n));
  // Seen from high above, upright posts shrink to stubs along the eye's ray:
  // lean them back toward the eye, in that plane, until they stand at least
  // kMinToRay from it, about as the play camera shows a door (whose picture
  // this leaves as it was).
  constexpr float kMinToRay = 37 * engine::kDeg2Rad;
  const Vec3 ray = engine::Normalize(toEye);
  if (std::acos(std::clamp(engine::Dot(up, ray), -1.0f, 1.0f)) < kMinToRay) {
    const Vec3 across = engine::Normalize(engine::Cross(ray, n));  // square to the ray, upward
    up = engine::Normalize(ray * std::cos(kMinToRay) + across * std::sin(kMinToRay));
  }
  const Vec3 face = engine::Normalize(toEye - up * engine::Dot(toEye, up));
  const Vec3 side = engine::Cross(up, face);
  // The rotation whose axes are side, up and face.
  const float m00 = side.x, m01 = up.x, m02 = face.x;
  const float m10 = side.y, m11 = up.y, m12 = face.y;
  const float m20 = side.z, m21 = up.z, m22 = face.z;
  const float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    const float k = 0.5f / std::sqrt(trace + 1);
    q = {(m21 - m12) * k, (m02 - m20) * k, (m10 - m01) * k, 0.25f / k};
  } else if (m00 > m11 && m00 > m22) {
    const float k = 2 * std::sqrt(1 + m00 - m11 - m22);
    q = {0.25f * k, (m01 + m10) / k, (m02 + m20) / k, (m21 - m12) / k};
  } else if (m11 > m22) {
    const float k = 2 * std::sqrt(1 + m11 - m00 - m22);
    q = {(m01 + m10) / k, 0.25f * k, (m12 + m21) / k, (m02 - m20) / k};
  } else {
    const float k = 2 * std::sqrt(1 + m22 - m00 - m11);
    q = {(m02 + m20) / k, (m12 + m21) / k, 0.25f * k, (m10 - m01) / k};
  }
  return q;
}

Scene MakeScene(Painter& painter, const engine::Camera& cam, std::vector<Face>& faces, BoardView::Faces which) {
  const GameObject& camObject = cam.gameObject();
  const float viewH = cam.viewportHeight > 0 ? cam.viewportHeight : engine::kCanvasHeight;
  Scene s{cam,
          cam.Projection(),
          painter,
          camObject.position(),
          camObject.rotation().Rotate({1, 0, 0}),
          viewH / (2 * std::tan(cam.fieldOfView * 0.5f * engine::kDeg2Rad)) * painter.map().scale,
          faces};
  s.flatten = !painter.softEdges();
  s.sky = cam.background;
  s.floorFaces = which != BoardView::Faces::AboveFloor;
  s.otherFaces = which != BoardView::Faces::Floor;
  return s;
}

// The colour see-through shadows are flattened onto: the darker half of the
// first tile's top, so that a shadow darkens both halves alike.
void TakeFloorColour(Scene& s, const engine::MeshRenderer& tile, const MeshInfo& info) {
  const Color c = tile.color == Color{1, 1, 1, 1} ? info.colour : tile.color;
  s.floor = Mix(c, {1, 1, 1, 1}, 0.1f);
}

// A burst of glints from a playing particle system; false once it is over.
bool Sparks(Scene& s, const GameObject& o, const engine::ParticleSystem& ps, Vec3 at, float t) {
  const float life = std::max(0.05f, ps.duration);
  if (t < 0 || t >= life) return false;
  const auto seed = reinterpret_cast<std::uintptr_t>(&o);
  const Vec3 origin = at + Vec3{0, 0.5f, 0};
  for (int i = 0; i < 18; ++i) {
    float a = (static_cast<float>(i) / 18.0f + Hash(seed, static_cast<std::uint64_t>(i)) * 0.05f) * 2 * engine::kPi;
    float sh = 0.9f + 0.9f * Hash(seed, static_cast<std::uint64_t>(i) + 100);
    float up = 1.2f + 1.6f * Hash(seed, static_cast<std::uint64_t>(i) + 200);
    Vec3 p = origin + Vec3{std::cos(a) * sh * t, up * t - 2.2f * t * t, std::sin(a) * sh * t};
    float fade = 1.0f - t / life;
    Color c = ps.color;
    c.a *= fade;
    Glint(s, p, 0.07f * (0.6f + 0.4f * fade), c);
  }
  return true;
}

Instance InstanceOf(const Scene& s, const GameObject& o, const engine::MeshRenderer& mr, const MeshInfo& info,
                    Vec3 pos, Quat rot) {
  Instance in;
  in.pos = pos;
  in.rot = rot;
  in.scale = o.localScale;
  in.colour = mr.color == Color{1, 1, 1, 1} ? info.colour : mr.color;
  in.emission = mr.emission;
  in.offset = mr.textureOffset;
  in.itemDepth = ViewDepth(s.proj, pos);
  return in;
}

// A figure walking into an enemy: it flushes red, shakes, squashes and
// scatters glints. False once nothing of it is left to draw.
bool DeathLook(Scene& s, const GameObject& o, Vec3 at, float t, Instance& in) {
  const float k = 1.0f - Smooth(0.08f, 0.5f, t);
  in.colour = Mix(in.colour, {1.0f, 0.3f, 0.3f, in.colour.a}, Clamp01(t / 0.12f));
  in.emission = {0, 0, 0, 1};
  in.scale = {in.scale.x * (1 + 0.3f * (1 - k)) * k, in.scale.y * k, in.scale.z * (1 + 0.3f * (1 - k)) * k};
  if (t < 0.3f) in.pos.x += 0.04f * std::sin(t * 70.0f);
  in.eyes = t < 0.1f;
  const auto seed = reinterpret_cast<std::uintptr_t>(&o);
  if (t < 0.8f) {
    for (int i = 0; i < 12; ++i) {
      float a = (static_cast<float>(i) / 12.0f) * 2 * engine::kPi;
      float sh = 1.0f + Hash(seed, static_cast<std::uint64_t>(i));
      float up = 1.5f + 1.5f * Hash(seed, static_cast<std::uint64_t>(i) + 50);
      Vec3 p = at + Vec3{std::cos(a) * sh * t, 0.35f + up * t - 4.0f * t * t, std::sin(a) * sh * t};
      Color c = in.colour;
      c.a = 1.0f - t / 0.8f;
      Glint(s, p, 0.06f, c);
    }
  }
  return k > 0.01f;
}

// A figure over whatever shares its cell (the door it has stepped onto):
// a little hop while crossing a cell, spinning up and away once it has left
// through a door, and its shadow.
void FigureLook(Vec3 target, Vec3 at, Quat rot, bool tracked, Instance& in) {
  in.itemDepth -= 0.3f;
  const float height = std::max(0.0f, at.y);
  const float d = tracked ? std::min(1.0f, std::hypot(target.x - at.x, target.z - at.z)) : 0.0f;
  in.pos.y += 0.28f * 4 * d * (1 - d);
  if (height > 0.05f) {
    in.rot = rot * Quat::AngleAxis(height * 140.0f, {0, 1, 0});
    in.alpha = Clamp01((4.0f - height) / 2.5f);
  }
}

void FigureShadow(Scene& s, Vec3 at, const Instance& in) {
  const float height = std::max(0.0f, at.y);
  Shadow(s, {at.x, 0.003f, at.z}, 0.34f * in.scale.x / (1 + height * 0.4f), 0.18f * in.alpha / (1 + height));
}

std::uint64_t Mix64(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdull;
}

std::uint64_t Bits(float v) {
  std::uint32_t b = 0;  // the float's bits (std::bit_cast, which the browser's libc++ lacks)
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Everything of a face that decides its pixels and its place in the
// painting order against the faces it overlaps.
std::uint64_t FaceDigest(std::uint64_t h, const Face& f) {
  h = Mix64(h, static_cast<std::uint64_t>(f.layer) << 8 | static_cast<std::uint64_t>(f.n));
  h = Mix64(h, Bits(f.itemDepth) << 32 | Bits(f.depth));
  for (int i = 0; i < f.n; ++i) {
    const Vec2 p = f.px[static_cast<std::size_t>(i)];
    h = Mix64(h, Bits(p.x) << 32 | Bits(p.y));
  }
  h = Mix64(h, Bits(f.colour.r) << 32 | Bits(f.colour.g));
  return Mix64(h, Bits(f.colour.b) << 32 | Bits(f.colour.a));
}

// The pixels a face may touch, with a pixel to spare on each side for the
// edges' rounding and soft rims.
void Grow(float& x0, float& y0, float& x1, float& y1, const Face& f) {
  for (int i = 0; i < f.n; ++i) {
    const Vec2 p = f.px[static_cast<std::size_t>(i)];
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
}

SDL_Rect BoxOf(float x0, float y0, float x1, float y1) {
  if (x1 < x0) return {0, 0, 0, 0};
  const int l = static_cast<int>(std::floor(x0)) - 2, t = static_cast<int>(std::floor(y0)) - 2;
  return {l, t, static_cast<int>(std::ceil(x1)) + 2 - l, static_cast<int>(std::ceil(y1)) + 2 - t};
}

bool SameBox(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Far to near by item; within an item, the floor pieces keep the order
// they were made in and the rest go far to near.
void SortFaces(std::vector<Face>& faces) {
  std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.item != b.item) {
      if (a.itemDepth != b.itemDepth) return a.itemDepth > b.itemDepth;
      return a.item < b.item;
    }
    if (a.layer != kStanding) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.order < b.order;
  });
}

// Inside the camera's viewport only.
void PaintFaces(Painter& painter, const engine::Camera& cam, const std::vector<Face>& faces, const SDL_Rect* within) {
  const float viewH = cam.viewportHeight > 0 ? cam.viewportHeight : engine::kCanvasHeight;
  const CanvasMap& m = painter.map();
  SDL_Rect clip{static_cast<int>(std::floor(m.ox)), static_cast<int>(std::floor(m.oy + cam.viewportY * m.scale)),
                static_cast<int>(std::ceil(engine::kCanvasWidth * m.scale)), static_cast<int>(std::ceil(viewH * m.scale))};
  painter.PushClip(clip);
  for (const Face& f : faces) {
    if (within) {
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      Grow(x0, y0, x1, y1, f);
      const SDL_Rect box = BoxOf(x0, y0, x1, y1);
      if (!SDL_HasIntersection(&box, within)) continue;
    }
    painter.ConvexPx(std::span<const Vec2>(f.px.data(), static_cast<std::size_t>(f.n)), f.colour);
  }
  painter.PopClip();
}

}  // namespace

// What a mesh adds to its object's faces: a marker shows only while it lies
// on the floor, an enemy turns to the camera, a spark spins as it rises, a
// figure hops, lifts off or dies; the standing ones cast a shadow. False when
// the object is not drawn at all.
bool BoardView::Dress(Scene& s, const Drawn& d, Vec3 at, Quat rot, Instance& in) {
  switch (d.info->kind) {
    case MeshKind::Tile:
    case MeshKind::Door: return true;
    case MeshKind::Marker:
      if (std::abs(rot.Rotate({0, 0, 1}).y) < 0.9f) return false;
      in.pos.y += 0.002f;
      return true;
    case MeshKind::Enemy: {
      const Vec3 look = s.eye - at;
      in.rot = Quat::AngleAxis(std::atan2(look.x, look.z) / engine::kDeg2Rad, {0, 1, 0});
      Shadow(s, {at.x, 0.003f, at.z}, 0.38f, 0.16f);
      return true;
    }
    case MeshKind::Block: Shadow(s, {at.x + 0.06f, 0.003f, at.z + 0.06f}, 0.56f, 0.12f); return true;
    case MeshKind::Spark:
      // Turns as its figure rises; still once it has stopped.
      in.rot = rot * Quat::AngleAxis(at.y * 160.0f, {0, 1, 0});
      in.itemDepth -= 0.5f;
      return true;
    case MeshKind::Figure: {
      FigureLook(d.object->position(), at, rot, shown_.count(d.object) != 0, in);
      auto* anim = d.object->GetComponent<engine::Animator>();
      if (anim && anim->GetBool("PlayerDeath")) {
        const float t = std::max(0.0f, anim->TimeInState("PlayerDeath"));
        if (t < 0.9f) busy_ = true;
        if (!DeathLook(s, *d.object, at, t, in)) return false;
      }
      FigureShadow(s, at, in);
      return true;
    }
  }
  return true;
}

void BoardView::EmitObject(Scene& s, const Drawn& d, bool floorOnly) {
  const Xform x = WorldOf(*d.object);
  if (d.particles && d.particles->playing && !floorOnly) {
    double start = d.particles->started;
    if (auto it = shown_.find(d.object); it != shown_.end()) start = std::max(start, it->second.visibleSince);
    if (Sparks(s, *d.object, *d.particles, x.pos, static_cast<float>(engine::Time::time - start))) busy_ = true;
  }
  if (!d.renderer || !d.renderer->visible || !d.info) return;
  Instance in = InstanceOf(s, *d.object, *d.renderer, *d.info, x.pos, x.rot);
  // The floor alone: no shadows, nothing standing.
  if (!floorOnly && !Dress(s, d, x.pos, x.rot, in)) return;
  Emit(s, d.info->mesh, in);
  if (d.info->kind == MeshKind::Door && !floorOnly) {
    // Turned to the eye and stood upright in the picture: at a corner of a
    // large board, seen from far off its axis, a frame along the row reads
    // as lying on its side, and a truly vertical one leans out.
    static const Mesh frame = MakeDoorFrame();
    Instance standing = in;
    standing.rot = UprightOnScreen(s, x.pos + Vec3{0, 0.5f, 0});
    Emit(s, frame, standing);
  }
}

void BoardView::NoteChanges(const GameObject& o, std::size_t first) {
  std::uint64_t digest = 1469598103934665603ull;
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (std::size_t i = first; i < faces_.size(); ++i) {
    digest = FaceDigest(digest, faces_[i]);
    Grow(x0, y0, x1, y1, faces_[i]);
  }
  const SDL_Rect box = BoxOf(x0, y0, x1, y1);
  auto [it, fresh] = painted_.try_emplace(&o);
  Painted& p = it->second;
  if (fresh || p.digest != digest || !SameBox(p.box, box)) {
    if (!fresh && p.box.w > 0) changes_.push_back(p.box);
    if (box.w > 0) changes_.push_back(box);
  }
  p = {digest, box, pass_};
}

void BoardView::NoteGone() {
  std::erase_if(painted_, [&](auto& kv) {
    if (kv.second.pass == pass_) return false;
    if (kv.second.box.w > 0) changes_.push_back(kv.second.box);
    return true;
  });
}

void BoardView::Prepare(Painter& painter, const engine::Camera& cam, Faces which) {
  // The floor alone moves nothing on: the frame's own Draw does that.
  const bool floorOnly = which == Faces::Floor;
  if (!floorOnly) {
    ++pass_;
    busy_ = false;
    changes_.clear();
  }
  xforms_.clear();
  Collect(floorOnly);
  // The first frame after a still spell may be long; a glide still starts gently.
  if (!floorOnly) {
    const bool again = glidedFrame_ == engine::Time::frameCount;
    glidedFrame_ = engine::Time::frameCount;
    GlideFigures(again ? 0.0f : std::clamp(engine::Time::deltaTime, 0.0f, 1.0f / 30.0f));
  }

  faces_.clear();
  Scene s = MakeScene(painter, cam, faces_, which);
  for (const Drawn& d : drawn_)
    if (d.info && d.info->kind == MeshKind::Tile) {
      TakeFloorColour(s, *d.renderer, *d.info);
      break;
    }

  for (const Drawn& d : drawn_) {
    const std::size_t first = faces_.size();
    EmitObject(s, d, floorOnly);
    if (!floorOnly) NoteChanges(*d.object, first);
  }
  if (!floorOnly) NoteGone();
  SortFaces(faces_);
}

void BoardView::Paint(Painter& painter, const engine::Camera& cam, const SDL_Rect* within) {
  PaintFaces(painter, cam, faces_, within);
}

}  // namespace platform::sdl
