#pragma once
// The capture button of the main window: the frame the visible player shows,
// at the output size with the chosen interpolation, saved as one picture.

#include <QObject>

#include <memory>

#include "imaging/save_params.h"
#include "picture/picture.h"

namespace tarnwick::app {

class SavePictureDialog;
class TForm1;
class Tsure_Form;

class FrameCapture : public QObject {
  Q_OBJECT
 public:
  // `params` are the still writers' parameters the conversion runs share.
  FrameCapture(TForm1& form, Tsure_Form& sure_form, imaging::SaveParams& params);
  ~FrameCapture() override;

  void CAP_BUTTONClick();

  // A window of its own, in the desktop's plain style rather than the skin's.
  std::unique_ptr<SavePictureDialog> SaveDialog1;
  // The captured picture, kept until the next capture.
  const Picture& FramePicture() const { return frame_picture_; }

 private:
  void Grab();
  void Save();

  TForm1& form_;
  Tsure_Form& sure_form_;
  imaging::SaveParams& params_;
  Picture frame_picture_;
};

}  // namespace tarnwick::app
