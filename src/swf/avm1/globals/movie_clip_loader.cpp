// MovieClipLoader: loads movies and pictures into clips and tells its
// listeners how the load goes.
#include <cmath>

#include "swf/avm1/globals/globals.h"
#include "swf/avm1/globals/loading.h"
#include "swf/avm1/vm.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {
namespace {

// A target given as a clip, a path or a level number; other values name none.
bool namesTarget(const Value& v) {
  if (Object* o = asObject(v)) return o->kind() == ObjectKind::Clip;
  return std::holds_alternative<std::string>(v) || std::holds_alternative<double>(v);
}

Value loadClip(Vm& vm, Object* self, const Args& args) {
  if (!self || args.size() < 2) return Undefined{};
  if (!std::holds_alternative<std::string>(args[0]) || !namesTarget(args[1])) return false;
  const LoadTarget target = loadTarget(vm, args[1]);
  if (target.level < 0 && !target.clip) return false;
  return loadMovie(vm, target, vm.toString(args[0]), self);
}

Value unloadClip(Vm& vm, Object* self, const Args& args) {
  if (!self || args.size() == 0 || !namesTarget(args[0])) return false;
  const LoadTarget target = loadTarget(vm, args[0]);
  if (target.level < 0 && !target.clip) return false;
  unloadMovie(vm, target);
  return true;
}

Value getProgress(Vm& vm, Object*, const Args& args) {
  if (args.size() == 0 || !namesTarget(args[0])) return Undefined{};
  Object* progress = vm.newObject();
  const LoadTarget into = loadTarget(vm, args[0]);
  const auto clip = into.level >= 0 ? vm.engine().level(into.level) : into.clip;
  Value loaded, total;
  // A movie counts the bytes of its file as they came, compressed or not.
  const Movie* movie = !clip ? nullptr : clip == vm.engine().rootTimeline() ? &vm.engine().movie() : clip->loadedMovie();
  if (movie) {
    loaded = total = static_cast<double>(movie->header().stored_length);
  } else if (clip) {
    Object* target = vm.clipObject(clip);
    loaded = vm.callMethod(target, "getBytesLoaded", {});
    total = vm.callMethod(target, "getBytesTotal", {});
  }
  progress->put("bytesLoaded", loaded);
  progress->put("bytesTotal", total);
  return progress;
}

}  // namespace

void installMovieClipLoader(Vm& vm) {
  Object* proto = vm.newObject();
  vm.nativeClass(
      "MovieClipLoader",
      [](Vm& machine, Object* self, const Args&) -> Value {
        if (!self) return Undefined{};
        // A broadcaster that listens to itself: handlers set on it hear its events.
        machine.callMethod(machine.get(machine.global, "AsBroadcaster"), "initialize", {self});
        if (auto* listeners = asObject(machine.get(self, "_listeners"))) machine.callMethod(listeners, "push", {self});
        return self;
      },
      proto);
  // The class is there for every movie, its methods from SWF 7 on.
  vm.method(proto, "loadClip", loadClip, kDontEnum | kFromSwf7);
  vm.method(proto, "unloadClip", unloadClip, kDontEnum | kFromSwf7);
  vm.method(proto, "getProgress", getProgress, kDontEnum | kFromSwf7);
}

}  // namespace tarnwick::swf::avm1
