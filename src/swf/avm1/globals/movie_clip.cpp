#include <cmath>
#include <optional>
#include <utility>

#include "swf/avm1/clip_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/globals/text_field.h"
#include "swf/avm1/interpreter.h"
#include "swf/avm1/vm.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {
namespace {

std::shared_ptr<Timeline> clipOf(Vm& vm, Object* self) {
  auto* c = dynamic_cast<ClipObject*>(self);
  return c ? c->timeline(vm) : nullptr;
}

// The clip or live text field an object stands for.
std::optional<MaskPartner> maskPartnerOf(Vm& vm, Object* object) {
  if (auto clip = clipOf(vm, object)) return MaskPartner::ofClip(clip);
  if (auto* field = dynamic_cast<TextFieldObject*>(object); field && field->live(vm)) {
    return MaskPartner::ofField(field->parent.lock(), field->state.lock());
  }
  return std::nullopt;
}

Value goTo(Vm& vm, Object* self, const Args& args, bool play) {
  auto clip = clipOf(vm, self);
  std::shared_ptr<Timeline> target;
  std::uint32_t frame = 0;
  if (!clip) return Undefined{};
  if (std::holds_alternative<double>(args[0])) {
    // A frame number wraps as a 32-bit integer; frames before the first are ignored.
    const auto index = static_cast<std::int32_t>(static_cast<std::uint32_t>(toInt32(std::get<double>(args[0]))) - 1u);
    if (index < 0) return Undefined{};
    target = clip;
    frame = static_cast<std::uint32_t>(index);
  } else if (!frameOf(vm, args[0], clip, target, frame) || !target) {
    return Undefined{};
  }
  vm.engine().gotoFrame(*target, frame);
  vm.engine().setPlaying(*target, play);
  return Undefined{};
}

Value newClip(Vm& vm, const std::shared_ptr<Timeline>& clip) {
  return clip ? Value(vm.clipObject(clip)) : Value(Undefined{});
}

// Makes a clip whose construction first copies the init object onto it.
template <typename Make>
Value makeWithInit(Vm& vm, const Args& args, std::size_t init_at, Make make) {
  // One a script of the making (an initialize event) starts waits for its own clip.
  Object* outer = std::exchange(vm.pending_init, init_at < args.size() ? asObject(args[init_at]) : nullptr);
  const Value clip = newClip(vm, make());
  vm.pending_init = outer;
  return clip;
}

Value bounds(Vm& vm, Object* self, const Args& args) {
  auto clip = clipOf(vm, self);
  if (!clip) return Undefined{};
  // Without a space the bounds are in the clip's own; any other value but a
  // clip is a path ("" names none, undefined the clip called "undefined").
  std::shared_ptr<Timeline> space = clip;
  if (args.size() > 0) {
    auto* named = dynamic_cast<ClipObject*>(asObject(args[0]));
    const std::string path = named ? std::string() : vm.toString(args[0]);
    space = named ? named->timeline(vm) : path.empty() ? nullptr : vm.engine().resolveTarget(clip, path);
  }
  if (!space) return Undefined{};
  // 0x7FFFFFF twips, or that rounded to a float after a change of space.
  const bool rounded = vm.rounded_empty_bounds && space != clip;
  const double big = (rounded ? 134217728.0 : 134217727.0) / 20.0;
  if (vm.engine().dictionaryOf(*clip).header().version >= 8) vm.rounded_empty_bounds = true;
  // In another space the bounds are the box around the clip's own box.
  Box box = contentBounds(*clip);
  if (space != clip) {
    const auto to_space = inverted(stageMatrix(vm, space));
    if (!to_space) return Undefined{};
    const Box own = box;
    box = Box{};
    box.add(own, joined(*to_space, stageMatrix(vm, clip)));
  }
  Object* o = vm.newObject();
  vm.set(o, "xMin", box.empty ? big : box.x0 / 20.0);
  vm.set(o, "xMax", box.empty ? big : box.x1 / 20.0);
  vm.set(o, "yMin", box.empty ? big : box.y0 / 20.0);
  vm.set(o, "yMax", box.empty ? big : box.y1 / 20.0);
  return o;
}

Value transformPoint(Vm& vm, Object* self, const Args& args, bool to_global) {
  auto clip = clipOf(vm, self);
  Object* point = asObject(args[0]);
  if (!clip || !point) return Undefined{};
  Matrix m = stageMatrix(vm, clip);
  if (!to_global) {
    const auto inverse = inverted(m);
    if (!inverse) return Undefined{};
    m = *inverse;
  }
  // A point whose own coordinates are not both numbers stays as it is.
  if (!vm.hasOwn(point, "x") || !vm.hasOwn(point, "y")) return Undefined{};
  const Value px = vm.get(point, "x"), py = vm.get(point, "y");
  if (!std::holds_alternative<double>(px) || !std::holds_alternative<double>(py)) return Undefined{};
  const double x = std::get<double>(px) * 20.0, y = std::get<double>(py) * 20.0;
  vm.set(point, "x", std::round(m.a * x + m.c * y + m.tx) / 20.0);
  vm.set(point, "y", std::round(m.b * x + m.d * y + m.ty) / 20.0);
  return Undefined{};
}


// The movie a clip was loaded from: the player's, or one loaded into it.
const Movie& movieOf(Vm& vm, Object* self) {
  auto c = clipOf(vm, self);
  return c ? vm.engine().dictionaryOf(*c) : vm.engine().movie();
}

// A clip's size: a movie (the player's or one loaded into the clip) counts
// its declared length, a sprite its tags as stored, a clip made by script
// nothing.
double byteCount(Vm& vm, Object* self) {
  auto c = clipOf(vm, self);
  if (!c || c == vm.engine().rootTimeline()) return movieOf(vm, self).header().file_length;
  if (const Movie* loaded = c->loadedMovie()) return loaded->header().file_length;
  const Sprite* sprite = vm.engine().dictionaryOf(*c).find<Sprite>(vm.engine().characterOf(*c));
  return sprite ? sprite->byte_length : 0;
}

}  // namespace

void installMovieClip(Vm& vm) {
  vm.rounded_empty_bounds = vm.version() >= 8;
  vm.clip_proto = vm.make(vm.object_proto);
  vm.nativeClass("MovieClip", [](Vm&, Object* self, const Args&) -> Value { return self ? Value(self) : Value(Undefined{}); },
                 vm.clip_proto);
  Object* p = vm.clip_proto;
  vm.method(p, "play", [](Vm& machine, Object* self, const Args&) -> Value {
    if (auto c = clipOf(machine, self)) machine.engine().setPlaying(*c, true);
    return Undefined{};
  });
  vm.method(p, "stop", [](Vm& machine, Object* self, const Args&) -> Value {
    if (auto c = clipOf(machine, self)) machine.engine().setPlaying(*c, false);
    return Undefined{};
  });
  vm.method(p, "gotoAndPlay", [](Vm& machine, Object* self, const Args& args) -> Value { return goTo(machine, self, args, true); });
  vm.method(p, "gotoAndStop", [](Vm& machine, Object* self, const Args& args) -> Value { return goTo(machine, self, args, false); });
  vm.method(p, "nextFrame", [](Vm& machine, Object* self, const Args&) -> Value {
    if (auto c = clipOf(machine, self)) {
      machine.engine().gotoFrame(*c, c->currentFrame() + 1);
      machine.engine().setPlaying(*c, false);
    }
    return Undefined{};
  });
  vm.method(p, "prevFrame", [](Vm& machine, Object* self, const Args&) -> Value {
    if (auto c = clipOf(machine, self)) {
      if (c->currentFrame() > 0) machine.engine().gotoFrame(*c, c->currentFrame() - 1);
      machine.engine().setPlaying(*c, false);
    }
    return Undefined{};
  });
  if (vm.version() >= 6) vm.method(p, "createEmptyMovieClip", [](Vm& machine, Object* self, const Args& args) -> Value {
    auto c = clipOf(machine, self);
    if (!c || args.size() < 2) return Undefined{};
    return newClip(machine, machine.engine().createEmptyClip(*c, machine.toString(args[0]), static_cast<int>(machine.toNumber(args[1]))));
  });
  vm.method(p, "attachMovie", [](Vm& machine, Object* self, const Args& args) -> Value {
    auto c = clipOf(machine, self);
    if (!c || args.size() < 3) return Undefined{};
    const double depth = machine.toNumber(args[2]);
    if (std::isnan(depth)) return Undefined{};
    return makeWithInit(machine, args, 3, [&] {
      return machine.engine().attachClip(*c, machine.toString(args[0]), machine.toString(args[1]), static_cast<int>(depth));
    });
  });
  vm.method(p, "duplicateMovieClip", [](Vm& machine, Object* self, const Args& args) -> Value {
    auto c = clipOf(machine, self);
    if (!c || args.size() < 2) return Undefined{};
    const std::string name = machine.toString(args[0]);
    const double depth = machine.toNumber(args[1]);
    return makeWithInit(machine, args, 2, [&] { return machine.engine().duplicateClip(c, name, toInt32(depth)); });
  });
  vm.method(p, "removeMovieClip", [](Vm& machine, Object* self, const Args&) -> Value {
    if (auto c = clipOf(machine, self)) {
      // The focus leaves while the clip still has its path.
      if (machine.engine().removableByScript(*c)) dropFocusWithin(machine, *c);
      machine.engine().removeScriptedClip(c);
    }
    if (self && self->kind() == ObjectKind::TextField) removeTextFieldObject(machine, self, true);
    return Undefined{};
  });
  // A clip of the same parent, or the path of one, trades depths with this
  // one; any other value but undefined is a depth.
  vm.method(p, "swapDepths", [](Vm& machine, Object* self, const Args& args) -> Value {
    auto c = clipOf(machine, self);
    if (!c || isUndefined(args[0])) return Undefined{};
    TimelineEngine& engine = machine.engine();
    const bool is_clip = dynamic_cast<ClipObject*>(asObject(args[0])) != nullptr;
    if (auto t = machine.clipOf(args[0], c); t || is_clip) {
      if (t && engine.parentOf(*t) == engine.parentOf(*c)) engine.swapDepths(*c, engine.depthOf(*t));
      return Undefined{};
    }
    engine.swapDepths(*c, toInt32(machine.toNumber(args[0])));
    return Undefined{};
  });
  vm.method(p, "getDepth", [](Vm& machine, Object* self, const Args&) -> Value {
    auto c = clipOf(machine, self);
    return c ? Value(static_cast<double>(machine.engine().depthOf(*c))) : Value(Undefined{});
  });
  vm.method(p, "getNextHighestDepth", [](Vm& machine, Object* self, const Args&) -> Value {
    auto c = clipOf(machine, self);
    return c ? Value(static_cast<double>(machine.engine().nextHighestDepth(*c))) : Value(Undefined{});
  });
  vm.method(p, "getInstanceAtDepth", [](Vm& machine, Object* self, const Args& args) -> Value {
    auto c = clipOf(machine, self);
    if (!c) return Undefined{};
    return newClip(machine, machine.engine().childAtDepth(*c, static_cast<int>(machine.toNumber(args[0]))));
  });
  vm.method(p, "getBounds", bounds);
  vm.method(p, "getRect", bounds);
  vm.method(p, "localToGlobal", [](Vm& machine, Object* self, const Args& args) -> Value {
    return transformPoint(machine, self, args, true);
  });
  vm.method(p, "globalToLocal", [](Vm& machine, Object* self, const Args& args) -> Value {
    return transformPoint(machine, self, args, false);
  });
  vm.method(p, "hitTest", [](Vm& machine, Object* self, const Args& args) -> Value {
    auto c = clipOf(machine, self);
    if (!c) return false;
    const Box a = contentBounds(*c, stageMatrix(machine, c));
    if (args.size() >= 2) {
      // The point is in the main timeline's space; with the shape flag it
      // must lie on the clip's shapes, not only in their box.
      const Matrix root = stageMatrix(machine, machine.engine().rootTimeline());
      const double px = machine.toNumber(args[0]) * 20.0, py = machine.toNumber(args[1]) * 20.0;
      const double x = root.a * px + root.c * py + root.tx, y = root.b * px + root.d * py + root.ty;
      const bool in_box = !a.empty && x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1;
      if (!in_box || args.size() < 3 || !machine.toBoolean(args[2])) return in_box;
      // A clip masked by a script shows (and is hit) only where its mask is.
      const auto mask = c->mask_links.mask.clip.lock();
      return contentHolds(*c, stageMatrix(machine, c), x, y) &&
             (!mask || contentHolds(*mask, stageMatrix(machine, mask), x, y));
    }
    // An empty path names no clip.
    if (const auto* text = std::get_if<std::string>(&args[0]); text && text->empty()) return false;
    auto other = machine.clipOf(args[0], c);
    if (!other) return false;
    const Box b = contentBounds(*other, stageMatrix(machine, other));
    return !a.empty && !b.empty && a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
  });
  // The version of the movie the clip came from.
  vm.method(p, "getSWFVersion", [](Vm& machine, Object* self, const Args&) -> Value {
    if (!clipOf(machine, self)) return Undefined{};
    return static_cast<double>(movieOf(machine, self).header().version);
  });
  vm.method(p, "getBytesLoaded", [](Vm& machine, Object* self, const Args&) -> Value { return byteCount(machine, self); });
  vm.method(p, "getBytesTotal", [](Vm& machine, Object* self, const Args&) -> Value { return byteCount(machine, self); });
  // Text fields take it too when a script hands it to them.
  if (vm.version() >= 6) vm.method(p, "setMask", [](Vm& machine, Object* self, const Args& args) -> Value {
    const std::optional<MaskPartner> masked = maskPartnerOf(machine, self);
    if (!masked || args.size() == 0) return Undefined{};
    // Undefined and null take the mask away; a clip or field is the mask; a
    // path ("" names nothing) finds it from the clip the running script targets.
    std::optional<MaskPartner> mask;
    if (!isNullish(args[0])) {
      mask = maskPartnerOf(machine, asObject(args[0]));
      const auto* path = std::get_if<std::string>(&args[0]);
      if (!mask && (!path || !path->empty())) {
        auto from = machine.currentTarget();
        if (auto clip = machine.clipOf(args[0], from ? from : machine.engine().rootTimeline())) mask = MaskPartner::ofClip(clip);
      }
      if (!mask) return false;
    }
    machine.engine().setMask(*masked, mask.value_or(MaskPartner{}));
    return true;
  });
  // Clips and buttons share these through the prototype until a script sets their own.
  p->put("enabled", true, kDontEnum);
  if (vm.version() >= 6) p->put("useHandCursor", true, kDontEnum);
  // Present as Flash has them, and doing nothing here: there is no pointer to drag with.
  for (const char* name : {"startDrag", "stopDrag"}) {
    vm.method(p, name, [](Vm&, Object*, const Args&) -> Value { return Undefined{}; });
  }
}

}  // namespace tarnwick::swf::avm1
