// "03Create": the level editor's scene. The size and budget controls on
// top, the board in the middle with the solvability line and the messages
// under it, the five tools and the actions at the bottom, and the import
// panel over the board.

#include <array>

#include "engine/Camera.h"
#include "engine/World.h"
#include "game/board/EnvironmentDesing.h"
#include "game/editor/CreateLevel.h"
#include "game/editor/Share.h"
#include "scenes/SceneBuilders.h"
#include "scenes/Scenes.h"
#include "scenes/SceneCommon.h"
#include "scenes/ServiceScene.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Rect;
using engine::UIStyle;
using namespace ui;

constexpr float kBoardTop = 380;
constexpr float kBoardHeight = 880;

// The camera's height and depth stay as set here; only its x follows the
// board's width. An 8 x 8 board fits, off centre by a cell at most.
GameObject& EditorCamera() {
  GameObject& camera = MakeBoardCamera(kBoardTop, kBoardHeight);
  camera.localPosition = {0.5f, 9.6f, -1.9f};
  camera.localRotation = engine::Quat::Euler(60, 0, 0);
  camera.GetComponent<engine::Camera>()->fieldOfView = 52;
  return camera;
}

// One of the three steppers: minus, the value label, plus.
// A stepper's operation and the name of its button, which is the operation's.
struct Step {
  const char* name;
  void (CreateLevel::*op)();
};

engine::Text& Stepper(CreateLevel& editor, float x, const char* labelName, Step decrease, Step increase) {
  GameObject& pill = Element(std::string("CreateLevel.") + labelName + "Pill", nullptr, {x, 225, 330, 130},
                             UIStyle::Badge);
  Tint(pill, palette::kAccent);
  auto& minus = MakeButton(std::string("CreateLevel.") + decrease.name, nullptr, {x + 8, 252, 76, 76}, UIStyle::Icon,
                           "", "minus");
  BindClick(minus, editor, decrease.op);
  auto& label = Label(std::string("CreateLevel.") + labelName, nullptr, {x + 84, 240, 162, 100}, "", 34);
  label.bold = true;
  auto& plus = MakeButton(std::string("CreateLevel.") + increase.name, nullptr, {x + 246, 252, 76, 76}, UIStyle::Icon,
                          "", "plus");
  BindClick(plus, editor, increase.op);
  return label;
}

// The placed objects and the floor tiles stand on the "PlatformObject"
// layer: Remove on an empty cell hits its tile and says there is nothing to
// remove. The fence stays on the default layer, a hit the tool ignores.
void PutTemplatesOnLayers(EnvironmentDesing& builder) {
  for (auto* t : {builder.staticObject.get(), builder.doorObject.get(), builder.playerObject.get(),
                  builder.enemyObject.get(), builder.backgroundObject.get()})
    if (t) t->layer = kPlatformObjectLayer;
}

void BuildTools(CreateLevel& editor) {
  struct Tool {
    void (CreateLevel::*op)();
    const char* icon;
    const char* caption;
  };
  // The order of the buttons is the order of the tool indices.
  const std::array<Tool, 5> tools{{{&CreateLevel::DoorAddBtn, "door", "DOOR"},
                                   {&CreateLevel::StaticAddBtn, "block", "BLOCK"},
                                   {&CreateLevel::PlayerAddBtn, "figure", "FIGURE"},
                                   {&CreateLevel::RemoveObjectBtn, "eraser", "REMOVE"},
                                   {&CreateLevel::EnemyAddBtn, "enemy", "ENEMY"}}};
  for (std::size_t i = 0; i < tools.size(); ++i) {
    const float x = 30 + static_cast<float>(i) * 210;
    const Rect r{x, 1505, 180, 170};
    auto& b = MakeButton("CreateLevel.buttons/" + std::to_string(i), nullptr, r, UIStyle::Secondary, "",
                         tools[i].icon);
    BindClick(b, editor, tools[i].op);
    GameObject& marker = Child(b.gameObject(), {r.x + 4, r.y + 4, r.w - 8, r.h - 8}, UIStyle::Label);
    IconOf(marker, std::string(kHintRingIcon), palette::kAccent);
    marker.SetActive(false);
    ChildLabel(b.gameObject(), {r.x - 10, r.y + r.h + 8, r.w + 20, 40}, tools[i].caption, 30, palette::kMuted);
    editor.buttons[i] = &b;
  }
}

void BuildImportPanel(CreateLevel& editor) {
  // Below the share note's place, so a note that shows while the panel is
  // open covers none of it.
  GameObject& panel = Element("CreateLevel.sharingDataLoadPanel", nullptr, {70, 500, 940, 770}, UIStyle::Panel);
  Label("CreateLevel.importTitle", &panel, {70, 520, 940, 80}, "IMPORT LEVELS", 52, palette::kAccent).bold = true;
  // Its own close, which Escape presses while the panel is open (the back
  // button would leave the editor with the pasted text).
  auto& close = MakeButton("CreateLevel.importClose", &panel, {920, 515, 80, 80}, UIStyle::Icon, "", "close");
  close.gameObject().tag = std::string(kEscapeTag);
  BindClick(close, editor, &CreateLevel::SharingDataLoadPanel);
  Label("CreateLevel.importHint", &panel, {70, 595, 940, 56}, "Paste shared level text, one level a line", 36,
        palette::kMuted);
  GameObject& box = Element("CreateLevel.sharingDataLoadinputField", &panel, {120, 660, 840, 380});
  AddText(box, "", 34, palette::kInk, engine::TextAlign::Left);
  auto& field = box.AddComponent<engine::InputField>();
  field.multiline = true;
  field.placeholder = "Paste levels here";
  field.onPaste = [&editor](const std::string& pasted, bool unreadable) { editor.PasteSharingData(pasted, unreadable); };
  editor.sharingDataLoadinputField = &field;
  auto& confirm = MakeButton("CreateLevel.SaveSharingDataLoad", &panel, {240, 1060, 600, 120}, UIStyle::Primary,
                             "ADD LEVELS", "check");
  confirm.gameObject().tag = std::string(kMainTag);
  BindClick(confirm, editor, &CreateLevel::SaveSharingDataLoad);
  editor.infoSharingDataLoadTxt =
      &Label("CreateLevel.infoSharingDataLoadTxt", &panel, {70, 1195, 940, 60}, "", 40, palette::kWarm);
  panel.SetActive(false);
  editor.sharingDataLoadPanel = &panel;
}

}  // namespace

void BuildCreateScene() {
  MakeSoundService();
  // The test button goes through the interstitial that lives through scene changes.
  MakePersistentServices();
  Canvas();
  EnvironmentDesing& builder = MakeBoardBuilder();
  PutTemplatesOnLayers(builder);
  EditorCamera();

  GameObject& controller = engine::W().CreateObject("CreateLevel");
  auto& editor = controller.AddComponent<CreateLevel>();
  editor.startOrder = start_order::kLoader;

  // The explosion shown where an object is removed.
  GameObject& effects = engine::W().CreateObject("Effects");
  effects.SetActive(false);
  GameObject& boom = engine::W().CreateObject("ParticleBoom", &effects);
  boom.localPosition = {0, 0.4f, 0};
  auto& sparks = boom.AddComponent<engine::ParticleSystem>();
  sparks.color = palette::kWarm;
  sparks.duration = 0.9f;
  editor.particleBoom = &boom;

  // Top bar: back to the menu, the title, the user's own levels.
  auto& back = MakeButton("CreateLevel.GoMenuScene", nullptr, {40, 50, 150, 150}, UIStyle::Icon, "", "back");
  back.gameObject().tag = std::string(kEscapeTag);
  BindClick(back, editor, &CreateLevel::GoMenuScene);
  Label("CreateLevel.title", nullptr, {210, 70, 660, 110}, "LEVEL EDITOR", 64).bold = true;
  auto& mine = MakeButton("CreateLevel.goMyLevels", nullptr, {890, 50, 150, 150}, UIStyle::Icon, "", "list");
  BindClick(mine, editor, &CreateLevel::GoMyLevels);
  mine.gameObject().SetActive(false);
  editor.goMyLevels = &mine.gameObject();

  editor.widthTxt = &Stepper(editor, 30, "widthTxt", {"WidthDecrease", &CreateLevel::WidthDecrease},
                                  {"WidthIncrease", &CreateLevel::WidthIncrease});
  editor.heightTxt = &Stepper(editor, 375, "heightTxt", {"HeightDecrease", &CreateLevel::HeightDecrease},
                                    {"HeightIncrease", &CreateLevel::HeightIncrease});
  editor.moveTxt = &Stepper(editor, 720, "moveTxt", {"MoveDecrease", &CreateLevel::MoveDecrease},
                                  {"MoveIncrease", &CreateLevel::MoveIncrease});

  // Under the board.
  editor.solvableText = &Label("CreateLevel.solvableText", nullptr, {90, 1270, 900, 60}, "", 40, palette::kMuted);
  editor.infoTxt = &Label("CreateLevel.infoTxt", nullptr, {90, 1335, 900, 150}, "", 40, palette::kWarm);

  BuildTools(editor);

  // Actions.
  auto& reset = MakeButton("CreateLevel.ResetGrid", nullptr, {30, 1750, 150, 150}, UIStyle::Icon, "", "trash");
  BindClick(reset, editor, &CreateLevel::ResetGrid);
  auto& generate = MakeButton("CreateLevel.AutoCreate", nullptr, {200, 1750, 150, 150}, UIStyle::Icon, "", "dice");
  BindClick(generate, editor, &CreateLevel::AutoCreate);
  auto& import = MakeButton("CreateLevel.SharingDataLoadPanel", nullptr, {370, 1750, 150, 150}, UIStyle::Icon, "",
                            "import");
  BindClick(import, editor, &CreateLevel::SharingDataLoadPanel);
  auto& shareBtn = MakeButton("Share.shareButton", nullptr, {540, 1750, 150, 150}, UIStyle::Icon, "", "share");
  auto& test = MakeButton("CreateLevel.TestGame", nullptr, {720, 1750, 330, 150}, UIStyle::Primary, "TEST", "play");
  BindClick(test, editor, &CreateLevel::TestGame);

  BuildImportPanel(editor);

  // Shares every own level; the note says what the desktop copied.
  GameObject& shareObject = engine::W().CreateObject("Share");
  auto& share = shareObject.AddComponent<Share>();
  share.shareButton = &shareBtn;
  share.allText = true;
  auto& note = Label("Share.noteTxt", nullptr, {240, 395, 600, 90}, "", 40, palette::kInk);
  note.gameObject().GetComponent<engine::UIRect>()->style = UIStyle::Badge;
  share.noteTxt = &note;
}

}  // namespace game
