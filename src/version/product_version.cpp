/*
 * Builds and prints the version report. Cairo, libpng and libavcodec are asked while the program
 * runs, whereas the libjpeg-turbo text is fixed when this is compiled.
 */
#include "version/product_version.h"

#include <cairo.h>
#include <png.h>

#include <cstdio>
#include <iostream>

// jpeglib.h needs the FILE type first.
#include <jpeglib.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace tarnwick::version {
namespace {

// Two steps are needed because # does not expand its argument: used directly it would give the
// macro's name instead of its value.
#define TARNWICK_TEXT(x) #x
#define TARNWICK_EXPANDED_TEXT(x) TARNWICK_TEXT(x)

// libjpeg-turbo has no call that tells its version: the headers' one is it.
constexpr const char* kJpegTurboVersion = TARNWICK_EXPANDED_TEXT(LIBJPEG_TURBO_VERSION);

std::string AvcodecVersion() {
  // The number packs major, minor and micro, the last two in 8 bits each: 0x3C1F66 becomes
  // "60.31.102".
  const unsigned version = avcodec_version();
  return std::to_string(version >> 16) + "." + std::to_string((version >> 8) & 0xff) + "." +
         std::to_string(version & 0xff);
}

}  // namespace

std::string ProductVersion() { return TARNWICK_VERSION; }

bool AsksForVersion(int argc, const char* const* argv) {
  // The count includes the program's name, so 2 means exactly one argument and argv[1] can be
  // read.
  if (argc != 2) return false;
  const std::string_view arg = argv[1];
  return arg == "--version" || arg == "-V";
}

std::string VersionText(std::string_view program, std::string_view qt_version) {
  // The caller's Qt version wins, then the one recorded at build time; if both are empty the line
  // says "(not built)".
  std::string qt(qt_version.empty() ? TARNWICK_BUILT_QT_VERSION : qt_version);
  if (qt.empty()) qt = "(not built)";
  std::string text = std::string(program) + " " + ProductVersion() + "\n";
  text += "  Qt            " + qt + "\n";
  text += "  Cairo         " + std::string(cairo_version_string()) + "\n";
  text += "  libpng        " + std::string(png_get_libpng_ver(nullptr)) + "\n";
  text += "  libjpeg-turbo " + std::string(kJpegTurboVersion) + "\n";
  text += "  libavcodec    " + AvcodecVersion() + "\n";
  return text;
}

int PrintVersion(std::string_view program, std::string_view qt_version) {
  std::cout << VersionText(program, qt_version);
  return 0;
}

}  // namespace tarnwick::version
