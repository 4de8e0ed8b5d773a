/*
 * Sets up the global Stage, Key and Mouse objects. Stage answers its settings through virtual
 * properties that normalise what a script writes, while width and height are ordinary read-only
 * properties, recomputed when the movie size or the scale mode is set. Changes reach scripts
 * through broadcastMessage, which AsBroadcaster gives each of the three objects during
 * installation. Key and Mouse are stubs with fixed answers, apart from the table of key codes.
 */
#include "swf/avm1/case_fold.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {
namespace {

// The stage's settings, kept in the player's own spelling whatever a
// script writes.
class StageObject : public Object {
 public:
  using Object::Object;
  bool getVirtual(Vm&, const std::string& name, Value& out) override {
    if (is(name, "align")) {
      out = align_;
    } else if (is(name, "scaleMode")) {
      out = scale_mode_;
    } else if (is(name, "displayState")) {
      out = display_state_;
    } else if (is(name, "showMenu")) {
      out = show_menu_;
    } else {
      // Reports the name as not handled here; width and height take this way, being stored as
      // properties.
      return false;
    }
    return true;
  }
  bool setVirtual(Vm& vm, const std::string& name, const Value& value) override {
    if (is(name, "align")) {
      // The edges named anywhere in the text, in the order L, T, R, B.
      const std::string text = foldName(vm.toString(value));
      // Rebuilt from nothing on each write, so order and repeats in the text do not matter: "br"
      // is read back as "RB", and text naming no edge leaves it empty.
      align_.clear();
      for (const char edge : {'l', 't', 'r', 'b'}) {
        if (text.find(edge) != std::string::npos) align_ += static_cast<char>(edge - 'a' + 'A');
      }
    } else if (is(name, "scaleMode")) {
      const std::string text = foldName(vm.toString(value));
      // An unknown mode falls back to showAll instead of keeping the previous one.
      scale_mode_ = "showAll";
      for (const char* mode : {"exactFit", "noBorder", "noScale"}) {
        if (text == foldName(mode)) scale_mode_ = mode;
      }
      showSize(vm, true);
    } else if (is(name, "displayState")) {
      const std::string text = foldName(vm.toString(value));
      // Unlike scaleMode, unknown text leaves this state as it was. The old value is kept so that
      // writing the same state again sends no event.
      const std::string before = display_state_;
      if (text == "fullscreen") display_state_ = "fullScreen";
      if (text == "normal") display_state_ = "normal";
      // Listeners hear of every change at once.
      if (display_state_ != before) {
        const Value full = display_state_ == "fullScreen";
        vm.callMethod(Value(static_cast<Object*>(this)), "broadcastMessage", {std::string("onFullScreen"), full});
      }
    } else if (is(name, "showMenu")) {
      show_menu_ = vm.toBoolean(value);
    } else {
      return false;
    }
    return true;
  }

  void setMovieSize(Vm& vm, const Rect& size) {
    movie_size_ = size;
    // A size that comes from the movie updates width and height without an onResize.
    showSize(vm, false);
  }

 private:
  // Stage.width and height: the movie's size, or the window's without
  // scaling; listeners hear of a change of scale mode that changes them.
  void showSize(Vm& vm, bool tell) {
    const Rect& size = scale_mode_ == "noScale" ? vm.engine().viewport() : movie_size_;
    // Sizes are in twips, 20 to a pixel: 11000 becomes 550.
    const double width = size.width() / 20.0, height = size.height() / 20.0;
    auto differs = [this](const char* name, double now) {
      const Property* before = findOwn(name);
      const auto* value = before ? std::get_if<double>(&before->value) : nullptr;
      // A property that is missing or holds no number counts as different, as on the first call.
      return !value || *value != now;
    };
    // Has to be worked out before the two puts below overwrite the values it compares with.
    const bool changed = differs("width", width) || differs("height", height);
    put("width", width, kDontDelete | kReadOnly);
    put("height", height, kDontDelete | kReadOnly);
    if (tell && changed) vm.callMethod(Value(static_cast<Object*>(this)), "broadcastMessage", {std::string("onResize")});
  }

  // Both names go through the object's own key(), so virtual names match by the same rule as its
  // stored ones.
  bool is(const std::string& name, std::string_view which) const { return key(name) == key(which); }
  std::string align_;
  std::string scale_mode_ = "showAll";
  Rect movie_size_;
  std::string display_state_ = "normal";
  bool show_menu_ = true;
};

}  // namespace

void setStageSize(Vm& vm, const Rect& size) {
  // Without a Stage object under that global name the call does nothing.
  auto* stage = dynamic_cast<StageObject*>(asObject(vm.global->findOwn("Stage") ? vm.global->findOwn("Stage")->value : Value()));
  if (stage) stage->setMovieSize(vm, size);
}

void installStage(Vm& vm) {
  auto initialize = [&vm](Object* o) {
    vm.callMethod(vm.get(vm.global, "AsBroadcaster"), "initialize", {o});
  };
  Object* stage = vm.make<StageObject>(vm.object_proto);
  vm.global->put("Stage", stage, kDontEnum);
  // Comes after the put, since setStageSize() finds the object through the global. It sends no
  // event, so it can run before the object is made a broadcaster.
  setStageSize(vm, vm.engine().movie().header().frame_size);
  initialize(stage);
  for (const char* name : {"Key", "Mouse"}) {
    Object* o = vm.newObject();
    vm.global->put(name, o, kDontEnum);
    initialize(o);
  }
  Object* key = asObject(vm.get(vm.global, "Key"));
  // No key is ever reported as down, and the last key code and character read as 0.
  vm.method(key, "isDown", [](Vm&, Object*, const Args&) -> Value { return false; });
  vm.method(key, "getCode", [](Vm&, Object*, const Args&) -> Value { return 0.0; });
  vm.method(key, "getAscii", [](Vm&, Object*, const Args&) -> Value { return 0.0; });
  const std::pair<const char*, double> keys[] = {{"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46},
                                                 {"DOWN", 40},     {"END", 35},      {"ENTER", 13},   {"ESCAPE", 27},
                                                 {"HOME", 36},     {"INSERT", 45},   {"LEFT", 37},    {"PGDN", 34},
                                                 {"PGUP", 33},     {"RIGHT", 39},    {"SHIFT", 16},   {"SPACE", 32},
                                                 {"TAB", 9},       {"UP", 38},       {"ALT", 18}};
  // Scripts can compare with these names but not overwrite, delete or enumerate them.
  for (const auto& [name, code] : keys) key->put(name, code, kDontEnum | kDontDelete | kReadOnly);
  Object* mouse = asObject(vm.get(vm.global, "Mouse"));
  vm.method(mouse, "show", [](Vm&, Object*, const Args&) -> Value { return 0.0; });
  vm.method(mouse, "hide", [](Vm&, Object*, const Args&) -> Value { return 0.0; });
}

}  // namespace tarnwick::swf::avm1
