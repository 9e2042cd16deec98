/*
 * Builds the objects that several scenes share: the sound service, the board builder with its
 * templates, and the board camera. The functions create their objects in the current world and
 * connect them by address, so what a component points to is made before the component is filled
 * in. MakeBoardBuilder and MakeBoardCamera return what they made, while the sound service is left
 * to itself in the world.
 */
#include "scenes/SceneCommon.h"

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Sound.h"
#include "engine/World.h"
#include "game/board/EnvironmentDesing.h"
#include "game/board/LevelLoad.h"
#include "game/sound/SoundClips.h"
#include "game/sound/SoundManager.h"

namespace game {

using engine::GameObject;
using engine::W;

void MakeSoundService() {
  GameObject& o = W().CreateObject("SoundManager");
  o.AddComponent<engine::AudioSource>();
  // The music plays from its own source on a child object, so its clip and looping stay apart from
  // the parent's source, which gets no clip here.
  GameObject& music = W().CreateObject("SoundManager.audioSourceMusic", &o);
  auto& musicSource = music.AddComponent<engine::AudioSource>();
  musicSource.clip = SoundClip("music");
  musicSource.SetLoop(true);
  auto& s = o.AddComponent<SoundManager>();
  // The lowest of the start_order values (-100 against -50 for the rules), so sound starts first
  // among them.
  s.startOrder = start_order::kSound;
  s.audioSourceMusic = &musicSource;
  s.exit = SoundClip("exit");
  s.click = SoundClip("click");
  s.error = SoundClip("error");
  s.run = SoundClip("run");
  s.lose = SoundClip("lose");
  s.win = SoundClip("win");
  s.crash = SoundClip("crash");
  s.cash = SoundClip("cash");
  s.diamond = SoundClip("diamond");
  s.remove = SoundClip("remove");
  s.timer = SoundClip("timer");
}

namespace {

// The collider keeps its default size here; the tile is the one template that changes it
// afterwards.
GameObject& Template(GameObject& holder, const char* name, const char* tag, const char* mesh, engine::Color color,
                     float height) {
  GameObject& o = W().CreateObject(name, &holder);
  o.tag = tag;
  o.localPosition = {0, height, 0};
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.mesh = mesh;
  r.color = color;
  o.AddComponent<engine::BoxCollider>();
  return o;
}

}  // namespace

EnvironmentDesing& MakeBoardBuilder() {
  // Templates live under an inactive holder: their copies are shown, they are not.
  GameObject& holder = W().CreateObject("Templates");
  holder.SetActive(false);

  GameObject& tile = Template(holder, "Tile", "Back", "tile", {0.86f, 0.90f, 0.93f, 1}, 0);
  // A slab 0.1 thick centred 0.05 below the origin, so its top face lies at y = 0 (-0.05 + 0.1 /
  // 2).
  tile.GetComponent<engine::BoxCollider>()->size = {1, 0.1f, 1};
  tile.GetComponent<engine::BoxCollider>()->center = {0, -0.05f, 0};
  GameObject& marker = W().CreateObject("Marker", &tile);
  marker.AddComponent<engine::MeshRenderer>().mesh = "marker";
  marker.GetComponent<engine::MeshRenderer>()->color = {0.70f, 0.77f, 0.84f, 1};

  GameObject& fence = Template(holder, "Fence", "Fence", "block", {0.6f, 0.6f, 0.6f, 1}, 0);
  GameObject& block = Template(holder, "Block", "Static", "block", {0.42f, 0.47f, 0.58f, 1}, 0);
  GameObject& door = Template(holder, "Door", "Door", "door", {0.30f, 0.69f, 0.49f, 1}, 0);
  GameObject& enemy = Template(holder, "Enemy", "Enemy", "enemy", {0.90f, 0.33f, 0.40f, 1}, 0);

  GameObject& figure = Template(holder, "Figure", "Player", "figure", {0.98f, 0.75f, 0.30f, 1}, 0);
  auto& anim = figure.AddComponent<engine::Animator>();
  anim.AddParameter("PlayerDeath");
  figure.AddComponent<RandomColor>();
  GameObject& leaving = W().CreateObject("LeavingEffect", &figure);
  // Switched off by itself, apart from the holder, so an active figure does not show the spark
  // until something turns it on.
  leaving.SetActive(false);
  leaving.AddComponent<engine::MeshRenderer>().mesh = "spark";
  leaving.AddComponent<engine::ParticleSystem>();

  GameObject& board = W().CreateObject("EnvironmentDesing");
  auto& builder = board.AddComponent<EnvironmentDesing>();
  builder.backgroundObject = &tile;
  builder.fenceObject = &fence;
  builder.staticObject = &block;
  builder.doorObject = &door;
  builder.playerObject = &figure;
  builder.enemyObject = &enemy;
  return builder;
}

// The x of 3.5 is the middle of columns 0 to 7. The viewport values go to the camera unchanged, so
// the caller picks the band of the screen.
GameObject& MakeBoardCamera(float viewportY, float viewportHeight) {
  GameObject& o = W().CreateObject("Main Camera");
  // High and in front of the board, looking down at it: an 8 x 8 board fits.
  o.localPosition = {3.5f, 10.5f, -4.2f};
  o.localRotation = engine::Quat::Euler(62, 0, 0);
  auto& cam = o.AddComponent<engine::Camera>();
  cam.fieldOfView = 50;
  cam.viewportY = viewportY;
  cam.viewportHeight = viewportHeight;
  return o;
}

}  // namespace game
