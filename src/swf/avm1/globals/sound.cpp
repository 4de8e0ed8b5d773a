// Sound: the converter plays no audio, so a Sound object keeps the volume,
// pan and transform of its clip's sounds and reports what the player gives
// while nothing plays; an MP3 it loads plays silently on the player's clock,
// long enough for onSoundComplete to come when it would. A sound made for a clip keeps the clip's target path
// and looks it up again, from the clip of the calling code, at every call:
// it answers nothing while no clip is there.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "swf/avm1/array_object.h"
#include "swf/avm1/clip_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"
#include "swf/id3_tag.h"
#include "swf/mp3_length.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {
namespace {

class SoundObject : public Object {
 public:
  using Object::Object;
  std::optional<std::string> owner;  // a target path; none: the whole movie
  // A sound loaded from a file: its length, and while it plays, when its
  // last loop ends on the player's clock.
  int generation = 0;  // a new load or stop ends what an older one scheduled
  std::optional<double> length_ms;
  std::optional<double> ends_at;
  std::optional<double> started_at;
  int loops = 1;
  bool start_when_loaded = false;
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

// Each tick until the sound has played its loops: then onSoundComplete.
void watchEnd(Vm& vm, SoundObject* sound, int generation) {
  vm.loader.schedule(vm, [sound, generation](Vm& machine) {
    if (sound->generation != generation || !sound->ends_at) return;
    if (machine.now() < *sound->ends_at) {
      watchEnd(machine, sound, generation);
      return;
    }
    sound->ends_at.reset();
    sound->started_at.reset();
    machine.callMethod(sound, "onSoundComplete", {});
  });
}

void play(Vm& vm, SoundObject* sound) {
  sound->started_at = vm.now();
  sound->ends_at = vm.now() + *sound->length_ms * sound->loops;
  watchEnd(vm, sound, sound->generation);
}

// start(offset seconds, loops) plays a loaded sound from the start; one
// still loading starts once it has come.
Value start(Vm& vm, Object* self, const Args& args) {
  auto* sound = dynamic_cast<SoundObject*>(self);
  if (!sound) return Undefined{};
  const double loops = args.size() > 1 ? vm.toNumber(args[1]) : 1;
  sound->loops = std::isfinite(loops) && loops >= 1 ? static_cast<int>(std::min(loops, 1e6)) : 1;
  if (sound->length_ms) play(vm, sound);
  else sound->start_when_loaded = true;
  return Undefined{};
}

Value stop(Vm&, Object* self, const Args&) {
  if (auto* sound = dynamic_cast<SoundObject*>(self); sound && sound->ends_at) {
    ++sound->generation;
    sound->ends_at.reset();
    sound->started_at.reset();
  }
  return Undefined{};
}

// The names the player gives some frames besides their ids.
const char* id3Alias(const std::string& id) {
  static const std::pair<const char*, const char*> kAliases[] = {
      {"COMM", "comment"}, {"TALB", "album"}, {"TCON", "genre"}, {"TIT2", "songname"},
      {"TPE1", "artist"},  {"TRCK", "track"}, {"TYER", "year"}};
  for (const auto& [frame, alias] : kAliases) {
    if (id == frame) return alias;
  }
  return nullptr;
}

// The tag's frames go on `id3` (an object without a prototype, each alias
// before its frame, every comment in the COMM array), then onID3 runs. A
// script's own `id3` stays; the player's cannot be written over.
void announceId3(Vm& vm, SoundObject* sound, const std::vector<Id3Frame>& frames) {
  if (frames.empty()) return;
  if (!sound->findOwn("id3")) {
    Object* id3 = vm.make(nullptr);
    for (const Id3Frame& frame : frames) {
      vm.spend();
      if (const char* alias = id3Alias(frame.id)) id3->put(alias, frame.text);
      if (frame.id != "COMM") {
        id3->put(frame.id, frame.text);
        continue;
      }
      auto* comments = dynamic_cast<ArrayObject*>(asObject(vm.get(id3, "COMM")));
      if (!comments) id3->put("COMM", comments = vm.newArray());
      if (comments->elements.size() < 1024) comments->elements.push_back(frame.text);
    }
    sound->put("id3", id3, kReadOnly);
  }
  vm.callMethod(sound, "onID3", {true});
}

// loadSound(url, streaming) reads an MP3 beside the movie when the tick
// ends; a streaming sound starts at once.
Value loadSound(Vm& vm, Object* self, const Args& args) {
  auto* sound = dynamic_cast<SoundObject*>(self);
  if (!sound || args.size() == 0) return Undefined{};
  const int generation = ++sound->generation;
  sound->length_ms.reset();
  sound->ends_at.reset();
  sound->started_at.reset();
  sound->start_when_loaded = args.size() > 1 && vm.toBoolean(args[1]);
  const std::string url = vm.toString(args[0]);
  vm.loader.schedule(vm, [sound, generation, url](Vm& machine) {
    if (sound->generation != generation) return;
    const auto bytes = machine.loader.read(machine, url);
    sound->length_ms = bytes ? mp3LengthMs(*bytes) : std::nullopt;
    if (bytes) announceId3(machine, sound, readId3Frames(*bytes));
    if (sound->length_ms && sound->start_when_loaded) play(machine, sound);
    machine.callMethod(sound, "onLoad", {sound->length_ms.has_value()});
  });
  return Undefined{};
}

Value duration(Vm&, Object* self, const Args&) {
  auto* sound = dynamic_cast<SoundObject*>(self);
  if (!sound || !sound->length_ms) return Undefined{};
  return std::round(*sound->length_ms);
}

Value position(Vm& vm, Object* self, const Args&) {
  auto* sound = dynamic_cast<SoundObject*>(self);
  if (!sound || !sound->length_ms) return Undefined{};
  if (!sound->started_at || *sound->length_ms <= 0) return 0.0;
  return std::round(std::fmod(vm.now() - *sound->started_at, *sound->length_ms));
}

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
  // Embedded sounds play nothing here.
  vm.method(proto, "attachSound", nothing, fixed);
  vm.method(proto, "start", start, fixed);
  vm.method(proto, "stop", stop, fixed);
  vm.method(proto, "loadSound", loadSound, from6);
  vm.method(proto, "getDuration", duration, from6);
  vm.method(proto, "getPosition", position, from6);
  for (const char* name : {"setDuration", "setPosition", "getBytesLoaded", "getBytesTotal"}) {
    vm.method(proto, name, nothing, from6);
  }
}

}  // namespace tarnwick::swf::avm1
