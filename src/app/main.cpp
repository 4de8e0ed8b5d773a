#include <QApplication>
#include <QStringList>

#include "app/shell/program.h"

int main(int argc, char* argv[]) {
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
