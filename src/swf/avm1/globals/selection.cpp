// Selection: which field, button or clip has the keyboard focus, the
// selected characters of a focused field, and the focus events.
#include <algorithm>
#include <cmath>

#include "swf/avm1/clip_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/globals/text_field.h"
#include "swf/avm1/vm.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {
namespace {

// The focus is a bare pointer that does not notice when its object leaves the stage. Readers that
// need a live object go through currentFocus().
class SelectionObject : public Object {
 public:
  using Object::Object;
  Object* focus = nullptr;
};

// Looked up by its global name on each call. If a script has put something else there the cast
// gives null, and callers act as if there were no focus.
SelectionObject* selectionOf(Vm& vm) { return dynamic_cast<SelectionObject*>(asObject(vm.get(vm.global, "Selection"))); }

// Anything that is neither a text field nor a clip counts as not alive, which also keeps such
// objects from taking the focus in focusable().
bool alive(Vm& vm, Object* o) {
  if (auto* f = dynamic_cast<TextFieldObject*>(o)) return f->live(vm) != nullptr;
  if (auto* c = dynamic_cast<ClipObject*>(o)) return c->timeline(vm) != nullptr;
  return false;
}

Value orNull(Object* o) { return o ? Value(o) : Value(Null{}); }

}  // namespace

// Moves the focus, telling the object that loses it, the one that gains it and the listeners.
void moveFocus(Vm& vm, Object* next) {
  SelectionObject* selection = selectionOf(vm);
  if (!selection) return;
  SelectionObject& s = *selection;
  Object* old = s.focus;
  // A field given the focus, even again, has all its text selected.
  if (auto* f = dynamic_cast<TextFieldObject*>(next)) {
    if (TextFieldState* state = f->live(vm)) {
      state->selection_begin = 0;
      state->selection_end = state->text.size();
    }
  }
  // Tested after the selection is reset, so focusing the same field again reselects its text but
  // sends no events.
  if (old == next) return;
  // Stored before the handlers run, so a handler that asks for the focus already sees the new
  // object.
  s.focus = next;
  auto* clip = dynamic_cast<ClipObject*>(next);
  // The engine is told of clips only; for a text field or no focus it gets null.
  vm.engine().setFocus(clip ? clip->timeline(vm) : nullptr);
  const Value old_value = orNull(old), next_value = orNull(next);
  // The loser is told first and gets the object that gains the focus; the winner then gets the one
  // that lost it. Null stands for no object on either side.
  if (old) vm.callMethod(old, "onKillFocus", std::vector<Value>(1, next_value));
  if (next) vm.callMethod(next, "onSetFocus", std::vector<Value>(1, old_value));
  std::vector<Value> message(1, Value(std::string("onSetFocus")));
  message.push_back(old_value);
  message.push_back(next_value);
  vm.callMethod(&s, "broadcastMessage", std::move(message));
}

namespace {

// A focused object that left the stage gives the focus up.
Object* currentFocus(Vm& vm, SelectionObject& s) {
  if (s.focus && !alive(vm, s.focus)) moveFocus(vm, nullptr);
  // Read again after moveFocus(), since a handler it ran may have given the focus to something
  // else.
  return s.focus;
}

// The field or clip a script names: an object or a target path.
Object* focusable(Vm& vm, const Value& v) {
  Object* o = asObject(v);
  if (!o && std::holds_alternative<std::string>(v)) {
    const std::string path = std::get<std::string>(v);
    o = vm.clipObject(vm.engine().rootTimeline());
    std::size_t at = 0;
    while (o && at <= path.size()) {
      const std::size_t dot = path.find('.', at);
      const std::string part = path.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
      // A leading _level0 or _root stands for the root itself: "_root.menu.box" looks up menu and
      // then box. Further along, those names are looked up like others.
      if (!(at == 0 && (part == "_level0" || part == "_root"))) o = asObject(vm.get(o, part));
      if (dot == std::string::npos) break;
      at = dot + 1;
    }
  }
  return o && alive(vm, o) ? o : nullptr;
}

TextFieldState* focusedField(Vm& vm, SelectionObject& s) {
  auto* f = dynamic_cast<TextFieldObject*>(currentFocus(vm, s));
  return f ? f->live(vm) : nullptr;
}

}  // namespace

bool hasFocus(Vm& vm, Object* object) {
  SelectionObject* s = selectionOf(vm);
  return s && object && s->focus == object;
}

void dropFocusWithin(Vm& vm, const Timeline& clip) {
  SelectionObject* s = selectionOf(vm);
  if (!s || !s->focus) return;
  std::shared_ptr<Timeline> t;
  // A focused clip starts the walk at itself, so removing that very clip drops the focus too. A
  // field has no timeline of its own and starts at its parent.
  if (auto* c = dynamic_cast<ClipObject*>(s->focus)) t = c->timeline(vm);
  if (auto* f = dynamic_cast<TextFieldObject*>(s->focus); f && f->live(vm)) t = f->parent.lock();
  // Bounded: each step goes one parent up.
  for (; t; t = vm.engine().parentOf(*t)) {
    if (t.get() == &clip) {
      moveFocus(vm, nullptr);
      return;
    }
  }
}

void installSelection(Vm& vm) {
  auto* s = vm.make<SelectionObject>(vm.object_proto);
  // Must be in place under this name before any focus call, because selectionOf() finds the object
  // through it.
  vm.global->put("Selection", s, kDontEnum);
  Object* broadcaster = asObject(vm.get(vm.global, "AsBroadcaster"));
  vm.callMethod(broadcaster, "initialize", {Value(s)});
  vm.method(s, "getFocus", [](Vm& machine, Object*, const Args&) -> Value {
    SelectionObject* sel = selectionOf(machine);
    Object* f = sel ? currentFocus(machine, *sel) : nullptr;
    // Scripts get the object's string form, not the object.
    return f ? Value(machine.toString(f)) : Value(Null{});
  });
  vm.method(s, "setFocus", [](Vm& machine, Object*, const Args& args) -> Value {
    SelectionObject* sel = selectionOf(machine);
    if (!sel) return false;
    // Null or undefined clears the focus and counts as success. A target that cannot be focused
    // answers false below and leaves the focus where it was.
    if (isNullish(args[0])) {
      moveFocus(machine, nullptr);
      return true;
    }
    Object* next = focusable(machine, args[0]);
    if (!next) return false;
    moveFocus(machine, next);
    return true;
  });
  vm.method(s, "getBeginIndex", [](Vm& machine, Object*, const Args&) -> Value {
    SelectionObject* sel = selectionOf(machine);
    TextFieldState* field = sel ? focusedField(machine, *sel) : nullptr;
    // -1 means that no live text field has the focus, which includes a focused clip.
    return field ? Value(static_cast<double>(field->selection_begin)) : Value(-1.0);
  });
  vm.method(s, "getEndIndex", [](Vm& machine, Object*, const Args&) -> Value {
    SelectionObject* sel = selectionOf(machine);
    TextFieldState* field = sel ? focusedField(machine, *sel) : nullptr;
    return field ? Value(static_cast<double>(field->selection_end)) : Value(-1.0);
  });
  vm.method(s, "getCaretIndex", [](Vm& machine, Object*, const Args&) -> Value {
    SelectionObject* sel = selectionOf(machine);
    TextFieldState* field = sel ? focusedField(machine, *sel) : nullptr;
    // The caret is taken to sit at the end of the selection.
    return field ? Value(static_cast<double>(field->selection_end)) : Value(-1.0);
  });
  vm.method(s, "setSelection", [](Vm& machine, Object*, const Args& args) -> Value {
    SelectionObject* sel = selectionOf(machine);
    TextFieldState* field = sel ? focusedField(machine, *sel) : nullptr;
    if (!field) return Undefined{};
    const double size = static_cast<double>(field->text.size());
    auto at = [&](const Value& v) {
      const double d = machine.toNumber(v);
      // Positions are held within the text and cut to whole numbers: with 5 characters, -2 gives
      // 0, 9 gives 5 and 2.7 gives 2. NaN must be caught first, as clamp would let it through to
      // the integer cast.
      return static_cast<std::size_t>(std::isnan(d) ? 0.0 : std::clamp(d, 0.0, size));
    };
    field->selection_begin = at(args[0]);
    // A single argument sets an empty selection at that position.
    field->selection_end = args.size() > 1 ? at(args[1]) : field->selection_begin;
    // Keeps begin at or before end: setSelection(4, 1) selects 1 to 4.
    if (field->selection_end < field->selection_begin) std::swap(field->selection_begin, field->selection_end);
    return Undefined{};
  });
}

}  // namespace tarnwick::swf::avm1
