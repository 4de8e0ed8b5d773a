/*
 * Returns the home page, support address and version from macros set at build time.
 */
#include "app/shell/links.h"

namespace tarnwick::app {

QString HomePageUrl() { return QStringLiteral(TARNWICK_HOME_PAGE); }
QString SupportEmail() { return QStringLiteral(TARNWICK_SUPPORT_EMAIL); }
QString VersionText() { return QStringLiteral(TARNWICK_VERSION); }

}  // namespace tarnwick::app
