// Text fields as script objects: the TextField class, the objects of
// fields on the display list, TextFormat conversions and the binding of
// fields to variables.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "swf/avm1/object.h"
#include "swf/text_field_state.h"

namespace tarnwick::swf {
class Timeline;
struct DisplayObject;
}  // namespace tarnwick::swf

namespace tarnwick::swf::avm1 {

class TextFieldObject : public Object {
 public:
  using Object::Object;
  ObjectKind kind() const override { return ObjectKind::TextField; }
  bool getVirtual(Vm& vm, const std::string& name, Value& out) override;
  bool setVirtual(Vm& vm, const std::string& name, const Value& value) override;
  // The properties the prototype's accessors stand for ("text", "scroll"...); false when the
  // field is gone or the name is not one of them.
  bool property(Vm& vm, const std::string& name, Value& out);
  void setProperty(Vm& vm, const std::string& name, const Value& value);

  // The field while it is on its parent's display list; null after.
  TextFieldState* live(Vm& vm) const;
  DisplayObject* displayObject(Vm& vm) const;

  std::weak_ptr<TextFieldState> state;
  std::weak_ptr<Timeline> parent;
  std::string last_path;  // what the field was called while it was on the stage
};

// The script object of a field on `parent`'s list, made on first use.
Object* textFieldObject(Vm& vm, const std::shared_ptr<Timeline>& parent, const std::shared_ptr<TextFieldState>& state);
// The first field named `name` among the children of `parent`; null when none.
Object* textFieldNamed(Vm& vm, const std::shared_ptr<Timeline>& parent, const std::string& name);
// Takes a field off the stage: removeTextField only one a script placed, removeMovieClip
// (`any_depth`) any field.
void removeTextFieldObject(Vm& vm, Object* field, bool any_depth = false);
// duplicateMovieClip of a field: a new field of its definition where autoSize had not moved it, with its
// transform, colour and type; `depth` counts from the bottom of the list.
void duplicateTextFieldObject(Vm& vm, Object* field, const std::string& name, int depth);
// "_level0.clip.field"
std::string textFieldPath(Vm& vm, Object* field);
// Brings a field bound to a variable on `parent` up to date with it; with `fill_unset` a field
// with text whose variable is unset gives it the text (scripts reading a field do not).
// `binding`: the field is being bound now.
void loadVariable(Vm& vm, const std::shared_ptr<Timeline>& parent, TextFieldState& state, bool binding,
                  bool fill_unset = true);
// Brings every field bound to a variable up to date with it.
void syncBoundTextFields(Vm& vm);

// The keyboard focus (selection.cpp): moving it sends onKillFocus, onSetFocus and the
// Selection listeners' onSetFocus; null takes it away.
void moveFocus(Vm& vm, Object* next);
bool hasFocus(Vm& vm, Object* object);
// Moves the focus away from `clip` or what is inside it, before the clip is taken away.
void dropFocusWithin(Vm& vm, const Timeline& clip);

// TextFormat objects and the formats of fields.
Object* newTextFormat(Vm& vm, const TextFormat& format);
TextFormat textFormatFrom(Vm& vm, Object* object);
// Width and height in twips of `text` laid out in `format`, for the movie's embedded font of that name or
// the device font standing in for it.
void measureText(Vm& vm, const std::u32string& text, const TextFormat& format, double& width, double& height);
// The advance of each character in twips; returns the line height. A field that embeds its fonts
// (`embedded_only`) shows nothing of a font the movie does not embed: every advance and the height are 0.
double measureAdvances(Vm& vm, const std::u32string& text, const TextFormat& format, std::vector<double>& advances,
                       bool embedded_only = false);

}  // namespace tarnwick::swf::avm1
