/*
 * Writes small SWF files and raw byte files into the fixture's temporary folder and returns their
 * paths for the tests to open.
 */
#include "movie_fixtures.h"

#include <QFile>

#include "support/action_writer.h"
#include "support/swf_writer.h"

using namespace tarnwick;

QString MovieFixtures::movie(const QString& name, const MovieSpec& spec) {
  // SWF coordinates are in twips, 20 to a pixel: 550 pixels become 11000, and frame * 20.0 below
  // moves one pixel per frame.
  swf_writer::MovieWriter writer(10, {0, 0, spec.width * 20, spec.height * 20}, spec.frameRate);
  writer.background({255, 255, 255, 255});
  writer.defineRectangle(1, {0, 0, 400, 400}, {255, 0, 0, 255});
  for (int frame = 0; frame < spec.frames; ++frame) {
    const swf::Matrix at{1, 0, 0, 1, frame * 20.0, 0};
    if (frame == 0) {
      swf_writer::Placement placement;
      placement.character_id = 1;
      placement.matrix = at;
      writer.place(1, placement);
      // The action has to precede showFrame(), which closes the frame it belongs to.
      if (spec.stopsAtStart) writer.doAction(swf_writer::ActionWriter().stop().bytes());
    } else {
      writer.move(1, at);
    }
    writer.showFrame();
  }
  writer.end();
  const QString path = dir_.filePath(name);
  writer.writeFile(path.toStdString());
  return path;
}

QString MovieFixtures::file(const QString& name, const QByteArray& bytes) {
  const QString path = dir_.filePath(name);
  QFile out(path);
  if (out.open(QIODevice::WriteOnly)) out.write(bytes);
  return path;
}
