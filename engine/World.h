#pragma once
// The world of live objects, the frame loop, scenes, delayed calls and the
// routine scheduler.

#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace engine {

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
  std::function<void()> build;
};

class World {
 public:
  static World& Get();
  // Drops every object, routine, delayed call and scene (tests, relaunch).
  void Reset();

  // Objects.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // A copy of `original` and its children, components included, at a world
  // position and rotation under `parent`.
  GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent);
  void Destroy(GameObject& object, float delay = 0);
  // Goes up with every object destroyed (and every reset): a handle found
  // alive stays alive while it stands, so a caller that checked its handles
  // may skip checking them again until it moves.
  std::uint64_t destroys() const { return destroys_; }
  void DontDestroyOnLoad(GameObject& object);
  // The object's root and its children stay over everything on a lower
  // layer (the rest is on 0), made before or after them (a new scene too),
  // until they are destroyed: drawn later, hit first.
  void KeepOnTop(GameObject& object, int layer);
  const std::vector<std::shared_ptr<GameObject>>& Objects() const { return objects_; }
  GameObject* FindByName(std::string_view name) const;

  template <class T>
  T* FindObjectOfType() const {
    for (auto& o : objects_)
      if (!o->destroyed() && o->activeInHierarchy())
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (auto& o : objects_)
      if (!o->destroyed() && o->activeInHierarchy())
        for (auto& c : o->components())
          if (auto* t = As<T>(c.get()); t && t->alive()) out.push_back(t);
    return out;
  }

  // Scenes.
  void RegisterScene(std::string name, int buildIndex, std::function<void()> build);
  const std::vector<SceneInfo>& Scenes() const { return scenes_; }
  // Takes effect at the end of the frame.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  // Builds the scene now (the first scene of a launch).
  bool LoadSceneNow(std::string_view name);
  const std::string& ActiveSceneName() const { return activeName_; }
  int ActiveSceneIndex() const { return activeIndex_; }
  bool SceneLoadPending() const { return !pendingScene_.empty(); }
  // Scene names loaded since the last call.
  std::vector<std::string> TakeLoads();

  // One frame: the clock moves by dt, pending starts, input hooks, updates,
  // delayed calls, routines, animators; then `draw`, end-of-frame routines,
  // a pending scene load and the release of destroyed objects.
  void Frame(float dt, const std::function<void()>& draw = {});
  // Hooks that run inside the frame, after the starts and before updates
  // (the platform's input) and after the updates (animators).
  void AddFrameHook(std::function<void()> beforeUpdate);
  // True while anything waits on the clock: a routine, a delayed call, a
  // pending start or scene load. Idle screens may sleep otherwise.
  bool HasTimedWork() const;

  // The app gained or lost the focus (a phone's share sheet, a desktop
  // window behind another): every live component hears it.
  void SendApplicationFocus(bool focus);

  // Room for this many more routines and delayed calls than are pending
  // now, so that starting them during play does not grow the lists.
  void ReserveSchedule(std::size_t routines, std::size_t invokes);

  // Internal, for Component.
  void Schedule(Component& owner, Routine::Handle h);
  void StopRoutines(const Component* owner);
  void AddInvoke(Component& owner, std::string_view name, float delay);
  void CancelInvokes(const Component* owner);
  bool IsInvoking(const Component* owner, std::string_view name) const;
  void OnAttach(Component& c);

 private:
  World() = default;
  struct Scheduled {
    Routine::Handle handle;
    std::weak_ptr<Component> owner;
    const Component* ownerRaw;
  };
  struct PendingInvoke {
    std::weak_ptr<Component> owner;
    const Component* ownerRaw;
    std::string name;
    double due;
    std::int64_t frame;
  };
  struct DelayedDestroy {
    std::weak_ptr<GameObject> object;
    double due;
  };

  void ResumeRoutines(bool endOfFrame);
  void RunInvokes();
  void RunStarts();
  void DestroyNow(GameObject& object);
  void ReleaseDestroyed();
  void DoSceneLoad();
  GameObject& CloneTree(const GameObject& original, GameObject* parent);

  std::vector<std::shared_ptr<GameObject>> objects_;
  int onTopRoots_ = 0;  // live roots kept on top
  void Append(std::shared_ptr<GameObject> o, const GameObject* parent);
  static int TopLayerOf(const GameObject* o);
  std::vector<std::weak_ptr<Component>> pendingStart_;
  std::vector<Component*> awakeQueue_;
  bool building_ = false;
  std::vector<Scheduled> routines_;
  std::vector<PendingInvoke> invokes_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<SceneInfo> scenes_;
  std::vector<std::function<void()>> hooks_;
  std::string activeName_;
  int activeIndex_ = -1;
  std::string pendingScene_;
  std::vector<std::string> loads_;
  bool hasDestroyed_ = false;
  std::uint64_t destroys_ = 0;
};

inline World& W() { return World::Get(); }

}  // namespace engine
