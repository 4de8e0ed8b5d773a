// A parsed movie: header, dictionary of characters and the frames of the
// main timeline. Immutable once loaded; a Player holds the mutable state.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "swf/characters.h"
#include "swf/geometry.h"
#include "swf/timeline_tags.h"

namespace tarnwick::swf {

// A movie that cannot be played at all; what() says why.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MovieHeader {
  std::string signature;  // "FWS", "CWS" or "ZWS"
  std::uint8_t version = 0;
  std::uint32_t file_length = 0;  // as declared
  std::uint64_t stored_length = 0;  // the bytes of the file as read, compressed or not
  Rect frame_size;                // twips
  std::uint16_t frame_rate_raw = 0;  // 8.8 fixed point
  std::uint16_t frame_count = 0;  // as declared

  double frameRate() const { return frame_rate_raw / 256.0; }
};

struct FileAttributes {
  bool use_direct_blit = false;
  bool use_gpu = false;
  bool has_metadata = false;
  bool action_script3 = false;
  bool use_network = false;
};

class Movie {
 public:
  // Reads a movie; throws LoadError when the file is not a playable movie.
  // A damaged tag inside an otherwise readable movie is skipped and noted
  // in warnings().
  static std::shared_ptr<const Movie> fromFile(const std::filesystem::path& path);
  static std::shared_ptr<const Movie> fromBytes(std::span<const std::uint8_t> bytes);

  const MovieHeader& header() const { return header_; }
  const std::optional<Rgba>& backgroundColor() const { return background_; }
  const std::optional<FileAttributes>& fileAttributes() const { return attributes_; }

  // Frames of the main timeline as read; frames past these are empty.
  const std::vector<Frame>& frames() const { return frames_; }
  // Frames the main timeline plays: the declared frame count, or the
  // frames read when the header declares none; at least one.
  std::uint32_t frameCount() const;

  const Character* character(std::uint16_t id) const;
  template <class T>
  const T* find(std::uint16_t id) const {
    const Character* c = character(id);
    return c ? std::get_if<T>(c) : nullptr;
  }
  const std::unordered_map<std::uint16_t, Character>& dictionary() const { return dictionary_; }

  // How often each tag code occurs, tags inside sprites included.
  const std::map<std::uint16_t, std::uint32_t>& tagCounts() const { return tag_counts_; }
  // Number of ShowFrame tags of the main timeline.
  std::uint32_t showFrameCount() const { return show_frames_; }
  bool hasEndTag() const { return has_end_; }
  // The movie carries ActionScript 3 (the FileAttributes flag or DoABC tags),
  // which this engine does not run.
  bool usesActionScript3() const;
  // A symbol exported by name (ExportAssets); scripts see it once the main
  // timeline has reached `frame`.
  struct Export {
    std::string name;
    std::uint16_t id = 0;
    std::uint32_t frame = 0;
  };
  // In file order.
  const std::vector<Export>& exports() const { return exports_; }

  // Tags that were damaged and skipped, one line each.
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  friend class MovieReader;
  Movie() = default;

  MovieHeader header_;
  std::optional<Rgba> background_;
  std::optional<FileAttributes> attributes_;
  std::vector<Frame> frames_;
  std::unordered_map<std::uint16_t, Character> dictionary_;
  std::map<std::uint16_t, std::uint32_t> tag_counts_;
  std::uint32_t show_frames_ = 0;
  bool has_end_ = false;
  std::vector<std::string> warnings_;
  std::vector<Export> exports_;
};

// The name of a tag code ("DefineShape2", "PlaceObject3"...), or "Unknown".
std::string tagName(std::uint16_t code);

}  // namespace tarnwick::swf
