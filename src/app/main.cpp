/*
 * Starts the application: sets its name and default font, passes on a movie named on the command
 * line and returns what the program's run gives back.
 */
#include <QApplication>
#include <QStringList>

#include "app/shell/program.h"
#include "version/product_version.h"

int main(int argc, char* argv[]) {
  // Answered before QApplication is built, so that asking for the version needs no display.
  if (tarnwick::version::AsksForVersion(argc, argv)) return tarnwick::version::PrintVersion("Tarnwick", qVersion());
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarnwick"));
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(12);
  QApplication::setFont(font);

  tarnwick::app::Program program;
  // "Tarnwick MOVIE.swf" opens that movie, as file managers start it.
  if (const QStringList arguments = QApplication::arguments(); arguments.size() > 1) {
    program.setStartupMovie(arguments.at(1));
  }
  return program.run();
}
