#pragma once
// The converter's windows with a movie open, as the tests of the conversion
// dialog and the capture need them, and a stand-in for the user who answers
// the message dialog.

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <vector>

#include "app/shell/app_state.h"
#include "app/shell/program.h"
#include "movie_fixtures.h"

namespace tarnwick::app {

// The buttons of the message dialog, and its own close button.
enum class Answer { Ok, YesToAll, No, Cancel, Close };

struct SeenMessage {
  MessageKind kind;
  QString text;
  QString hint;        // the message's pop-up hint while it was up
  QString gaugeText;   // the conversion dialog's gauge at that moment
  int gaugeValue = 0;
  int gaugeMaximum = 0;
  bool runInProgress = false;
};

// Answers every showing of the message dialog with the next answer of the
// queue (OK once it is empty) by clicking the button, and records it.
class MessageAnswerer : public QObject {
  Q_OBJECT
 public:
  explicit MessageAnswerer(Program& program);

  std::deque<Answer> answers;
  std::vector<SeenMessage> seen;
  // Called while a message is up, before it is answered.
  std::function<void(const SeenMessage&)> whileShown;

  int count(MessageKind kind) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void answer();
  Program& program_;
};

// A program whose main window holds a fixture movie, opened the way the
// open button leaves the windows; its program folder is a private folder.
class ProgramFixture {
 public:
  ProgramFixture();

  // Opens `movie` of width x height pixels: whole work area, output at the
  // movie's size, proportions unlocked, one frame per picture.
  void open(const QString& movie, int width, int height);
  // Runs the main window's run button; `inDialog` is called once the dialog
  // is up (it usually presses the start button).
  void runButton(const std::function<void(TRUN_FORM&)>& inDialog);

  QString folder(const QString& name) const;  // a folder of the private folder, made on demand
  QString settingsFile() const;

  QTemporaryDir dir;
  MovieFixtures movies;
  Program program;
  MessageAnswerer answerer{program};
  TForm1& form = program.form1();
  TRUN_FORM& dialog = program.run_form();
};

// The names of the files in `folder`, sorted.
QStringList FilesIn(const QString& folder);
QByteArray ReadBytes(const QString& file);

}  // namespace tarnwick::app
