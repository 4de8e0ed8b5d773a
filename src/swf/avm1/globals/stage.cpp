#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {

void installStage(Vm& vm) {
  auto initialize = [&vm](Object* o) {
    vm.callMethod(vm.get(vm.global, "AsBroadcaster"), "initialize", {o});
  };
  Object* stage = vm.newObject();
  vm.global->put("Stage", stage, kDontEnum);
  const Rect size = vm.engine().movie().header().frame_size;
  stage->put("width", size.width() / 20.0, kDontDelete | kReadOnly);
  stage->put("height", size.height() / 20.0, kDontDelete | kReadOnly);
  stage->put("scaleMode", std::string("showAll"), kDontDelete);
  stage->put("align", std::string(""), kDontDelete);
  stage->put("showMenu", true, kDontDelete);
  initialize(stage);
  for (const char* name : {"Key", "Mouse"}) {
    Object* o = vm.newObject();
    vm.global->put(name, o, kDontEnum);
    initialize(o);
  }
  Object* key = asObject(vm.get(vm.global, "Key"));
  vm.method(key, "isDown", [](Vm&, Object*, const Args&) -> Value { return false; });
  vm.method(key, "getCode", [](Vm&, Object*, const Args&) -> Value { return 0.0; });
  vm.method(key, "getAscii", [](Vm&, Object*, const Args&) -> Value { return 0.0; });
  const std::pair<const char*, double> keys[] = {{"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46},
                                                 {"DOWN", 40},     {"END", 35},      {"ENTER", 13},   {"ESCAPE", 27},
                                                 {"HOME", 36},     {"INSERT", 45},   {"LEFT", 37},    {"PGDN", 34},
                                                 {"PGUP", 33},     {"RIGHT", 39},    {"SHIFT", 16},   {"SPACE", 32},
                                                 {"TAB", 9},       {"UP", 38},       {"ALT", 18}};
  for (const auto& [name, code] : keys) key->put(name, code, kDontEnum | kDontDelete | kReadOnly);
  Object* mouse = asObject(vm.get(vm.global, "Mouse"));
  vm.method(mouse, "show", [](Vm&, Object*, const Args&) -> Value { return 0.0; });
  vm.method(mouse, "hide", [](Vm&, Object*, const Args&) -> Value { return 0.0; });
}

}  // namespace tarnwick::swf::avm1
