#include "platform/sdl/Text.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/Worker.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform::sdl {

namespace {

// Debian's font packages, most wanted first: fonts-dejavu-core, fonts-noto,
// fonts-liberation2, fonts-liberation, fonts-freefont-ttf.
const char* const kRegular[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
};
const char* const kBold[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
};

template <std::size_t N>
std::string FirstExisting(const char* const (&list)[N]) {
  std::error_code ec;
  for (const char* p : list)
    if (std::filesystem::is_regular_file(p, ec)) return p;
  return {};
}

// The regular and the bold font file; either stands in for the other, and
// both are empty when there is none.
void FindFontFiles(std::string (&paths)[2]) {
  paths[0] = FirstExisting(kRegular);
  paths[1] = FirstExisting(kBold);
  if (paths[1].empty()) paths[1] = paths[0];
  if (paths[0].empty()) paths[0] = paths[1];
}

constexpr std::size_t kMaxTextures = 400;
constexpr std::uint64_t kKeepFrames = 240;

std::string Key(const std::string& text, bool bold, int px) {
  std::string k;
  k.reserve(text.size() + 12);
  k += bold ? 'b' : 'r';
  k += std::to_string(px);
  k += '\x1f';
  k += text;
  return k;
}

// The smallest size Fit shrinks a text of `px` to, and the size it tries first.
int MinSize(int px) { return std::max(6, static_cast<int>(static_cast<float>(px) * 0.4f)); }
int StartSize(int px) { return std::max(MinSize(px), px); }

int MetricsKey(bool bold, int px) { return (bold ? 1 : -1) * std::clamp(px, 4, 1000); }

// A face over the file mapped into memory; where it cannot be mapped, over
// the file read as it goes. Hinted as every face the game draws with.
TTF_Font* OpenFace(const std::string& path, int px, FontFile* file) {
  *file = FontFile::Map(path);
  TTF_Font* font = nullptr;
  if (file->mapped() && file->size() <= static_cast<std::size_t>(INT32_MAX)) {
    // The face frees the stream when it closes; the mapping outlives it.
    if (SDL_RWops* in = SDL_RWFromConstMem(file->data(), static_cast<int>(file->size())))
      font = TTF_OpenFontRW(in, 1, px);
  }
  if (!font) {
    *file = FontFile();
    font = TTF_OpenFont(path.c_str(), px);
  }
  if (font) TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
  return font;
}

// The faces opened ahead of the first renderer, while the window and the
// player store open (OpenFacesAhead); the first renderer takes them over.
struct FacesAhead {
  std::thread worker;
  bool ttfStarted = false;
  std::string paths[2];
  TTF_Font* fonts[2] = {nullptr, nullptr};
  int px = 0;
  FontFile files[2];

  ~FacesAhead() {
    if (worker.joinable()) worker.join();
    for (TTF_Font*& f : fonts)
      if (f) TTF_CloseFont(std::exchange(f, nullptr));
    if (ttfStarted) TTF_Quit();
  }
};

FacesAhead& Ahead() {
  static FacesAhead ahead;
  return ahead;
}

#ifndef __EMSCRIPTEN__
// (The page has one thread: its renderer opens the faces.)
// The size the faces open at: a size of their own for each caption costs
// them no more than a size change.
constexpr int kAheadPx = 20;

void OpenAhead(FacesAhead* ahead) {
  if (TTF_Init() != 0) return;
  ahead->ttfStarted = true;
  FindFontFiles(ahead->paths);
  if (ahead->paths[0].empty()) return;
  ahead->px = kAheadPx;
  for (int i = 0; i < 2; ++i) {
    TTF_Font* font = OpenFace(ahead->paths[i], kAheadPx, &ahead->files[i]);
    if (!font) continue;
    // The first text a face shapes reads its layout tables and plans the
    // shaping of the script; every later one reuses that.
    int w = 0, h = 0;
    TTF_SizeUTF8(font, "Quillfen", &w, &h);
    ahead->fonts[i] = font;
  }
}
#endif

}  // namespace

void OpenFacesAhead() {
#ifndef __EMSCRIPTEN__
  FacesAhead& ahead = Ahead();
  if (ahead.worker.joinable() || ahead.ttfStarted || TTF_WasInit()) return;
  try {
    ahead.worker = engine::StartBeside([&ahead] { OpenAhead(&ahead); });
  } catch (const std::system_error&) {
    // No thread to spare: the renderer opens them as it always could.
  }
#endif
}

bool TextRenderer::TakeFacesAhead() {
  FacesAhead& ahead = Ahead();
  if (!ahead.worker.joinable()) return false;
  ahead.worker.join();
  if (!ahead.ttfStarted) return false;
  // Whatever the worker found or failed to open is what this renderer would
  // have found; a face it could not open is tried again when asked for.
  ttfStarted_ = std::exchange(ahead.ttfStarted, false);
  for (int i = 0; i < 2; ++i) {
    paths_[i] = std::move(ahead.paths[i]);
    faces_[i].font = std::exchange(ahead.fonts[i], nullptr);
    faces_[i].px = ahead.px;
    faces_[i].file = std::move(ahead.files[i]);
  }
  facesRead_ = true;
  return true;
}

FontFile::~FontFile() {
#ifndef __EMSCRIPTEN__
  if (data_) munmap(data_, size_);
#endif
}

FontFile::FontFile(FontFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

FontFile& FontFile::operator=(FontFile&& other) noexcept {
  if (this != &other) {
    FontFile gone(std::move(*this));
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

FontFile FontFile::Map(const std::string& path) {
  FontFile file;
#ifndef __EMSCRIPTEN__
  // (The page reads its fonts from memory already.)
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return file;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    void* data = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (data != MAP_FAILED) {
      file.data_ = data;
      file.size_ = static_cast<std::size_t>(st.st_size);
    }
  }
  close(fd);
#else
  (void)path;
#endif
  return file;
}

void FontFile::Release() const {
#ifndef __EMSCRIPTEN__
  if (data_) madvise(data_, size_, MADV_DONTNEED);
#endif
}

// The lines the worker measures and draws, and what it made of each: the
// worker writes an entry and then counts it done; the renderer reads only
// entries counted done, each under the lock.
struct TextRenderer::LinesAhead {
  std::vector<Wanted> lines;  // one line each, at the size Fit starts with
  std::vector<MadeLine> made;
  std::unordered_map<std::string, std::size_t> byKey;
  std::unordered_map<int, std::size_t> bySize;
  std::mutex mutex;
  std::condition_variable ready;  // a line made, a job done
  std::condition_variable work;   // a job asked for, or the end
  std::size_t done = 0;
  const std::function<void()>* job = nullptr;  // the one the renderer waits for
  bool jobDone = false;
  bool idle = false;  // all its lines made: waiting for a job or the end
  bool stop = false, finished = false;
  std::thread worker;

  ~LinesAhead() {
    for (MadeLine& m : made)
      if (m.drawn) SDL_FreeSurface(m.drawn);
  }
};

TextRenderer::TextRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  if (TakeFacesAhead()) {
    if (paths_[0].empty()) std::fprintf(stderr, "quillfen: no font found (install fonts-dejavu-core); texts are left out\n");
    return;
  }
  if (!TTF_WasInit()) {
    if (TTF_Init() != 0) {
      std::fprintf(stderr, "quillfen: no text: %s\n", TTF_GetError());
      return;
    }
    ttfStarted_ = true;
  }
  FindFontFiles(paths_);
  if (paths_[0].empty())
    std::fprintf(stderr, "quillfen: no font found (install fonts-dejavu-core); texts are left out\n");
}

TextRenderer::~TextRenderer() {
  EndAhead(false);
  EndAhead(true);
  for (auto& [k, s] : drawn_) SDL_FreeSurface(s);
  for (auto& [k, t] : textures_) SDL_DestroyTexture(t.texture);
  // Each face before the file it reads.
  for (Face& f : faces_)
    if (f.font) TTF_CloseFont(f.font);
  if (ttfStarted_) TTF_Quit();
}

void TextRenderer::OnFace(bool bold, const std::function<void()>& use) {
  facesRead_ = true;
  LinesAhead* a = ahead_[bold ? 1 : 0].get();
  if (!a) {
    use();
    return;
  }
  // The face is its worker's until the frame ends: the worker does this
  // before its next line, and this thread waits for it; a worker that has
  // made all its lines waits on this lock meanwhile, so it is done here.
  std::unique_lock<std::mutex> lock(a->mutex);
  if (a->idle) {
    use();
    return;
  }
  a->job = &use;
  a->jobDone = false;
  a->work.notify_one();
  a->ready.wait(lock, [&] { return a->jobDone; });
  a->job = nullptr;
}

TTF_Font* TextRenderer::SetFace(bool bold, int px) {
  if (!available()) return nullptr;
  px = std::clamp(px, 4, 1000);
  Face& face = faces_[bold ? 1 : 0];
  if (!face.font) {
    // Each file is opened once and set to the size asked for: a face per
    // size held its own copy of the font's tables.
    face.font = OpenFace(paths_[bold ? 1 : 0], px, &face.file);
    if (!face.font) {
      std::fprintf(stderr, "quillfen: cannot open font %s: %s\n", paths_[bold ? 1 : 0].c_str(), TTF_GetError());
      paths_[0].clear();
      paths_[1].clear();
      return nullptr;
    }
    face.px = px;
  } else if (face.px != px) {
    if (TTF_SetFontSize(face.font, px) != 0) return nullptr;
    face.px = px;
  }
  return face.font;
}

std::optional<int> TextRenderer::KnownWidth(const std::string& key, bool bold, int px) {
  if (auto it = widths_.find(key); it != widths_.end()) {
    it->second.used = frame_;
    return it->second.width;
  }
  if (TakeAhead(key, bold, px, true)) return widths_[key].width;
  return std::nullopt;
}

int TextRenderer::Width(const std::string& line, bool bold, int px) {
  if (line.empty() || !available()) return 0;
  std::string key = Key(line, bold, px);
  if (const std::optional<int> known = KnownWidth(key, bold, px)) return *known;
  int w = 0;
  bool measured = false;
  OnFace(bold, [&] {
    int h = 0;
    TTF_Font* f = SetFace(bold, px);
    measured = f && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0;
  });
  if (!measured) return 0;
  widths_.emplace(std::move(key), Measured{w, frame_});
  return w;
}

int TextRenderer::LineWidth(const std::string& line, bool bold, int px) {
  if (!ahead_[bold ? 1 : 0]) return Width(line, bold, px);
  if (line.empty() || !available()) return 0;
  if (const std::optional<int> known = KnownWidth(Key(line, bold, px), bold, px)) return *known;
  // On the face's worker: measured by drawing it, as the worker's own lines,
  // with the size's metrics, in one turn of the worker.
  MadeLine made;
  OnFace(bold, [&] { made = MakeLine(line, bold, px); });
  if (!made.faced) return 0;
  KeepMade(line, bold, px, &made);
  return made.measured ? made.width : 0;
}

bool TextRenderer::Metrics(bool bold, int px, LineMetrics* out) {
  const int key = MetricsKey(bold, px);
  if (auto it = metrics_.find(key); it != metrics_.end() || (TakeAhead({}, bold, px, false) && (it = metrics_.find(key)) != metrics_.end())) {
    *out = it->second;
    return true;
  }
  bool faced = false;
  OnFace(bold, [&] {
    if (TTF_Font* f = SetFace(bold, px)) {
      *out = {TTF_FontLineSkip(f), TTF_FontHeight(f)};
      faced = true;
    }
  });
  if (!faced) return false;
  metrics_.emplace(key, *out);
  return true;
}

const TextLayout& TextRenderer::Fit(const std::string& text, bool bold, int px, int maxW, int maxH) {
  std::string key = Key(text, bold, px) + '\x1f' + std::to_string(maxW) + 'x' + std::to_string(maxH);
  auto it = layouts_.find(key);
  if (it != layouts_.end()) {
    it->second.used = frame_;
    return it->second.layout;
  }
  TextLayout out;
  const int minPx = MinSize(px);
  int size = StartSize(px);
  for (;;) {
    out = TextLayout{};
    out.px = size;
    int widest = 0;
    int nearly = 0;  // the width of a line only a little too wide
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string para = text.substr(start, end - start);
      // Most texts fit on one line as they are: measured once, no wrapping.
      const int whole = LineWidth(para, bold, size);
      if (whole <= maxW) {
        out.lines.push_back(para);
        out.widths.push_back(whole);
        start = end + 1;
        if (end == text.size()) break;
        continue;
      }
      // A line that misses by a few pixels (hinting in a small window makes
      // a caption a little wider than the canvas meant) is drawn a little
      // smaller rather than broken in two.
      if (whole * 10 <= maxW * 11 && size > minPx) {
        nearly = whole;
        break;
      }
      // Greedy wrap at blanks.
      std::string line;
      std::size_t p = 0;
      bool any = false;
      while (p <= para.size()) {
        std::size_t q = para.find(' ', p);
        if (q == std::string::npos) q = para.size();
        std::string word = para.substr(p, q - p);
        std::string trial = line.empty() ? word : line + " " + word;
        if (!line.empty() && Width(trial, bold, size) > maxW) {
          out.lines.push_back(line);
          out.widths.push_back(Width(line, bold, size));
          line = word;
        } else {
          line = trial;
        }
        any = true;
        p = q + 1;
      }
      if (any || para.empty()) {
        out.lines.push_back(line);
        out.widths.push_back(Width(line, bold, size));
      }
      start = end + 1;
      if (end == text.size()) break;
    }
    if (nearly > 0) {
      size = std::max(minPx, std::min(size - 1, size * maxW / nearly));
      continue;
    }
    // (Asked after the lines: measuring one found them at this size.)
    LineMetrics metrics;
    if (!Metrics(bold, size, &metrics)) {
      out = TextLayout{};
      out.px = size;
      break;
    }
    out.lineSkip = metrics.skip;
    for (int w : out.widths) widest = std::max(widest, w);
    int n = static_cast<int>(out.lines.size());
    out.height = n > 0 ? (n - 1) * out.lineSkip + metrics.height : 0;
    if ((widest <= maxW && out.height <= maxH) || size <= minPx) break;
    size = std::max(minPx, static_cast<int>(static_cast<float>(size) * 0.9f));
  }
  auto& slot = layouts_[key];
  slot.layout = std::move(out);
  slot.used = frame_;
  return slot.layout;
}

void TextRenderer::DrawLine(const std::string& line, bool bold, int px, float x, float y, float k,
                            engine::Color colour) {
  if (line.empty() || colour.a <= 0.003f) return;
  auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  const SDL_Color ink{byte(colour.r), byte(colour.g), byte(colour.b), 255};
  // The colour goes into the texture: plain alpha blits are the software
  // renderer's fast ones.
  std::string key = Key(line, bold, px);
  const std::size_t plain = key.size();
  key += static_cast<char>(ink.r);
  key += static_cast<char>(ink.g);
  key += static_cast<char>(ink.b);
  auto it = textures_.find(key);
  if (it == textures_.end()) {
    SDL_Surface* s = TakeDrawn(key.substr(0, plain), ink);
    if (!s) OnFace(bold, [&] {
        if (TTF_Font* f = SetFace(bold, px)) s = TTF_RenderUTF8_Blended(f, line.c_str(), ink);
      });
    if (!s) return;
    Texture t;
    t.texture = SDL_CreateTextureFromSurface(renderer_, s);
    t.w = s->w;
    t.h = s->h;
    SDL_FreeSurface(s);
    if (!t.texture) return;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    it = textures_.emplace(key, t).first;
  }
  Texture& t = it->second;
  t.used = frame_;
  SDL_SetTextureAlphaMod(t.texture, byte(colour.a));
  SDL_FRect dst{x, y, static_cast<float>(t.w) * k, static_cast<float>(t.h) * k};
  if (k == 1.0f) {
    // Whole pixels keep unscaled text crisp.
    dst.x = std::round(dst.x);
    dst.y = std::round(dst.y);
  }
  SDL_RenderCopyF(renderer_, t.texture, nullptr, &dst);
}

void TextRenderer::Prepare(const std::vector<Wanted>& wanted) {
#ifndef __EMSCRIPTEN__
  // (The page has no thread for it.)
  if (ahead_[0] || ahead_[1] || !available()) return;
  // A worker for each face, each face used by its worker alone until the
  // renderer stops that worker.
  std::unique_ptr<LinesAhead> ahead[2] = {std::make_unique<LinesAhead>(), std::make_unique<LinesAhead>()};
  for (const Wanted& w : wanted) {
    LinesAhead* lines = ahead[w.bold ? 1 : 0].get();
    // Each paragraph as Fit measures it first.
    const int size = StartSize(w.px);
    std::size_t start = 0;
    while (start <= w.text.size()) {
      std::size_t end = w.text.find('\n', start);
      if (end == std::string::npos) end = w.text.size();
      std::string para = w.text.substr(start, end - start);
      std::string key = Key(para, w.bold, size);
      if (!para.empty() && !widths_.count(key) && lines->byKey.emplace(std::move(key), lines->lines.size()).second) {
        lines->bySize.emplace(MetricsKey(w.bold, size), lines->lines.size());
        lines->lines.push_back({std::move(para), w.bold, size});
      }
      if (end == w.text.size()) break;
      start = end + 1;
    }
  }
  for (int face = 0; face < 2; ++face) {
    LinesAhead* a = ahead[face].get();
    if (a->lines.empty()) continue;
    // A face not open yet opens here, where a failure is told.
    if (!faces_[face].font) OnFace(face == 1, [&] { SetFace(face == 1, a->lines.front().px); });
    if (!faces_[face].font || !available()) continue;
    a->made.resize(a->lines.size());
    try {
      a->worker = engine::StartBeside([this, a] { RunAhead(a); });
    } catch (const std::system_error&) {
      continue;  // no thread to spare: the frame measures that face's lines as it goes
    }
    ahead_[face] = std::move(ahead[face]);
  }
#else
  (void)wanted;
#endif
}

TextRenderer::MadeLine TextRenderer::MakeLine(const std::string& line, bool bold, int px) {
  MadeLine made;
  TTF_Font* f = SetFace(bold, px);
  if (!f) return made;
  made.faced = true;
  made.metrics = {TTF_FontLineSkip(f), TTF_FontHeight(f)};
  // A line drawn is as wide as the line measured; one that cannot be drawn
  // (nothing but blanks) is measured.
  made.drawn = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
  int width = 0, height = 0;
  if (made.drawn) {
    made.width = made.drawn->w;
    made.measured = true;
  } else if (TTF_SizeUTF8(f, line.c_str(), &width, &height) == 0) {
    made.width = width;
    made.measured = true;
  }
  return made;
}

void TextRenderer::KeepMade(const std::string& line, bool bold, int px, MadeLine* made) {
  facesRead_ = true;
  metrics_.emplace(MetricsKey(bold, px), made->metrics);
  const std::string key = Key(line, bold, px);
  if (made->measured) widths_.emplace(key, Measured{made->width, frame_});
  if (made->drawn) {
    SDL_Surface*& slot = drawn_[key];
    if (slot) SDL_FreeSurface(slot);
    slot = std::exchange(made->drawn, nullptr);
  }
}

void TextRenderer::RunAhead(LinesAhead* a) {
  std::unique_lock<std::mutex> lock(a->mutex);
  std::size_t next = 0;
  for (;;) {
    if (a->job && !a->jobDone) {
      // What the frame needs of the face now comes first.
      const std::function<void()>* job = a->job;
      lock.unlock();
      (*job)();
      lock.lock();
      a->jobDone = true;
      a->ready.notify_all();
      continue;
    }
    if (a->stop) break;
    if (next == a->lines.size()) {
      a->idle = true;
      a->work.wait(lock);
      a->idle = false;
      continue;
    }
    const Wanted& w = a->lines[next];
    lock.unlock();
    MadeLine made = MakeLine(w.text, w.bold, w.px);
    lock.lock();
    a->made[next] = made;
    a->done = ++next;
    a->ready.notify_all();
  }
  a->finished = true;
  a->ready.notify_all();
}

bool TextRenderer::TakeAhead(const std::string& key, bool bold, int px, bool line) {
  if (!ahead_[bold ? 1 : 0]) return false;
  LinesAhead& a = *ahead_[bold ? 1 : 0];
  std::size_t i = 0;
  if (line) {
    auto it = a.byKey.find(key);
    if (it == a.byKey.end()) return false;
    i = it->second;
  } else {
    auto it = a.bySize.find(MetricsKey(bold, px));
    if (it == a.bySize.end()) return false;
    i = it->second;
  }
  MadeLine made;
  {
    std::unique_lock<std::mutex> lock(a.mutex);
    a.ready.wait(lock, [&] { return a.done > i || a.finished; });
    if (a.done <= i) return false;
    made = a.made[i];
    a.made[i].drawn = nullptr;
  }
  if (!made.faced) {
    if (made.drawn) SDL_FreeSurface(made.drawn);
    return false;
  }
  KeepMade(a.lines[i].text, a.lines[i].bold, a.lines[i].px, &made);
  return line ? made.measured : true;
}

void TextRenderer::EndAhead(bool bold) {
  std::unique_ptr<LinesAhead>& ahead = ahead_[bold ? 1 : 0];
  if (!ahead) return;
  {
    std::lock_guard<std::mutex> lock(ahead->mutex);
    ahead->stop = true;
  }
  ahead->work.notify_one();
  if (ahead->worker.joinable()) ahead->worker.join();
  // What it made is kept; the face is this thread's again.
  std::unique_ptr<LinesAhead> a = std::move(ahead);
  for (std::size_t i = 0; i < a->done; ++i)
    if (a->made[i].faced) KeepMade(a->lines[i].text, a->lines[i].bold, a->lines[i].px, &a->made[i]);
}

SDL_Surface* TextRenderer::TakeDrawn(const std::string& key, SDL_Color ink) {
  auto it = drawn_.find(key);
  if (it == drawn_.end()) return nullptr;
  SDL_Surface* s = it->second;
  drawn_.erase(it);
  // A blended line is the ink's colour in every pixel, its coverage in the
  // alpha: the white line coloured is the line drawn in that ink.
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888 || (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0)) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  const Uint32 rgb = (Uint32{ink.r} << 16) | (Uint32{ink.g} << 8) | Uint32{ink.b};
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) row[x] = (row[x] & 0xFF000000u) | rgb;
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return s;
}

void TextRenderer::EndFrame() {
  // The workers' lines not drawn in this frame are of no use to the next.
  EndAhead(false);
  EndAhead(true);
  for (auto& [k, s] : drawn_) SDL_FreeSurface(s);
  drawn_.clear();
  ++frame_;
  if (facesRead_) {
    // What the faces read of their files this frame would otherwise stay
    // in the game's memory for good: glyphs drawn once are kept as
    // textures, and a new text reads only a few pages again.
    for (const Face& f : faces_) f.file.Release();
    facesRead_ = false;
  }
  if (textures_.size() > kMaxTextures) {
    for (auto it = textures_.begin(); it != textures_.end();) {
      if (frame_ - it->second.used > kKeepFrames) {
        SDL_DestroyTexture(it->second.texture);
        it = textures_.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (layouts_.size() > kMaxTextures) std::erase_if(layouts_, [&](auto& kv) { return frame_ - kv.second.used > kKeepFrames; });
  if (widths_.size() > kMaxTextures) std::erase_if(widths_, [&](auto& kv) { return frame_ - kv.second.used > kKeepFrames; });
}

}  // namespace platform::sdl
