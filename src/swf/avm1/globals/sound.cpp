// Sound: the converter plays no audio, so a Sound object keeps the volume,
// pan and transform of its clip's sounds and reports what the player gives
// while nothing plays. A sound made for a clip keeps the clip's target path
// and looks it up again, from the clip of the calling code, at every call:
// it answers nothing while no clip is there.
#include <algorithm>
#include <optional>
#include <string>

#include "swf/avm1/clip_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {
namespace {

class SoundObject : public Object {
 public:
  using Object::Object;
  std::optional<std::string> owner;  // a target path; none: the whole movie
};

// The settings of the whole movie, hidden on the Sound class.
class GlobalSound : public Object {
 public:
  using Object::Object;
  SoundSettings settings;
};

const char* const kTransformFields[] = {"ll", "lr", "rr", "rl"};
const char* const kGlobalSound = "__global";

// The clip a path names from the clip of the calling code: the engine's
// lookup, else part by part, where a variable holding a clip stands for it
// as in any dot path.
ClipObject* clipAt(Vm& vm, const std::string& path) {
  const auto base = vm.currentTarget();
  if (!base) return nullptr;
  if (auto clip = vm.engine().resolveTarget(base, path)) return dynamic_cast<ClipObject*>(vm.clipObject(clip));
  ClipObject* at = nullptr;
  for (std::size_t from = 0; from <= path.size();) {
    const std::size_t dot = std::min(path.find('.', from), path.size());
    const std::string part = path.substr(from, dot - from);
    from = dot + 1;
    const auto named = at ? nullptr : vm.engine().resolveTarget(base, part);  // _root, _parent, a child
    Object* next = named ? vm.clipObject(named) : asObject(vm.get(at ? at : vm.clipObject(base), part));
    at = dynamic_cast<ClipObject*>(next);
    if (!at || !at->timeline(vm)) return nullptr;
  }
  return at;
}

// The settings `self` controls now; null when it answers nothing.
SoundSettings* settingsOf(Vm& vm, Object* self) {
  auto* s = dynamic_cast<SoundObject*>(self);
  if (!s) return nullptr;
  if (!s->owner) {
    Object* ctor = asObject(vm.get(vm.global, "Sound"));
    const Property* p = ctor ? ctor->findOwn(kGlobalSound) : nullptr;
    auto* global = p ? dynamic_cast<GlobalSound*>(asObject(p->value)) : nullptr;
    return global ? &global->settings : nullptr;
  }
  ClipObject* clip = clipAt(vm, *s->owner);
  return clip ? &clip->sound : nullptr;
}

// Pan follows the transform: what the left channel lost, or minus what the right lost.
double panOf(const SoundSettings& s) {
  return s.transform[0] != 100 ? 100 - s.transform[0] : s.transform[2] - 100;
}

Value nothing(Vm&, Object*, const Args&) { return Undefined{}; }

}  // namespace

void installSound(Vm& vm) {
  Object* proto = vm.newObject();
  FunctionObject* ctor = vm.nativeClass(
      "Sound",
      [](Vm& machine, Object* self, const Args& args) -> Value {
        auto* s = dynamic_cast<SoundObject*>(self);
        if (!s || isNullish(args[0])) return Undefined{};
        auto* clip = dynamic_cast<ClipObject*>(asObject(args[0]));
        s->owner = clip ? clip->targetPath(machine) : machine.toString(args[0]);
        return Undefined{};
      },
      proto);
  ctor->allocate = [](Vm& machine, Object* p) -> Object* { return machine.make<SoundObject>(p); };
  ctor->put(kGlobalSound, vm.make<GlobalSound>(nullptr), kDontEnum | kDontDelete | 0x4000);  // hidden from every version
  const int fixed = kDontEnum | kDontDelete;
  const int from6 = fixed | 0x80;  // not there before SWF 6
  vm.method(proto, "getPan", [](Vm& machine, Object* self, const Args&) -> Value {
    SoundSettings* s = settingsOf(machine, self);
    return s ? Value(panOf(*s)) : Value(Undefined{});
  }, fixed);
  vm.method(proto, "getTransform", [](Vm& machine, Object* self, const Args&) -> Value {
    SoundSettings* s = settingsOf(machine, self);
    if (!s) return Undefined{};
    Object* t = machine.newObject();
    for (int i = 0; i < 4; ++i) t->put(kTransformFields[i], s->transform[i]);
    return t;
  }, fixed);
  vm.method(proto, "getVolume", [](Vm& machine, Object* self, const Args&) -> Value {
    SoundSettings* s = settingsOf(machine, self);
    return s ? Value(s->volume) : Value(Undefined{});
  }, fixed);
  vm.method(proto, "setPan", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (SoundSettings* s = settingsOf(machine, self)) {
      const double pan = machine.toNumber(args[0]);
      s->transform[0] = pan > 0 ? 100 - pan : 100;
      s->transform[2] = pan < 0 ? 100 + pan : 100;
      s->transform[1] = s->transform[3] = 0;
    }
    return Undefined{};
  }, fixed);
  vm.method(proto, "setTransform", [](Vm& machine, Object* self, const Args& args) -> Value {
    SoundSettings* s = settingsOf(machine, self);
    Object* t = asObject(args[0]);
    if (!s || !t) return Undefined{};
    for (int i = 0; i < 4; ++i) {
      if (machine.has(t, kTransformFields[i])) s->transform[i] = machine.toNumber(machine.get(t, kTransformFields[i]));
    }
    return Undefined{};
  }, fixed);
  vm.method(proto, "setVolume", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (SoundSettings* s = settingsOf(machine, self)) s->volume = machine.toNumber(args[0]);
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
