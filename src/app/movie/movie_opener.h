#pragma once
// Opening a movie: the open dialog, loading the file into both player
// controls, fitting the visible one into the movie panel, the movie's
// information and a work area over the whole movie.

#include <QObject>
#include <QString>

#include <memory>

#include "app/shell/app_state.h"

class QFileDialog;

namespace tarnwick::app {

class Playback;
class PositionBar;
class TForm1;
class Tsure_Form;

inline constexpr char16_t kNotSwfMessage[] = u"       Can not be recognize the SWF format!";
inline constexpr char16_t kOpenFailedMessage[] = u"       Can not be recognize the video format!";

class MovieOpener : public QObject {
  Q_OBJECT
 public:
  MovieOpener(TForm1& form, AppState& state, Tsure_Form& messages, PositionBar& bar, Playback& playback);
  ~MovieOpener() override;

  // Asks for a file and opens it.
  void OPEN_BUTTONClick();
  // Opens `fileName` as if it had been chosen in the open dialog.
  void OpenFile(const QString& fileName);

  // A window of its own: the main window's skin does not reach into it.
  std::unique_ptr<QFileDialog> OpenDialog1;

 private:
  void begin();
  // Loads the chosen file; false when the player did not take it, in which
  // case the player stays hidden.
  bool load(const QString& fileName);
  void loadGuarded(const QString& fileName);  // throws on any failure
  void rejectNotSwf();
  void reportOpenFailed();
  void finish();

  TForm1& form_;
  AppState& state_;
  Tsure_Form& messages_;
  PositionBar& bar_;
  Playback& playback_;
};

}  // namespace tarnwick::app
