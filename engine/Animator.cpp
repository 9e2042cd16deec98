#include "engine/Animator.h"

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

void Animator::AddParameter(std::string name) {
  if (!Find(name)) params_.push_back({std::move(name), false, 0});
}

Animator::Parameter* Animator::Find(std::string_view name) {
  for (auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
  Parameter* p = Find(name);
  if (!p) {
    params_.push_back({std::string(name), false, 0});
    p = &params_.back();
  }
  if (p->value == value) return;
  p->value = value;
  // A clip plays once per rise: events still waiting from an earlier rise are
  // dropped, or turning a parameter off and on again within a frame would fire
  // them twice (and the first one early).
  std::erase_if(pending_, [&](const auto& e) { return clips[e.first].parameter == name; });
  if (!value) return;
  p->since = Time::time;
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i].parameter == name && !clips[i].event.empty()) pending_.push_back({i, Time::time + clips[i].eventTime});
}

bool Animator::GetBool(std::string_view name) const {
  for (auto& p : params_)
    if (p.name == name) return p.value;
  return false;
}

float Animator::TimeInState(std::string_view name) const {
  for (auto& p : params_)
    if (p.name == name) return p.value ? static_cast<float>(Time::time - p.since) : -1.0f;
  return -1.0f;
}

void Animator::Update() {
  for (std::size_t i = 0; i < pending_.size();) {
    auto [clip, due] = pending_[i];
    const Clip& c = clips[clip];
    if (!GetBool(c.parameter)) {
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (Time::time + 1e-6 < due) {
      ++i;
      continue;
    }
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    std::string event = c.event;
    if (!gameObject().SendMessage(event)) Log("error: no receiver for animation event " + event);
  }
}

}  // namespace engine
