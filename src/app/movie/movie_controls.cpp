/*
 * Joins the position bar, playback, work-area selection and opener into one object owned by the
 * form, and turns files dropped on the window into openings. The event filter accepts a drag only
 * if it holds a local swf file and the open button is enabled; the dropped movie then goes through
 * OpenFile.
 */
#include "app/movie/movie_controls.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "app/shell/kel_button.h"
#include "app/shell/main_form.h"

namespace tarnwick::app {

MovieControls::MovieControls(TForm1& form, AppState& state, Tsure_Form& messages)
    : QObject(&form),
      form_(form),
      bar_(form, state),
      playback_(form, state, bar_),
      selection_(form, state, bar_),
      opener_(form, state, messages, bar_, playback_) {
  form.setAcceptDrops(true);
  // A line edit takes drops itself, which would keep them from the form and its filter.
  form.path->setAcceptDrops(false);
  form.installEventFilter(this);
}

void MovieControls::OpenFile(const QString& fileName) {
  opener_.OpenFile(QFileInfo(fileName).absoluteFilePath());
}

// The first local file with the suffix wins, in upper or lower case: notes.txt, B.SWF, a.swf gives
// B.SWF.
QString MovieControls::DroppedMovie(const QList<QUrl>& urls) {
  for (const QUrl& url : urls) {
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).suffix().compare(u"swf", Qt::CaseInsensitive) == 0)
      return url.toLocalFile();
  }
  return {};
}

bool MovieControls::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &form_) return false;
  if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
    auto* drag = static_cast<QDragMoveEvent*>(event);
    if (!DroppedMovie(drag->mimeData()->urls()).isEmpty() && form_.OPEN_BUTTON->isEnabled()) {
      drag->acceptProposedAction();
      return true;
    }
    return false;
  }
  if (event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    const QString movie = DroppedMovie(drop->mimeData()->urls());
    // Tested again, because the button may have been disabled since the last drag move.
    if (movie.isEmpty() || !form_.OPEN_BUTTON->isEnabled()) return false;
    drop->acceptProposedAction();
    // Opened once the drop has finished, so that its messages are not shown
    // from inside the drag.
    QTimer::singleShot(0, this, [this, movie] { OpenFile(movie); });
    return true;
  }
  return false;
}

}  // namespace tarnwick::app
