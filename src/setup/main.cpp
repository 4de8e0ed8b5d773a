// Setup: installs Tarnwick for the current user.
#include <QApplication>

#include "setup/embedded_payload.h"
#include "setup/setup_window.h"
#include "version/product_version.h"

// Answers a version request before any window is created, otherwise shows the wizard and runs the
// event loop until it reports its end.
int main(int argc, char** argv) {
  if (tarnwick::version::AsksForVersion(argc, argv)) return tarnwick::version::PrintVersion("Setup", qVersion());
  QApplication app(argc, argv);
  QApplication::setApplicationName("Setup-TARNWICK");
  QFont font("Liberation Sans");
  font.setPixelSize(12);
  QApplication::setFont(font);
  tarnwick::setup::TForm1 window(tarnwick::setup::EmbeddedPayload(),
                                 tarnwick::setup::SystemEnvironment());
  // Queued, because the signal is emitted inside closeEvent, which then returns before quit runs.
  QObject::connect(&window, &tarnwick::setup::TForm1::programEnded, &app, &QApplication::quit,
                   Qt::QueuedConnection);
  window.show();
  return QApplication::exec();
}
