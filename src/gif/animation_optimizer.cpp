#include "gif/animation_optimizer.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>

namespace tarnwick::gif {
namespace {

constexpr std::uint32_t kUnset = 0xFF000000u;

std::uint32_t Packed(const Rgb& c) { return c.r | (c.g << 8) | (c.b << 16); }
Rgb Unpacked(std::uint32_t c) {
  return {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
          static_cast<std::uint8_t>(c >> 16)};
}

// What one pixel of the cropped area must show.
enum class Need : std::uint8_t {
  Color,    // a new colour
  Either,   // the colour already on screen, or nothing
  Nothing,  // nothing: the screen is unset there and stays so
};

struct Area {
  int left, top, width, height;
  std::vector<Need> needs;
  std::vector<std::uint32_t> colors;  // the colour on screen afterwards (Color, Either)
};

// How the pixels that may show nothing are filled: with the colour on screen,
// with nothing, with whichever of the two goes on with the run before, or
// with whichever goes on with the string the encoder is matching (trying the
// colour or nothing first).
enum class Fill { Opaque, Transparent, OpaqueRuns, TransparentRuns, Matching, MatchingNothing };

// Follows the LZW encoder's dictionary over the pixels chosen so far (same
// entries, same clearing when full) to tell which pixel extends the string.
class DictionaryWalk {
 public:
  // `children` is the caller's zeroed table of 4096 x 256 entries, zeroed
  // again when the walk ends.
  DictionaryWalk(int bits, std::vector<std::uint16_t>& children)
      : first_((1u << std::max(bits, 2)) + 2), next_(first_), children_(children) {
    children_.resize(4096 * 256);
  }
  ~DictionaryWalk() {
    for (const std::uint32_t used : used_) children_[used] = 0;
  }
  DictionaryWalk(const DictionaryWalk&) = delete;
  DictionaryWalk& operator=(const DictionaryWalk&) = delete;

  bool Extends(int pixel) const {
    return prefix_ >= 0 && children_[Slot(pixel)] != 0;
  }
  // Whether the string grown by `pixel` also takes `then` (or either of `then`
  // and `other` when other is not negative).
  bool ExtendsTwice(int pixel, int then, int other) const {
    if (prefix_ < 0) return false;
    const std::uint32_t child = children_[Slot(pixel)];
    if (child == 0) return false;
    const auto has = [&](int p) {
      return p >= 0 && children_[(child << 8) | static_cast<std::uint32_t>(p)] != 0;
    };
    return has(then) || has(other);
  }
  void Add(int pixel) {
    if (prefix_ < 0) {
      prefix_ = pixel;
      return;
    }
    const std::uint32_t slot = Slot(pixel);
    if (children_[slot] != 0) {
      prefix_ = children_[slot];
      return;
    }
    if (next_ >= 4095) {
      for (const std::uint32_t used : used_) children_[used] = 0;
      used_.clear();
      next_ = first_;
    } else {
      children_[slot] = static_cast<std::uint16_t>(next_++);
      used_.push_back(slot);
    }
    prefix_ = pixel;
  }

 private:
  std::uint32_t Slot(int pixel) const {
    return (static_cast<std::uint32_t>(prefix_) << 8) | static_cast<std::uint32_t>(pixel);
  }

  std::uint32_t first_;
  std::uint32_t next_;
  int prefix_ = -1;
  std::vector<std::uint16_t>& children_;  // [code << 8 | pixel], 0 for none
  std::vector<std::uint32_t> used_;
};

std::string Bytes(const TGIFSubImage& frame) {
  std::ostringstream out;
  frame.SaveToStream(out);
  return out.str();
}

}  // namespace

TAnimationOptimizer::TAnimationOptimizer(TGIFImage& image)
    : image_(image), width_(image.Header().Width), height_(image.Header().Height),
      screen_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kUnset) {}

void TAnimationOptimizer::SaveFrame(const TGIFSubImage& frame, std::ostream& stream) {
  const TGIFGraphicControlExtension* control = frame.GraphicControlExtension();
  const int disposal = control ? control->Disposal() : 0;
  if (gave_up_ || disposal >= 2 || frame.Empty() || image_.Version() < 2) {
    gave_up_ = gave_up_ || disposal >= 2;
    frame.SaveToStream(stream);
    return;
  }
  const TGIFColorMap& table = frame.ActiveColorMap();
  const int hidden = frame.Transparent() ? control->TransparentColorIndex() : -1;
  const int right = std::min(width_, frame.Left() + frame.Width());
  const int bottom = std::min(height_, frame.Top() + frame.Height());

  // The colour each pixel of the frame leaves on the screen, and the box of
  // what changes.
  const auto at = [this](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  };
  const auto after = [&](int x, int y) {
    const int index = frame.Pixel(x - frame.Left(), y - frame.Top());
    if (index == hidden) return screen_[at(x, y)];
    return index < table.Count() ? Packed(table[index]) : 0u;
  };
  int cl = right, ct = bottom, cr = -1, cb = -1;
  for (int y = frame.Top(); y < bottom; ++y) {
    for (int x = frame.Left(); x < right; ++x) {
      if (after(x, y) == screen_[at(x, y)]) continue;
      cl = std::min(cl, x), cr = std::max(cr, x), ct = std::min(ct, y), cb = std::max(cb, y);
    }
  }
  if (cr < 0) {
    // Nothing changes: one pixel that shows what is there, or nothing.
    cl = cr = frame.Left(), ct = cb = frame.Top();
  }
  Area area{cl, ct, cr - cl + 1, cb - ct + 1, {}, {}};
  for (int y = ct; y <= cb; ++y) {
    for (int x = cl; x <= cr; ++x) {
      const std::uint32_t was = screen_[at(x, y)];
      const std::uint32_t now = after(x, y);
      area.colors.push_back(now);
      area.needs.push_back(now == kUnset ? Need::Nothing : was == now ? Need::Either : Need::Color);
      screen_[at(x, y)] = now;
    }
  }

  std::string best = Bytes(frame);
  // Builds the frame with a fill and a table (global or its own) and keeps it
  // when it is the shortest so far; the candidate's size, 0 when impossible.
  const auto consider = [&](Fill fill, bool local) -> std::size_t {
    // The colours the frame must show, and a table that holds them.
    std::vector<std::uint32_t> colors;
    std::unordered_map<std::uint32_t, int> indexOf;
    const TGIFColorMap& global = image_.GlobalColorMap();
    if (!local) {
      if (global.Empty()) return 0;
      for (int i = global.Count() - 1; i >= 0; --i) indexOf[Packed(global[i])] = i;
    }
    // Neighbouring pixels mostly share a colour: remember the last lookup.
    std::uint32_t lastColor = kUnset;
    int lastIndex = -1;
    const auto find = [&](std::uint32_t c) {
      if (c != lastColor) {
        const auto found = indexOf.find(c);
        lastColor = c;
        lastIndex = found == indexOf.end() ? -1 : found->second;
      }
      return lastIndex;
    };
    std::array<bool, 256> used{};
    bool needsHole = false;
    for (std::size_t i = 0; i < area.needs.size(); ++i) {
      const bool shown = area.needs[i] == Need::Color ||
                         (area.needs[i] == Need::Either && fill != Fill::Transparent);
      needsHole = needsHole || !shown || area.needs[i] != Need::Color;
      if (area.needs[i] == Need::Nothing) continue;
      if (!shown && fill == Fill::Transparent) continue;
      const std::uint32_t c = area.colors[i];
      int index = find(c);
      if (index < 0) {
        if (!local) return 0;  // the global table lacks a colour
        index = static_cast<int>(colors.size());
        indexOf.emplace(c, index);
        colors.push_back(c);
        lastColor = kUnset;
      }
      if (area.needs[i] == Need::Color) used[static_cast<std::size_t>(index)] = true;
    }
    if (fill == Fill::Opaque && std::find(area.needs.begin(), area.needs.end(), Need::Nothing) !=
                                    area.needs.end())
      return 0;
    // The index that shows nothing: one no required pixel uses.
    int hole = -1;
    if (fill != Fill::Opaque && needsHole) {
      if (local) {
        if (colors.size() >= 256) return 0;
        hole = static_cast<int>(colors.size());
        colors.push_back(0);
      } else {
        for (int i = global.Count() - 1; i >= 0 && hole < 0; --i)
          if (!used[static_cast<std::size_t>(i)]) hole = i;
        if (hole < 0) return 0;
      }
    }
    std::optional<DictionaryWalk> walk;
    if (fill == Fill::Matching || fill == Fill::MatchingNothing) {
      walk.emplace(ColorTableBits(local ? static_cast<int>(colors.size()) : global.Count()),
                   dictionary_);
    }
    // The options of pixel i: its colour's index, and nothing where allowed.
    const auto options = [&](std::size_t i, int& first, int& second) {
      first = second = -1;
      if (i >= area.needs.size()) return;
      if (area.needs[i] != Need::Nothing) first = find(area.colors[i]);
      if (area.needs[i] != Need::Color) second = hole;
      if (first < 0) std::swap(first, second);
    };
    // Of two choices, one that continues the string, preferably for two pixels.
    const auto match = [&](const DictionaryWalk& w, int own, int none, std::size_t i,
                           bool noneFirst) {
      const int a = noneFirst ? none : own;
      const int b = noneFirst ? own : none;
      int then = -1, other = -1;
      options(i + 1, then, other);
      if (w.ExtendsTwice(a, then, other)) return a;
      if (w.ExtendsTwice(b, then, other)) return b;
      if (w.Extends(a)) return a;
      if (w.Extends(b)) return b;
      return none;
    };
    std::vector<std::uint8_t> pixels(area.needs.size());
    int previous = -1;
    for (std::size_t i = 0; i < area.needs.size(); ++i) {
      const Need need = area.needs[i];
      int index = hole;
      if (need != Need::Nothing) {
        const int found = find(area.colors[i]);
        const int own = found < 0 ? hole : found;
        if (need == Need::Color || fill == Fill::Opaque) {
          index = own;
        } else if (fill == Fill::TransparentRuns) {
          index = previous == own ? own : hole;
        } else if (fill == Fill::OpaqueRuns) {
          index = previous == hole ? hole : own;
        } else if (fill == Fill::Matching) {
          index = match(*walk, own, hole, i, false);
        } else if (fill == Fill::MatchingNothing) {
          index = match(*walk, own, hole, i, true);
        }
      }
      pixels[i] = static_cast<std::uint8_t>(index);
      previous = index;
      if (walk) walk->Add(index);
    }

    auto candidate = std::make_unique<TGIFSubImage>(image_);
    if (local) {
      std::vector<Rgb> entries;
      for (const std::uint32_t c : colors) entries.push_back(Unpacked(c));
      candidate->ColorMap.Assign(std::move(entries));
    }
    candidate->SetBounds(area.left, area.top, area.width, area.height, std::move(pixels));
    for (int e = 0; e < frame.Extensions().Count(); ++e) {
      const TGIFExtension& extension = frame.Extensions()[e];
      if (const auto* loop = dynamic_cast<const TGIFAppExtNSLoop*>(&extension)) {
        auto copy = std::make_unique<TGIFAppExtNSLoop>(*candidate);
        copy->LoopCount = loop->LoopCount;
        copy->BufferSize = loop->BufferSize;
        candidate->Extensions().Add(std::move(copy));
      }
    }
    if (control != nullptr || hole >= 0) {
      auto gce = std::make_unique<TGIFGraphicControlExtension>(*candidate);
      if (control != nullptr) {
        gce->DelayTime = control->DelayTime;
        gce->SetDisposal(control->Disposal());
        gce->SetUserInput(control->UserInput());
      }
      if (hole >= 0) {
        gce->SetTransparent(true);
        gce->SetTransparentColorIndex(hole);
      }
      // After the looping block, where the frame had its own.
      candidate->Extensions().Add(std::move(gce));
    }
    std::string bytes = Bytes(*candidate);
    const std::size_t size = bytes.size();
    if (size < best.size()) best = std::move(bytes);
    return size;
  };
  // Every fill with the global table; its own table only with the fill that
  // did best there, or with every fill when the global table could not serve.
  constexpr Fill kFills[] = {Fill::Opaque,   Fill::Transparent, Fill::OpaqueRuns,
                             Fill::TransparentRuns, Fill::Matching, Fill::MatchingNothing};
  std::optional<Fill> bestFill;
  std::size_t bestSize = 0;
  for (const Fill fill : kFills) {
    const std::size_t size = consider(fill, false);
    if (size > 0 && (!bestFill || size < bestSize)) {
      bestFill = fill;
      bestSize = size;
    }
  }
  if (bestFill) {
    consider(*bestFill, true);
  } else {
    for (const Fill fill : kFills) consider(fill, true);
  }
  stream.write(best.data(), static_cast<std::streamsize>(best.size()));
}

void WriteOptimized(TGIFImage& image, const std::filesystem::path& path) {
  // Frames that bring tables of their own often draw from one palette: a
  // global table of all their colours, when they fit, spares the tables.
  if (image.GlobalColorMap().Empty()) {
    std::vector<Rgb> colors;
    std::unordered_map<std::uint32_t, int> seen;
    for (int i = 0; i < image.Count(); ++i) {
      for (const Rgb& c : image.Images()[i].ColorMap.Colors()) {
        if (seen.emplace(Packed(c), 0).second) colors.push_back(c);
      }
    }
    if (colors.size() <= TGIFColorMap::kMaxColors) image.GlobalColorMap().Assign(std::move(colors));
  }
  WriteThroughTemporary(path, [&image](std::ostream& stream) {
    image.Header().SaveToStream(stream);
    TAnimationOptimizer optimizer(image);
    for (int i = 0; i < image.Count(); ++i) optimizer.SaveFrame(image.Images()[i], stream);
    TGIFTrailer(image).SaveToStream(stream);
  });
}

}  // namespace tarnwick::gif
