/*
 * Owns the game objects and drives them frame by frame: starts, updates, delayed calls, routines,
 * drawing, then scene changes. Destroying only marks an object and stops its work; the memory goes
 * in ReleaseDestroyed at the end of the frame or of LoadSceneNow, so pointers taken during a frame
 * stay usable while it runs. Game code may create, destroy or schedule from within most calls,
 * which is why loops here use indexes, copies and weak handles. The order of objects_ is both the
 * update order and the drawing order, with higher layers kept at the back.
 */
#include "engine/World.h"

#include <algorithm>
#include <exception>

#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Input.h"
#include "engine/Time.h"

namespace engine {

namespace {

// Time is a sum of many small steps and can end just short of a due moment; with this slack, a
// call due at 1.0 runs at 0.9999995.
constexpr double kTimeEpsilon = 1e-6;

// Game code never brings the frame loop down: a failure in one call is logged
// and the frame goes on.
template <class F>
void Guarded(const char* what, const Component* c, F&& f) {
  try {
    // f runs before Guarded returns, so the callers' lambdas may capture locals by reference.
    f();
  } catch (const std::exception& e) {
    Log(std::string("error: ") + what + " of " + std::string(c ? c->TypeName() : "?") + ": " + e.what());
  } catch (...) {
    Log(std::string("error: ") + what + " of " + std::string(c ? c->TypeName() : "?") + " failed");
  }
}

}  // namespace

// --- Routine -----------------------------------------------------------------

void Routine::promise_type::unhandled_exception() noexcept {
  try {
    // This is called while the routine's exception is being handled, so a bare throw raises it
    // again and the catches below can sort it by type. It ends here and does not reach whoever
    // resumed the routine.
    throw;
  } catch (const std::exception& e) {
    Log(std::string("error: routine failed: ") + e.what());
  } catch (...) {
    Log("error: routine failed");
  }
}

// Each coroutine frame has one owner: the frame held so far is destroyed, the other's is taken
// over, and the other is left empty so that its destructor does nothing.
Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = WaitKind::Seconds;
  // Waiting 2 seconds at time 10 sets 12. The frame number beside it keeps even a wait of 0 from
  // ending in the same frame.
  p.resumeAt = Time::time + seconds;
  p.waitFrame = Time::frameCount;
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = WaitKind::EndOfFrame;
  h.promise().waitFrame = Time::frameCount;
}

void WaitNextFrame::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = WaitKind::NextFrame;
  h.promise().waitFrame = Time::frameCount;
}

void WaitUntil::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = WaitKind::Until;
  // Points into the awaiter, which the suspended coroutine's own frame keeps until it resumes, so
  // nothing has to be copied.
  p.condition = &condition;
  p.waitFrame = Time::frameCount;
}

// --- Component ---------------------------------------------------------------


void Component::RegisterOperation(std::string name, Operation op) {
  // Registering a name again replaces its operation, so a name stands in the list once.
  for (auto& [n, o] : ops_)
    if (n == name) {
      o = std::move(op);
      return;
    }
  ops_.emplace_back(std::move(name), std::move(op));
}

// The result points into ops_. Callers copy the operation before running it, since the operation
// may itself register another and replace or move what this points to.
const Operation* Component::FindOperation(std::string_view name) const {
  for (auto& [n, o] : ops_)
    if (n == name) return &o;
  return nullptr;
}

void Component::Invoke(std::string_view name, float delay) { World::Get().AddInvoke(*this, name, delay); }
void Component::CancelInvoke() { World::Get().CancelInvokes(this); }
bool Component::IsInvoking(std::string_view name) const { return World::Get().IsInvoking(this, name); }

// Takes the frame over from the Routine, so from here on each path either destroys it or hands it
// to the world.
void Component::StartCoroutine(Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  if (!alive()) {
    h.destroy();
    return;
  }
  // The first stretch runs at once, inside the caller. Only a routine that is still waiting
  // afterwards is scheduled; one that never waits is finished and freed here.
  h.resume();
  if (h.done()) {
    h.destroy();
    return;
  }
  World::Get().Schedule(*this, h);
}

void Component::StopAllCoroutines() { World::Get().StopRoutines(this); }

// --- GameObject --------------------------------------------------------------

bool GameObject::activeInHierarchy() const {
  // One hidden or destroyed ancestor is enough to hide everything below it.
  for (const GameObject* o = this; o != nullptr; o = o->parent_)
    if (!o->active_ || o->destroyed_) return false;
  return true;
}

// Built up from the root through each parent's position and rotation; scale plays no part. Under
// an unturned parent at (10, 0, 0), a local (1, 2, 0) lies at (11, 2, 0).
Vec3 GameObject::position() const {
  if (!parent_) return localPosition;
  return parent_->position() + parent_->rotation().Rotate(localPosition);
}

Quat GameObject::rotation() const {
  if (!parent_) return localRotation;
  return parent_->rotation() * localRotation;
}

void GameObject::SetPosition(Vec3 world) {
  if (!parent_) {
    localPosition = world;
    return;
  }
  // Undoes position(): the parent's place is subtracted first, then its rotation taken back.
  localPosition = parent_->rotation().Inverse().Rotate(world - parent_->position());
}

void GameObject::SetRotation(Quat world) {
  localRotation = parent_ ? parent_->rotation().Inverse() * world : world;
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
  // The world pose has to be read before the links change, as it is worked out through the old
  // parent. The new parent must not lie below this object, or walks up the parents would never
  // end.
  Vec3 p = position();
  Quat r = rotation();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // Without keepWorld the local values stand, so the object takes a new place in the world
  // relative to its new parent.
  if (keepWorld) {
    SetPosition(p);
    SetRotation(r);
  }
}

GameObject* GameObject::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

bool GameObject::SendMessage(std::string_view operation, Args args) {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    // A counted reference and an index, as the operation may attach components and so move the
    // list's storage.
    auto c = components_[i];
    if (!c->alive()) continue;
    if (const Operation* op = c->FindOperation(operation)) {
      Operation copy = *op;
      Guarded("operation", c.get(), [&] { copy(args); });
      // The first live component that knows the operation takes it, and the message counts as
      // delivered even when the operation throws.
      return true;
    }
  }
  return false;
}

void GameObject::Attach(std::shared_ptr<Component> c) {
  // The owner is set before OnAttach, which may run Awake right away, and Awake may ask for it.
  c->owner_ = this;
  components_.push_back(c);
  World::Get().OnAttach(*c);
}

// --- World -------------------------------------------------------------------

World& World::Get() {
  static World* world = new World();  // lives to the end of the process
  return *world;
}

// Drops everything without calling OnDestroy, unlike a scene load. Routine handles do not free
// themselves, so each frame is destroyed before the list is cleared, and while the objects its
// locals may refer to still exist.
void World::Reset() {
  ++destroys_;
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  invokes_.clear();
  delayedDestroys_.clear();
  pendingStart_.clear();
  awakeQueue_.clear();
  objects_.clear();
  onTopRoots_ = 0;
  scenes_.clear();
  hooks_.clear();
  activeName_.clear();
  activeIndex_ = -1;
  pendingScene_.clear();
  loads_.clear();
  building_ = false;
  MainThread::Clear();
  Application::targetFrameRate = 0;
  Time::Reset();
}

int World::TopLayerOf(const GameObject* o) {
  if (!o) return 0;
  while (o->parent_) o = o->parent_;
  // Only a root carries a layer, so a whole tree shares one.
  return o->topLayer_;
}

void World::Append(std::shared_ptr<GameObject> o, const GameObject* parent) {
  // What is kept on a higher layer stays after the rest, so it is drawn over
  // and hit before what comes after it, a whole new scene included.
  const int layer = TopLayerOf(parent);
  // With no root on a higher layer, the end of the list is the right place and the walk is spared.
  if (onTopRoots_ == 0) {
    objects_.push_back(std::move(o));
    return;
  }
  // Steps back over higher layers only. With layers 0, 0, 1 in the list, a new object of layer 0
  // becomes the third and the one on layer 1 stays last.
  auto at = objects_.end();
  while (at != objects_.begin() && TopLayerOf(std::prev(at)->get()) > layer) --at;
  objects_.insert(at, std::move(o));
}

void World::KeepOnTop(GameObject& object, int layer) {
  GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  // A layer of 0 or less is ignored, so a raised tree cannot be put back down.
  if (root->topLayer_ == layer || layer <= 0) return;
  // Counts raised roots, not raises: going from layer 1 to 2 must not count again, or
  // ReleaseDestroyed would never bring the number back to 0.
  if (root->topLayer_ == 0) ++onTopRoots_;
  root->topLayer_ = layer;
  // The sort is stable, so objects within a layer keep their order.
  std::stable_sort(objects_.begin(), objects_.end(),
                   [](const auto& a, const auto& b) { return TopLayerOf(a.get()) < TopLayerOf(b.get()); });
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
  auto o = std::make_shared<GameObject>();
  o->name = std::move(name);
  // The parent is passed along because the object is not linked to it yet, and its layer decides
  // the place in the list.
  Append(o, parent);
  if (parent) o->SetParent(parent, false);
  return *o;
}

void World::OnAttach(Component& c) {
  pendingStart_.push_back(c.weak_from_this());
  // While a scene is being built, waking is put off until DoSceneLoad has the whole scene, so that
  // an Awake can find objects built after its own.
  if (building_) {
    awakeQueue_.push_back(&c);
    return;
  }
  Guarded("RegisterOperations", &c, [&] { c.RegisterOperations(); });
  Guarded("Awake", &c, [&] { c.Awake(); });
}

// Copies an object, its components and its children without waking them; Instantiate does that
// afterwards. The layer and the mark for surviving a load are not copied, and destroyed components
// and children are left out.
GameObject& World::CloneTree(const GameObject& original, GameObject* parent) {
  auto o = std::make_shared<GameObject>();
  o->name = original.name;
  o->tag = original.tag;
  o->layer = original.layer;
  o->active_ = original.active_;
  o->localPosition = original.localPosition;
  o->localRotation = original.localRotation;
  o->localScale = original.localScale;
  Append(o, parent);
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o.get());
  }
  for (auto& c : original.components_) {
    if (c->destroyed_) continue;
    auto copy = c->Clone();
    // The copy must point at its new object, not at the original's.
    copy->owner_ = o.get();
    o->components_.push_back(copy);
  }
  for (auto* ch : original.children_)
    if (!ch->destroyed_) CloneTree(*ch, o.get());
  return *o;
}

GameObject& World::Instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
  std::size_t first = objects_.size();
  GameObject& root = CloneTree(original, nullptr);
  root.SetParent(parent, false);
  // Position and rotation are world values, so they are set after the parent, which they are
  // converted against.
  root.SetPosition(position);
  root.SetRotation(rotation);
  // Copies wake up once the whole tree exists, as a loaded template would.
  std::vector<std::shared_ptr<Component>> fresh;
  for (std::size_t i = first; i < objects_.size(); ++i)
    for (auto& c : objects_[i]->components_) fresh.push_back(c);
  for (auto& c : fresh) pendingStart_.push_back(c);
  // All operations are registered before the first Awake, so an Awake may already send messages to
  // another part of the copy.
  for (auto& c : fresh) Guarded("RegisterOperations", c.get(), [&] { c->RegisterOperations(); });
  for (auto& c : fresh)
    if (c->alive()) Guarded("Awake", c.get(), [&] { c->Awake(); });
  return root;
}

void World::Destroy(GameObject& object, float delay) {
  if (delay > 0) {
    // A weak handle, as the object may be gone before its time. With a delay of 2 at time 10 it
    // lives on until 12; a delay of 0 or less destroys it now.
    delayedDestroys_.push_back({object.weak_from_this(), Time::time + delay});
    return;
  }
  DestroyNow(object);
}

void World::DestroyNow(GameObject& object) {
  if (object.destroyed_) return;
  // Marked first, so that a handler that destroys the same object again, directly or through a
  // parent, returns at once.
  object.destroyed_ = true;
  hasDestroyed_ = true;
  ++destroys_;
  // Children go before the parent's own components. The list is copied because an OnDestroy may
  // change it.
  for (auto* ch : std::vector<GameObject*>(object.children_)) DestroyNow(*ch);
  for (auto& c : object.components_) {
    if (c->destroyed_) continue;
    // Routines and delayed calls are stopped before OnDestroy.
    StopRoutines(c.get());
    CancelInvokes(c.get());
    Guarded("OnDestroy", c.get(), [&] { c->OnDestroy(); });
    c->destroyed_ = true;
  }
  // Only the top of the destroyed tree unlinks itself. Objects below it have a destroyed parent
  // and are released along with it.
  if (object.parent_ && !object.parent_->destroyed_) {
    auto& sib = object.parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &object), sib.end());
    object.parent_ = nullptr;
  }
}

void World::DontDestroyOnLoad(GameObject& object) {
  // DoSceneLoad looks at roots only, so the mark belongs on the root and saves the whole tree.
  GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  root->survivesLoad_ = true;
}

GameObject* World::FindByName(std::string_view name) const {
  // Hidden objects are found too. Of several with the same name, the first in list order wins.
  for (auto& o : objects_)
    if (!o->destroyed_ && o->name == name) return o.get();
  return nullptr;
}

void World::RegisterScene(std::string name, int buildIndex, std::function<void()> build) {
  scenes_.push_back({std::move(name), buildIndex, std::move(build)});
}

bool World::LoadScene(std::string_view name) {
  for (auto& s : scenes_)
    if (s.name == name) {
      // Only notes the name. The load happens at the end of the frame, and a later request in the
      // same frame replaces this one.
      pendingScene_ = s.name;
      return true;
    }
  Log("error: no scene named " + std::string(name));
  return false;
}

bool World::LoadScene(int buildIndex) {
  for (auto& s : scenes_)
    if (s.buildIndex == buildIndex) return LoadScene(s.name);
  return false;
}

bool World::LoadSceneNow(std::string_view name) {
  if (!LoadScene(name)) return false;
  DoSceneLoad();
  // Frees the old scene right here, so pointers to its objects must not be used after the call.
  ReleaseDestroyed();
  return true;
}

std::vector<std::string> World::TakeLoads() {
  std::vector<std::string> out;
  out.swap(loads_);
  return out;
}

void World::DoSceneLoad() {
  std::string name = pendingScene_;
  // Cleared before building, so that a LoadScene called from the build or from an Awake stands as
  // a new request for later.
  pendingScene_.clear();
  const SceneInfo* info = nullptr;
  for (auto& s : scenes_)
    if (s.name == name) info = &s;
  if (!info) return;
  // The size is read afresh each round, so an object made by an OnDestroy handler is destroyed as
  // well unless it survives loads.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    auto o = objects_[i];
    if (!o->parent_ && !o->survivesLoad_) DestroyNow(*o);
  }
  activeName_ = info->name;
  activeIndex_ = info->buildIndex;
  loads_.push_back(info->name);
  building_ = true;
  try {
    info->build();
  } catch (const std::exception& e) {
    Log("error: building scene " + name + ": " + e.what());
  }
  // Cleared before the queue runs: a component attached by one of these Awakes is then woken
  // directly.
  building_ = false;
  std::vector<Component*> queue;
  queue.swap(awakeQueue_);
  for (auto* c : queue) Guarded("RegisterOperations", c, [&] { c->RegisterOperations(); });
  for (auto* c : queue)
    if (c->alive()) Guarded("Awake", c, [&] { c->Awake(); });
}

void World::RunStarts() {
  // Components made during a Start start in the same pass.
  for (int guard = 0; guard < 64 && !pendingStart_.empty(); ++guard) {
    std::vector<std::shared_ptr<Component>> ready;
    std::vector<std::weak_ptr<Component>> waiting;
    for (auto& w : pendingStart_) {
      auto c = w.lock();
      // Dead and already started components leave the queue here.
      if (!c || !c->alive() || c->started_) continue;
      if (c->owner_->activeInHierarchy()) ready.push_back(c);
      else waiting.push_back(w);  // starts once its object is shown
    }
    // Swapped before any Start runs, so that components attached by a Start join the new list.
    pendingStart_.swap(waiting);
    if (ready.empty()) break;
    std::stable_sort(ready.begin(), ready.end(),
                     [](auto& a, auto& b) { return a->startOrder < b->startOrder; });
    for (auto& c : ready) {
      // Asked again because an earlier Start in this round may have destroyed it.
      if (!c->alive() || c->started_) continue;
      c->started_ = true;
      Guarded("Start", c.get(), [&] { c->Start(); });
    }
  }
}

void World::AddFrameHook(std::function<void()> beforeUpdate) { hooks_.push_back(std::move(beforeUpdate)); }

// Runs one frame. The clocks move first, so everything after them sees the same time; drawing
// comes after the game's work, and a scene change waits until nothing of the old scene is running.
void World::Frame(float dt, const std::function<void()>& draw) {
  Time::deltaTime = dt;
  Time::time += dt;
  Time::frameCount += 1;
  LocalClock::Advance(dt);

  RunStarts();
  for (std::size_t i = 0; i < hooks_.size(); ++i) hooks_[i]();
  // Events of outside services, handed over from wherever they were raised.
  MainThread::Drain();

  std::size_t n = objects_.size();
  for (std::size_t i = 0; i < n && i < objects_.size(); ++i) {
    auto o = objects_[i];
    if (o->destroyed_ || !o->activeInHierarchy()) continue;
    std::size_t m = o->components_.size();
    for (std::size_t j = 0; j < m && j < o->components_.size(); ++j) {
      auto c = o->components_[j];
      // A component attached during this pass has not started, so its first Update comes after its
      // Start in a later frame.
      if (c->alive() && c->started_) Guarded("Update", c.get(), [&] { c->Update(); });
    }
  }

  RunInvokes();
  ResumeRoutines(false);

  for (std::size_t i = 0; i < delayedDestroys_.size();) {
    auto& d = delayedDestroys_[i];
    if (Time::time + kTimeEpsilon >= d.due) {
      auto o = d.object.lock();
      // The entry is erased before the object is destroyed: an OnDestroy may add to this list, and
      // d would no longer be good.
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
      if (o) DestroyNow(*o);
    } else {
      ++i;
    }
  }

  if (draw) draw();
  // Routines waiting for the end of the frame go on here, once the frame has been drawn.
  ResumeRoutines(true);
  Input::EndFrame();
  if (!pendingScene_.empty()) DoSceneLoad();
  ReleaseDestroyed();
}

void World::SendApplicationFocus(bool focus) {
  // Weak handles: a handler may destroy objects, its own among them.
  std::vector<std::weak_ptr<Component>> all;
  for (auto& o : Objects())
    if (!o->destroyed())
      for (auto& c : o->components()) all.push_back(c);
  for (auto& w : all)
    if (auto c = w.lock(); c && c->alive()) c->OnApplicationFocus(focus);
}

// Covers only work the world can see coming; what Update methods or frame hooks may do is not
// looked at.
bool World::HasTimedWork() const {
  if (!routines_.empty() || !invokes_.empty() || !delayedDestroys_.empty() || !pendingScene_.empty()) return true;
  if (MainThread::Pending()) return true;
  // A component on a shown object starts on the next frame; one on a hidden
  // object waits for nothing the clock brings.
  for (auto& w : pendingStart_) {
    auto c = w.lock();
    if (c && c->alive() && !c->started_ && c->owner_->activeInHierarchy()) return true;
  }
  // A clip event still to come (the back menu's, the counter pulses).
  for (const Animator* a : FindObjectsOfType<Animator>())
    for (const auto& clip : a->clips)
      if (!clip.event.empty() && a->GetBool(clip.parameter) &&
          a->TimeInState(clip.parameter) + kTimeEpsilon < clip.eventTime)
        return true;
  return false;
}

void World::Schedule(Component& owner, Routine::Handle h) {
  // Kept twice: the weak handle tells whether the owner still lives, the bare pointer is only
  // compared, to find an owner's routines.
  routines_.push_back({h, owner.weak_from_this(), &owner});
}

void World::ReserveSchedule(std::size_t routines, std::size_t invokes) {
  // The numbers come on top of what is scheduled already.
  routines_.reserve(routines_.size() + routines);
  invokes_.reserve(invokes_.size() + invokes);
}

void World::StopRoutines(const Component* owner) {
  // Only marked here: the routine may be the one running right now.
  for (auto& r : routines_)
    if (r.ownerRaw == owner) r.ownerRaw = nullptr, r.owner.reset();
}

void World::ResumeRoutines(bool endOfFrame) {
  // The count is fixed up front, so routines started by those resumed here are left for a later
  // pass. Entries are reached by index, as scheduling one may move the list.
  std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
    Routine::Handle h = routines_[i].handle;
    if (!h) continue;
    auto owner = routines_[i].owner.lock();
    if (!owner || !owner->alive()) continue;  // dropped below
    auto& p = h.promise();
    bool ready = false;
    switch (p.wait) {
      case WaitKind::EndOfFrame: ready = endOfFrame; break;
      // A wait begun in frame 5 is over in frame 6, whichever part of frame 5 it began in.
      case WaitKind::NextFrame: ready = !endOfFrame && Time::frameCount > p.waitFrame; break;
      case WaitKind::Seconds:
        ready = !endOfFrame && Time::frameCount > p.waitFrame && Time::time + kTimeEpsilon >= p.resumeAt;
        break;
      case WaitKind::Until:
        if (!endOfFrame && Time::frameCount > p.waitFrame && p.condition) {
          try {
            ready = (*p.condition)();
          } catch (...) {
            Log("error: a routine's wait condition failed");
            // A condition that throws counts as met; otherwise the routine would wait, and log, on
            // every frame from then on.
            ready = true;
          }
        }
        break;
      case WaitKind::None: ready = !endOfFrame; break;
    }
    if (!ready) continue;
    // Cleared before resuming, as the routine's next wait writes its own kind here.
    p.wait = WaitKind::None;
    h.resume();
    if (h.done()) {
      h.destroy();
      // Emptied so that the sweep below drops the entry without destroying the frame a second
      // time.
      routines_[i].handle = {};
    }
  }
  // Drop finished routines and those whose owner is gone.
  std::erase_if(routines_, [](Scheduled& r) {
    if (!r.handle) return true;
    auto owner = r.owner.lock();
    if (!owner || !owner->alive()) {
      // Also reached by routines StopRoutines has marked. Destroying a suspended frame runs the
      // destructors of its locals.
      r.handle.destroy();
      return true;
    }
    return false;
  });
}

void World::AddInvoke(Component& owner, std::string_view name, float delay) {
  // A dead owner's call would never run, yet would report as pending (and
  // match a later component that happens to reuse the address).
  if (!owner.alive()) return;
  // The frame number makes even a delay of 0 wait for the next frame.
  invokes_.push_back({owner.weak_from_this(), &owner, std::string(name), Time::time + delay, Time::frameCount});
}

void World::CancelInvokes(const Component* owner) {
  // Reaches waiting calls only; those RunInvokes has already taken out for this frame are no
  // longer in this list.
  std::erase_if(invokes_, [owner](const PendingInvoke& p) { return p.ownerRaw == owner; });
}

bool World::IsInvoking(const Component* owner, std::string_view name) const {
  for (auto& p : invokes_)
    if (p.ownerRaw == owner && p.name == name) return true;
  return false;
}

void World::RunInvokes() {
  // Earliest due first; those added while running wait for a later frame.
  std::vector<PendingInvoke> due;
  for (auto it = invokes_.begin(); it != invokes_.end();) {
    if (Time::frameCount > it->frame && Time::time + kTimeEpsilon >= it->due) {
      // Due calls are moved out before any of them runs, as running one may add to or cancel from
      // invokes_.
      due.push_back(std::move(*it));
      it = invokes_.erase(it);
    } else {
      ++it;
    }
  }
  // Calls due at the same moment keep the order in which they were added.
  std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.due < b.due; });
  for (auto& d : due) {
    auto owner = d.owner.lock();
    if (!owner || !owner->alive()) continue;
    const Operation* op = owner->FindOperation(d.name);
    // Names are not checked when the call is added, so a wrong one shows up only here.
    if (!op) {
      Log("error: " + std::string(owner->TypeName()) + " has no operation " + d.name);
      continue;
    }
    Operation copy = *op;
    // Delayed calls carry no arguments; an operation bound to a function with parameters throws
    // BadArguments, which is logged.
    Guarded(d.name.c_str(), owner.get(), [&] { copy({}); });
  }
}

void World::ReleaseDestroyed() {
  if (!hasDestroyed_) return;
  hasDestroyed_ = false;
  std::erase_if(objects_, [this](auto& o) {
    // Keeps the number of raised roots in step with the list, so that Append can return to its
    // short path once the last is gone.
    if (o->destroyed_ && o->topLayer_ > 0 && !o->parent_) --onTopRoots_;
    return o->destroyed_;
  });
}

}  // namespace engine
