#include "os/administrator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace tarnwick::os {
namespace {

// The effective user id as the kernel reports it in /proc/self/status
// ("Uid:  real  effective  saved  filesystem").
long EffectiveUserFromProc() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Uid:", 0) != 0) continue;
    std::istringstream fields(line.substr(4));
    long real = -1;
    long effective = -1;
    fields >> real >> effective;
    return effective;
  }
  return -1;
}

TEST(IsAdministrator, MeansTheEffectiveUserIsRoot) {
  const long effective = EffectiveUserFromProc();
  ASSERT_GE(effective, 0);
  EXPECT_EQ(IsAdministrator(), effective == 0);
}

}  // namespace
}  // namespace tarnwick::os
