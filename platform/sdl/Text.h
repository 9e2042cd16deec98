#pragma once
// Text with SDL2_ttf: a regular and a bold face found among Debian's font
// packages at run time, lines wrapped and shrunk to fit their box, and the
// rendered lines kept as textures until they go unused.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"

namespace platform::sdl {

struct TextLayout {
  int px = 0;          // the size the text fits at
  int lineSkip = 0;
  int height = 0;      // of the whole block, in pixels
  std::vector<std::string> lines;
  std::vector<int> widths;
};

// A font file mapped read-only into memory, so a face reads its glyphs
// without a call to the system for each one (through a stream that was two
// thousand seeks and reads in the first frame alone).
class FontFile {
 public:
  FontFile() = default;
  ~FontFile();
  FontFile(FontFile&& other) noexcept;
  FontFile& operator=(FontFile&& other) noexcept;
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  // The file's bytes, or nothing when it cannot be mapped.
  static FontFile Map(const std::string& path);
  // Gives back the pages read so far: they stay in the system's cache, and
  // are mapped again, as they were, when next read.
  void Release() const;
  bool mapped() const { return data_ != nullptr; }
  const void* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

// Opens the faces on a worker of their own, ahead of the first
// TextRenderer, which takes them over. For the start of the game: the
// window and the player store open meanwhile.
void OpenFacesAhead();

class TextRenderer {
 public:
  explicit TextRenderer(SDL_Renderer* renderer);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // False when no font was found: texts are then left out.
  bool available() const { return !paths_[0].empty(); }

  // Wraps `text` at blanks to lines no wider than maxW pixels ("\n" breaks a
  // line) and shrinks it until the block fits maxW x maxH.
  const TextLayout& Fit(const std::string& text, bool bold, int px, int maxW, int maxH);
  // One line with its top left at (x, y) pixels, scaled by k.
  void DrawLine(const std::string& line, bool bold, int px, float x, float y, float k, engine::Color colour);
  int Width(const std::string& line, bool bold, int px);

  // A text a frame is about to fit at `px`.
  struct Wanted {
    std::string text;
    bool bold = false;
    int px = 0;
  };
  // Measures the texts and draws each line (in white) on a worker while the
  // frame paints everything else, in the order given: Fit and DrawLine take
  // each line from there, waiting for it if it is not ready, and the worker
  // stops where they need the faces for something else. For the first frame,
  // which is mostly new text.
  void Prepare(const std::vector<Wanted>& wanted);
  // Nothing measured or drawn yet.
  bool fresh() const { return widths_.empty() && layouts_.empty() && textures_.empty() && !ahead_[0] && !ahead_[1]; }

  // Drops what went unused for a while.
  void EndFrame();

  // The font files in use, for --version and the tests.
  const std::string& path(bool bold) const { return paths_[bold ? 1 : 0]; }

 private:
  // Runs `use` with the face to itself: on the face's worker while there is
  // one (this thread waiting for it), else here.
  void OnFace(bool bold, const std::function<void()>& use);
  // The face at that size; only within OnFace, or on the face's worker.
  TTF_Font* SetFace(bool bold, int px);
  bool TakeFacesAhead();
  struct LineMetrics {
    int skip = 0, height = 0;
  };
  // A face's line skip and height at a size; false without a face.
  bool Metrics(bool bold, int px, LineMetrics* out);

  struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint64_t used = 0;
  };
  struct Layout {
    TextLayout layout;
    std::uint64_t used = 0;
  };
  struct Measured {
    int width = 0;
    std::uint64_t used = 0;
  };
  // A line made on a face: its width (measured by drawing it, in white) and
  // the face's metrics at that size.
  struct MadeLine {
    bool faced = false;  // the face was set to the line's size
    LineMetrics metrics;
    bool measured = false;
    int width = 0;
    SDL_Surface* drawn = nullptr;
  };
  MadeLine MakeLine(const std::string& line, bool bold, int px);
  // Keeps what was made: the width, the metrics, the drawn line for DrawLine.
  void KeepMade(const std::string& line, bool bold, int px, MadeLine* made);
  struct LinesAhead;
  // A width measured before, or made by the face's worker under `key`.
  std::optional<int> KnownWidth(const std::string& key, bool bold, int px);
  // Width for a line Fit tries whole (likely drawn next at that size): one
  // the face's worker was not given is measured on it by drawing it.
  int LineWidth(const std::string& line, bool bold, int px);
  // What the worker made for `key` (or, with no line, for the size), once it
  // is made; false when it was not asked for or could not be made.
  bool TakeAhead(const std::string& key, bool bold, int px, bool line);
  // Stops the worker of that face and keeps all it made.
  void EndAhead(bool bold);
  // The worker: measures and draws each line in turn until told to stop.
  void RunAhead(LinesAhead* a);
  // The line drawn in white under `key`, in `ink` now; null when none.
  SDL_Surface* TakeDrawn(const std::string& key, SDL_Color ink);

  SDL_Renderer* renderer_;
  std::string paths_[2];
  bool ttfStarted_ = false;
  struct Face {
    TTF_Font* font = nullptr;
    int px = 0;  // the size it is set to now
    FontFile file;  // the font file's bytes the face reads, while it lives
  };
  Face faces_[2];  // regular, bold
  bool facesRead_ = false;  // the faces were used in this frame
  std::unordered_map<std::string, Texture> textures_;
  std::unordered_map<std::string, Layout> layouts_;
  // Each line's width at each size it was measured at, and each size's line
  // metrics: a face set to another size runs its hinting program again, so a
  // text fitted into a second box (or again in the next frame) measures
  // nothing twice and leaves the face at the size it is drawn at.
  std::unordered_map<std::string, Measured> widths_;
  std::unordered_map<int, LineMetrics> metrics_;
  // Lines drawn in white by the worker, not yet coloured by DrawLine.
  std::unordered_map<std::string, SDL_Surface*> drawn_;
  std::unique_ptr<LinesAhead> ahead_[2];  // the regular face's worker, the bold one's
  std::uint64_t frame_ = 0;
};

}  // namespace platform::sdl
