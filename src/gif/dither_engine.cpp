/*
 * Replaces each pixel of a 24-bit picture by a palette index, optionally spreading the colour
 * error to neighbours not yet visited. MapPicture checks the formats and builds one engine for the
 * picture; MapRows then calls its MapRow from the top row down, flipping the direction each time.
 * The diffusing engines keep pending error between those calls, so rows must come in order and
 * each picture needs a fresh engine. Error is stored multiplied by its weight and divided only
 * when a pixel picks it up.
 */
#include "gif/dither_engine.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "gif/color_lookup.h"

namespace tarnwick::gif {
namespace {

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Each pixel takes the index of its own colour.
template <class Lookup>
class TDitherEngine {
 public:
  explicit TDitherEngine(Lookup& lookup) : lookup_(lookup) {}
  void MapRow(const std::uint8_t* bgr, std::uint8_t* out, int width, int d) {
    int x = d > 0 ? 0 : width - 1;
    for (int n = 0; n < width; ++n, x += d) {
      const std::uint8_t* p = bgr + 3 * x;
      // Pixels are stored blue first, while the lookups take red first.
      out[x] = static_cast<std::uint8_t>(lookup_.Lookup(p[2], p[1], p[0]));
    }
  }

 private:
  Lookup& lookup_;
};

// Floyd-Steinberg in sixteenths: 7 to the next pixel in scan order; 3 behind,
// 5 below and 1 ahead in the next row. One error row per channel; column x is
// entry x + 1, the two ends are guards.
template <class Lookup>
class TFloydSteinbergDitherer {
 public:
  TFloydSteinbergDitherer(int width, Lookup& lookup) : lookup_(lookup) {
    // Pixels use entries 1 to width. The first pixel of a row writes its share behind into entry
    // 0, or into width + 1 on a right-to-left row, and neither is ever read.
    for (auto& row : errors_) row.assign(static_cast<std::size_t>(width) + 2, 0);
  }
  void MapRow(const std::uint8_t* bgr, std::uint8_t* out, int width, int d) {
    int carry[3] = {0, 0, 0};
    int belowPrev[3] = {0, 0, 0};
    int below[3] = {0, 0, 0};
    int* e[3] = {errors_[0].data(), errors_[1].data(), errors_[2].data()};
    int x = d > 0 ? 0 : width - 1;
    int last = x;
    for (int n = 0; n < width; ++n, x += d) {
      const std::uint8_t* p = bgr + 3 * x;
      const int input[3] = {p[2], p[1], p[0]};
      int v[3];
      // carry is the share from the previous pixel, e the share from the row above. Adding 8
      // rounds positive sums: an error of 16 carries 112, and (112 + 8) / 16 gives 7.
      for (int c = 0; c < 3; ++c) v[c] = Clamp255(input[c] + (carry[c] + e[c][x + 1] + 8) / 16);
      const int index =
          lookup_.Lookup(static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]),
                         static_cast<std::uint8_t>(v[2]));
      out[x] = static_cast<std::uint8_t>(index);
      const Rgb& q = lookup_.Color(index);
      const int palette[3] = {q.r, q.g, q.b};
      for (int c = 0; c < 3; ++c) {
        // Measured from the clamped value, so whatever clamping cut off is not passed on.
        const int err = v[c] - palette[c];
        // One array serves both rows: the column just passed has already been read, so it can take
        // its finished sum for the next row. That sum is 1 part from the pixel before it, 5 from
        // its own and 3 from this one; below and belowPrev hold the unfinished sums.
        e[c][x + 1 - d] = belowPrev[c] + 3 * err;
        belowPrev[c] = below[c] + 5 * err;
        below[c] = err;
        carry[c] = 7 * err;
      }
      last = x;
    }
    // No later pixel adds 3 parts to the final column, so its sum is stored here. The part ahead
    // of the edge is dropped.
    for (int c = 0; c < 3; ++c) e[c][last + 1] = belowPrev[c];
  }

 private:
  Lookup& lookup_;
  std::array<std::vector<int>, 3> errors_;
};

// Stucki in 42nds over the current and the next two rows:
//            *  8  4
//      2  4  8  4  2
//      1  2  4  2  1
// (mirrored on right-to-left rows). Column x is entry x + 2 of each row.
template <class Lookup>
class TStuckiDitherer {
 public:
  TStuckiDitherer(int width, Lookup& lookup) : lookup_(lookup) {
    for (auto& rows : errors_) {
      // Two guard entries on each side take the shares that fall outside the row, so the writes
      // need no bounds test.
      for (auto& row : rows) row.assign(static_cast<std::size_t>(width) + 4, 0);
    }
  }
  void MapRow(const std::uint8_t* bgr, std::uint8_t* out, int width, int d) {
    int x = d > 0 ? 0 : width - 1;
    for (int n = 0; n < width; ++n, x += d) {
      const std::uint8_t* p = bgr + 3 * x;
      const int input[3] = {p[2], p[1], p[0]};
      int v[3];
      // An error of 42 adds 336 for the next pixel, and (336 + 21) / 42 gives 8.
      for (int c = 0; c < 3; ++c) v[c] = Clamp255(input[c] + (errors_[c][0][x + 2] + 21) / 42);
      const int index =
          lookup_.Lookup(static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]),
                         static_cast<std::uint8_t>(v[2]));
      out[x] = static_cast<std::uint8_t>(index);
      const Rgb& q = lookup_.Color(index);
      const int palette[3] = {q.r, q.g, q.b};
      for (int c = 0; c < 3; ++c) {
        const int err = v[c] - palette[c];
        if (err == 0) continue;
        int* e0 = errors_[c][0].data() + x + 2;
        int* e1 = errors_[c][1].data() + x + 2;
        int* e2 = errors_[c][2].data() + x + 2;
        e0[d] += 8 * err;
        e0[2 * d] += 4 * err;
        e1[-2 * d] += 2 * err;
        e1[-d] += 4 * err;
        e1[0] += 8 * err;
        e1[d] += 4 * err;
        e1[2 * d] += 2 * err;
        e2[-2 * d] += err;
        e2[-d] += 2 * err;
        e2[0] += 4 * err;
        e2[d] += 2 * err;
        e2[2 * d] += err;
      }
    }
    for (auto& rows : errors_) {
      // The row just used is zeroed and rotated to the end. The errors for the next row move to
      // the front, and the zeroed row starts collecting for the row two below it.
      std::fill(rows[0].begin(), rows[0].end(), 0);
      std::rotate(rows.begin(), rows.begin() + 1, rows.end());
    }
  }

 private:
  Lookup& lookup_;
  std::array<std::array<std::vector<int>, 3>, 3> errors_;  // [channel][row]
};

template <class Engine>
void MapRows(const Picture& source, Picture& target, Engine& engine) {
  int d = 1;
  for (int y = 0; y < source.height(); ++y, d = -d) {
    engine.MapRow(source.row(y).data(), target.row(y).data(), source.width(), d);
  }
}

}  // namespace

template <class Lookup>
void MapPicture(const Picture& source, Picture& target, DitherKind kind, Lookup& lookup) {
  if (source.bitsPerPixel() != 24 || target.bitsPerPixel() != 8 ||
      source.width() != target.width() || source.height() != target.height()) {
    throw std::invalid_argument("MapPicture needs a 24-bit source and an 8-bit target of one size");
  }
  switch (kind) {
    case DitherKind::NearestColor: {
      TDitherEngine<Lookup> engine(lookup);
      MapRows(source, target, engine);
      return;
    }
    case DitherKind::DiffuseFloydSteinberg: {
      TFloydSteinbergDitherer<Lookup> engine(source.width(), lookup);
      MapRows(source, target, engine);
      return;
    }
    case DitherKind::DiffuseStucki: {
      TStuckiDitherer<Lookup> engine(source.width(), lookup);
      MapRows(source, target, engine);
      return;
    }
  }
  // Reached only by a value outside the enumeration, since each case returns.
  throw std::invalid_argument("unknown dither kind");
}

// The template body is visible only in this source file, so a lookup type without an instantiation
// here would fail to link.
template void MapPicture(const Picture&, Picture&, DitherKind, TNetscapeColorLookup&);
template void MapPicture(const Picture&, Picture&, DitherKind, TMonochromeLookup&);
template void MapPicture(const Picture&, Picture&, DitherKind, TFastColorLookup&);

}  // namespace tarnwick::gif
