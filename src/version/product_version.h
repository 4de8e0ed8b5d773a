// What `--version` prints: the program, the product's version and the
// versions of the libraries it runs on.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick::version {

// "4.1".
std::string ProductVersion();

// True when the only argument asks for the version: "--version" or "-V".
bool AsksForVersion(int argc, const char* const* argv);

// "PROGRAM 4.1" and one line per library: Qt (`qt_version`, or the Qt the
// windows were built with when empty), Cairo, libpng, libjpeg-turbo and
// libavcodec.
std::string VersionText(std::string_view program, std::string_view qt_version = {});

// Prints VersionText on standard output; returns the exit code, 0.
int PrintVersion(std::string_view program, std::string_view qt_version = {});

}  // namespace tarnwick::version
