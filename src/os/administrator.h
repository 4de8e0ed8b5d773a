// Whether the program runs with the system administrator's rights.
#pragma once

namespace tarnwick::os {

// True when the effective user is root.
bool IsAdministrator();

}  // namespace tarnwick::os
