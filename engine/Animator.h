#pragma once
// Boolean parameters with clips: a clip bound to a parameter calls a named
// operation on its object a set time after the parameter turns true.

#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Animator final : public Component {
  QF_COMPONENT(Animator)
 public:
  struct Clip {
    std::string parameter;
    float eventTime = 0;    // seconds after the parameter turns true
    std::string event;      // operation on this object; empty for none
  };
  struct Parameter {
    std::string name;
    bool value = false;
    double since = 0;       // frame time at which it turned true
  };

  std::vector<Clip> clips;

  void AddParameter(std::string name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // Seconds since the parameter turned true; negative while false.
  float TimeInState(std::string_view name) const;
  const std::vector<Parameter>& Parameters() const { return params_; }

  void Update() override;

 private:
  Parameter* Find(std::string_view name);
  std::vector<Parameter> params_;
  std::vector<std::pair<std::size_t, double>> pending_;  // clip index, due time
};

}  // namespace engine
