#pragma once
// A name the front end draws by (a mesh, a symbol), with room for what the
// front end found for it, so that a name is looked up once rather than in
// every frame. Giving a new name empties that room.

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class ShapeName {
 public:
  static constexpr int kUnresolved = -1;

  ShapeName() = default;
  explicit ShapeName(std::string name) : name_(std::move(name)) {}
  ShapeName& operator=(std::string name) {
    name_ = std::move(name);
    slot_ = kUnresolved;
    return *this;
  }
  ShapeName& operator=(const char* name) { return *this = std::string(name); }

  const std::string& str() const { return name_; }
  operator std::string_view() const { return name_; }  // NOLINT: read as a name freely
  bool empty() const { return name_.empty(); }
  friend bool operator==(const ShapeName& a, std::string_view b) { return a.name_ == b; }
  friend std::ostream& operator<<(std::ostream& out, const ShapeName& n) { return out << n.name_; }

  // The front end's own index for this name: kUnresolved until it has looked.
  int slot() const { return slot_; }
  void Keep(int slot) const { slot_ = slot; }

 private:
  std::string name_;
  mutable int slot_ = kUnresolved;
};

}  // namespace engine
