#pragma once
// Addresses set when the program is built.

#include <QString>

namespace tarnwick::app {

QString HomePageUrl();
QString SupportEmail();
QString VersionText();  // "4.1"

}  // namespace tarnwick::app
