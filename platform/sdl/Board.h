#pragma once
// The 3D board as the main camera sees it: every shown object with a
// MeshRenderer becomes flat-shaded faces, painted back to front with
// SDL_RenderGeometry.
//
// Mesh conventions (local units, one board cell = 1, +y up, +z forward):
// - "tile": a floor slab whose top is at local y = 0, 0.96 wide, 0.22 deep.
// - "marker": a flat arrow in its local x-y plane pointing along local -y,
//   drawn only while its rotation lays it on the floor (the move rule's
//   90 deg about x, -90 deg about y, the move's angle about z does).
// - "block", "door", "figure", "enemy": stand on local y = 0. A figure's
//   face looks along local +z; an enemy turns to look at the camera.
// - "spark": a small star floating 0.95 above its object's origin.
// A figure glides to where the rules put it; the rules are not slowed.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Camera.h"
#include "engine/Object.h"
#include "platform/sdl/Painter.h"

namespace engine {
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

namespace platform::sdl {

struct MeshInfo;
struct Scene;
struct Instance;
struct Face;

class BoardView {
 public:
  BoardView();
  ~BoardView();
  BoardView(const BoardView&) = delete;
  BoardView& operator=(const BoardView&) = delete;

  // Off: everything is drawn where it is (screenshots of a scripted run).
  void SetSmoothing(bool on) { smooth_ = on; }

  // Which faces a Draw paints: all, only the floor's (tiles and door pads,
  // for a cached floor layer, without moving anything on) or all but those.
  enum class Faces { All, Floor, AboveFloor };
  void Draw(Painter& painter, const engine::Camera& camera, Faces faces = Faces::All) {
    Prepare(painter, camera, faces);
    Paint(painter, camera);
  }
  // A Draw in two steps: the faces of the picture are made, then painted;
  // with `within`, only the faces that reach those output pixels (the
  // caller clips to them).
  void Prepare(Painter& painter, const engine::Camera& camera, Faces faces = Faces::All);
  void Paint(Painter& painter, const engine::Camera& camera, const SDL_Rect* within = nullptr);
  // Where on the output the last picture prepared (floor alone aside)
  // differs from the one before it: for every object drawn otherwise than
  // then (moved, turned, recoloured, come or gone) its box then and now.
  // Between pictures of one camera, output and kind of faces, whatever lies
  // outside these boxes is unchanged.
  const std::vector<SDL_Rect>& changes() const { return changes_; }
  // A digest of everything the floor's faces depend on: equal keys, equal
  // floors under the same output.
  std::uint64_t FloorKey(const engine::Camera& camera) const;
  // Something on the board still moves by itself.
  bool busy() const { return busy_; }

 private:
  struct Shown {
    std::weak_ptr<engine::GameObject> object;
    engine::Vec3 pos;
    engine::Quat rot;
    double visibleSince = 0;
    std::uint64_t seen = 0;
    bool glides = false;  // a figure: drawn where it has glided to
  };
  struct Xform {
    engine::Vec3 pos;
    engine::Quat rot;
  };
  // An object this frame draws, with its mesh looked up once.
  struct Drawn {
    const engine::GameObject* object;
    const engine::MeshRenderer* renderer;
    const engine::ParticleSystem* particles;
    const MeshInfo* info;  // none for an unknown mesh or no renderer
  };

  // The steps of a Draw, in order.
  void Collect(bool floorOnly);
  void GlideFigures(float dt);
  void Glide(Shown& s, engine::Vec3 target, engine::Quat targetRot, float dt);
  bool Dress(Scene& s, const Drawn& d, engine::Vec3 at, engine::Quat rot, Instance& in);
  void EmitObject(Scene& s, const Drawn& d, bool floorOnly);
  // Compares what an object adds to the picture, faces [first, end), with
  // what it added to the last one and notes the boxes that changed.
  void NoteChanges(const engine::GameObject& o, std::size_t first);
  void NoteGone();

  Shown& Track(const engine::GameObject& o, bool glides);
  Xform WorldOf(const engine::GameObject& o);

  // What an object added to the last picture: a digest of its faces and
  // the output box they cover.
  struct Painted {
    std::uint64_t digest = 0;
    SDL_Rect box{0, 0, 0, 0};
    std::uint64_t pass = 0;
  };

  bool smooth_ = true;
  bool busy_ = false;
  std::uint64_t pass_ = 0;
  // The frame whose time the figures have glided by: a second picture of
  // one frame shows them where the first did.
  std::int64_t glidedFrame_ = -1;
  std::unordered_map<const engine::GameObject*, Painted> painted_;
  std::vector<SDL_Rect> changes_;
  std::unordered_map<const engine::GameObject*, Shown> shown_;
  std::unordered_map<const engine::GameObject*, Xform> xforms_;  // this pass only
  // Kept from frame to frame, so that a frame allocates nothing new.
  std::vector<Drawn> drawn_;
  std::vector<Face> faces_;
};

}  // namespace platform::sdl
