/*
 * Gives scripts their object model: property reads and writes, calls, construction, conversions,
 * equality and class tests, plus the entry points that start frame scripts, clip handlers,
 * constructors and timers. Reads and writes look at stored and virtual members and the prototype
 * chain, and may run getters, setters or watchers through call, so a plain property access can run
 * script that changes the object being worked on. The SWF version in use selects the conversion
 * rules, which properties are visible, and one of two sets of globals that useVersion swaps in and
 * out. Just before a getter, setter or constructor runs, pending_holder is set to tell it where
 * `super` starts, so nothing that runs script may come between the two. Nesting, object count and
 * chain length are bounded, mostly by throwing ScriptAbort.
 */
#include "swf/avm1/vm.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "swf/avm1/array_object.h"
#include "swf/avm1/clip_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/globals/text_field.h"
#include "swf/avm1/interpreter.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {
namespace {

// Bounds for any movie: objects alive, actions per tick, nested calls and
// prototype chains.
constexpr std::size_t kMaxObjects = 2'000'000;
// The budget is refilled by the constructor and by startTick, not for each script, so the scripts
// of one tick share it.
constexpr std::int64_t kActionsPerTick = 10'000'000;
constexpr int kMaxCallDepth = 256;
// get, has and findAccessor abort the script at this length; enumerate, inherits and
// inheritedAllocator just stop looking and work with what they have found.
constexpr int kMaxProtoChain = 256;
constexpr std::size_t kMaxTimers = 1000;
// The getters, setters and watchers of one property nest this deep; a
// deeper one is skipped.
constexpr int kMaxAccessorDepth = 65;

// Counts one accessor or watcher call of a property for as long as it runs.
class AccessorCall {
 public:
  using Depths = std::map<std::pair<const Object*, std::string>, int>;
  // The key is the property, not the kind of call, so a getter, a setter and a watcher of one
  // property add to the same count. A nested call finds the entry already there and raises it.
  AccessorCall(Depths& depths, const Object* object, const std::string& name)
      : depths_(depths), at_(depths.try_emplace({object, object->key(name)}, 0).first) {
    ++at_->second;
  }
  ~AccessorCall() {
    // Dropping the entry at zero keeps the map down to properties with a call running. Iterators
    // of a std::map survive other insertions and removals, so the guards further out stay valid.
    if (--at_->second == 0) depths_.erase(at_);
  }
  // A copy would lower the count a second time when it is destroyed.
  AccessorCall(const AccessorCall&) = delete;
  AccessorCall& operator=(const AccessorCall&) = delete;
  // The count already includes this call: the 65th nested one passes and the 66th is refused. A
  // refused call is counted too, until its guard goes.
  bool allowed() const { return at_->second <= kMaxAccessorDepth; }

 private:
  Depths& depths_;
  Depths::iterator at_;
};
constexpr const char* kProtoLoop = "a prototype chain too long or circular stopped the script";

// __proto__ may hold any value: an object is the link up the chain; another
// value links to nothing and is kept as the property itself.
void linkPrototype(Object* object, const Value& value) {
  // After `o.__proto__ = 5` the object has no prototype, and the stored 5 is what get hands back
  // for `__proto__`. Setting an object or undefined later erases that stored value, which would
  // otherwise hide the new link.
  object->setProto(asObject(value));
  if (asObject(value) || isUndefined(value)) {
    object->erase("__proto__");
  } else {
    object->put("__proto__", value, kDontEnum);
  }
}

}  // namespace

Vm::Vm(TimelineEngine& engine, int swf_version) : engine_(engine), version_(swf_version) {
  // Budget and version have to be in place before installGlobals, which works on this half-built
  // Vm. Only the realm of the starting version is made here; useVersion makes the other when it is
  // first needed.
  budget_ = kActionsPerTick;
  installGlobals(*this);
}

Vm::~Vm() = default;

namespace {
// Versions up to 6 share one realm and versions from 7 on share the other, so going from 5 to 6
// changes rules but not globals.
bool realmOf(int version) { return version >= 7; }
}  // namespace

// A member that belongs to a realm must be listed here and be filled by installGlobals; one left
// out would be shared by both realms. Timers, objects and the stack are not listed and stay
// common.
void Vm::swapRealm(Realm& other) {
  using std::swap;
  swap(global, other.global);
  swap(object_proto, other.object_proto);
  swap(function_proto, other.function_proto);
  swap(array_proto, other.array_proto);
  swap(string_proto, other.string_proto);
  swap(number_proto, other.number_proto);
  swap(boolean_proto, other.boolean_proto);
  swap(clip_proto, other.clip_proto);
  swap(date_proto, other.date_proto);
  swap(error_proto, other.error_proto);
  swap(object_ctor, other.object_ctor);
  swap(function_ctor, other.function_ctor);
  swap(native_table, other.native_table);
  swap(registered_classes, other.registered_classes);
}

void Vm::useVersion(int version) {
  // Compared before version_ is overwritten, since the old version tells which realm is in place
  // now.
  const bool switching = realmOf(version) != realmOf(version_);
  version_ = version;
  if (!switching) return;
  if (!other_realm_) {
    // The realm being left is kept whole; the new one starts empty.
    other_realm_.emplace();
    // The swap parks the current realm in other_realm_ and leaves empty members here for
    // installGlobals to fill. version_ is already the new one by then.
    swapRealm(*other_realm_);
    // This setting is not part of a realm, so its value is carried across the second
    // installGlobals.
    const bool rounded = rounded_empty_bounds;
    installGlobals(*this);
    rounded_empty_bounds = rounded;
    return;
  }
  swapRealm(*other_realm_);
}

// With version 6 running, asking for 5 gives the current clip_proto, while asking for 8 gives the
// one in the parked realm.
Object* Vm::clipProtoFor(int version) {
  if (realmOf(version) == realmOf(version_)) return clip_proto;
  // Entering the other version for a moment builds its realm. The scope ends with this statement,
  // and the next line counts on the first realm being back in place by then.
  if (!other_realm_) VersionScope make_realm(*this, version);
  return other_realm_->clip_proto;
}

void Vm::log(const std::string& line) {
  if (log_sink) log_sink(line);
}

void Vm::countObject() {
  if (objects_.size() >= kMaxObjects) throw ScriptAbort{"a script made too many objects and was stopped"};
}

ArrayObject* Vm::newArray(std::vector<Value> values) {
  ArrayObject* a = make<ArrayObject>(array_proto);
  a->elements = std::move(values);
  return a;
}

FunctionObject* Vm::newNative(NativeFn fn) {
  FunctionObject* f = make<FunctionObject>(function_proto);
  f->native = fn;
  return f;
}

FunctionObject* Vm::method(Object* on, const std::string& name, NativeFn fn, int flags) {
  FunctionObject* f = newNative(fn);
  on->put(name, f, flags);
  return f;
}

// Constructor and prototype point at each other, and inheritedAllocator relies on that pair to
// recognise a native class. The name goes into the globals of the realm now in use.
FunctionObject* Vm::nativeClass(const std::string& name, NativeFn ctor, Object* proto) {
  FunctionObject* f = newNative(ctor);
  f->put("prototype", proto, kDontEnum | kDontDelete);
  proto->put("constructor", f, kDontEnum);
  proto->native_class = name;
  global->put(name, f, kDontEnum);
  return f;
}

bool Vm::visible(const Property& p) const {
  // Version bits that hide a property from movies of each SWF version.
  std::uint16_t hidden = 0x7FF8;
  // The masks are not a simple threshold. Flag 0x1000 hides a property up to version 7 and shows
  // it from 8 on, but 0x0100 hides it in version 6 while version 5 sees it. The lowest three bits
  // are in no mask, so they never hide anything.
  if (version_ == 5) hidden = 0x7480;
  if (version_ == 6) hidden = 0x7500;
  if (version_ == 7) hidden = 0x7000;
  if (version_ == 8) hidden = 0x6000;
  if (version_ == 9) hidden = 0x4000;
  if (version_ >= 10) hidden = 0;
  return (p.flags & hidden) == 0;
}

Property* Vm::findVisible(Object* object, const std::string& name) {
  // Code of SWF 7 and later matches case on the objects of earlier movies too.
  Property* p = version_ >= 7 ? object->findOwnExact(name) : object->findOwn(name);
  // A hidden property looks the same as a missing one, so a lookup goes on to the prototypes past
  // it.
  return p && visible(*p) ? p : nullptr;
}

// Returns false when this object has nothing under the name, which sends get on to the next
// prototype. `receiver` is the object the read started from, and a getter found higher up runs on
// that one.
bool Vm::getOwn(Object* object, Object* receiver, const std::string& name, Value& out) {
  Property* p = findVisible(object, name);
  if (p && p->accessor()) {
    // Too deep for the getter: the value the last set stored reads instead.
    out = p->value;
    if (AccessorCall guard{accessor_depths_, object, name}; guard.allowed()) {
      // Cleared first, so a getter that throws reads as undefined rather than as the stored value.
      out = Undefined{};
      pending_holder = object;  // `super` in the getter starts above it
      try {
        out = call(p->getter, receiver, {});
      } catch (const ScriptThrow& thrown) {
        // The throw does not leave the read. The first one is kept for later, and further ones do
        // not replace it.
        if (!deferred_throw) deferred_throw = thrown.value;
      }
    }
    return true;
  }
  // On a clip a stored property wins over a virtual one of the same name; on other objects the
  // virtual one wins.
  const bool clip = object->kind() == ObjectKind::Clip;
  if (!clip && object->getVirtual(*this, name, out)) return true;
  if (p) {
    out = p->value;
    return true;
  }
  return clip && object->getVirtual(*this, name, out);
}

Value Vm::get(Object* object, const std::string& name) {
  if (!object) return Undefined{};
  // Answered from the object alone, without walking the chain. A value stored by linkPrototype
  // comes before the link itself.
  if (name == "__proto__" && object->kind() != ObjectKind::Super) {
    if (Property* p = object->findOwn(name)) return p->value;
    return object->proto() ? Value(object->proto()) : Value(Undefined{});
  }
  Value out;
  Object* o = object;
  for (int n = 0; o; ++n, o = o->proto()) {
    // Up to 256 objects are searched. A circular chain ends here instead of looping for ever.
    if (n == kMaxProtoChain) throw ScriptAbort{kProtoLoop};
    if (getOwn(o, object, name, out)) return out;
  }
  return Undefined{};
}

Value Vm::getOf(const Value& value, const std::string& name) {
  Object* o = toObject(value);
  return o ? get(o, name) : Value(Undefined{});
}

// The nearest visible property decides. If a prototype holds a plain `x` and its own prototype a
// setter for `x`, the result is null and the write does not reach the setter.
Property* Vm::findAccessor(Object* object, const std::string& name, Object*& holder) {
  Object* o = object;
  for (int n = 0; o; ++n, o = o->proto()) {
    if (n == kMaxProtoChain) throw ScriptAbort{kProtoLoop};
    if (Property* p = findVisible(o, name)) {
      holder = o;
      return p->accessor() ? p : nullptr;
    }
  }
  return nullptr;
}

void Vm::set(Object* object, const std::string& name, const Value& value) {
  if (!object || name.empty()) return;  // the player stores nothing under an empty name
  if (name == "__proto__") {
    linkPrototype(object, value);
    return;
  }
  // Virtual members take the write before watchers are looked at, so a write the object handles
  // itself triggers no watcher.
  if (object->setVirtual(*this, name, value)) return;
  Value v = value;
  Property* p = object->findOwn(name);
  // A property hidden from this version is replaced by a fresh one.
  const bool hidden = p && !visible(*p);
  if (hidden) p = nullptr;
  if (const Object::Watcher* w = object->findWatcher(name)) {
    // Copied out because the callback is script and may change the watchers while it runs.
    Object* callback = w->callback;
    const Value data = w->user_data;
    if (AccessorCall guard{accessor_depths_, object, name}; guard.allowed()) {
      // The callback gets the name, the old value, the new value and its own data, and what it
      // returns is stored in place of the new value. A callback that returns nothing therefore
      // stores undefined. When nesting is too deep, the new value goes on unchanged.
      v = call(callback, object, {name, p ? p->value : Value(Undefined{}), v, data});
    }
    // The callback may have deleted or replaced the property, so the earlier pointer is not used
    // again.
    p = findVisible(object, name);
  }
  if (p) {
    if (p->accessor()) {
      // The value is kept too, once the setter is done (a getter too deep
      // to run reads it).
      AccessorCall guard{accessor_depths_, object, name};
      if (Object* setter = p->setter; setter && guard.allowed()) {
        pending_holder = object;
        call(setter, object, {v});
        // Looked up again for the same reason as after a watcher: the setter may have removed the
        // property or made it a plain one.
        p = findVisible(object, name);
      }
      if (p && p->accessor()) p->value = v;
      return;
    }
    // The write is dropped without an error, although a watcher has already run by this point.
    if (p->flags & kReadOnly) return;
    p->value = v;
    return;
  }
  Object* holder = nullptr;
  // An accessor on a prototype takes the write, and nothing is stored on the object even if it has
  // no setter. The nesting is counted on the holder, while the setter runs on the object written
  // to.
  if (Property* accessor = findAccessor(object->proto(), name, holder)) {
    AccessorCall guard{accessor_depths_, holder, name};
    if (Object* setter = accessor->setter; setter && guard.allowed()) {
      pending_holder = holder;
      call(setter, object, {v});
    }
    return;
  }
  // A fresh property standing in for a hidden one gets flags 0, so it does not take over the bits
  // that hid the old one.
  object->put(name, v, hidden ? 0 : -1);
}

bool Vm::hasOwn(Object* object, const std::string& name) {
  if (!object) return false;
  Value ignored;
  // No visibility test here: a property hidden from this version still counts as owned, while has
  // passes over it.
  if (object->findOwn(name)) return true;
  if (name == "__proto__") return object->proto() != nullptr;
  // The virtual members of a clip do not count as its own; has does count them.
  return object->kind() != ObjectKind::Clip && object->getVirtual(*this, name, ignored);
}

bool Vm::has(Object* object, const std::string& name) {
  Object* o = object;
  for (int n = 0; o; ++n, o = o->proto()) {
    if (n == kMaxProtoChain) throw ScriptAbort{kProtoLoop};
    Value ignored;
    if (findVisible(o, name) || o->getVirtual(*this, name, ignored)) return true;
  }
  return false;
}

bool Vm::remove(Object* object, const std::string& name) {
  if (!object) return false;
  if (Property* p = object->findOwn(name)) {
    // A protected property ends the attempt, and deleteVirtual is asked only when nothing is
    // stored under the name.
    if (p->flags & kDontDelete) return false;
    return object->erase(name);
  }
  return object->deleteVirtual(*this, name);
}

std::vector<std::string> Vm::enumerate(Object* object) {
  // The player lists each object's names oldest first, the object before
  // its prototypes, and the loop takes them from the end.
  std::vector<std::string> names;
  // Names are compared by key, so one found on a nearer object is not listed again for a
  // prototype. With a and b on the object and b and c on its prototype, the list is a, b, c and
  // the result c, b, a.
  std::vector<std::string> seen;
  Object* o = object;
  for (int n = 0; o && n < kMaxProtoChain; ++n, o = o->proto()) {
    std::vector<std::string> own;
    o->virtualNames(*this, own);
    for (const std::string& name : o->ownNames()) {
      const Property* p = o->findOwn(name);
      if (p && !(p->flags & kDontEnum)) own.push_back(name);
    }
    for (const std::string& name : own) {
      const std::string k = o->key(name);
      if (std::find(seen.begin(), seen.end(), k) != seen.end()) continue;
      seen.push_back(k);
      names.push_back(name);
    }
  }
  std::reverse(names.begin(), names.end());
  return names;
}

bool Vm::isFunction(const Value& v) const {
  const Object* o = asObject(v);
  return o && o->kind() == ObjectKind::Function;
}

Value Vm::call(const Value& function, Object* self, std::vector<Value> args) {
  auto* f = dynamic_cast<FunctionObject*>(asObject(function));
  if (!f) return Undefined{};
  if (depth >= kMaxCallDepth) throw ScriptAbort{"256 levels of recursion were exceeded in one action list."};
  ++depth;
  // A destructor lowers the depth, so it is also restored when a script throw or an abort passes
  // through.
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{depth};
  if (f->native) {
    pending_holder = nullptr;  // only the script function called next may take it
    return f->native(*this, self, Args(std::move(args)));
  }
  return callScript(*f, self, args);
}

Value Vm::callMethod(const Value& target, const std::string& name, std::vector<Value> args) {
  Object* o = toObject(target);
  if (!o) return Undefined{};
  return call(get(o, name), o, std::move(args));
}

void Vm::initInstance(Object* object, Object* constructor) {
  object->put("__constructor__", constructor, kDontEnum);
  // Below version 7 an instance also carries its own `constructor`; from 7 on the name is found
  // through its prototype.
  if (version_ < 7) object->put("constructor", constructor, kDontEnum);
}

// The allocator of the nearest native class `proto` inherits from: a
// script class extending a native one makes objects of that kind.
static Allocator inheritedAllocator(Object* proto) {
  for (int n = 0; proto && n < kMaxProtoChain; ++n, proto = proto->proto()) {
    const Property* c = proto->findOwn("constructor");
    auto* ctor = c ? dynamic_cast<FunctionObject*>(asObject(c->value)) : nullptr;
    if (!ctor || !ctor->allocate) continue;
    const Property* p = ctor->findOwn("prototype");
    // An own `constructor` is no proof of being a class prototype, since initInstance puts one on
    // instances below version 7. Only when the constructor's `prototype` is this same object does
    // its allocator count.
    if (p && asObject(p->value) == proto) return ctor->allocate;
  }
  return nullptr;
}

Value Vm::constructNative(FunctionObject& f, Object* object, std::vector<Value> args) {
  if (depth >= kMaxCallDepth) throw ScriptAbort{"256 levels of recursion were exceeded in one action list."};
  ++depth;
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{depth};
  pending_holder = nullptr;
  // The caller must have checked that at least one of the two functions is set.
  return (f.construct ? f.construct : f.native)(*this, object, Args(std::move(args)));
}

Value Vm::construct(const Value& constructor, std::vector<Value> args) {
  auto* f = dynamic_cast<FunctionObject*>(asObject(constructor));
  if (!f) return Undefined{};
  const Value prototype = get(f, "prototype");
  Object* proto = asObject(prototype);
  // The kind of object is fixed here, before a constructor runs: from the function's own
  // allocator, then from a native class it inherits from, else a plain object.
  const Allocator allocate = f->allocate ? f->allocate : inheritedAllocator(proto);
  Object* object = allocate ? allocate(*this, proto) : make(proto);
  // A `prototype` that is no object gives no link, but its value is kept as the object's
  // `__proto__`.
  if (!proto) linkPrototype(object, prototype);
  initInstance(object, f);
  if (f->construct || f->native) {
    const Value result = constructNative(*f, object, std::move(args));
    // An object returned by a native constructor replaces the one just made. Other results are
    // ignored, except undefined from a constructor marked as able to fail.
    if (Object* r = asObject(result)) return r;
    if (f->construct_may_fail && isUndefined(result)) return result;
    return object;
  }
  pending_holder = proto;  // super() in the constructor starts above its prototype
  // What a script constructor returns is ignored; `new` gives the fresh object.
  call(f, object, std::move(args));
  return object;
}

// Runs at most one conversion method and hands back whatever it returns, which may be another
// object, so callers have to test the result.
Value Vm::primitiveOrSelf(const Value& value, bool prefer_string) {
  Object* o = asObject(value);
  // A clip stays itself: it equals only itself and counts as no number.
  if (!o || o->kind() == ObjectKind::Clip || o->kind() == ObjectKind::TextField) return value;
  if (o->kind() == ObjectKind::Super && prefer_string) return std::string("[type Object]");
  const bool string_first = prefer_string || (o->kind() == ObjectKind::Date && version_ >= 6);
  // The first method decides: when it is missing or no function the
  // result is undefined.
  const Value fn = get(o, string_first ? "toString" : "valueOf");
  if (!isFunction(fn)) return Undefined{};
  return call(fn, o, {});
}

Value Vm::toPrimitive(const Value& value, bool prefer_string) {
  const Value result = primitiveOrSelf(value, prefer_string);
  Object* o = asObject(result);
  if (!o || o->kind() == ObjectKind::Clip || o->kind() == ObjectKind::TextField) return result;
  // An object the method gave back is turned to text.
  return objectToString(asObject(value));
}

std::string Vm::objectToString(Object* o) {
  const Value fn = get(o, "toString");
  if (isFunction(fn)) {
    Value text = call(fn, o, {});
    // Only a string result is used. A toString that returns a number falls through to the fixed
    // text.
    if (auto* s = std::get_if<std::string>(&text)) return std::move(*s);
  }
  return o->kind() == ObjectKind::Function ? "[type Function]" : "[type Object]";
}

double Vm::toNumber(const Value& value) {
  // The cases follow the order of the alternatives in Value: undefined, null, bool, double,
  // string, object. Reordering that type would silently break this switch and the ones in
  // toString, toBoolean and typeOf.
  switch (value.index()) {
    case 0:
    case 1: return version_ >= 7 ? std::nan("") : 0.0;
    case 2: return std::get<bool>(value) ? 1.0 : 0.0;
    case 3: return std::get<double>(value);
    case 4: return stringToNumber(std::get<std::string>(value), version_);
    default: {
      const Value p = toPrimitive(value);
      // A clip or text field is still an object after toPrimitive. Answering here keeps the call
      // below from recursing for ever.
      if (asObject(p)) return std::nan("");
      return toNumber(p);
    }
  }
}

std::string Vm::toString(const Value& value) {
  switch (value.index()) {
    case 0: return version_ >= 7 ? "undefined" : "";
    case 1: return "null";
    case 2: return std::get<bool>(value) ? "true" : "false";
    case 3: return numberToString(std::get<double>(value));
    case 4: return std::get<std::string>(value);
    default: {
      Object* o = std::get<Object*>(value);
      if (o->kind() == ObjectKind::Clip) return static_cast<ClipObject*>(o)->targetPath(*this);
      if (o->kind() == ObjectKind::TextField) return textFieldPath(*this, o);
      return objectToString(o);
    }
  }
}

bool Vm::toBoolean(const Value& value) {
  switch (value.index()) {
    case 0:
    case 1: return false;
    case 2: return std::get<bool>(value);
    case 3: {
      const double d = std::get<double>(value);
      return d != 0 && !std::isnan(d);
    }
    case 4: {
      const std::string& s = std::get<std::string>(value);
      if (version_ >= 7) return !s.empty();
      // Before version 7 a string is judged by its number: in version 6 both "true" and "0" are
      // false and "1" is true, while from 7 on all three are true.
      const double d = stringToNumber(s, version_);
      return d != 0 && !std::isnan(d);
    }
    default: return true;
  }
}

Object* Vm::toObject(const Value& value) {
  if (Object* o = asObject(value)) return o;
  const char* name = nullptr;
  if (std::holds_alternative<std::string>(value)) name = "String";
  if (std::holds_alternative<double>(value)) name = "Number";
  if (std::holds_alternative<bool>(value)) name = "Boolean";
  // Undefined and null have no object form, so callers must be ready for null. They also get it
  // when the global class is no function.
  if (!name) return nullptr;
  // The class the globals hold under that name now makes the object, as
  // `new` would: a movie may have replaced it, or left no class there.
  const Value ctor = get(global, name);
  return isFunction(ctor) ? asObject(construct(ctor, {value})) : nullptr;
}

std::string Vm::typeOf(const Value& value) {
  switch (value.index()) {
    case 0: return "undefined";
    case 1: return "null";
    case 2: return "boolean";
    case 3: return "number";
    case 4: return "string";
    default: {
      const Object* o = std::get<Object*>(value);
      if (o->kind() == ObjectKind::Function) return "function";
      if (o->kind() == ObjectKind::Clip) return "movieclip";
      return "object";
    }
  }
}

bool Vm::strictEquals(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (const double* x = std::get_if<double>(&a)) {
    const double y = std::get<double>(b);
    // Unlike plain floating-point comparison, NaN equals NaN here.
    return *x == y || (std::isnan(*x) && std::isnan(y));
  }
  // Clips are the same clip when they stand at the same path.
  const Object* oa = asObject(a);
  const Object* ob = asObject(b);
  if (oa && ob && oa != ob && oa->kind() == ObjectKind::Clip && ob->kind() == ObjectKind::Clip) {
    const std::string path = toString(a);
    // Two clips without a path are not taken for the same one.
    return !path.empty() && path == toString(b);
  }
  return a == b;
}

bool Vm::looseEquals(const Value& a, const Value& b) {
  if (a.index() == b.index()) {
    if (Object* oa = asObject(a); oa && oa->kind() == ObjectKind::Clip) {
      return toString(a) == toString(b);
    }
    return strictEquals(a, b);
  }
  // An object meets a primitive (undefined and null too) as its primitive.
  if (asObject(a) || asObject(b)) {
    // An object whose valueOf gives 3 equals "3": it becomes the number 3 and the recursion then
    // compares numbers. A clip stays an object and so equals no primitive.
    const Value pa = primitiveOrSelf(a), pb = primitiveOrSelf(b);
    if (asObject(pa) || asObject(pb)) return false;
    return looseEquals(pa, pb);
  }
  if (isNullish(a) && isNullish(b)) return true;
  if (isNullish(a) || isNullish(b)) return false;
  const bool a_num = std::holds_alternative<double>(a), b_num = std::holds_alternative<double>(b);
  const bool a_str = std::holds_alternative<std::string>(a), b_str = std::holds_alternative<std::string>(b);
  if ((a_num && b_str) || (a_str && b_num)) return toNumber(a) == toNumber(b);
  // A boolean is compared as 0 or 1, so true equals "1" but not "true".
  if (std::holds_alternative<bool>(a)) return looseEquals(toNumber(a), b);
  if (std::holds_alternative<bool>(b)) return looseEquals(a, toNumber(b));
  return false;
}

bool Vm::instanceOf(Object* object, Object* constructor) {
  if (!object || !constructor) return false;
  return inherits(object, asObject(get(constructor, "prototype")), constructor);
}

// A clip that was removed is nothing to instanceof.
static bool removedClip(Vm& vm, Object* o) {
  auto* clip = dynamic_cast<ClipObject*>(o);
  return clip && !clip->timeline(vm);
}

bool Vm::instanceOfAction(const Value& object, const Value& constructor) {
  Object* o = asObject(object);
  if (!o) return false;  // the class of a primitive is not even looked at
  Object* ctor = toObject(constructor);
  if (!ctor || removedClip(*this, ctor)) return false;
  // The class's own stored prototype, whatever the movie's version and
  // without running a getter; a primitive one becomes a new object.
  const Property* p = ctor->findOwn("prototype");
  // An object newly made from a primitive cannot be on the chain, so then only an interface list
  // can make the test succeed.
  Object* proto = p ? toObject(p->value) : nullptr;
  if (!proto || proto->kind() == ObjectKind::Clip || removedClip(*this, o)) return false;
  return inherits(o, proto, ctor);
}

bool Vm::inherits(Object* object, Object* proto, Object* constructor) {
  // The search starts above the object, so an object is not an instance through being the
  // prototype itself.
  Object* o = object->proto();
  for (int n = 0; o && n < kMaxProtoChain; ++n, o = o->proto()) {
    if (o == proto) return true;
    if (Property* p = o->findOwn("__interfaces__")) {
      if (auto* list = dynamic_cast<ArrayObject*>(asObject(p->value))) {
        for (const Value& i : list->elements) {
          // Interfaces are matched by constructor and not by prototype, and the lists are read on
          // every link that is walked.
          if (asObject(i) == constructor) return true;
        }
      }
    }
  }
  return false;
}

// What a tick's scripts leave on the shared stack is gone by the next.
void Vm::startTick() {
  budget_ = kActionsPerTick;
  // While a call is running, its values may still be on the stack, so it is left alone.
  if (depth == 0) stack.clear();
}

Object* Vm::clipObject(const std::shared_ptr<Timeline>& clip) {
  if (!clip) return nullptr;
  if (!clip->script_object) {
    // The prototype follows the version of the movie the clip comes from, not of the script now
    // running. Keeping the object on the clip means later requests return the same one.
    auto* o = make<ClipObject>(clipProtoFor(engine_.dictionaryOf(*clip).header().version));
    o->clip = clip;
    clip->script_object = o;
  }
  return clip->script_object;
}

std::shared_ptr<Timeline> Vm::clipOf(const Value& value, const std::shared_ptr<Timeline>& base) {
  if (Object* o = asObject(value)) {
    if (auto* c = dynamic_cast<ClipObject*>(o)) return c->timeline(*this);
  }
  if (isNullish(value) || !base) return nullptr;
  // An object that is no clip also gets here and is used as a path through its text.
  const std::string path = toString(value);
  if (auto found = engine_.resolveTarget(base, path)) return found;
  // A plain name may also be a property of the clip that holds a clip.
  if (path.empty() || path.find_first_of("/.:") != std::string::npos) return nullptr;
  auto* held = dynamic_cast<ClipObject*>(asObject(get(clipObject(base), path)));
  return held ? held->timeline(*this) : nullptr;
}

std::string Vm::symbolKey(std::string name) const {
  // Below version 7 "Ball" and "ball" give the same key.
  if (version_ < 7) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

double Vm::now() const { return engine_.clockMs(); }

void Vm::constructClip(const std::shared_ptr<Timeline>& clip, const std::function<void()>& before) {
  const std::uint16_t id = engine_.characterOf(*clip);
  Object* ctor = nullptr;
  for (const auto& [name, export_id, frame] : engine_.dictionaryOf(*clip).exports()) {
    if (id == 0 || export_id != id || registered_classes.empty()) continue;
    const std::string key = symbolKey(name);
    for (const auto& [symbol, registered] : registered_classes) {
      // There is no early exit, so when several exports of the character have registered classes,
      // the last match is used.
      if (symbol == key) ctor = registered;
    }
  }
  Object* o = clipObject(clip);
  if (ctor) {
    // The class is linked before the initial properties are set, so setters on its prototype
    // already see them.
    o->setProto(asObject(get(ctor, "prototype")));
    initInstance(o, ctor);
  }
  // Taken and cleared in one step, so a clip created by the scripts below does not pick up the
  // same properties.
  if (Object* init = std::exchange(pending_init, nullptr)) {
    // Oldest first: the reverse of the order a for-in loop gives.
    std::vector<std::string> names = enumerate(init);
    std::reverse(names.begin(), names.end());
    runTopLevel(*this, [&] {
      for (const std::string& name : names) set(o, name, get(init, name));
    });
  }
  if (before) before();
  // The setters or `before` may have removed the clip, and then its constructor is not run.
  if (clip->removed()) return;
  runTopLevel(*this, [&] {
    if (ctor) {
      pending_holder = o->proto();
      // A registered class takes precedence; `onConstruct` is looked up only when there is none.
      call(ctor, o, {});
    } else if (const Value method = get(o, "onConstruct"); isFunction(method)) {
      call(asObject(method), o, {});
    }
  });
}

void Vm::runFrameScript(const std::shared_ptr<Timeline>& clip, std::span<const std::uint8_t> code, bool unloading) {
  // The globals the script sees are those of its movie's version.
  VersionScope rules(*this, engine_.dictionaryOf(*clip).header().version);
  Activation a;
  a.unloading = unloading;
  a.code = code;
  a.base = clip;
  a.target = clip;
  a.self = clipObject(clip);
  // `global` and clipObject are read after the version switch above, so they come from the realm
  // of the clip's movie.
  auto global_scope = std::make_shared<Scope>(Scope{nullptr, global, Scope::Kind::Global});
  a.scope = std::make_shared<Scope>(Scope{global_scope, a.self, Scope::Kind::Target});
  a.registers.resize(4);
  a.stack_base = 0;
  runTopLevel(*this, a);
}

void Vm::callHandler(const std::shared_ptr<Timeline>& clip, const std::string& name, std::vector<Value> args) {
  Object* o = clipObject(clip);
  if (!o) return;
  runTopLevel(*this, [&] {
    // Looked up inside the top-level run because a getter may stand behind the name.
    const Value fn = get(o, name);
    if (isFunction(fn)) call(fn, o, std::move(args));
  });
}

int Vm::addTimer(const Value& target, const Value& function, std::vector<Value> args, double interval,
                 bool repeat) {
  // Returns 0 instead of an id when the table is full.
  if (timers_.size() >= kMaxTimers) return 0;
  // NaN and anything below 1 become 1, so a timer set with 0 is next due one millisecond after
  // now.
  const double period = std::max(1.0, std::isnan(interval) ? 1.0 : interval);
  timers_.push_back({next_timer_, target, function, std::move(args), period, now() + period, repeat});
  return next_timer_++;
}

void Vm::clearTimer(int id) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; }),
                timers_.end());
}

void Vm::runTimers() {
  const double t = now();
  // A timer fires at most once per tick, in the order they are due.
  std::vector<int> due;
  // Ids are gathered first because the functions may add or clear timers, which would upset a loop
  // over timers_ itself.
  for (const Timer& timer : timers_) {
    if (timer.due <= t) due.push_back(timer.id);
  }
  for (int id : due) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& x) { return x.id == id; });
    // A timer cleared by one that ran earlier in this pass no longer fires.
    if (it == timers_.end()) continue;
    // A copy, since the function may clear this timer or make the vector move.
    Timer timer = *it;
    if (timer.repeat) {
      // Counted from now, not from the missed time. With an interval of 10 due at 100 and a tick
      // at 135, it fires once and is next due at 145.
      it->due = t + timer.interval;
    } else {
      timers_.erase(it);
    }
    runTopLevel(*this, [&] {
      if (isFunction(timer.function)) {
        call(timer.function, asObject(timer.target), timer.args);
      } else if (Object* o = asObject(timer.target)) {
        // Without a function the value is taken as a method name and looked up at each firing, so
        // a method replaced in the meantime is the one that runs.
        callMethod(o, toString(timer.function), timer.args);
      }
    });
  }
}

}  // namespace tarnwick::swf::avm1
