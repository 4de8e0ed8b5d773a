/*
 * Wraps the product icon's SVG as a payload item that views the bytes without copying them, so
 * they must outlive it.
 */
#include "setup/payload.h"

#include "identity/product_icon.h"
#include "install_layout/installation.h"

namespace tarnwick::setup {

PayloadItem ProductIconItem() {
  const QByteArray& svg = identity::ProductIconSvg();
  return {std::string(installation::kIconFile),
          std::string_view(svg.constData(), static_cast<std::size_t>(svg.size())), false};
}

}  // namespace tarnwick::setup
