#include <QApplication>

#include "app/shell/program.h"
#include "version/product_version.h"

int main(int argc, char* argv[]) {
  if (tarnwick::version::AsksForVersion(argc, argv)) return tarnwick::version::PrintVersion("Tarnwick", qVersion());
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarnwick"));
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(12);
  QApplication::setFont(font);

  tarnwick::app::Program program;
  return program.run();
}
