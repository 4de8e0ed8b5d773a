// The script side of a movie clip: a script object whose display
// properties (_x, _alpha, ...), named children and paths come from the
// player's display list.
#pragma once

#include <memory>
#include <optional>

#include "swf/avm1/object.h"
#include "swf/geometry.h"
#include "swf/shape.h"

namespace tarnwick::swf {
class Timeline;
struct DisplayObject;
}  // namespace tarnwick::swf

namespace tarnwick::swf::avm1 {

// A box in whole twips; empty when nothing is inside.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty = true;
  void add(double x, double y);
  void add(const Box& other, const Matrix& m);
};

// Where the drawing API stands in a clip's drawing.
struct DrawState {
  std::shared_ptr<Shape> shape;
  std::optional<FillStyle> fill;
  std::optional<LineStyle> line;
  std::int32_t x = 0, y = 0;              // the pen, twips
  std::int32_t start_x = 0, start_y = 0;  // where the open fill began
};

// What Sound objects set for the sounds of a clip (or of the whole movie).
struct SoundSettings {
  double volume = 100;
  double transform[4] = {100, 0, 100, 0};  // ll, lr, rr, rl
};

class ClipObject : public Object {
 public:
  using Object::Object;
  ObjectKind kind() const override { return ObjectKind::Clip; }
  bool getVirtual(Vm& vm, const std::string& name, Value& out) override;
  bool setVirtual(Vm& vm, const std::string& name, const Value& value) override;
  void virtualNames(Vm& vm, std::vector<std::string>& names) override;

  // The clip while it is on the display list; once removed, the clip now
  // at its path, if any.
  std::shared_ptr<Timeline> timeline(Vm& vm) const;
  // "_level0.a.b", the form a clip takes as a string.
  std::string targetPath(Vm& vm) const;

  std::weak_ptr<Timeline> clip;
  // Where the clip was when it was removed: a reference to it then stands
  // for the clip found there.
  std::string removed_path;
  DrawState draw;
  SoundSettings sound;
};

// A button of a movie before version 6: it has no script object, and its
// name stands for its parent.
bool isScriptless(Vm& vm, const Timeline& t);
// The clip's parent as scripts see it: scriptless buttons are skipped.
std::shared_ptr<Timeline> scriptParentOf(Vm& vm, const Timeline& t);
// Forgets what scripts put on a clip's script object (a movie loaded into the clip).
void clearClipObject(Vm& vm, Object& object);
// Matrices of the display list as the player joins them: scale and skew in
// single precision, translations (and the points Box::add maps) in whole twips.
Matrix joined(const Matrix& outer, const Matrix& inner);
std::optional<Matrix> inverted(const Matrix& m);
// The bounds of a clip's content in the space `to` maps its own into
// (by default its own).
Box contentBounds(const Timeline& timeline, const Matrix& to = Matrix{});
// Whether the point (x, y) of the space `to` maps the clip into lies on what
// the clip shows.
bool contentHolds(const Timeline& timeline, const Matrix& to, double x, double y);
// The clip's matrix to the stage.
Matrix stageMatrix(Vm& vm, const std::shared_ptr<Timeline>& clip);
// Reads and writes one display property; false for other names.
bool getDisplayProperty(Vm& vm, const std::shared_ptr<Timeline>& clip, const std::string& name, Value& out);
// A fresh flash.geom.Transform of the clip (geom.cpp).
Value clipTransform(Vm& vm, const std::shared_ptr<Timeline>& clip);
bool setDisplayProperty(Vm& vm, const std::shared_ptr<Timeline>& clip, const std::string& name, const Value& v);
// blendMode, cacheAsBitmap and opaqueBackground of Flash 8 (clip_look.cpp).
bool getLookProperty(Vm& vm, const std::shared_ptr<Timeline>& clip, const std::string& name, Value& out);
bool setLookProperty(Vm& vm, const std::shared_ptr<Timeline>& clip, const std::string& name, const Value& v);

}  // namespace tarnwick::swf::avm1
