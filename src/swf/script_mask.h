// setMask links: a clip or a text field shown only through another clip or
// text field, which is then drawn only as that mask.
#pragma once

#include <memory>

namespace tarnwick::swf {

class Timeline;
struct TextFieldState;

// One end of a link: a clip, or a text field on `field_parent`'s list.
struct MaskPartner {
  std::weak_ptr<Timeline> clip;
  std::weak_ptr<TextFieldState> field;
  std::weak_ptr<Timeline> field_parent;

  static MaskPartner ofClip(const std::shared_ptr<Timeline>& c) { return {c, {}, {}}; }
  static MaskPartner ofField(const std::shared_ptr<Timeline>& parent, const std::shared_ptr<TextFieldState>& f) {
    return {{}, f, parent};
  }
  // Whether this names the clip `c` or the field `f` (either may be null).
  bool is(const Timeline* c, const TextFieldState* f) const {
    return (c && clip.lock().get() == c) || (f && field.lock().get() == f);
  }
};

// A link holds only while both ends name each other: a mask masks one object at a time.
struct MaskLinks {
  MaskPartner mask;     // what this object shows through
  MaskPartner masking;  // what this object is the mask of
};

}  // namespace tarnwick::swf
