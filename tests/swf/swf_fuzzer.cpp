// libFuzzer target: the whole reader, the player and the renderer on arbitrary
// bytes, and the header reader on the same bytes as a file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>

#include "picture/picture.h"
#include "swf/player.h"
#include "swf/render/render.h"
#include "swf/swf_parser.h"

namespace {

// Walks every display list, as a renderer would.
std::size_t countObjects(const tarnwick::swf::Timeline* timeline) {
  if (!timeline) return 0;
  std::size_t n = 0;
  for (const auto& [depth, object] : timeline->displayList()) n += 1 + countObjects(object.children());
  return n;
}

// The file the header reader reads, one per process, removed at exit.
struct HeaderFile {
  const std::string path = "/tmp/tarnwick-swf-fuzz-" + std::to_string(::getpid()) + ".swf";
  ~HeaderFile() { std::remove(path.c_str()); }
};

void readHeader(const std::uint8_t* data, std::size_t size) {
  static const HeaderFile file;
  const std::string& path = file.path;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    try {
      tarnwick::swf::TSWFParser().ReadFrameSize(path);
    } catch (const std::runtime_error&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  readHeader(data, size);
  tarnwick::swf::Player player;
  player.LoadBytes(std::span(data, size), "fuzz.swf");
  if (player.ReadyState() != tarnwick::swf::Player::kReadyStateComplete) return 0;
  for (int i = 0; i < 3; ++i) player.Tick();
  player.GotoFrame(std::min(player.TotalFrames() - 1, 6));
  player.Back();
  player.GotoFrame(1);
  player.Forward();
  countObjects(player.root());
  // What a command does next: play on a little and draw a small frame, at
  // a quality chosen by the input so that every drawing path is reached.
  for (int i = 0; i < 3; ++i) player.Tick();
  const auto quality = static_cast<tarnwick::swf::render::Quality>(data[size - 1] % 3);
  tarnwick::Picture picture;
  tarnwick::swf::render::render(player, picture, 40, 30, {quality, tarnwick::swf::render::PixelFormat::Bgr24});
  return 0;
}
