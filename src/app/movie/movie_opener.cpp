/*
 * Opens a movie from the dialog or from a given name. Both ways run begin, load and finish: begin
 * stops playback and locks the open button, load hides the players and fills the window from the
 * file, and finish unlocks the button again. The real work is in loadGuarded, which reports
 * trouble by throwing; load turns OpenFailure into the notice for a file the player did not take,
 * and other standard exceptions into the general one.
 */
#include "app/movie/movie_opener.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/movie/bar_scale.h"
#include "app/movie/flash_player.h"
#include "app/movie/number_format.h"
#include "app/movie/playback.h"
#include "app/movie/position_bar.h"
#include "app/movie/work_area_view.h"
#include "app/settings/output_settings.h"
#include "app/shell/kel_button.h"
#include "app/shell/main_form.h"
#include "app/shell/message_call.h"
#include "swf/swf_parser.h"

namespace tarnwick::app {
namespace {

// Rejected inside the guarded part of an opening.
class OpenFailure : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Twips of the header to pixels; a size below 1 takes the panel's.
std::int32_t PixelsOf(std::int64_t twips, int panel) {
  // 20 twips make a pixel, so 11000 twips give 550; 19 twips, or a negative extent, come out below
  // 1 and take the panel's size.
  const std::int64_t pixels = twips / 20;
  return pixels < 1 ? panel : static_cast<std::int32_t>(pixels);
}

// Round half to even, kept within the sizes a widget can take.
int RoundToInt(double value) {
  // Clamped before the cast, since converting a double outside the range of int is undefined.
  return static_cast<int>(std::nearbyint(std::clamp(value, 0.0, double{QWIDGETSIZE_MAX})));
}

void SetTransportEnabled(TForm1& form, bool enabled) {
  for (TKelButton* b : {form.PLAY_BUTTON, form.PAUSE_BUTTON, form.STOP_BUTTON, form.PREV_BUTTON,
                        form.NEXT_BUTTON, form.CAP_BUTTON})
    b->setEnabled(enabled);
}

void ShowPlayers(TForm1& form) {
  if (form.PlayerControl) form.PlayerControl->show();
  if (form.GrabControl) form.GrabControl->show();
}

}  // namespace

MovieOpener::MovieOpener(TForm1& form, AppState& state, Tsure_Form& messages, PositionBar& bar,
                         Playback& playback)
    : QObject(&form), form_(form), state_(state), messages_(messages), bar_(bar), playback_(playback) {
  OpenDialog1 = std::make_unique<QFileDialog>();
  OpenDialog1->setFileMode(QFileDialog::ExistingFile);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setNameFilters({QStringLiteral("Flash SWF *.swf (*.swf)"), QStringLiteral("Other Media *.* (*)")});
  // Our own dialog, so that it can stay on top of everything.
  OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
  OpenDialog1->setWindowFlag(Qt::WindowStaysOnTopHint);
  connect(form.OPEN_BUTTON, &TKelButton::clicked, this, &MovieOpener::OPEN_BUTTONClick);
}

// Defined here, where QFileDialog is a complete type, because the unique_ptr has to delete it.
MovieOpener::~MovieOpener() = default;

void MovieOpener::OPEN_BUTTONClick() {
  begin();
  // A cancelled dialog loads nothing, so the movie before stays loaded, though begin has already
  // stopped it.
  if (OpenDialog1->exec() == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty()) {
    load(OpenDialog1->selectedFiles().constFirst());
  }
  finish();
}

void MovieOpener::OpenFile(const QString& fileName) {
  begin();
  load(fileName);
  finish();
}

void MovieOpener::begin() {
  form_.setCursor(Qt::WaitCursor);
  if (form_.PlayerControl) form_.PlayerControl->Stop();
  // Nothing plays now, so there is nothing for the timer to follow.
  playback_.Timer1.stop();
  // Disabled before events are processed, so that no second opening can start inside this one;
  // MovieControls also refuses drops while the button is disabled.
  form_.OPEN_BUTTON->setEnabled(false);
  QCoreApplication::processEvents();
}

bool MovieOpener::load(const QString& fileName) {
  if (form_.PlayerControl) form_.PlayerControl->hide();
  if (form_.GrabControl) form_.GrabControl->hide();
  try {
    // OpenFailure is itself a std::exception, so its handler has to stand before the general one.
    loadGuarded(fileName);
  } catch (const OpenFailure&) {
    rejectNotSwf();
    return false;
  } catch (const std::exception&) {
    reportOpenFailed();
  }
  ShowPlayers(form_);
  return true;
}

void MovieOpener::loadGuarded(const QString& fileName) {
  QCoreApplication::processEvents();
  FlashPlayer* player = form_.PlayerControl;
  FlashPlayer* grab = form_.GrabControl;
  // The pointers are null when CreatePlayerControls could not make the controls; throwing here
  // ends in the general notice.
  if (!player || !grab) throw std::runtime_error("no player control");
  form_.path->setProperty("chosen", true);
  // A style sheet rule that depends on a dynamic property takes effect only when the widget is
  // polished again.
  form_.path->style()->polish(form_.path);
  form_.path->setText(fileName);

  const swf::FrameSizeRect frame = swf::TSWFParser().ReadFrameSize(fileName.toStdString());
  const QSize panel = form_.Panel3->size();
  // The corners are widened to 64 bits before the subtraction, so that the difference cannot
  // overflow. PixelsOf returns at least 1 for a panel that is not empty, which keeps the division
  // for the aspect valid.
  state_.MovieWidth = PixelsOf(std::int64_t{frame.right} - frame.left, panel.width());
  state_.MovieHeight = PixelsOf(std::int64_t{frame.bottom} - frame.top, panel.height());
  state_.MovieAspect = static_cast<double>(state_.MovieWidth) / state_.MovieHeight;

  player->resize(state_.MovieWidth, state_.MovieHeight);
  grab->resize(state_.MovieWidth, state_.MovieHeight);
  int width = player->width();
  int height = player->height();
  // Shrinks the visible player to the panel and keeps the aspect; a smaller movie is not enlarged.
  // The second test sees the height already reduced by the first. In a 400 x 300 panel an 800 x
  // 800 movie becomes 400 x 400, then 300 x 300, and is centred at 50, 0. The twin keeps the full
  // movie size.
  if (panel.width() < width) {
    width = panel.width();
    height = RoundToInt(width / state_.MovieAspect);
  }
  if (panel.height() < height) {
    height = panel.height();
    width = RoundToInt(height * state_.MovieAspect);
  }
  player->setGeometry(panel.width() / 2 - width / 2, panel.height() / 2 - height / 2, width, height);

  ShowPlayers(form_);
  player->SetScaleMode(0);
  grab->SetScaleMode(0);
  if (QWidget* focused = form_.focusWidget()) focused->clearFocus();
  player->setFocus();

  player->SetBGColor(QStringLiteral("0"));
  grab->SetBGColor(QStringLiteral("0"));
  player->SetMovie(fileName);
  grab->SetMovie(fileName);

  WorkArea& area = state_.Area;
  area.StartFrame = 0;
  // Frames count from 0, so a movie of 100 frames ends at frame 99.
  area.EndFrame = player->TotalFrames() - 1;
  area.LastFrame = player->TotalFrames() - 1;

  form_.pic_width->setValue(state_.MovieWidth);
  form_.pic_height->setValue(state_.MovieHeight);
  if (form_.Settings) form_.Settings->CheckBox5Click();

  // Reached with the path and sizes already written, but before the labels, frame boxes and
  // transport buttons below, which therefore change only for a complete movie.
  if (player->ReadyState() != FlashPlayer::kReadyStateComplete) throw OpenFailure("not a movie");

  area.FrameSpan = player->TotalFrames() - 1;
  // A span of 0 means a single frame: the window then switches to the other capture mode, with its
  // own number box, and hides the total.
  if (area.FrameSpan != 0) {
    form_.RadioButton1->setChecked(true);
    form_.IPS->setValue(1);
    form_.Label6->setText(QStringLiteral("frames snatch at a picture."));
    form_.total_info->show();
  } else {
    form_.RadioButton3->setChecked(true);
    form_.IPS1->setValue(30);
    form_.total_info->hide();
  }
  area.FramesPerCapture = form_.IPS->value();

  SetLabelText(*form_.size_info, QStringLiteral("%1 x %2").arg(state_.MovieWidth).arg(state_.MovieHeight));
  SetLabelText(*form_.aspect_info, FormatUpToTwoDecimals(state_.MovieAspect) + QStringLiteral(" : 1"));
  SetLabelText(*form_.frame_info, QStringLiteral("%1 Frames.").arg(area.FrameSpan));
  ShowWorkAreaNumbers(form_, state_);

  WriteFrameBox(state_, *form_.SS_EDIT, 0);
  WriteFrameBox(state_, *form_.ES_EDIT, area.EndFrame);

  form_.work_image->show();
  area.PositionFrame = 0;
  bar_.PaintBox1Paint();

  SetTransportEnabled(form_, true);
  form_.Panel1->move(kStartMarkerLeft, form_.Panel1->y());
  form_.Panel2->move(kEndMarkerLeft, form_.Panel2->y());
  PlaceWorkImage(form_);
  // Comes last, so that it is set only when every step before it went through; the previous and
  // next buttons do nothing without it.
  state_.PlayerReady = true;
}

// The player did not take the file: the player stays hidden, and the
// information of the movie before stays in place.
void MovieOpener::rejectNotSwf() {
  ShowMessage(messages_, form_, MessageKind::Notice, QString::fromUtf16(kNotSwfMessage));
  form_.path->clear();
  form_.unsetCursor();
  if (form_.PlayerControl) form_.PlayerControl->hide();
  state_.PlayerReady = false;
}

// Unlike rejectNotSwf, this empties the information labels and disables the transport buttons.
void MovieOpener::reportOpenFailed() {
  ShowMessage(messages_, form_, MessageKind::Notice, QString::fromUtf16(kOpenFailedMessage));
  form_.path->clear();
  SetTransportEnabled(form_, false);
  for (QLabel* label : {form_.frame_info, form_.size_info, form_.aspect_info, form_.work_info}) label->clear();
}

void MovieOpener::finish() {
  // Clicks that piled up during the loading are delivered while the open button is still disabled,
  // and so are dropped.
  QCoreApplication::processEvents();
  form_.OPEN_BUTTON->setEnabled(true);
  form_.unsetCursor();
}

}  // namespace tarnwick::app
