#include "game/meta/SaveNote.h"

#include "engine/SaveStatus.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace game {

namespace {
constexpr engine::Rect kCard{60, 150, 960, 170};
constexpr engine::Color kWarning{0.80f, 0.25f, 0.30f, 1};
}  // namespace

void SaveNote::RegisterOperations() { Expose("Hide", &SaveNote::Hide); }

void SaveNote::Awake() {
  if (!Instance.alive()) {
    Instance = this;
  } else {
    engine::W().Destroy(gameObject());
  }
  engine::W().DontDestroyOnLoad(gameObject());
}

void SaveNote::Update() {
  if (std::string note = engine::SaveStatus::TakeNote(); !note.empty()) Show(note);
}

void SaveNote::Show(const std::string& note) {
  Hide();
  // A root of its own made now, so it lies over everything the scene shows.
  engine::GameObject& card = engine::W().CreateObject("SaveNote.card");
  auto& r = card.AddComponent<engine::UIRect>();
  r.rect = kCard;
  r.style = engine::UIStyle::Panel;
  // A press on the note puts it away at once, rather than being lost on it.
  card.AddComponent<engine::Button>().onClick.push_back([] {
    if (SaveNote* note = SaveNote::Instance.get()) note->Hide();
  });
  engine::W().DontDestroyOnLoad(card);
  engine::GameObject& label = engine::W().CreateObject("SaveNote.noteTxt", &card);
  auto& lr = label.AddComponent<engine::UIRect>();
  lr.rect = {kCard.x + 40, kCard.y + 20, kCard.w - 80, kCard.h - 40};
  lr.style = engine::UIStyle::Label;
  auto& text = label.AddComponent<engine::Text>();
  text.text = note;
  text.fontSize = 44;
  text.color = kWarning;
  card_ = &card;
  CancelInvoke();
  Invoke("Hide", kShownSeconds);
}

void SaveNote::Hide() {
  if (engine::GameObject* card = card_.get()) engine::W().Destroy(*card);
  card_ = {};
}

void StartSaveNote() {
  if (SaveNote::Instance.alive()) return;
  engine::GameObject& o = engine::W().CreateObject("SaveNote");
  o.AddComponent<SaveNote>();
}

}  // namespace game
