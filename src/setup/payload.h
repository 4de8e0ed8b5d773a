// The files Setup carries inside itself and writes into the install folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::setup {

struct PayloadItem {
  std::string fileName;
  std::string_view bytes;
  bool program = false;  // written executable
};

// In the order they are written: help page, converter, uninstaller,
// settings, product icon.
using Payload = std::vector<PayloadItem>;

// The product icon's SVG source under its installed name.
PayloadItem ProductIconItem();

}  // namespace tarnwick::setup
