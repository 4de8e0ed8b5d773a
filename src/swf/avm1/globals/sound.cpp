// Sound: the converter plays no audio, so a Sound object keeps its volume,
// pan and transform and reports what the player gives while nothing plays.
// A sound made for a clip answers nothing once that clip is gone.
#include "swf/avm1/clip_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

class SoundObject : public Object {
 public:
  using Object::Object;
  Value owner;  // undefined: the whole movie
  double volume = 100;
  double pan = 0;
  double transform[4] = {100, 0, 100, 0};  // ll, lr, rr, rl
};

const char* const kTransformFields[] = {"ll", "lr", "rr", "rl"};

// The sound `self` when it may answer.
SoundObject* live(Vm& vm, Object* self) {
  auto* s = dynamic_cast<SoundObject*>(self);
  if (!s) return nullptr;
  if (auto* clip = dynamic_cast<ClipObject*>(asObject(s->owner)); clip && !clip->timeline(vm)) return nullptr;
  return s;
}

Value nothing(Vm&, Object*, const Args&) { return Undefined{}; }

}  // namespace

void installSound(Vm& vm) {
  Object* proto = vm.newObject();
  FunctionObject* ctor = vm.nativeClass(
      "Sound",
      [](Vm&, Object* self, const Args& args) -> Value {
        if (auto* s = dynamic_cast<SoundObject*>(self)) s->owner = args[0];
        return Undefined{};
      },
      proto);
  ctor->allocate = [](Vm& machine, Object* p) -> Object* { return machine.make<SoundObject>(p); };
  const int fixed = kDontEnum | kDontDelete;
  const int from6 = fixed | 0x80;  // not there before SWF 6
  vm.method(proto, "getPan", [](Vm& machine, Object* self, const Args&) -> Value {
    SoundObject* s = live(machine, self);
    return s ? Value(s->pan) : Value(Undefined{});
  }, fixed);
  vm.method(proto, "getTransform", [](Vm& machine, Object* self, const Args&) -> Value {
    SoundObject* s = live(machine, self);
    if (!s) return Undefined{};
    Object* t = machine.newObject();
    for (int i = 0; i < 4; ++i) t->put(kTransformFields[i], s->transform[i]);
    return t;
  }, fixed);
  vm.method(proto, "getVolume", [](Vm& machine, Object* self, const Args&) -> Value {
    SoundObject* s = live(machine, self);
    return s ? Value(s->volume) : Value(Undefined{});
  }, fixed);
  vm.method(proto, "setPan", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (SoundObject* s = live(machine, self)) s->pan = machine.toNumber(args[0]);
    return Undefined{};
  }, fixed);
  vm.method(proto, "setTransform", [](Vm& machine, Object* self, const Args& args) -> Value {
    SoundObject* s = live(machine, self);
    Object* t = asObject(args[0]);
    if (!s || !t) return Undefined{};
    for (int i = 0; i < 4; ++i) {
      if (machine.has(t, kTransformFields[i])) s->transform[i] = machine.toNumber(machine.get(t, kTransformFields[i]));
    }
    return Undefined{};
  }, fixed);
  vm.method(proto, "setVolume", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (SoundObject* s = live(machine, self)) s->volume = machine.toNumber(args[0]);
    return Undefined{};
  }, fixed);
  // Starting, stopping and attaching play nothing here.
  for (const char* name : {"stop", "attachSound", "start"}) vm.method(proto, name, nothing, fixed);
  for (const char* name : {"getDuration", "setDuration", "getPosition", "setPosition", "loadSound", "getBytesLoaded",
                           "getBytesTotal"}) {
    vm.method(proto, name, nothing, from6);
  }
}

}  // namespace tarnwick::swf::avm1
