/*
 * Runs the level editor: it restores the working level from the test file, lets buttons and taps
 * change it, and writes it back. Size and budget live both in members and in three preference
 * keys; the board is built from the members, the labels and the floor from the keys, so the two
 * must agree before either is rebuilt. A tap becomes a ray hit, then a cell, then a placing or a
 * removal, depending on five flags of which the tool buttons leave at most one set. Edits end in
 * BoardChanged, which asks the solvability search again, and Update shows its answer.
 */
#include "game/editor/CreateLevel.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/Errors.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/World.h"
#include "game/board/EnvironmentDesing.h"
#include "game/core/DataWriteRead.h"
#include "game/core/PlayerKeys.h"
#include "game/core/SceneIds.h"
#include "game/core/Types.h"
#include "game/editor/EditorRules.h"
#include "game/solver/Solvability.h"
#include "game/sound/SoundManager.h"

namespace game {

namespace {

engine::PrefStore& P() { return engine::Prefs(); }

// Cuts toward zero, so 2.9 gives cell 2 and -0.5 gives cell 0, not -1. Objects placed at
// CellPoint's whole coordinates come back as their own cell.
int CellOf(float v) { return static_cast<int>(std::trunc(v)); }

engine::Vec3 CellPoint(int x, int z) { return {static_cast<float>(x), 0, static_cast<float>(z)}; }

// These are indexes into buttons, not ObjectName values: Static is 1 here but 2 there. A new order
// must be made in both the array and these constants.
constexpr int kDoorTool = 0;
constexpr int kStaticTool = 1;
constexpr int kPlayerTool = 2;
constexpr int kRemoveTool = 3;
constexpr int kEnemyTool = 4;

}  // namespace

void CreateLevel::RegisterOperations() {
  Expose("LoadData", &CreateLevel::LoadData);
  Expose("CameraPosition", &CreateLevel::CameraPosition);
  Expose("GoMyLevelsStatus", &CreateLevel::GoMyLevelsStatus);
  Expose("AddObjects", &CreateLevel::AddObjects);
  Expose("DoorAddBtn", &CreateLevel::DoorAddBtn);
  Expose("StaticAddBtn", &CreateLevel::StaticAddBtn);
  Expose("PlayerAddBtn", &CreateLevel::PlayerAddBtn);
  Expose("RemoveObjectBtn", &CreateLevel::RemoveObjectBtn);
  Expose("EnemyAddBtn", &CreateLevel::EnemyAddBtn);
  Expose("ActiveButtons", &CreateLevel::ActiveButtons);
  Expose("WidthIncrease", &CreateLevel::WidthIncrease);
  Expose("WidthDecrease", &CreateLevel::WidthDecrease);
  Expose("HeightIncrease", &CreateLevel::HeightIncrease);
  Expose("HeightDecrease", &CreateLevel::HeightDecrease);
  Expose("MoveIncrease", &CreateLevel::MoveIncrease);
  Expose("MoveDecrease", &CreateLevel::MoveDecrease);
  Expose("InfoWrite", &CreateLevel::InfoWrite);
  Expose("CreateEnvironment", &CreateLevel::CreateEnvironment);
  Expose("NewGridBackground", &CreateLevel::NewGridBackground);
  Expose("ResetGrid", &CreateLevel::ResetGrid);
  Expose("ReLoad", &CreateLevel::ReLoad);
  Expose("SaveGame", &CreateLevel::SaveGame);
  Expose("GoMenuScene", &CreateLevel::GoMenuScene);
  Expose("AutoCreate", &CreateLevel::AutoCreate);
  Expose("TestGame", &CreateLevel::TestGame);
  Expose("SharingDataLoadPanel", &CreateLevel::SharingDataLoadPanel);
  Expose("SaveSharingDataLoad", &CreateLevel::SaveSharingDataLoad);
  Expose("GoMyLevels", &CreateLevel::GoMyLevels);
}

// The order matters. LoadData skips placing objects while environmentDesing is null, and
// BoardChanged asks nothing while solvable_ is null, so both are set first. CameraPosition follows
// because it needs the width that LoadData settles.
void CreateLevel::Start() {
  soundManager = SoundManager::Instance;
  environmentDesing = engine::W().FindObjectOfType<EnvironmentDesing>();
  cameraMain = engine::Camera::Main();
  solvable_ = std::make_shared<Solvability>();
  LoadData();
  CameraPosition();
  GoMyLevelsStatus();
}

// The search works on a thread of its own and could outlast the editor, so it is told to stop
// here.
void CreateLevel::OnDestroy() {
  if (solvable_) solvable_->Cancel();
}

void CreateLevel::Click() {
  if (soundManager) soundManager->SoundPlayClick();
}
void CreateLevel::Error() {
  if (soundManager) soundManager->SoundPlayError();
}
void CreateLevel::Crash() {
  if (soundManager) soundManager->SoundPlayCrash();
}

// --- loading -------------------------------------------------------------------

void CreateLevel::LoadData() {
  std::optional<std::string> line;
  std::string unreadable;  // why the saved level cannot be shown
  try {
    line = DataWriteRead::ReadMylevelString(1, DataWriteRead::kTestFile);
  } catch (const engine::StorageError& e) {
    unreadable = e.what();
  }
  std::optional<LevelRecord> level;
  // An empty line counts as no level, not as a damaged one: the board starts empty without a
  // message. ResetGrid relies on this when it empties the file.
  const bool stored = line && !line->empty();
  if (stored) level = ReadEditorLevel(*line);
  // A line that cannot be read stays in the file until the next save
  // replaces it; the board starts empty at the stored size.
  if (stored && !level) unreadable = "line 1 of TestData.txt cannot be read as a working level";
  if (!unreadable.empty()) {
    engine::Log("editor: " + unreadable);
    if (infoTxt) infoTxt->text = "The saved level could not be read:\nstarting on an empty board";
  }
  if (!level) {
    // The width key stands for all three, since StoreSize writes them together at first use.
    if (!P().HasKey(keys::kTempWidth)) StoreSize(kEditorFirstSide, kEditorFirstSide, kEditorFirstMove);
    // A key outside the editor's bounds (a damaged store) gets its first-use
    // value: it would build a board of any size.
    auto keep = [](std::string_view key, int lo, int hi, int first) {
      const int v = P().GetInt(key);
      if (v < lo || v > hi) P().SetInt(key, first);
    };
    keep(keys::kTempWidth, kEditorMinSide, kEditorMaxSide, kEditorFirstSide);
    keep(keys::kTempHeight, kEditorMinSide, kEditorMaxSide, kEditorFirstSide);
    keep(keys::kTempMove, kEditorMinMove, kEditorMaxMove, kEditorFirstMove);
    width = P().GetInt(keys::kTempWidth);
    height = P().GetInt(keys::kTempHeight);
    move = P().GetInt(keys::kTempMove);
    // CreateEnvironment takes the floor's size from the keys and the board's from the members, so
    // both have to be settled by now.
    CreateEnvironment();
    BoardChanged();
    return;
  }
  move = level->moveCount;
  width = level->width;
  height = level->height;
  grid = BoardGrid(width, height);
  // The keys must follow the loaded level, because InfoWrite and NewGridBackground read them and
  // not the members.
  StoreSize(width, height, move);
  gridBackground = BoardGrid(width, height);
  if (environmentDesing) {
    // The floor is laid before the objects because a door takes the place of a floor tile, which
    // therefore has to exist already.
    environmentDesing->AddAllBackgroundObject(width, height, gridBackground);
    for (const LevelObject& o : level->objects) {
      engine::Vec3 at = CellPoint(o.x, o.z);
      switch (o.kind) {
        case ObjectName::Door: environmentDesing->AddDoorObject(at, grid); break;
        case ObjectName::Static: environmentDesing->AddStatickObject(at, grid); break;
        case ObjectName::Player: environmentDesing->AddPlayerObject(at, grid); break;
        case ObjectName::Enemy: environmentDesing->AddEnemyObject(at, grid); break;
      }
    }
  }
  BoardChanged();
}

void CreateLevel::StoreSize(int w, int h, int m) {
  P().SetInt(keys::kTempWidth, w);
  P().SetInt(keys::kTempHeight, h);
  P().SetInt(keys::kTempMove, m);
}

// Only x changes, so the camera keeps the height and depth the scene gave it. The labels are
// refreshed here too, even without a camera, which is why Resized has no InfoWrite of its own.
void CreateLevel::CameraPosition() {
  if (engine::Camera* cam = cameraMain.get()) {
    engine::GameObject& o = cam->gameObject();
    engine::Vec3 p = o.position();
    p.x = EditorCameraX(width);
    o.SetPosition(p);
  }
  InfoWrite();
}

void CreateLevel::GoMyLevelsStatus() {
  int lines = 0;
  try {
    lines = DataWriteRead::MyLevelLineCount(DataWriteRead::kMyLevelsFile);
  } catch (const engine::StorageError& e) {
    engine::Log(std::string("editor: ") + e.what());
  }
  // When the file cannot be read, lines is still 0, so the button is hidden just as it is for a
  // user without levels.
  if (goMyLevels) goMyLevels->SetActive(lines >= 1);
}

// The numbers come from the keys, so a new value must be stored before this runs. A budget key of
// 12 shows as "M (12)".
void CreateLevel::InfoWrite() {
  auto label = [](const char* letter, std::string_view key) {
    return std::string(letter) + " (" + std::to_string(P().GetInt(key)) + ")";
  };
  if (moveTxt) moveTxt->text = label("M", keys::kTempMove);
  if (heightTxt) heightTxt->text = label("H", keys::kTempHeight);
  if (widthTxt) widthTxt->text = label("W", keys::kTempWidth);
}

// --- size and budget -------------------------------------------------------------

// Each stepper does nothing at all (no sound) outside its bounds: it grows
// from lo - 1 <= value < hi and shrinks from lo < value <= hi.
bool CreateLevel::Step(int& value, std::string_view key, int by, int lo, int hi) {
  // With bounds 3 and 8, a width of 7 grows to 8 and 8 stays, while 4 shrinks to 3 and 3 stays.
  // Since value refers to the caller's member, member and key change together, and a false return
  // tells the caller that nothing has to be rebuilt.
  const bool acts = by > 0 ? lo - 1 <= value && value < hi : lo < value && value <= hi;
  if (!acts) return false;
  value += by;
  Click();
  P().SetInt(key, value);
  return true;
}

// BoardChanged comes last because its snapshot is taken from the grid that CreateEnvironment has
// just rebuilt.
void CreateLevel::Resized() {
  CameraPosition();
  CreateEnvironment();
  BoardChanged();
}

void CreateLevel::WidthIncrease() {
  if (Step(width, keys::kTempWidth, 1, minGrid, maxGrid)) Resized();
}
void CreateLevel::WidthDecrease() {
  if (Step(width, keys::kTempWidth, -1, minGrid, maxGrid)) Resized();
}
void CreateLevel::HeightIncrease() {
  if (Step(height, keys::kTempHeight, 1, minGrid, maxGrid)) Resized();
}
void CreateLevel::HeightDecrease() {
  if (Step(height, keys::kTempHeight, -1, minGrid, maxGrid)) Resized();
}
// The solvability line weighs the budget too: it asks again.
void CreateLevel::MoveIncrease() {
  if (!Step(move, keys::kTempMove, 1, minMove, maxMove)) return;
  InfoWrite();
  BoardChanged();
}
void CreateLevel::MoveDecrease() {
  if (!Step(move, keys::kTempMove, -1, minMove, maxMove)) return;
  InfoWrite();
  BoardChanged();
}

// --- the board -------------------------------------------------------------------

void CreateLevel::CreateEnvironment() {
  NewGridBackground();
  // A board without cells has no objects to carry over, as when the scene has just started, so a
  // fresh one of the right size is enough.
  if (grid.width() == 0 || grid.height() == 0) {
    grid = BoardGrid(width, height);
    return;
  }
  BoardGrid next(width, height);
  for (int x = 0; x < grid.width(); ++x) {
    for (int z = 0; z < grid.height(); ++z) {
      engine::GameObject* o = grid(x, z).get();
      if (!o) continue;
      engine::Vec3 p = o->position();
      int px = CellOf(p.x), pz = CellOf(p.z);
      // Objects keep their cells, and those beyond the new edge are destroyed. Going from width 5
      // to 4, an object at x = 3 stays, while one at x = 4 fails 4 < 4 and goes.
      if (px < width && pz < height) {
        next.Set(px, pz, o);
      } else {
        engine::W().Destroy(*o);
        if (grid.InBounds(px, pz)) grid.Set(px, pz, nullptr);
      }
    }
  }
  grid = std::move(next);
}

// The size is read from the keys, so callers store a new size first, as Step and StoreSize do.
void CreateLevel::NewGridBackground() {
  if (!environmentDesing) return;
  environmentDesing->DeleteAllChild();
  const int w = P().GetInt(keys::kTempWidth), h = P().GetInt(keys::kTempHeight);
  gridBackground = BoardGrid(w, h);
  environmentDesing->AddAllBackgroundObject(w, h, gridBackground);
}

void CreateLevel::ResetGrid() {
  // No object goes one by one: the reload clears the scene.
  grid = BoardGrid();
  // Stored before the reload because the emptied file gives no level, and LoadData then takes its
  // size and budget from these keys.
  StoreSize(4, 4, 10);
  try {
    DataWriteRead::WriteString("", DataWriteRead::kTestFile);
  } catch (const engine::StorageError& e) {
    // The reload still runs: it shows what the file now gives, with the
    // editor's message when it cannot be read, instead of a button that
    // seems to do nothing.
    engine::Log(std::string("editor: the working level was not emptied: ") + e.what());
  }
  ReLoad();
}

// Loading the active scene again starts the editor afresh from the file and the keys, so edits not
// saved beforehand are lost. The import therefore calls SaveGame first.
void CreateLevel::ReLoad() { engine::W().LoadScene(engine::W().ActiveSceneName()); }

// Both the save and the solvability search use this record, so the question asked is about the
// same level that would be written. It is built anew on each call from the objects' tags and
// positions.
LevelRecord CreateLevel::WorkingLevel() const {
  LevelRecord r;
  r.moveCount = move;
  r.width = width;
  r.height = height;
  for (int x = 0; x < grid.width(); ++x)
    for (int z = 0; z < grid.height(); ++z) {
      engine::GameObject* o = grid(x, z).get();
      if (!o) continue;
      auto kind = ObjectFromTag(o->tag);
      if (!kind) continue;
      engine::Vec3 p = o->position();
      r.objects.push_back({*kind, CellOf(p.x), CellOf(p.z)});
    }
  return r;
}

// A StorageError is not caught here but passes to the caller. GoMenuScene, GoMyLevels and the
// import log it and carry on; a new caller has to decide for itself.
void CreateLevel::SaveGame() { DataWriteRead::WriteString(WriteLevelRecord(WorkingLevel()), DataWriteRead::kTestFile); }

void CreateLevel::GoMenuScene() {
  try {
    SaveGame();
  } catch (const engine::StorageError& e) {
    // Nothing better can be done here than to keep the old file as it is:
    // staying would only lock the user in.
    engine::Log(std::string("editor: the working level was not saved: ") + e.what());
  }
  // GoMyLevels loads the same menu scene with 1 in this key, so the 0 must be written before the
  // load to tell the two ways apart.
  P().SetInt(keys::kMyGame, 0);
  engine::W().LoadScene(kMenuSceneName);
}

// Before Start there is no search, hence nothing to wait for, and the result is true.
bool CreateLevel::WaitForSolvable(std::chrono::milliseconds timeout) {
  return !solvable_ || solvable_->WaitForAnswer(timeout);
}

// The search is given a record of plain kinds and cell numbers rather than the grid, so later
// edits and destroyed objects do not alter the question already asked.
void CreateLevel::BoardChanged() {
  if (solvable_) solvable_->Check(WorkingLevel());
}

// --- tools -----------------------------------------------------------------------

void CreateLevel::ToggleTool(bool& flag, int index) {
  // The old state is read before the next line clears all five flags, flag among them. Without it,
  // a second press on the active tool would turn it on again instead of off.
  const bool s = flag;
  doorObjectctStatus = staticObjectctStatus = playerObjectctStatus = enemyObjectctStatus = removeStatus = false;
  flag = !s;
  ActiveButtons(index, !s);
}

void CreateLevel::DoorAddBtn() { ToggleTool(doorObjectctStatus, kDoorTool); }
void CreateLevel::StaticAddBtn() { ToggleTool(staticObjectctStatus, kStaticTool); }
void CreateLevel::PlayerAddBtn() { ToggleTool(playerObjectctStatus, kPlayerTool); }
void CreateLevel::RemoveObjectBtn() { ToggleTool(removeStatus, kRemoveTool); }
void CreateLevel::EnemyAddBtn() { ToggleTool(enemyObjectctStatus, kEnemyTool); }

// Child 0 of a button is its marker. Markers are set on all buttons that have one, so picking a
// tool also hides the previous mark: desc 2 with status true leaves just the Player button's
// showing, and status false hides them all.
void CreateLevel::ActiveButtons(int desc, bool status) {
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    engine::Button* b = buttons[i].get();
    if (!b) continue;
    if (engine::GameObject* marker = b->gameObject().child(0))
      marker->SetActive(static_cast<int>(i) == desc && status);
  }
}

// --- taps ------------------------------------------------------------------------

bool CreateLevel::PointerOverPanel(engine::Vec2 point) const {
  // The UI drawn over the board takes the press there, as a phone's does.
  for (engine::GameObject* o : engine::UI::Elements()) {
    auto* r = o->GetComponent<engine::UIRect>();
    if (!r || (r->style != engine::UIStyle::Panel && r->style != engine::UIStyle::Overlay)) continue;
    // The visibility test keeps a hidden panel from swallowing taps on the board beneath its
    // rectangle.
    if (engine::UI::Visible(*o) && r->rect.Contains(point)) return true;
  }
  return false;
}

void CreateLevel::Update() {
  if (engine::Input::PointerPressedThisFrame()) TapCheck();
  // After the tap, so the frame that changes the board never shows the
  // answer for the board before.
  if (solvable_ && solvableText) solvableText->text = solvable_->Poll();
}

// A press has to get past a selected UI element and any visible panel before the ray is cast
// against the layers in layerMask. On a miss the method returns before AddObjects, so the target
// of an earlier tap, still held in hit, is not used again.
void CreateLevel::TapCheck() {
  eventObje = engine::UI::Selected();
  if (eventObje) return;
  engine::Camera* cam = cameraMain.get();
  if (!cam) return;
  const engine::Vec2 point = engine::Input::PointerPosition();
  if (PointerOverPanel(point)) return;
  ray = cam->ScreenPointToRay(point);
  auto found = engine::Physics::Raycast(ray, std::numeric_limits<float>::infinity(), layerMask);
  if (!found) return;
  hit = *found;
  AddObjects();
}

void CreateLevel::AddObjects() {
  // AddObjects is also exposed by name, so it can run when no tap has set hit yet, or after the
  // object last hit has been destroyed.
  if (!hit || !hit->object || hit->object->destroyed()) return;
  engine::GameObject& target = *hit->object;
  // The cell of what the ray hit, from its position: the point on a box's
  // front face lies half a cell short of it.
  const engine::Vec3 at = target.position();
  const int x = CellOf(at.x), z = CellOf(at.z);
  if (!grid.InBounds(x, z)) return;
  // Removal also needs the object that was hit, to check its layer, while placing needs just the
  // cell. With no tool on, the tap does nothing.
  if (removeStatus) {
    RemoveObject(target, x, z);
  } else if (doorObjectctStatus || staticObjectctStatus || playerObjectctStatus || enemyObjectctStatus) {
    PlaceObject(x, z);
  }
}

void CreateLevel::PlaceObject(int x, int z) {
  tempVector3 = CellPoint(x, z);
  // A cell holds one object at most. ReadEditorLevel rejects a saved line with two on a cell, so
  // allowing it here would write a level that cannot be loaded again.
  if (grid(x, z)) {
    Error();
    return;
  }
  if (!environmentDesing) return;
  Click();
  if (doorObjectctStatus) {
    environmentDesing->AddDoorObject(tempVector3, grid);
    // The player flag is off while the door tool is on, so this toggle turns the player tool on
    // and clears the door flag. The next tap then places a player instead of a second door.
    PlayerAddBtn();
  } else if (staticObjectctStatus) {
    environmentDesing->AddStatickObject(tempVector3, grid);
  } else if (playerObjectctStatus) {
    environmentDesing->AddPlayerObject(tempVector3, grid);
  } else {
    // Only the enemy tool is left, since AddObjects comes here with one of the four placing flags
    // set.
    environmentDesing->AddEnemyObject(tempVector3, grid);
  }
  BoardChanged();
}

void CreateLevel::RemoveObject(engine::GameObject& target, int x, int z) {
  const float boomY = particleBoom ? particleBoom->position().y : 0.0f;
  const engine::Vec3 at = target.position();
  tempVector3 = {at.x, boomY, at.z};
  // Floor tiles are on another layer, so tapping an empty cell with the remove tool ends here
  // without even a sound.
  if (target.layer != kPlatformObjectLayer) return;
  // The grid decides what is removed: the object it holds for this cell goes, even if the ray met
  // a different one.
  engine::GameObject* standing = grid(x, z).get();
  if (!standing) {
    Error();
    return;
  }
  Crash();
  if (particleBoom) {
    engine::GameObject& boom = engine::W().Instantiate(*particleBoom, tempVector3, particleBoom->rotation(), nullptr);
    boom.SetActive(true);
    // Each burst is a copy of particleBoom that is destroyed after 3 seconds, so repeated removals
    // do not pile up objects in the scene.
    engine::W().Destroy(boom, 3.0f);
  }
  // A door stands where its floor tile was, so the tile is put back; the other kinds need no such
  // repair. The tag is read before the object is destroyed.
  if (standing->tag == ObjectTag(ObjectName::Door) && environmentDesing)
    environmentDesing->AddOneBackgroundObject(tempVector3, gridBackground);
  engine::W().Destroy(*standing);
  // The cell is freed before BoardChanged, which takes its snapshot from the grid.
  grid.Set(x, z, nullptr);
  BoardChanged();
}

}  // namespace game
