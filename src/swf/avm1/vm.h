// The interpreter's state for one movie: the objects it made, the globals
// and the native prototypes, the limits, and the operations every action
// and built-in class works with (members, calls, conversions).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "swf/avm1/function.h"
#include "swf/avm1/loader.h"
#include "swf/avm1/object.h"
#include "swf/avm1/value.h"

namespace tarnwick::swf {
class Timeline;
class TimelineEngine;
}  // namespace tarnwick::swf

namespace tarnwick::swf::avm1 {

class ArrayObject;
struct Activation;

// A value thrown by a script (`throw`), on its way to a catch.
struct ScriptThrow {
  Value value;
};
// A script stopped by a limit; unwinds to the frame script or event that
// started it.
struct ScriptAbort {
  std::string reason;
};

class Vm {
 public:
  // Code of one movie runs by its version's rules while one lives (see useVersion).
  class VersionScope {
   public:
    VersionScope(Vm& vm, int version) : vm_(vm), outer_(vm.version()) { vm.useVersion(version); }
    ~VersionScope() { vm_.useVersion(outer_); }
    VersionScope(const VersionScope&) = delete;
    VersionScope& operator=(const VersionScope&) = delete;

   private:
    Vm& vm_;
    int outer_;
  };

  Vm(TimelineEngine& engine, int swf_version);
  ~Vm();
  Vm(const Vm&) = delete;
  Vm& operator=(const Vm&) = delete;

  int version() const { return version_; }
  // Code of SWF 6 and before and code of SWF 7 and after each have globals and native prototypes
  // of their own (a realm), made when code of that group first runs. Makes `version` the version
  // the running code follows and its group's realm the one in use.
  void useVersion(int version);
  // The prototype of clips of a movie of `version`.
  Object* clipProtoFor(int version);
  TimelineEngine& engine() { return engine_; }

  // Where `trace` lines and log lines go.
  std::function<void(const std::string&)> trace_sink;
  std::function<void(const std::string&)> log_sink;
  void log(const std::string& line);

  // Objects. Creation past the object limit stops the script.
  template <class T = Object>
  T* make(Object* proto) {
    countObject();
    auto owned = std::make_unique<T>(proto, version_ >= 7);
    T* raw = owned.get();
    objects_.push_back(std::move(owned));
    return raw;
  }
  Object* newObject() { return make(object_proto); }
  ArrayObject* newArray(std::vector<Value> values = {});
  FunctionObject* newNative(NativeFn fn);
  // A native method stored as a hidden property of `on`.
  FunctionObject* method(Object* on, const std::string& name, NativeFn fn, int flags = kDontEnum);
  // A native class: constructor `name` on the globals with a fresh prototype.
  FunctionObject* nativeClass(const std::string& name, NativeFn ctor, Object* proto);

  // Members, the prototype chain included; accessors run.
  Value get(Object* object, const std::string& name);
  Value getOf(const Value& value, const std::string& name);
  void set(Object* object, const std::string& name, const Value& value);
  bool has(Object* object, const std::string& name);
  bool hasOwn(Object* object, const std::string& name);
  bool remove(Object* object, const std::string& name);
  // False when the property's version bits hide it from this movie.
  bool visible(const Property& p) const;
  Property* findVisible(Object* object, const std::string& name);
  // What for..in lists: enumerable names of the object and its prototypes, newest first.
  std::vector<std::string> enumerate(Object* object);

  // Calls.
  Value call(const Value& function, Object* self, std::vector<Value> args);
  Value callMethod(const Value& target, const std::string& name, std::vector<Value> args);
  Value construct(const Value& constructor, std::vector<Value> args);
  // Runs a native constructor on `object` (made by `new`, or by a subclass
  // calling super()); gives what the constructor returns.
  Value constructNative(FunctionObject& f, Object* object, std::vector<Value> args);
  // Sets up a fresh object as an instance made by `constructor`.
  void initInstance(Object* object, Object* constructor);

  // Conversions.
  Value toPrimitive(const Value& value, bool prefer_string = false);
  // What valueOf (toString for a string hint, and for dates from SWF 6 on)
  // gives, which may be an object; undefined when the method is missing.
  Value primitiveOrSelf(const Value& value, bool prefer_string = false);
  double toNumber(const Value& value);
  std::string toString(const Value& value);
  // An object's own text: its toString when that gives a string, else
  // "[type Object]" or "[type Function]".
  std::string objectToString(Object* object);
  bool toBoolean(const Value& value);
  Object* toObject(const Value& value);
  std::string typeOf(const Value& value);
  bool looseEquals(const Value& a, const Value& b);
  bool strictEquals(const Value& a, const Value& b);
  bool instanceOf(Object* object, Object* constructor);
  // The instanceof action (and the cast's test): converts a primitive class
  // or prototype to an object first.
  bool instanceOfAction(const Value& object, const Value& constructor);
  bool isFunction(const Value& v) const;

  // Entry points of the player.
  void startTick();
  void runFrameScript(const std::shared_ptr<Timeline>& clip, std::span<const std::uint8_t> code,
                      bool unloading = false);
  // Runs the class registered for the clip's symbol on its new instance,
  // or its onConstruct method when no class is registered; `before` runs
  // once the instance has its class's prototype.
  void constructClip(const std::shared_ptr<Timeline>& clip, const std::function<void()>& before = {});
  // The init object of the clip attachMovie or duplicateMovieClip is making:
  // copied onto it once it has its prototype, before its constructor runs.
  Object* pending_init = nullptr;
  // ASnative's numbered built-in functions.
  std::map<std::pair<int, int>, Object*> native_table;
  // Object.registerClass: symbol name (see symbolKey) to constructor.
  std::vector<std::pair<std::string, Object*>> registered_classes;
  // An exported symbol's name as registrations match it: lower case before SWF 7.
  std::string symbolKey(std::string name) const;
  // Calls clip.name() when the clip has such a function.
  void callHandler(const std::shared_ptr<Timeline>& clip, const std::string& name, std::vector<Value> args = {});
  Object* clipObject(const std::shared_ptr<Timeline>& clip);
  // The clip a script value names: a clip object, or a target path.
  std::shared_ptr<Timeline> clipOf(const Value& value, const std::shared_ptr<Timeline>& base);
  // The player's clock in milliseconds since the movie loaded.
  double now() const;
  // Runs the interval and timeout callbacks that are due at now().
  void runTimers();
  int addTimer(const Value& target, const Value& function, std::vector<Value> args, double interval, bool repeat);
  void clearTimer(int id);

  // Files loaded from beside the movie.
  Loader loader;

  // Native prototypes and the globals.
  Object* global = nullptr;
  Object* object_proto = nullptr;
  Object* function_proto = nullptr;
  Object* array_proto = nullptr;
  Object* string_proto = nullptr;
  Object* number_proto = nullptr;
  Object* boolean_proto = nullptr;
  Object* clip_proto = nullptr;
  // Empty bounds measured in another clip's space come out a little larger once the player's
  // movie, or a clip of another SWF 8 movie asking for its bounds, has switched this on.
  bool rounded_empty_bounds = false;
  Object* date_proto = nullptr;
  Object* error_proto = nullptr;
  Object* object_ctor = nullptr;
  Object* function_ctor = nullptr;

  // The current call depth and the interpreter's shared stack.
  int depth = 0;
  // Seeded per movie: a conversion gives the same pictures every time.
  std::mt19937_64 random_engine{20261215};
  // Where the method about to be called was found (`super` starts above it).
  Object* pending_holder = nullptr;
  // What a getter threw: the action that read it ends first, then it is thrown.
  std::optional<Value> deferred_throw;
  std::vector<Value> stack;
  // The registers of the code running outside functions, if any.
  std::vector<Value>* top_registers = nullptr;
  // The innermost script code running, if any (native functions ask for its clip).
  Activation* running = nullptr;
  // The clip that script code running now targets (null when tellTarget names
  // nothing); the main timeline outside scripts.
  std::shared_ptr<Timeline> currentTarget();
  // Pixels of the BitmapData objects alive, bounded per movie.
  std::int64_t bitmap_pixels = 0;

  // Runs `code` from offset `start` in a fresh activation (interpreter.cpp).
  Value execute(Activation& activation);
  Value callScript(FunctionObject& function, Object* self, std::vector<Value>& args);
  // Every action spends one unit of the tick's budget.
  void spend() {
    if (--budget_ < 0) throw ScriptAbort{"a script ran too long and was stopped"};
  }

 private:
  void countObject();
  bool getOwn(Object* object, Object* receiver, const std::string& name, Value& out);
  // True when `proto` is on the chain above `object`, or `constructor` among the interfaces there.
  bool inherits(Object* object, Object* proto, Object* constructor);
  // The first visible property `name` up the chain when it is an accessor; `holder` is where it was found.
  Property* findAccessor(Object* object, const std::string& name, Object*& holder);

  // What one realm holds: the members below that installGlobals() fills.
  struct Realm {
    Object *global, *object_proto, *function_proto, *array_proto, *string_proto, *number_proto, *boolean_proto,
        *clip_proto, *date_proto, *error_proto, *object_ctor, *function_ctor;
    std::map<std::pair<int, int>, Object*> native_table;
    std::vector<std::pair<std::string, Object*>> registered_classes;
  };
  // Exchanges this realm's globals, prototypes and tables with `other`.
  void swapRealm(Realm& other);

  TimelineEngine& engine_;
  int version_;
  // The realm not in use, once made.
  std::optional<Realm> other_realm_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::int64_t budget_ = 0;
  struct Timer {
    int id;
    Value target;
    Value function;
    std::vector<Value> args;
    double interval;
    double due;
    bool repeat;
  };
  std::vector<Timer> timers_;
  int next_timer_ = 1;
  // Getters, setters and watchers running, by the object and name of their property.
  std::map<std::pair<const Object*, std::string>, int> accessor_depths_;
};

}  // namespace tarnwick::swf::avm1
