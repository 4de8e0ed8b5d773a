/*
 * Encodes a picture losslessly with OpenJPEG straight into a C file. WriteJpeg2000 copies the
 * pixels into three 8-bit component planes, configures a codec for the chosen container, and runs
 * start, encode and end in that order over a stream whose callbacks act on the FILE. Errors
 * reported by the library are collected by OnError into a string, which becomes the text of the
 * exception.
 */
#include "imaging/jp2_writer.h"

#include <openjpeg.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace tarnwick::imaging {
namespace {

struct CodecDeleter {
  void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct ImageDeleter {
  void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};
struct StreamDeleter {
  void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};

OPJ_SIZE_T WriteProc(void* buffer, OPJ_SIZE_T size, void* user) {
  return std::fwrite(buffer, 1, size, static_cast<std::FILE*>(user));
}
// Returns the distance skipped on success and -1 on failure, as OpenJPEG expects.
OPJ_OFF_T SkipProc(OPJ_OFF_T size, void* user) {
  return fseeko(static_cast<std::FILE*>(user), static_cast<off_t>(size), SEEK_CUR) == 0 ? size : -1;
}
// Offsets are taken from the beginning of the file, so the output has to start at position 0 for a
// seek to land correctly.
OPJ_BOOL SeekProc(OPJ_OFF_T offset, void* user) {
  return fseeko(static_cast<std::FILE*>(user), static_cast<off_t>(offset), SEEK_SET) == 0 ? OPJ_TRUE : OPJ_FALSE;
}

// Keeps the first message only, as later ones tend to be consequences of it, and strips trailing
// newlines so that it fits into an exception text.
void OnError(const char* message, void* user) {
  auto* text = static_cast<std::string*>(user);
  if (text->empty()) {
    *text = message;
    while (!text->empty() && text->back() == '\n') text->pop_back();
  }
}
void Quiet(const char*, void*) {}

}  // namespace

void WriteJpeg2000(std::FILE* out, const Picture& picture, Jpeg2000Container container) {
  if (picture.empty()) throw std::runtime_error("JPEG 2000 cannot hold an empty picture");
  const auto w = static_cast<OPJ_UINT32>(picture.width());
  const auto h = static_cast<OPJ_UINT32>(picture.height());

  opj_image_cmptparm_t parts[3] = {};
  for (auto& p : parts) {
    p.dx = p.dy = 1;
    p.w = w;
    p.h = h;
    p.prec = 8;
    p.sgnd = 0;
  }
  std::unique_ptr<opj_image_t, ImageDeleter> image(opj_image_create(3, parts, OPJ_CLRSPC_SRGB));
  if (!image) throw std::bad_alloc();
  image->x0 = 0;
  image->y0 = 0;
  image->x1 = w;
  image->y1 = h;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const Rgb c = picture.colorAt(x, y);
      const std::size_t i = static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
      image->comps[0].data[i] = c.r;
      image->comps[1].data[i] = c.g;
      image->comps[2].data[i] = c.b;
    }
  }

  // Declared before the codec, which holds a pointer to it, so that it is destroyed after the
  // codec.
  std::string message;
  std::unique_ptr<opj_codec_t, CodecDeleter> codec(
      opj_create_compress(container == Jpeg2000Container::Jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  if (!codec) throw std::runtime_error("OpenJPEG could not start");
  opj_set_error_handler(codec.get(), OnError, &message);
  opj_set_warning_handler(codec.get(), Quiet, nullptr);
  opj_set_info_handler(codec.get(), Quiet, nullptr);

  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.tcp_numlayers = 1;
  // A rate of 0 means no compression target, so no data is dropped to reach a size.
  parameters.tcp_rates[0] = 0;  // lossless
  parameters.cp_disto_alloc = 1;
  parameters.tcp_mct = 1;  // colour transform
  // Fewer resolution levels for small pictures: each level halves the size.
  const OPJ_UINT32 smaller = std::min(w, h);
  // The loop stops once the shorter side still has a pixel at the lowest resolution. Starting from
  // the default of 6, a side of 20 gives 20 >> 5 = 0, then 20 >> 4 = 1, leaving 5 resolutions. The
  // count never drops below 1.
  while (parameters.numresolution > 1 && (smaller >> (parameters.numresolution - 1)) == 0) {
    --parameters.numresolution;
  }
  // Prefers the library's own message and falls back to the given text when none was reported.
  const auto fail = [&](const char* what) {
    throw std::runtime_error("OpenJPEG: " + (message.empty() ? std::string(what) : message));
  };
  if (!opj_setup_encoder(codec.get(), &parameters, image.get())) fail("cannot set up the encoder");

  std::unique_ptr<opj_stream_t, StreamDeleter> stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE));
  if (!stream) throw std::bad_alloc();
  // No free function is passed, so destroying the stream leaves the FILE open for the caller.
  opj_stream_set_user_data(stream.get(), out, nullptr);
  opj_stream_set_write_function(stream.get(), WriteProc);
  opj_stream_set_skip_function(stream.get(), SkipProc);
  opj_stream_set_seek_function(stream.get(), SeekProc);

  if (!opj_start_compress(codec.get(), image.get(), stream.get())) fail("cannot start");
  if (!opj_encode(codec.get(), stream.get())) fail("cannot encode");
  if (!opj_end_compress(codec.get(), stream.get())) fail("cannot finish");
}

}  // namespace tarnwick::imaging
