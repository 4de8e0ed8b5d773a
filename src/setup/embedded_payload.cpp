/*
 * Wraps byte ranges linked into the program as a list of payload items, without copying the file
 * contents. Each embedded file is marked by a begin and an end symbol.
 */
#include "setup/embedded_payload.h"

#include <string>

#include "install_layout/installation.h"

// Defined by the generated embedded_payload_data.cpp.
extern "C" {
// Declared as arrays, so the symbol's own address is the start of the data, not a pointer stored
// there.
extern const char tarnwick_payload_help[];
extern const char tarnwick_payload_help_end[];
extern const char tarnwick_payload_converter[];
extern const char tarnwick_payload_converter_end[];
extern const char tarnwick_payload_uninstaller[];
extern const char tarnwick_payload_uninstaller_end[];
}

namespace tarnwick::setup {
namespace {

std::string_view Bytes(const char* begin, const char* end) {
  // The end symbol lies one past the last byte, so the difference is the size.
  return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace

Payload EmbeddedPayload() {
  using namespace installation;
  return {
      {std::string(kHelpFile), Bytes(tarnwick_payload_help, tarnwick_payload_help_end), false},
      {std::string(kConverterFile),
       Bytes(tarnwick_payload_converter, tarnwick_payload_converter_end), true},
      {std::string(kUninstallerFile),
       Bytes(tarnwick_payload_uninstaller, tarnwick_payload_uninstaller_end), true},
      {std::string(kSettingsFile), {}, false},
      ProductIconItem(),
  };
}

}  // namespace tarnwick::setup
