#pragma once
// Movie files for the window tests, written by the SWF writer into a folder
// that lives as long as the fixture object.

#include <QString>
#include <QTemporaryDir>

struct MovieSpec {
  int frames = 100;
  int width = 550;  // stage, pixels
  int height = 400;
  double frameRate = 24.0;
  // A stop action in the first frame holds the movie there once loaded;
  // without it the movie plays at once.
  bool stopsAtStart = true;
};

class MovieFixtures {
 public:
  // A movie whose frames differ: a red square moves one pixel right per
  // frame over a white stage.
  QString movie(const QString& name, const MovieSpec& spec = {});
  // A file of the given bytes.
  QString file(const QString& name, const QByteArray& bytes);

 private:
  QTemporaryDir dir_;
};
