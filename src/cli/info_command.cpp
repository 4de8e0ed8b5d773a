/*
 * Describes a movie file as aligned text or as one JSON object, without playing it. The arguments
 * are read first, then the movie is parsed and one of the two printers fills a buffer from its
 * header, tag counts and warnings. The buffer reaches the output only when it is complete, so an
 * exception on the way leaves just an error message and exit code 1.
 */
#include "cli/info_command.h"

#include <cstdio>
#include <exception>
#include <ostream>
#include <sstream>

#include "cli/help_text.h"
#include "cli/output_size.h"
#include "swf/movie.h"

namespace tarnwick::cli {
namespace {

// Enough digits to print any 8.8 fixed-point value exactly.
std::string number(double value) {
  char text[32];
  // The longest case fits: 65535 / 256 is 255.99609375, which has 11 digits. The g format drops
  // trailing zeros, so 24 prints as "24" and 12.5 as "12.5".
  std::snprintf(text, sizeof text, "%.12g", value);
  return text;
}

std::string hexColor(const swf::Rgba& c) {
  // Holds the number sign, two hex digits for each channel and the terminating zero, 8 characters
  // in all for channels up to 255. Red 255, green 128 and blue 0 give "#ff8000".
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      // The cast keeps the value from being sign-extended when char is signed; the same cast in
      // the test above keeps bytes from 0x80 up out of this branch.
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void printText(const swf::Movie& movie, std::ostream& out) {
  const swf::MovieHeader& h = movie.header();
  out << "signature:      " << h.signature << "\n"
      << "version:        " << int{h.version} << "\n"
      << "frame size:     " << PixelsText(h.frame_size.width()) << " x " << PixelsText(h.frame_size.height())
      << " px\n"
      << "frame rect:     " << h.frame_size.xmin << ", " << h.frame_size.ymin << ", " << h.frame_size.xmax
      << ", " << h.frame_size.ymax << " twips\n"
      << "frame rate:     " << number(h.frameRate()) << " fps\n"
      << "frame count:    " << h.frame_count << "\n"
      << "background:     " << (movie.backgroundColor() ? hexColor(*movie.backgroundColor()) : "none") << "\n"
      << "ActionScript 3: " << (movie.usesActionScript3() ? "yes (not run)" : "no") << "\n"
      << "tags:\n";
  for (const auto& [code, count] : movie.tagCounts()) {
    out << "  " << swf::tagName(code) << " (" << code << "): " << count << "\n";
  }
  for (const std::string& w : movie.warnings()) out << "warning: " << w << "\n";
}

void printJson(const swf::Movie& movie, std::ostream& out) {
  const swf::MovieHeader& h = movie.header();
  const swf::Rect& r = h.frame_size;
  out << "{\n"
      << "  \"signature\": " << jsonString(h.signature) << ",\n"
      << "  \"version\": " << int{h.version} << ",\n"
      << "  \"frame_size_px\": [" << PixelsText(r.width()) << ", " << PixelsText(r.height()) << "],\n"
      << "  \"frame_rect_twips\": [" << r.xmin << ", " << r.ymin << ", " << r.xmax << ", " << r.ymax << "],\n"
      << "  \"frame_rate\": " << number(h.frameRate()) << ",\n"
      << "  \"frame_count\": " << h.frame_count << ",\n"
      << "  \"background_color\": "
      << (movie.backgroundColor() ? jsonString(hexColor(*movie.backgroundColor())) : "null") << ",\n"
      << "  \"as3\": " << (movie.usesActionScript3() ? "true" : "false") << ",\n"
      << "  \"tags\": {";
  // Written before each entry and changed after the first, so no comma follows the last one, which
  // JSON does not allow. With no tags the object simply stays empty.
  const char* separator = "\n";
  for (const auto& [code, count] : movie.tagCounts()) {
    // JSON keys must be strings, so the tag code is quoted here although it is a number.
    out << separator << "    " << jsonString(std::to_string(code)) << ": {\"name\": "
        << jsonString(swf::tagName(code)) << ", \"count\": " << count << "}";
    separator = ",\n";
  }
  out << "\n  },\n  \"warnings\": [";
  // Starts empty this time, because the warnings stand on one line.
  separator = "";
  for (const std::string& w : movie.warnings()) {
    out << separator << jsonString(w);
    separator = ", ";
  }
  out << "]\n}\n";
}

}  // namespace

const char* const kInfoHelp =
    "usage: tarnwick-cli info MOVIE.swf [--json]\n"
    "What a movie's file says about it: signature, version, frame size and rate, frame count,\n"
    "background colour, whether it uses ActionScript 3, and how many tags of each kind it holds.\n"
    "  --json          the same as one JSON object\n"
    "exit codes: 0 done, 1 the movie cannot be read, 2 bad arguments\n";

int runInfo(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::string path;
  bool json = false;
  for (const std::string& arg : args) {
    if (arg == "--json") {
      // Accepted before or after the movie, and giving it twice changes nothing.
      json = true;
    } else if (path.empty() && !arg.starts_with("-")) {
      path = arg;
    } else {
      // Reached by an unknown option and also by a second movie, since path is then already taken.
      err << "tarnwick-cli info: unexpected argument \"" << arg << "\"\n" << UsageLine(kInfoHelp);
      return 2;
    }
  }
  if (path.empty()) {
    err << "tarnwick-cli info: a movie is needed\n" << UsageLine(kInfoHelp);
    return 2;
  }
  try {
    const auto movie = swf::Movie::fromFile(path);
    // Written whole, so that a failure leaves no half description.
    std::ostringstream text;
    json ? printJson(*movie, text) : printText(*movie, text);
    out << text.str();
    return 0;
  } catch (const std::exception& e) {
    err << "tarnwick-cli info: " << path << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace tarnwick::cli
