/*
 * Installs a Qt message handler that drops warnings starting with "This plugin does not support"
 * and passes other messages to the previous handler.
 */
#include "quiet_platform.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler previous = nullptr;

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) return;
  if (previous) previous(type, context, message);
}

}  // namespace

void SilencePlatformWarnings() { previous = qInstallMessageHandler(Filter); }
