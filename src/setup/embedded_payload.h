// The payload linked into the Setup program at build time.
#pragma once

#include "setup/payload.h"

namespace tarnwick::setup {

// "Tarnwick HELP.html", "Tarnwick", "unin00000", an empty "Setup.ini" and
// the product icon "Tarnwick.svg".
Payload EmbeddedPayload();

}  // namespace tarnwick::setup
