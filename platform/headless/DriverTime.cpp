// The driver's time commands: wait, frames and the phone's clock.

#include <cmath>

#include "engine/Time.h"
#include "platform/headless/DriverCommands.h"

namespace platform {

namespace {

// The argument is checked before NeedLaunch, so a malformed wait is reported as such even when
// nothing is launched.
std::string Wait(Driver& d, LineReader& r) {
  std::string why;
  auto t = r.Next(&why);
  if (!t) return why.empty() ? "wait needs a number of seconds" : why;
  if (!r.AtEnd()) return "wait takes one number of seconds";
  // The number follows JSON's rules: 0.5 and 2e1 pass, .5 and +1 do not. A quoted word becomes an
  // empty value and fails the same test.
  std::optional<Json> v = t->quoted ? std::nullopt : ParseJson(t->text, &why);
  if (!v || !v->isNumber() || v->asNumber() < 0) return "wait needs a number of seconds, not " + t->text;
  if (auto e = d.NeedLaunch(); !e.empty()) return e;
  // The frames whose steps add up to the time; the small margin keeps 0.1 s
  // at 60 fps at 6 frames despite the binary fractions.
  double frames = std::ceil(v->asNumber() * d.options().fps - 1e-6);
  // The ceiling rounds a part of a frame up: 0.11 s at 60 fps is 6.6, so 7 frames. A wait of 0
  // gives negative zero, which the cast turns into 0 frames.
  if (frames < 0) frames = 0;
  // Compared as a double, before the cast, because converting a double beyond the range of int64
  // is undefined behaviour.
  if (frames > static_cast<double>(kMaxFramesPerCommand)) return "wait is too long: " + t->text + " s";
  return d.Frames(static_cast<std::int64_t>(frames));
}

std::string FramesCommand(Driver& d, LineReader& r) {
  std::string why;
  auto t = r.Next(&why);
  if (!t) return why.empty() ? "frames needs a number of frames" : why;
  if (!r.AtEnd()) return "frames takes one number";
  std::int64_t n = 0;
  if (t->quoted || !ParseWhole(t->text, n) || n < 0) return "frames needs a whole number of frames, not " + t->text;
  if (n > kMaxFramesPerCommand) return "frames is too many: " + t->text;
  if (auto e = d.NeedLaunch(); !e.empty()) return e;
  return d.Frames(n);
}

// Needs no launch, so a script can set the clock before the game starts.
std::string Clock(Driver&, LineReader& r) {
  std::string why;
  auto sub = r.Next(&why);
  if (!sub || sub->text != "set") return why.empty() ? "clock needs set YYYY-MM-DDTHH:MM:SS" : why;
  auto t = r.Next(&why);
  if (!t) return why.empty() ? "clock set needs YYYY-MM-DDTHH:MM:SS" : why;
  if (!r.AtEnd()) return "clock set takes one time";
  // Places 4, 7, 10, 13 and 16 hold the separators and are left to ParseCivil, as is the length.
  // Each other place must be a digit, so a sign or blank there is refused first.
  for (std::size_t i = 0; i < t->text.size(); ++i) {
    bool digitPlace = i != 4 && i != 7 && i != 10 && i != 13 && i != 16;
    if (digitPlace && (t->text[i] < '0' || t->text[i] > '9')) return "not a time YYYY-MM-DDTHH:MM:SS: " + t->text;
  }
  auto civil = engine::ParseCivil(t->text);
  if (!civil) return "not a time YYYY-MM-DDTHH:MM:SS: " + t->text;
  engine::LocalClock::Set(engine::TicksFromCivil(*civil));
  return {};
}

}  // namespace

void AddTimeCommands(DriverFamilies& f) {
  f.Add("wait", Wait);
  f.Add("frames", FramesCommand);
  f.Add("clock", Clock);
}

}  // namespace platform
