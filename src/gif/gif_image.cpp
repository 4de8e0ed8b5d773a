/*
 * Keeps the frames of an image, renders the first one and writes the stream as header, frames and
 * trailer. Version and LargestColorBits are worked out from the frames and tables at each call, so
 * nothing has to be updated after an edit. WriteToFile runs SaveToStream inside
 * WriteThroughTemporary, which moves the finished file into place. Warnings and progress reach the
 * optional observers through Warning and Progress.
 */
#include "gif/gif_image.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

namespace tarnwick::gif {
namespace {

// Atomic, so one thread may change the default while another creates images.
std::atomic<int> g_default_palette_bits{8};

// Creates a new empty file beside the target; O_EXCL keeps it ours.
std::filesystem::path CreateTemporaryBeside(const std::filesystem::path& target) {
  std::random_device seed;
  std::mt19937 random(seed());
  const std::filesystem::path folder = target.parent_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = ".";
    name.append(target.filename().string()).append(".").append(std::to_string(random() % 1000000));
    name.append(".tmp");
    const std::filesystem::path candidate = folder / name;
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return candidate;
    }
    // Only a name that is already taken is worth another try; other errors end the search at once.
    if (errno != EEXIST) {
      throw std::system_error(errno, std::generic_category(),
                              "cannot create a temporary file beside " + target.string());
    }
  }
  throw std::runtime_error("cannot create a temporary file beside " + target.string());
}

}  // namespace

int DefaultPaletteBits() { return g_default_palette_bits.load(); }
void SetDefaultPaletteBits(int bits) { g_default_palette_bits.store(bits); }

// The members only store the address of the image, which is still under construction here.
TGIFImage::TGIFImage()
    : PaletteBits(DefaultPaletteBits()), header_(*this), images_(*this), trailer_(*this) {}

void TGIFImage::Warning(const std::string& message) const {
  // Calling an empty std::function would throw, so a missing observer is skipped.
  if (OnWarning) OnWarning(message);
}

void TGIFImage::Progress(const std::string& action, int percent) const {
  if (OnProgress) OnProgress(action, percent);
}

int TGIFImage::AppendFrame(const Picture& picture) {
  auto frame = std::make_unique<TGIFSubImage>(*this);
  // Filled before it joins the list, so a failing Assign adds no frame.
  frame->Assign(picture);
  return AppendFrame(std::move(frame));
}

int TGIFImage::AppendFrame(std::unique_ptr<TGIFSubImage> frame) {
  if (!frame) throw GIFException(messages::kUnsupportedObject);
  // Add refuses a frame that was created for another image.
  images_.Add(std::move(frame));
  return images_.Count() - 1;
}

void TGIFImage::Clear() {
  images_.Clear();
  header_.ColorMap.Clear();
  header_.Width = 0;
  header_.Height = 0;
}

void TGIFImage::LoadPicture(const Picture& picture) {
  // The old contents go first, so the image has no frames if AppendFrame throws.
  Clear();
  AppendFrame(picture);
}

std::optional<Picture> TGIFImage::RenderPicture() const {
  if (images_.Count() == 0) return std::nullopt;
  const TGIFSubImage& first = images_[0];
  // The cached picture can stand for the image only when the frame is as large as the screen.
  if (first.CachedPicture() && first.Width() == header_.Width && first.Height() == header_.Height) {
    return *first.CachedPicture();
  }
  // No imported picture to share: draw the first frame's indices on the screen.
  Picture out(header_.Width, header_.Height, 8);
  out.setPalette(first.ActiveColorMap().Colors());
  if (!first.Empty()) {
    // Cuts the frame at the screen edge: on a screen 10 wide, a frame at 8 that is 5 wide fills
    // columns 8 and 9.
    const int right = std::min<int>(header_.Width, first.Left() + first.Width());
    const int bottom = std::min<int>(header_.Height, first.Top() + first.Height());
    for (int y = first.Top(); y < bottom; ++y) {
      std::uint8_t* row = out.row(y).data();
      for (int x = first.Left(); x < right; ++x) {
        row[x] = first.Pixel(x - first.Left(), y - first.Top());
      }
    }
  }
  return out;
}

int TGIFImage::Version() const {
  int version = 0;
  // Stops at 2 because no higher version exists; without frames the result stays 0.
  for (int i = 0; i < images_.Count() && version < 2; ++i) {
    version = std::max(version, images_[i].VersionNeeded());
  }
  return version;
}

int TGIFImage::LargestColorBits() const {
  int bits = header_.ColorMap.BitsPerPixel();
  for (int i = 0; i < images_.Count(); ++i)
    bits = std::max(bits, images_[i].ColorMap.BitsPerPixel());
  return bits;
}

void TGIFImage::SaveToStream(std::ostream& stream) const {
  header_.SaveToStream(stream);
  const int count = images_.Count();
  for (int i = 0; i < count; ++i) {
    // Three frames report 0, 33 and 66; 100 follows only after the trailer.
    Progress("Saving...", i * 100 / count);
    images_[i].SaveToStream(stream);
  }
  trailer_.SaveToStream(stream);
  Progress("Saving...", 100);
}

void WriteThroughTemporary(const std::filesystem::path& path,
                           const std::function<void(std::ostream&)>& write) {
  const std::filesystem::path temporary = CreateTemporaryBeside(path);
  try {
    {
      std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
      if (!file) throw std::runtime_error("cannot open " + temporary.string() + " for writing");
      // From here on a failed write throws instead of only setting a flag.
      file.exceptions(std::ios::badbit | std::ios::failbit);
      write(file);
      // Closed explicitly so that an error in the final flush throws; the destructor would swallow
      // it.
      file.close();
    }
    // Reached only after a successful close; until then the target is not touched.
    std::filesystem::rename(temporary, path);
  } catch (const std::ios_base::failure&) {
    // This overload of remove does not throw, so a failed removal cannot replace the error being
    // reported.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw std::runtime_error("cannot write " + path.string());
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw;
  }
}

void TGIFImage::WriteToFile(const std::filesystem::path& path) const {
  WriteThroughTemporary(path, [this](std::ostream& stream) { SaveToStream(stream); });
}

}  // namespace tarnwick::gif
