/*
 * Tests the effective user id, so set-user-ID starts count too.
 */
#include "os/administrator.h"

#include <unistd.h>

namespace tarnwick::os {

bool IsAdministrator() { return ::geteuid() == 0; }

}  // namespace tarnwick::os
