#pragma once
// Objects and components with their lifecycle, and weak handles between them.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/Value.h"

namespace engine {

class GameObject;
class World;

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  // A copy (a template's copy) gets its own identity and operations.
  Component(const Component& other) : std::enable_shared_from_this<Component>(), startOrder(other.startOrder) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  virtual std::string_view TypeName() const = 0;
  virtual std::shared_ptr<Component> Clone() const = 0;
  // The component's own type, one address per type: a final type is told
  // by comparing it, without a dynamic_cast (see `As`).
  virtual const void* ExactType() const = 0;

  // Lifecycle, in the order the engine calls them.
  virtual void RegisterOperations() {}  // name the operations reachable by name
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*focus*/) {}

  GameObject& gameObject() const { return *owner_; }
  bool alive() const;
  bool started() const { return started_; }

  // Start order among the components that start in the same frame; lower first.
  int startOrder = 0;

  // Operations reachable by name: delayed calls, animation events, the driver.
  void RegisterOperation(std::string name, Operation op);
  template <class T, class... P>
  void Expose(std::string name, void (T::*fn)(P...)) {
    RegisterOperation(std::move(name), BindOperation(static_cast<T*>(this), fn));
  }
  // A routine reachable by name: calling the operation starts it.
  template <class T, class... P>
  void ExposeRoutine(std::string name, Routine (T::*fn)(P...)) {
    T* self = static_cast<T*>(this);
    RegisterOperation(std::move(name),
                      [self, fn](Args args) { self->StartCoroutine(detail::CallChecked(self, fn, args)); });
  }
  const Operation* FindOperation(std::string_view name) const;
  const std::vector<std::pair<std::string, Operation>>& Operations() const { return ops_; }

  // Runs the named operation `delay` seconds from now (0: on the next frame).
  void Invoke(std::string_view name, float delay);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // Runs the routine at once up to its first wait.
  void StartCoroutine(Routine routine);
  void StopAllCoroutines();

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  bool started_ = false;
  bool destroyed_ = false;
  std::vector<std::pair<std::string, Operation>> ops_;
};

#define QF_COMPONENT(T)                                                                \
 public:                                                                               \
  static constexpr std::string_view kTypeName = #T;                                    \
  std::string_view TypeName() const override { return kTypeName; }                     \
  std::shared_ptr<::engine::Component> Clone() const override {                        \
    return std::make_shared<T>(*this);                                                 \
  }                                                                                    \
  static const void* StaticType() {                                                    \
    static const char kTag = 0;                                                        \
    return &kTag;                                                                      \
  }                                                                                    \
  const void* ExactType() const override { return StaticType(); }

// The component as a T, or null. The engine's own component types are final,
// so the drawing and the lookups of every frame ask them with one compare.
template <class T>
T* As(Component* c) {
  if constexpr (std::is_final_v<T>)
    return c->ExactType() == T::StaticType() ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}
template <class T>
const T* As(const Component* c) {
  return As<T>(const_cast<Component*>(c));
}

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  std::string name;
  std::string tag;
  int layer = 0;

  bool activeSelf() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  bool activeInHierarchy() const;
  bool destroyed() const { return destroyed_; }

  // Transform. Positions and rotations are local to the parent; the world
  // forms go through the parent chain.
  Vec3 localPosition;
  Quat localRotation;
  Vec3 localScale{1, 1, 1};
  Vec3 position() const;
  Quat rotation() const;
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  // Moves by a world-space offset; only the parent's turn matters for that.
  void Translate(Vec3 worldDelta) {
    localPosition += parent_ ? parent_->rotation().Inverse().Rotate(worldDelta) : worldDelta;
  }

  GameObject* parent() const { return parent_; }
  void SetParent(GameObject* parent, bool keepWorld = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* child(int index) const;
  const std::vector<GameObject*>& children() const { return children_; }

  template <class T, class... A>
  T& AddComponent(A&&... args) {
    auto c = std::make_shared<T>(std::forward<A>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = As<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const;
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // Calls the named operation on the first component that has it.
  bool SendMessage(std::string_view operation, Args args = {});

 private:
  friend class World;
  void Attach(std::shared_ptr<Component> c);

  bool active_ = true;
  bool destroyed_ = false;
  bool survivesLoad_ = false;
  int topLayer_ = 0;  // a root's layer over the rest (World::KeepOnTop)
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

// Inline: every handle to a component asks it on each use.
inline bool Component::alive() const { return owner_ != nullptr && !destroyed_ && !owner_->destroyed(); }

template <class T>
T* GameObject::GetComponentInChildren() const {
  if (auto* t = GetComponent<T>()) return t;
  for (auto* c : children_)
    if (auto* t = c->GetComponentInChildren<T>()) return t;
  return nullptr;
}

// A weak reference that knows whether its target still lives.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* target) { Reset(target); }  // NOLINT: handles are made from raw pointers freely
  Handle& operator=(T* target) {
    Reset(target);
    return *this;
  }
  T* get() const {
    // An empty weak pointer is expired: a null target needs no test of its own.
    if (ptr_.expired() || Dead(raw_)) return nullptr;
    return raw_;
  }
  // The target without asking whether it lives, for a caller that knows it
  // does (see World::destroys); null for an empty handle.
  T* raw() const { return raw_; }
  bool alive() const { return get() != nullptr; }
  explicit operator bool() const { return alive(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  // Trades targets without touching either weak count.
  friend void swap(Handle& a, Handle& b) noexcept {
    a.ptr_.swap(b.ptr_);
    std::swap(a.raw_, b.raw_);
  }
  // Hands the target to `empty`, a handle with none (raw() null), and is
  // left with none: no weak count changes.
  void PassTo(Handle& empty) noexcept {
    empty.ptr_.swap(ptr_);
    empty.raw_ = raw_;
    raw_ = nullptr;
  }

 private:
  void Reset(T* target) {
    raw_ = target;
    if (target == nullptr) {
      ptr_.reset();
      return;
    }
    if constexpr (std::is_base_of_v<GameObject, T>) {
      ptr_ = target->weak_from_this();
    } else {
      ptr_ = target->weak_from_this();
    }
  }
  static bool Dead(T* raw) {
    if constexpr (std::is_base_of_v<GameObject, T>) return raw->destroyed();
    else return !raw->alive();
  }
  std::weak_ptr<const void> ptr_;
  T* raw_ = nullptr;
};

using ObjectRef = Handle<GameObject>;

}  // namespace engine
