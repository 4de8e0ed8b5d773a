// The end-user licence agreement shown on the agreement page.
#pragma once

namespace tarnwick::setup {

extern const char kAgreementText[];

}  // namespace tarnwick::setup
