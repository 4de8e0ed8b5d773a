#include "movie_window.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include "app/shell/kel_button.h"

MovieWindow::MovieWindow() {
  form.show();
  form.activateWindow();
  QObject::connect(&answerer_, &QTimer::timeout, [this] { answerDialogs(); });
  answerer_.start(5);
}

MovieWindow::~MovieWindow() { answerer_.stop(); }

void MovieWindow::answerDialogs() {
  QFileDialog* dialog = movie.opener().OpenDialog1.get();
  if (dialog->isVisible()) {
    if (cancel_) {
      dialog->reject();
    } else {
      // Typed into the file name box, as a user would.
      // The file of the last opening is still selected in the list.
      dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"))->clearSelection();
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(choice_);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog checks the choice
    }
  }
  if (messages.isVisible()) {
    shownMessages.append(state.Message.Text);
    messages.done(QDialog::Accepted);
  }
}

void MovieWindow::open(const QString& path) {
  choice_ = path;
  cancel_ = path.isEmpty();
  click(form.OPEN_BUTTON);
  // The offscreen platform leaves the closed dialog's window focused.
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
}

void MovieWindow::click(QWidget* widget, QPoint pos) {
  if (pos == QPoint(-1, -1)) pos = widget->rect().center();
  QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
}

void MovieWindow::dragMarker(QWidget* marker, int dx) {
  // Positions are kept on the screen: the marker moves under the mouse.
  // The grip is at the height of the bar between the markers, which runs
  // under them.
  const QPoint start = marker->mapToGlobal(QPoint(5, 8));
  QTest::mousePress(marker, Qt::LeftButton, {}, marker->mapFromGlobal(start));
  QTest::mouseMove(marker, marker->mapFromGlobal(start + QPoint(dx / 2, 0)));
  QTest::mouseMove(marker, marker->mapFromGlobal(start + QPoint(dx, 0)));
  QTest::mouseRelease(marker, Qt::LeftButton, {}, marker->mapFromGlobal(start + QPoint(dx, 0)));
}
