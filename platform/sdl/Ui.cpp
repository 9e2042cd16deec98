#include "platform/sdl/Ui.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Animator.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "platform/sdl/WideLayout.h"
#include "platform/sdl/Icons.h"
#include "scenes/UiKit.h"

namespace platform::sdl {

using engine::GameObject;
using engine::UIStyle;
namespace pal = game::ui::palette;

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kShadow{0.10f, 0.13f, 0.22f, 1};
constexpr Color kDisabledFace{0.80f, 0.83f, 0.88f, 1};
constexpr Color kDisabledLip{0.70f, 0.73f, 0.79f, 1};
constexpr Color kLightLip{0.80f, 0.84f, 0.90f, 1};

bool IsDefault(Color c) { return c == kWhite; }

Rect Inset(Rect r, float d) { return {r.x + d, r.y + d, r.w - 2 * d, r.h - 2 * d}; }
Rect Offset(Rect r, float dx, float dy) { return {r.x + dx, r.y + dy, r.w, r.h}; }

float Radius(const engine::UIRect& r, float h) { return std::min(r.cornerRadius * 1.25f, h * 0.5f); }

// How far a counter is into its pulse: the animator's parameters that are
// on, the longest-running first.
float PulseTime(const GameObject& o) {
  auto* anim = o.GetComponent<engine::Animator>();
  // Only a counter's clips pulse; a switch held on (the back menu's open
  // state) is no pulse.
  if (!anim || anim->clips.empty()) return -1;
  float t = -1;
  for (auto& p : anim->Parameters())
    if (p.value) t = std::max(t, anim->TimeInState(p.name));
  return t;
}

struct TextBox {
  Rect box;
  float padX = 0;
  bool top = false;  // from the top instead of centred
};

// A text's size in output pixels.
int TextPx(float fontSize, float scale) { return std::max(4, static_cast<int>(std::lround(fontSize * scale))); }

void DrawText(Painter& p, TextRenderer& tr, const std::string& s, float fontSize, bool bold, engine::TextAlign align,
              const TextBox& tb, Color colour) {
  if (s.empty() || !tr.available()) return;
  const float base = p.map().scale;
  const float k = p.Len(1) / base;  // the pulse on top of the canvas scale
  int px = TextPx(fontSize, base);
  int maxW = std::max(1, static_cast<int>((tb.box.w - 2 * tb.padX) * base));
  int maxH = std::max(1, static_cast<int>(tb.box.h * base));
  const TextLayout& lay = tr.Fit(s, bold, px, maxW, maxH);
  if (lay.lines.empty()) return;
  p.Flush();
  Vec2 centre = p.Px(tb.box.Center());
  Vec2 topLeft = p.Px({tb.box.x + tb.padX, tb.box.y});
  Vec2 topRight = p.Px({tb.box.x + tb.box.w - tb.padX, tb.box.y});
  float y = tb.top ? topLeft.y : centre.y - static_cast<float>(lay.height) * k * 0.5f;
  // Capitals sit a touch low in the line box of most fonts.
  if (!tb.top) y -= static_cast<float>(lay.px) * 0.04f * k;
  for (std::size_t i = 0; i < lay.lines.size(); ++i) {
    float w = static_cast<float>(lay.widths[i]) * k;
    float x = align == engine::TextAlign::Left    ? topLeft.x
              : align == engine::TextAlign::Right ? topRight.x - w
                                                  : centre.x - w * 0.5f;
    tr.DrawLine(lay.lines[i], bold, lay.px, x, y, k, colour);
    y += static_cast<float>(lay.lineSkip) * k;
  }
}

// A shadow under the bottom edge only: the face hides the rest, and filling
// hidden area costs the software renderer dearly.
void SoftShadow(Painter& p, Rect r, float radius, float drop, float alpha) {
  for (int i = 0; i < 2; ++i) {
    float grow = static_cast<float>(i) * 5.0f;
    float top = r.y + r.h - radius;
    Rect s{r.x - grow + 3, top + grow * 0.5f, r.w + 2 * grow - 6, radius + drop};
    p.RoundRect(s, std::min(radius + grow, s.h * 0.5f), WithAlpha(kShadow, alpha / static_cast<float>(i + 1)));
  }
}

// A raised button: its lip below, the face on top; pressed, the face sinks.
Rect RaisedButton(Painter& p, Rect r, float radius, Color face, Color lip, bool pressed, bool flat) {
  float lipH = std::clamp(r.h * 0.07f, 5.0f, 12.0f);
  Rect faceRect{r.x, r.y, r.w, r.h - lipH};
  if (!flat && !pressed) SoftShadow(p, Offset(faceRect, 0, lipH), radius, 6, 0.08f);
  p.RoundRect(Offset(faceRect, 0, lipH), radius, lip);
  if (pressed) faceRect = Offset(faceRect, 0, lipH * 0.75f);
  p.RoundRect(faceRect, radius, face);
  return faceRect;
}

}  // namespace

float UiView::ShownFor(const GameObject& o) {
  if (!animate_) return 1e9f;
  auto it = seen_.find(&o);
  // Fresh: not shown when the UI was drawn last (every drawing walks the
  // whole tree, also when it paints only a part).
  bool fresh = it == seen_.end() || it->second.pass + 1 < pass_ || it->second.object.expired() ||
               it->second.object.lock().get() != &o;
  if (fresh) {
    Seen s;
    s.object = o.shared_from_this();
    s.since = engine::Time::time;
    it = seen_.insert_or_assign(&o, s).first;
  }
  it->second.pass = pass_;
  return static_cast<float>(engine::Time::time - it->second.since);
}

std::vector<TextRenderer::Wanted> UiView::TextsShown(float scale) {
  std::vector<TextRenderer::Wanted> out;
  const auto walk = [&](const auto& self, const GameObject& o) -> void {
    if (o.destroyed() || !o.activeSelf()) return;
    if (o.GetComponent<engine::UIRect>())
      if (auto* t = o.GetComponent<engine::Text>(); t && !t->text.empty())
        out.push_back({t->text, t->bold, TextPx(t->fontSize, scale)});
    for (const GameObject* c : o.children()) self(self, *c);
  };
  for (auto& sp : engine::W().Objects())
    if (sp->parent() == nullptr) walk(walk, *sp);
  return out;
}

void UiView::Draw(Painter& painter, TextRenderer& text, const Rect* only, Pass pass, bool newFrame) {
  painter_ = &painter;
  text_ = &text;
  only_ = only;
  pass_kind_ = pass;
  covered_ = false;
  if (newFrame) {
    busy_ = false;
    ++pass_;
  }
  for (auto& sp : engine::W().Objects())
    if (!sp->destroyed() && sp->parent() == nullptr) DrawTree(*sp);
  painter.Flush();
  std::erase_if(seen_, [&](auto& kv) { return kv.second.pass + 1 < pass_; });
}

void UiView::DrawTree(const GameObject& o) {
  if (o.destroyed() || !o.activeSelf()) return;
  Painter& p = *painter_;
  auto* r = o.GetComponent<engine::UIRect>();
  if (r && !covered_ && pass_kind_ != Pass::All && CoversCanvas(o)) covered_ = true;
  if (pass_kind_ == Pass::Scene && covered_) return;
  // Before the cover the cover pass only looks for it.
  const bool here = pass_kind_ != Pass::Cover || covered_;
  int pushed = 0;
  if (r && here) {
    // Counters pulse while their animator runs.
    float t = PulseTime(o);
    if (t >= 0) {
      if (t < 10) busy_ = true;
      float k = 1.0f + 0.16f * std::abs(std::sin(engine::kPi * t / 0.3f));
      p.PushScale(r->rect.Center(), k);
      ++pushed;
    }
    // A refused press shakes its button sideways for a moment.
    if (auto* b = o.GetComponent<engine::Button>(); b && b->Shaking()) {
      busy_ = true;
      const double t = engine::Time::time - b->refusedAt;
      const float fade = 1.0f - static_cast<float>(t / engine::kShakeSeconds);
      p.PushShift({14.0f * fade * std::sin(static_cast<float>(t) * 2 * engine::kPi * 11), 0});
      ++pushed;
    }
    // Cards pop in when they appear.
    if (r->style == UIStyle::Panel || r->style == UIStyle::Overlay) {
      float s = ShownFor(o);
      if (s < 0.22f && r->style == UIStyle::Panel) {
        busy_ = true;
        float e = 1.0f - std::pow(1.0f - s / 0.22f, 3.0f);
        p.PushScale(r->rect.Center(), 0.9f + 0.1f * e);
        ++pushed;
      }
    }
    // Only what reaches the part being drawn (with room for shadows and rings).
    const Rect& e = r->rect;
    bool reaches = !only_ || (e.x - 40 < only_->x + only_->w && e.x + e.w + 40 > only_->x &&
                              e.y - 40 < only_->y + only_->h && e.y + e.h + 40 > only_->y);
    if (reaches) DrawElement(o);
    if (reaches && engine::UI::FocusRingShown() && engine::UI::Selected() == &o && o.GetComponent<engine::Button>()) {
      // The keyboard's focus: a ring round the control, clear of its rim.
      float rad = r->style == UIStyle::Icon ? std::min(r->rect.w, r->rect.h) * 0.5f + 12 : Radius(*r, r->rect.h) + 12;
      p.RoundRectRing(Inset(r->rect, -12), rad, 7, pal::kInk);
    }
  }
  for (const GameObject* c : o.children()) DrawTree(*c);
  while (pushed-- > 0) p.PopScale();
}

namespace {

// What an element's surface leaves for its icon and text to go on.
struct Surface {
  Rect content;            // where the icon and the text go
  Color ink = pal::kInk;   // icon colour
  Color ground = kWhite;   // colour behind the icon
  float textAlpha = 1.0f;
  bool tintIcon = true;
};

Surface LabelSurface(const engine::UIRect& r, Surface s) {
  s.ink = IsDefault(r.color) ? pal::kAccent : r.color;
  s.ground = pal::kBackdrop;
  return s;
}

Surface PanelSurface(Painter& p, const engine::UIRect& r, Surface s) {
  const float rad = r.cornerRadius * 1.4f;
  SoftShadow(p, r.rect, rad, 12, 0.06f);
  p.RoundRect(r.rect, rad, r.color);
  s.ground = r.color;
  return s;
}

Surface PrimarySurface(Painter& p, const engine::UIRect& r, bool disabled, bool pressed, Surface s) {
  Color face = IsDefault(r.color) ? pal::kAccent : r.color;
  Color lip = Shade(face, 0.74f);
  if (disabled) {
    face = kDisabledFace;
    lip = kDisabledLip;
  } else if (pressed) {
    face = Shade(face, 0.9f);
  }
  s.content = RaisedButton(p, r.rect, Radius(r, r.rect.h), face, lip, pressed, disabled);
  s.ink = disabled ? Mix(kWhite, kDisabledFace, 0.2f) : kWhite;
  s.ground = face;
  s.tintIcon = false;
  s.textAlpha = disabled ? 0.85f : 1.0f;
  return s;
}

Surface SecondarySurface(Painter& p, const engine::UIRect& r, bool disabled, bool pressed, Surface s) {
  Color face = kWhite;
  Color lip = kLightLip;
  if (disabled) {
    face = {0.90f, 0.91f, 0.93f, 1};
    lip = {0.82f, 0.84f, 0.88f, 1};
  } else if (pressed) {
    face = {0.90f, 0.93f, 0.97f, 1};
  }
  if (!IsDefault(r.color) && !disabled) face = pressed ? Shade(r.color, 0.92f) : r.color;
  const float rad = r.style == UIStyle::Icon ? std::min(r.rect.w, r.rect.h) * 0.5f : Radius(r, r.rect.h);
  s.content = RaisedButton(p, r.rect, rad, face, lip, pressed, disabled);
  s.ink = disabled ? Color{0.62f, 0.66f, 0.72f, 1} : pal::kAccent;
  s.ground = face;
  s.tintIcon = !disabled;
  return s;
}

// A pill; its symbol in a coloured disc at its left end.
Surface BadgeSurface(Painter& p, const engine::UIRect& r, const Icon* icon, Surface s) {
  const Rect& rect = r.rect;
  const float rad = rect.h * 0.5f;
  SoftShadow(p, rect, rad, 5, 0.06f);
  p.RoundRect(rect, rad, kWhite);
  s.ground = kWhite;
  if (icon) {
    const float d = rect.h - 18;
    const Vec2 c{rect.x + 9 + d * 0.5f, rect.y + rect.h * 0.5f};
    const Color disc = IsDefault(r.color) ? IconTint(*icon, pal::kAccent) : r.color;
    p.Circle(c, d * 0.5f, disc);
    DrawIcon(p, *icon, c, d * 0.56f, kWhite, disc);
  }
  return s;
}

// The caret after the last character, when the text fits unshrunk.
void DrawCaret(Painter& p, TextRenderer& tr, const engine::InputField& field, float size, const TextBox& tb) {
  const float scale = p.map().scale;
  const int px = std::max(4, static_cast<int>(std::lround(size * scale)));
  const TextLayout& lay = tr.Fit(field.text, false, px, std::max(1, static_cast<int>(tb.box.w * scale)),
                                 std::max(1, static_cast<int>(tb.box.h * scale)));
  const float lineH = static_cast<float>(lay.lineSkip) / scale;
  const int n = std::max<int>(1, static_cast<int>(lay.lines.size()));
  const float lastW = lay.widths.empty() || field.text.empty() ? 0 : static_cast<float>(lay.widths.back()) / scale;
  const float top = field.multiline ? tb.box.y : tb.box.Center().y - lineH * 0.5f;
  const float cy = top + lineH * static_cast<float>(n - 1);
  p.FillRect({tb.box.x + lastW + 3, cy + lineH * 0.12f, 4, lineH * 0.8f}, pal::kAccent);
}

// The input field: a sunken box with its text, the caret while selected.
void DrawField(Painter& p, TextRenderer& tr, const engine::UIRect& r, const engine::InputField& field,
               const engine::Text* text, bool selected, bool disabled, float textAlpha) {
  const Rect box = r.rect;
  if (r.style == UIStyle::None || r.style == UIStyle::Label) {
    const Color border = selected ? pal::kAccent : Color{0.78f, 0.82f, 0.88f, 1};
    p.RoundRect(box, 22, border);
    p.RoundRect(Inset(box, selected ? 5.0f : 3.0f), 19, disabled ? Color{0.95f, 0.96f, 0.97f, 1} : kWhite);
  } else if (selected) {
    p.RoundRectRing(box, Radius(r, box.h), 5, pal::kAccent);
  }
  // Pasted text may be longer than the box: it stays inside it.
  const Vec2 c0 = p.Px({box.x, box.y}), c1 = p.Px({box.x + box.w, box.y + box.h});
  p.PushClip({static_cast<int>(c0.x), static_cast<int>(c0.y), static_cast<int>(c1.x - c0.x),
              static_cast<int>(c1.y - c0.y)});
  const float size = text ? text->fontSize : 40.0f;
  const bool showPlaceholder = field.text.empty();
  const std::string& s = showPlaceholder ? field.placeholder : field.text;
  const Color c = showPlaceholder ? pal::kMuted : (text ? text->color : pal::kInk);
  const TextBox tb{Inset(box, 24), 0, field.multiline};
  DrawText(p, tr, s, size, false, engine::TextAlign::Left, tb, WithAlpha(c, c.a * textAlpha));
  if (selected && tr.available()) DrawCaret(p, tr, field, size, tb);
  p.PopClip();
}

// A hint ring is drawn round its box, not inside it.
void DrawHintRing(Painter& p, const engine::UIRect& r) {
  const Color c = IsDefault(r.color) ? pal::kWarm : r.color;
  p.RoundRectRing(Inset(r.rect, -6), 46, 10, WithAlpha(c, 0.35f));
  p.RoundRectRing(r.rect, 40, 10, c);
}

// The symbol's colour: its own tint on buttons and on labels of no colour of
// their own, the surface's ink otherwise.
Color IconInk(const engine::UIRect& r, const Icon& icon, const Surface& s) {
  if (!s.tintIcon) return s.ink;
  const bool button = r.style == UIStyle::Secondary || r.style == UIStyle::Icon;
  const bool plainLabel = (r.style == UIStyle::Label || r.style == UIStyle::None) && IsDefault(r.color);
  return button || plainLabel ? IconTint(icon, s.ink) : s.ink;
}

// Icon and caption side by side, centred together.
void DrawIconAndCaption(Painter& p, TextRenderer& tr, const Icon& icon, Color iconInk, const engine::Text& text,
                        const Surface& s, Color tc) {
  const Rect& content = s.content;
  const float padX = content.w > 200 ? 24.0f : 8.0f;
  const float scale = p.map().scale;
  const float iconSize = std::min(content.h * 0.46f, 80.0f);
  const float gap = iconSize * 0.35f;
  const float avail = content.w - 2 * padX - iconSize - gap;
  const int px = TextPx(text.fontSize, scale);
  float textW = 0;
  if (tr.available()) {
    const TextLayout& lay = tr.Fit(text.text, text.bold, px, std::max(1, static_cast<int>(avail * scale)),
                                   std::max(1, static_cast<int>(content.h * scale)));
    for (int w : lay.widths) textW = std::max(textW, static_cast<float>(w) / scale);
  }
  const float total = iconSize + gap + textW;
  const float x0 = content.x + (content.w - total) * 0.5f;
  DrawIcon(p, icon, {x0 + iconSize * 0.5f, content.Center().y}, iconSize, iconInk, s.ground);
  const TextBox side{{x0 + iconSize + gap, content.y, textW + 2, content.h}, 0, false};
  DrawText(p, tr, text.text, text.fontSize, text.bold, engine::TextAlign::Left, side, tc);
}

// What goes on the surface: the icon alone, the text alone, or both.
void DrawContent(Painter& p, TextRenderer& tr, const engine::UIRect& r, const Icon* icon, const engine::Text* text,
                 const Surface& s) {
  const bool hasText = text && !text->text.empty();
  const Icon* inside = r.style != UIStyle::Badge ? icon : nullptr;
  if (inside && !hasText) {
    const float frac = r.style == UIStyle::Label || r.style == UIStyle::None ? 0.95f : 0.52f;
    DrawIcon(p, *inside, s.content.Center(), std::min(s.content.w, s.content.h) * frac, IconInk(r, *inside, s),
             s.ground);
    return;
  }
  if (!hasText) return;
  Color tc = text->color;
  tc.a *= s.textAlpha;
  if (inside) {
    DrawIconAndCaption(p, tr, *inside, IconInk(r, *inside, s), *text, s, tc);
    return;
  }
  const TextBox tb{s.content, s.content.w > 200 ? 24.0f : 8.0f, false};
  DrawText(p, tr, text->text, text->fontSize, text->bold, text->align, tb, tc);
}

}  // namespace

// A dimming overlay fades in when it appears.
void UiView::DrawOverlay(const GameObject& o, const engine::UIRect& r) {
  const float s = ShownFor(o);  // marked in DrawTree already; this reads the time
  const float fade = s < 0.18f ? s / 0.18f : 1.0f;
  if (s < 0.18f) busy_ = true;
  Color dim = IsDefault(r.color) ? WithAlpha(pal::kInk, 0.55f) : r.color;
  dim.a *= fade;
  painter_->FillRect(coverArea_ && CoversCanvas(o) ? *coverArea_ : r.rect, dim);
}

void UiView::DrawElement(const GameObject& o) {
  Painter& p = *painter_;
  const auto& r = *o.GetComponent<engine::UIRect>();
  auto* text = o.GetComponent<engine::Text>();
  auto* button = o.GetComponent<engine::Button>();
  auto* field = o.GetComponent<engine::InputField>();
  const bool disabled = (button && !button->interactable) || (field && !field->interactable);
  const bool pressed = button && button->pressed && !disabled;
  // The name is looked up once: the surface and the content share what it found.
  const Icon* icon = r.icon.empty() ? nullptr : FindIcon(r.icon);

  Surface s{r.rect, pal::kInk, kWhite, disabled ? 0.55f : 1.0f, true};
  switch (r.style) {
    case UIStyle::None:
    case UIStyle::Label: s = LabelSurface(r, s); break;
    case UIStyle::Overlay: DrawOverlay(o, r); break;
    case UIStyle::Panel: s = PanelSurface(p, r, s); break;
    case UIStyle::Primary: s = PrimarySurface(p, r, disabled, pressed, s); break;
    case UIStyle::Secondary:
    case UIStyle::Icon: s = SecondarySurface(p, r, disabled, pressed, s); break;
    case UIStyle::Badge: s = BadgeSurface(p, r, icon, s); break;
  }
  if (field) {
    DrawField(p, *text_, r, *field, text, engine::UI::Selected() == &o, disabled, s.textAlpha);
    return;
  }
  if (r.icon == game::ui::kHintRingIcon) {
    DrawHintRing(p, r);
    return;
  }
  DrawContent(p, *text_, r, icon, text, s);
}

}  // namespace platform::sdl
