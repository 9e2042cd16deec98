/*
 * Writes 8-bit RGB and RGBA images as PNG and reads the same kind back, with its own zlib
 * compressor and decompressor. Encoding filters each row, passes the filtered rows through
 * ZlibCompress and wraps the result in checksummed chunks; decoding walks those steps in reverse
 * and gives nullopt at the first check that fails. The compressor writes a single block with the
 * fixed Huffman codes, while Inflater also accepts stored and dynamic blocks. Both directions
 * share the length and distance tables, the CRC and Adler sums and the Paeth predictor, so a
 * change to one of these alters writer and reader together.
 */
#include "platform/sdl/Png.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace platform::sdl {

namespace {

// --- checksums ---------------------------------------------------------------

const std::array<std::uint32_t, 256>& CrcTable() {
  // Built on the first call and kept; C++ makes the initialisation of a local static thread-safe.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      // Runs one byte value through eight single-bit CRC steps, low bit first, so that Crc32 can
      // replace them with one lookup per byte.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// --- deflate tables ------------------------------------------------------------

constexpr std::array<std::uint16_t, 29> kLengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
// Entry i belongs to length symbol 257 + i: the match length is the base plus the value of this
// many extra bits. Symbol 269 (i = 12) has base 19 and 2 extra bits, so it covers lengths 19 to
// 22.
constexpr std::array<std::uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistBase{1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                  33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                  1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                  6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Packs bit fields into bytes, filling each byte from its low end. Whole bytes go to the string at
// once and at most 7 bits wait in acc_, so Flush must run before anything byte-aligned is appended
// to the same string.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  // Values go in least significant bit first.
  void Bits(std::uint32_t value, int count) {
    // The value must have no bits set at or above count, or they would be ORed into the fields
    // that follow.
    acc_ |= static_cast<std::uint64_t>(value) << fill_;
    fill_ += count;
    while (fill_ >= 8) {
      out_.push_back(static_cast<char>(acc_ & 0xff));
      acc_ >>= 8;
      fill_ -= 8;
    }
  }
  // Huffman codes go in most significant bit first.
  void Code(std::uint32_t code, int length) {
    std::uint32_t r = 0;
    // Reverses the code, since Bits sends the low bit first: code 110 of length 3 becomes 011, and
    // its leading 1 goes out first.
    for (int i = 0; i < length; ++i) r |= ((code >> i) & 1u) << (length - 1 - i);
    Bits(r, length);
  }
  // Pads the last partial byte with zero bits; with nothing pending it writes nothing.
  void Flush() {
    if (fill_ > 0) out_.push_back(static_cast<char>(acc_ & 0xff));
    acc_ = 0;
    fill_ = 0;
  }

 private:
  std::string& out_;
  std::uint64_t acc_ = 0;
  int fill_ = 0;
};

// Writes a literal (0 to 255), the end mark (256) or a length symbol in deflate's fixed code. The
// four ranges have code lengths 8, 9, 7 and 8, the same split that Inflater::Fixed builds its
// table from.
void FixedLiteral(BitWriter& w, int symbol) {
  if (symbol < 144) w.Code(static_cast<std::uint32_t>(0x30 + symbol), 8);
  else if (symbol < 256) w.Code(static_cast<std::uint32_t>(0x190 + symbol - 144), 9);
  else if (symbol < 280) w.Code(static_cast<std::uint32_t>(symbol - 256), 7);
  else w.Code(static_cast<std::uint32_t>(0xc0 + symbol - 280), 8);
}

// Expects a length of 3 to 258 and a distance of 1 to 32768. Length 20 at distance 100 goes out as
// symbol 269 with extra value 1 in 2 bits, then distance code 13 (base 97) with extra value 3 in 5
// bits.
void FixedMatch(BitWriter& w, int length, int distance) {
  // Searching from the top gives length 258 its own symbol with no extra bits, although base 227
  // plus 31 would reach it too.
  int li = 28;
  while (kLengthBase[static_cast<std::size_t>(li)] > length) --li;
  FixedLiteral(w, 257 + li);
  w.Bits(static_cast<std::uint32_t>(length - kLengthBase[static_cast<std::size_t>(li)]), kLengthExtra[static_cast<std::size_t>(li)]);
  int di = 29;
  while (kDistBase[static_cast<std::size_t>(di)] > distance) --di;
  w.Code(static_cast<std::uint32_t>(di), 5);
  w.Bits(static_cast<std::uint32_t>(distance - kDistBase[static_cast<std::size_t>(di)]), kDistExtra[static_cast<std::size_t>(di)]);
}

// --- inflate ---------------------------------------------------------------

struct Huffman {
  // A canonical code needs no stored bit patterns: count holds the number of codes of each length,
  // and symbol lists the used symbols by code length, then by value. Lengths {2, 1, 0, 2} give one
  // code of length 1, two of length 2 and the order 1, 0, 3.
  std::array<std::uint16_t, 16> count{};
  std::vector<std::uint16_t> symbol;
  bool Build(const std::uint8_t* lengths, int n) {
    count.fill(0);
    symbol.assign(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) count[lengths[i]]++;
    // Length 0 means the symbol is unused, so it must not count as a code.
    count[0] = 0;
    // left is the number of codes still free at the current length; it doubles with each added
    // bit. A remainder at the end is accepted, and Decode returns -1 if the input uses one of the
    // unassigned codes.
    int left = 1;
    for (int len = 1; len < 16; ++len) {
      left <<= 1;
      left -= count[static_cast<std::size_t>(len)];
      if (left < 0) return false;  // over-subscribed
    }
    // offs[len] is where the symbols of that length start in the sorted list; it moves on as each
    // one is placed.
    std::array<std::uint16_t, 16> offs{};
    for (int len = 1; len < 15; ++len) offs[static_cast<std::size_t>(len + 1)] = static_cast<std::uint16_t>(offs[static_cast<std::size_t>(len)] + count[static_cast<std::size_t>(len)]);
    for (int i = 0; i < n; ++i)
      if (lengths[i] != 0) symbol[offs[lengths[i]]++] = static_cast<std::uint16_t>(i);
    return true;
  }
};

// Reads a raw deflate stream from memory it does not own, so the data must outlive it. Running out
// of input shows up as -1 from Bits or Decode and as false from the block methods; out may then
// hold partial output.
class Inflater {
 public:
  Inflater(const std::uint8_t* data, std::size_t size) : in_(data), size_(size) {}

  bool Run(std::vector<std::uint8_t>& out) {
    int last = 0;
    // Blocks append to the same output, so a match may reach back into an earlier block. Block
    // type 3 leaves ok false and ends the run.
    do {
      int b = Bits(1);
      if (b < 0) return false;
      last = b;
      int type = Bits(2);
      bool ok = false;
      if (type == 0) ok = Stored(out);
      else if (type == 1) ok = Fixed(out);
      else if (type == 2) ok = Dynamic(out);
      if (!ok) return false;
    } while (!last);
    return true;
  }
  // Meaningful after Run has succeeded. Bits never holds a whole unread byte, so pos_ is then the
  // first byte after the deflate data, where the zlib checksum starts.
  std::size_t Consumed() const { return pos_; }

 private:
  // Loads bytes only until need is met, so at most 7 bits stay buffered. With 2 bits held and 3
  // wanted it loads one byte, returns 3 bits and keeps 7. A need of 0 returns 0 without reading,
  // which suits symbols that have no extra bits.
  int Bits(int need) {
    std::uint32_t val = bitBuf_;
    while (bitCount_ < need) {
      if (pos_ >= size_) return -1;
      val |= static_cast<std::uint32_t>(in_[pos_++]) << bitCount_;
      bitCount_ += 8;
    }
    bitBuf_ = val >> need;
    bitCount_ -= need;
    return static_cast<int>(val & ((1u << need) - 1));
  }

  // Reads one bit at a time; first is the lowest code of the current length and index the place of
  // its symbol in the sorted list. With the lengths {2, 1, 0, 2}, bit 0 gives symbol 1. Bits 1, 1
  // pass length 1, then give code 3 against first 2 and index 1, so symbol[2], which is 3.
  int Decode(const Huffman& h) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len < 16; ++len) {
      int b = Bits(1);
      if (b < 0) return -1;
      code |= b;
      int count = h.count[static_cast<std::size_t>(len)];
      if (code - count < first) return h.symbol[static_cast<std::size_t>(index + (code - first))];
      index += count;
      first += count;
      first <<= 1;
      code <<= 1;
    }
    return -1;
  }

  bool Stored(std::vector<std::uint8_t>& out) {
    // A stored block starts on a byte boundary. At most 7 bits are buffered, so only padding from
    // the current byte is dropped.
    bitBuf_ = 0;
    bitCount_ = 0;
    if (pos_ + 4 > size_) return false;
    unsigned len = in_[pos_] | (in_[pos_ + 1] << 8);
    unsigned nlen = in_[pos_ + 2] | (in_[pos_ + 3] << 8);
    pos_ += 4;
    // The length is followed by its one's complement, which catches a stream that is out of step.
    if (len != (~nlen & 0xffffu)) return false;
    if (pos_ + len > size_) return false;
    out.insert(out.end(), in_ + pos_, in_ + pos_ + len);
    pos_ += len;
    return true;
  }

  bool Codes(std::vector<std::uint8_t>& out, const Huffman& lit, const Huffman& dist) {
    for (;;) {
      int sym = Decode(lit);
      if (sym < 0) return false;
      if (sym < 256) {
        out.push_back(static_cast<std::uint8_t>(sym));
        continue;
      }
      if (sym == 256) return true;
      sym -= 257;
      // The fixed code can also produce 286 and 287, which have no entry in the length tables.
      if (sym >= 29) return false;
      int extra = Bits(kLengthExtra[static_cast<std::size_t>(sym)]);
      if (extra < 0) return false;
      int len = kLengthBase[static_cast<std::size_t>(sym)] + extra;
      int ds = Decode(dist);
      if (ds < 0 || ds >= 30) return false;
      int dextra = Bits(kDistExtra[static_cast<std::size_t>(ds)]);
      if (dextra < 0) return false;
      std::size_t d = static_cast<std::size_t>(kDistBase[static_cast<std::size_t>(ds)] + dextra);
      // A match cannot start before the first byte of output.
      if (d > out.size()) return false;
      std::size_t from = out.size() - d;
      // The copy goes byte by byte because source and target may overlap: distance 1 with length 5
      // repeats the last byte five times, reading bytes this loop has just written. A block copy
      // would break that.
      for (int i = 0; i < len; ++i) out.push_back(out[from + static_cast<std::size_t>(i)]);
    }
  }

  bool Fixed(std::vector<std::uint8_t>& out) {
    static const std::pair<Huffman, Huffman> tables = [] {
      // Symbols 286 and 287 are never valid in data but take part in building the code, so all 288
      // lengths are needed for the others to get the right codes.
      std::array<std::uint8_t, 288> l{};
      int i = 0;
      for (; i < 144; ++i) l[static_cast<std::size_t>(i)] = 8;
      for (; i < 256; ++i) l[static_cast<std::size_t>(i)] = 9;
      for (; i < 280; ++i) l[static_cast<std::size_t>(i)] = 7;
      for (; i < 288; ++i) l[static_cast<std::size_t>(i)] = 8;
      std::array<std::uint8_t, 30> d{};
      d.fill(5);
      Huffman lit, dist;
      lit.Build(l.data(), 288);
      dist.Build(d.data(), 30);
      return std::pair{lit, dist};
    }();
    return Codes(out, tables.first, tables.second);
  }

  // The block first sends the lengths of a small code, which in turn decodes the lengths of the
  // literal and distance codes.
  bool Dynamic(std::vector<std::uint8_t>& out) {
    int nlen = Bits(5), ndist = Bits(5), ncode = Bits(4);
    if (nlen < 0 || ndist < 0 || ncode < 0) return false;
    nlen += 257;
    ndist += 1;
    ncode += 4;
    if (nlen > 286 || ndist > 30) return false;
    static constexpr std::array<int, 19> order{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    // At most 286 + 30 = 316 entries are used after the check above.
    std::array<std::uint8_t, 320> lengths{};
    // The code lengths arrive in the sequence given by order; those not sent stay 0, meaning
    // unused.
    for (int i = 0; i < ncode; ++i) {
      int b = Bits(3);
      if (b < 0) return false;
      lengths[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = static_cast<std::uint8_t>(b);
    }
    Huffman lencode;
    if (!lencode.Build(lengths.data(), 19)) return false;
    // The array is reused for the real lengths, so the 19 entries of the helper code must go
    // first.
    lengths.fill(0);
    int index = 0;
    // Literal and distance lengths are read as one run, because a repeat may cross from the first
    // group into the second.
    while (index < nlen + ndist) {
      int sym = Decode(lencode);
      if (sym < 0) return false;
      if (sym < 16) {
        lengths[static_cast<std::size_t>(index++)] = static_cast<std::uint8_t>(sym);
        continue;
      }
      int len = 0, rep = 0;
      if (sym == 16) {
        // Symbol 16 repeats the previous length 3 to 6 times, so there has to be one.
        if (index == 0) return false;
        len = lengths[static_cast<std::size_t>(index - 1)];
        rep = Bits(2);
        if (rep < 0) return false;
        rep += 3;
      } else if (sym == 17) {
        rep = Bits(3);
        if (rep < 0) return false;
        rep += 3;
      } else {
        rep = Bits(7);
        if (rep < 0) return false;
        rep += 11;
      }
      // Keeps a repeat from running past the lengths announced; 138 zeros is the longest that
      // symbol 18 can ask for.
      if (index + rep > nlen + ndist) return false;
      while (rep-- > 0) lengths[static_cast<std::size_t>(index++)] = static_cast<std::uint8_t>(len);
    }
    // Without a code for 256 the block could never end.
    if (lengths[256] == 0) return false;
    Huffman lit, dist;
    if (!lit.Build(lengths.data(), nlen)) return false;
    if (!dist.Build(lengths.data() + nlen, ndist)) return false;
    return Codes(out, lit, dist);
  }

  const std::uint8_t* in_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::uint32_t bitBuf_ = 0;
  int bitCount_ = 0;
};

void Put32(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v >> 24));
  out.push_back(static_cast<char>(v >> 16));
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

std::uint32_t Get32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// Appends length, type, data and CRC. The CRC covers type and data but not the length, hence the
// joined body; type must have at least four characters.
void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  Put32(out, Crc32(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c. For 10, 20,
// 12 the estimate is 18 and the distances are 8, 2 and 6, so it returns 20. Ties go to a, then b;
// the format fixes that order, and changing it would garble images.
int Paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  if (pb <= pc) return b;
  return c;
}

}  // namespace

// The inversion on entry undoes the one on exit, so passing an earlier result as crc carries the
// sum on over further data.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  const auto& t = CrcTable();
  std::uint32_t c = crc ^ 0xffffffffu;
  for (std::size_t i = 0; i < size; ++i) c = t[(c ^ data[i]) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

// The low half sums the bytes and the high half sums the running totals; an earlier result can be
// passed in to continue.
std::uint32_t Adler32(const std::uint8_t* data, std::size_t size, std::uint32_t adler) {
  std::uint32_t a = adler & 0xffff, b = adler >> 16;
  while (size > 0) {
    // 5552 bytes is the most that can be summed before the modulo is due.
    std::size_t n = size < 5552 ? size : 5552;
    size -= n;
    while (n-- > 0) {
      a += *data++;
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return (b << 16) | a;
}

// Greedy LZ77 with hash chains: at each position it takes the longest match found among earlier
// positions with the same hash, or else writes a literal. Empty input still gives a complete
// stream, with just the end mark and the checksum.
std::string ZlibCompress(const std::uint8_t* data, std::size_t size) {
  std::string out;
  out.reserve(size / 4 + 64);
  out.push_back(0x78);
  out.push_back(0x01);  // 0x7801 is divisible by 31, as the header demands
  BitWriter w(out);
  w.Bits(1, 1);  // last block
  w.Bits(1, 2);  // fixed Huffman codes

  constexpr int kWindow = 32768;
  constexpr int kHashBits = 15;
  // Caps the candidates tried per position; a higher value can find longer matches but takes more
  // time.
  constexpr int kMaxChain = 24;
  constexpr int kMaxMatch = 258;
  // head holds the newest position for each hash and prev the one before it, indexed by position
  // modulo the window; -1 ends a chain. Different byte triples can share a hash, so the bytes
  // themselves are compared below.
  std::vector<std::int32_t> head(1u << kHashBits, -1);
  std::vector<std::int32_t> prev(kWindow, -1);
  auto hash = [&](std::size_t i) {
    std::uint32_t v = (static_cast<std::uint32_t>(data[i]) << 16) | (static_cast<std::uint32_t>(data[i + 1]) << 8) | data[i + 2];
    return (v * 2654435761u) >> (32 - kHashBits);
  };
  auto insert = [&](std::size_t i) {
    // The hash reads three bytes, so the last two positions are never entered.
    if (i + 2 >= size) return;
    std::uint32_t h = hash(i);
    prev[i % kWindow] = head[h];
    head[h] = static_cast<std::int32_t>(i);
  };

  std::size_t i = 0;
  while (i < size) {
    int bestLen = 0;
    std::size_t bestDist = 0;
    if (i + 2 < size) {
      std::int32_t cand = head[hash(i)];
      int chain = kMaxChain;
      std::size_t maxLen = std::min<std::size_t>(kMaxMatch, size - i);
      while (cand >= 0 && chain-- > 0) {
        std::size_t c = static_cast<std::size_t>(cand);
        if (i - c > kWindow - 1) break;
        // A longer match must also agree at offset bestLen, so this one comparison skips most
        // useless candidates. It stays within the input because the search stops once bestLen
        // reaches maxLen.
        if (data[c + static_cast<std::size_t>(bestLen)] == data[i + static_cast<std::size_t>(bestLen)]) {
          std::size_t len = 0;
          while (len < maxLen && data[c + len] == data[i + len]) ++len;
          if (static_cast<int>(len) > bestLen) {
            bestLen = static_cast<int>(len);
            bestDist = i - c;
            if (len == maxLen) break;
          }
        }
        std::int32_t p = prev[c % kWindow];
        if (p >= cand) break;  // the slot was reused by a newer position
        cand = p;
      }
    }
    if (bestLen >= 3) {
      FixedMatch(w, bestLen, static_cast<int>(bestDist));
      // Positions inside the match are entered too, so that later matches can start there.
      for (int k = 0; k < bestLen; ++k) insert(i + static_cast<std::size_t>(k));
      i += static_cast<std::size_t>(bestLen);
    } else {
      FixedLiteral(w, data[i]);
      insert(i);
      ++i;
    }
  }
  FixedLiteral(w, 256);
  // The checksum must start on a byte boundary.
  w.Flush();
  Put32(out, Adler32(data, size));
  return out;
}

std::optional<std::vector<std::uint8_t>> ZlibDecompress(std::string_view stream) {
  // Two header bytes and four checksum bytes are the least a stream can have.
  if (stream.size() < 6) return std::nullopt;
  auto* p = reinterpret_cast<const std::uint8_t*>(stream.data());
  // Requires method 8 (deflate) and a header divisible by 31, and refuses streams that need a
  // preset dictionary.
  if ((p[0] & 0x0f) != 8 || ((p[0] << 8) | p[1]) % 31 != 0 || (p[1] & 0x20)) return std::nullopt;
  std::vector<std::uint8_t> out;
  Inflater inf(p + 2, stream.size() - 2);
  if (!inf.Run(out)) return std::nullopt;
  std::size_t end = 2 + inf.Consumed();
  if (end + 4 > stream.size()) return std::nullopt;
  if (Get32(p + end) != Adler32(out.data(), out.size())) return std::nullopt;
  return out;
}

// Expects 3 or 4 channels of 8 bits and rows packed without padding, top row first.
std::string EncodePng(const Image& image) {
  const int bpp = image.channels;
  const std::size_t stride = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(bpp);
  std::vector<std::uint8_t> raw;
  raw.reserve((stride + 1) * static_cast<std::size_t>(image.height));
  std::vector<std::uint8_t> best(stride), trial(stride);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.pixels.data() + stride * static_cast<std::size_t>(y);
    const std::uint8_t* up = y > 0 ? row - stride : nullptr;
    // Each row takes the filter whose output is smallest in absolute value,
    // the usual heuristic; flat areas then become runs of zeros.
    long bestScore = -1;
    int bestFilter = 0;
    for (int f = 0; f < 5; ++f) {
      long score = 0;
      for (std::size_t x = 0; x < stride; ++x) {
        // Neighbours come from the unfiltered image, since the decoder has restored those bytes by
        // the time it needs them. Outside the image they count as 0.
        int a = x >= static_cast<std::size_t>(bpp) ? row[x - static_cast<std::size_t>(bpp)] : 0;
        int b = up ? up[x] : 0;
        int c = (up && x >= static_cast<std::size_t>(bpp)) ? up[x - static_cast<std::size_t>(bpp)] : 0;
        int pred = 0;
        switch (f) {
          case 1: pred = a; break;
          case 2: pred = b; break;
          case 3: pred = (a + b) / 2; break;
          case 4: pred = Paeth(a, b, c); break;
          default: break;
        }
        auto v = static_cast<std::uint8_t>(row[x] - pred);
        trial[x] = v;
        // Reads the byte as signed, so 255 costs 1, just like a difference of -1.
        score += v < 128 ? v : 256 - v;
      }
      // The first filter is always taken because bestScore starts negative; on a tie the lower
      // filter number stays.
      if (bestScore < 0 || score < bestScore) {
        bestScore = score;
        bestFilter = f;
        // Keeps the winner without copying; trial now holds the old best, which the next filter
        // overwrites in full.
        best.swap(trial);
      }
    }
    raw.push_back(static_cast<std::uint8_t>(bestFilter));
    raw.insert(raw.end(), best.begin(), best.end());
  }

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  Put32(ihdr, static_cast<std::uint32_t>(image.width));
  Put32(ihdr, static_cast<std::uint32_t>(image.height));
  // Bit depth 8, colour type 6 (RGBA) or 2 (RGB), then compression, filter and interlace methods,
  // all 0.
  ihdr.push_back(8);
  ihdr.push_back(bpp == 4 ? 6 : 2);
  ihdr.push_back(0);
  ihdr.push_back(0);
  ihdr.push_back(0);
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IDAT", ZlibCompress(raw.data(), raw.size()));
  Chunk(png, "IEND", {});
  return png;
}

std::optional<Image> DecodePng(std::string_view file) {
  if (file.size() < 8 || file.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) return std::nullopt;
  auto* p = reinterpret_cast<const std::uint8_t*>(file.data());
  std::size_t pos = 8;
  Image img;
  std::string idat;
  bool haveHeader = false, ended = false;
  // A chunk takes 12 bytes besides its data: length, type and CRC. The condition also keeps the
  // subtraction below from wrapping.
  while (pos + 12 <= file.size() && !ended) {
    std::uint32_t len = Get32(p + pos);
    if (len > file.size() - pos - 12) return std::nullopt;
    std::string_view type(file.data() + pos + 4, 4);
    const std::uint8_t* body = p + pos + 8;
    if (Crc32(p + pos + 4, len + 4) != Get32(body + len)) return std::nullopt;
    if (type == "IHDR") {
      if (len != 13) return std::nullopt;
      img.width = static_cast<int>(Get32(body));
      img.height = static_cast<int>(Get32(body + 4));
      int depth = body[8], colour = body[9];
      if (depth != 8 || (colour != 2 && colour != 6) || body[10] != 0 || body[11] != 0 || body[12] != 0)
        return std::nullopt;  // only what we write ourselves
      // Sizes from 2^31 up turn negative in the cast and fail here as well. The upper limit keeps
      // the buffer size products below within 32 bits.
      if (img.width <= 0 || img.height <= 0 || img.width > 16384 || img.height > 16384) return std::nullopt;
      img.channels = colour == 6 ? 4 : 3;
      haveHeader = true;
    } else if (type == "IDAT") {
      // The compressed stream may be split over several IDAT chunks, so they are joined before
      // decompression. Chunks of other types are skipped once their CRC has passed.
      idat.append(reinterpret_cast<const char*>(body), len);
    } else if (type == "IEND") {
      ended = true;
    }
    pos += 12 + len;
  }
  if (!haveHeader || !ended) return std::nullopt;
  auto raw = ZlibDecompress(idat);
  if (!raw) return std::nullopt;
  const std::size_t bpp = static_cast<std::size_t>(img.channels);
  const std::size_t stride = static_cast<std::size_t>(img.width) * bpp;
  // Each row carries one filter byte before its pixels, and the size must match exactly, so the
  // loops below need no bounds checks.
  if (raw->size() != (stride + 1) * static_cast<std::size_t>(img.height)) return std::nullopt;
  img.pixels.resize(stride * static_cast<std::size_t>(img.height));
  for (int y = 0; y < img.height; ++y) {
    const std::uint8_t* src = raw->data() + (stride + 1) * static_cast<std::size_t>(y);
    std::uint8_t* row = img.pixels.data() + stride * static_cast<std::size_t>(y);
    const std::uint8_t* up = y > 0 ? row - stride : nullptr;
    int filter = src[0];
    if (filter > 4) return std::nullopt;
    for (std::size_t x = 0; x < stride; ++x) {
      // Here a, b and c are bytes already restored in img, so rows must run top to bottom and
      // bytes left to right.
      int a = x >= bpp ? row[x - bpp] : 0;
      int b = up ? up[x] : 0;
      int c = (up && x >= bpp) ? up[x - bpp] : 0;
      int pred = 0;
      switch (filter) {
        case 1: pred = a; break;
        case 2: pred = b; break;
        case 3: pred = (a + b) / 2; break;
        case 4: pred = Paeth(a, b, c); break;
        default: break;
      }
      // The sum wraps modulo 256, undoing the encoder's subtraction: a pixel of 4 predicted as 10
      // is stored as 250, and 250 + 10 gives 4 again.
      row[x] = static_cast<std::uint8_t>(src[x + 1] + pred);
    }
  }
  return img;
}

}  // namespace platform::sdl
