// The payload linked into the Setup program at build time.
#pragma once

#include "setup/payload.h"

namespace tarnwick::setup {

// "Tarnwick HELP.html", "Tarnwick", "unin00000" and an empty "Setup.ini".
Payload EmbeddedPayload();

}  // namespace tarnwick::setup
