/*
 * Brings level records into the editor's import box through a frame hook. OfferLevels stores them
 * in a shared Offer, and each frame Step checks the scene and the elements afresh, takes the one
 * step that is possible and returns. Once the text is in the field, `done` turns later calls into
 * no-ops.
 */
#include "platform/web/LevelLink.h"

#include <memory>

#include "engine/UI.h"
#include "engine/World.h"

namespace platform::web {

namespace {

constexpr const char* kEditorScene = "03Create";
constexpr const char* kImportButton = "CreateLevel.SharingDataLoadPanel";
constexpr const char* kImportField = "CreateLevel.sharingDataLoadinputField";

engine::GameObject* Element(const char* name) {
  for (engine::GameObject* o : engine::UI::Elements())
    if (o && o->name == name) return o;
  return nullptr;
}

struct Offer {
  std::string records;
  bool sceneAsked = false;
  bool done = false;
};

// One frame at a time: into the editor, then its import box open, then the text in it.
void Step(Offer& offer) {
  if (offer.done) return;
  if (engine::W().ActiveSceneName() != kEditorScene) {
    // Asked for once; later frames only wait for the scene to become active.
    if (!offer.sceneAsked) engine::W().LoadScene(kEditorScene);
    offer.sceneAsked = true;
    return;
  }
  engine::GameObject* open = Element(kImportButton);
  engine::GameObject* field = Element(kImportField);
  if (!open || !field) return;
  if (!engine::UI::Visible(*field)) {
    if (engine::UI::Reachable(*open))
      if (auto* b = open->GetComponent<engine::Button>()) b->Push();
    return;
  }
  if (auto* f = field->GetComponent<engine::InputField>()) f->text = offer.records;
  offer.done = true;
}

}  // namespace

void OfferLevels(std::string records) {
  auto offer = std::make_shared<Offer>();
  offer->records = std::move(records);
  // The hook's copy of the pointer keeps the Offer alive after this function returns.
  engine::W().AddFrameHook([offer] { Step(*offer); });
}

}  // namespace platform::web
