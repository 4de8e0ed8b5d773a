// Script objects: own properties with flags and accessors, kept in creation
// order, and the prototype link. Subclasses add what some objects carry
// beside their properties (functions, arrays, movie clips).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "swf/avm1/value.h"

namespace tarnwick::swf::avm1 {

class Vm;

// The low bits protect a property; the high ones hide it from movies of
// some SWF versions (see Vm::visible).
enum PropertyFlag : std::uint16_t {
  kDontEnum = 1,
  kDontDelete = 2,
  kReadOnly = 4,
  kFromSwf6 = 0x80,
  kFromSwf7 = 0x400,
  kFromSwf8 = 0x1000,
  kFromSwf9 = 0x2000,
  kFromSwf10 = 0x4000,
};

struct Property {
  Value value;
  Object* getter = nullptr;  // addProperty accessors
  Object* setter = nullptr;
  std::uint16_t flags = 0;
  bool accessor() const { return getter != nullptr; }
};

enum class ObjectKind : std::uint8_t { Plain, Function, Array, Clip, Boxed, Date, Super, Arguments, TextField };

class Object {
 public:
  Object(Object* proto, bool case_sensitive) : proto_(proto), case_sensitive_(case_sensitive) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual ObjectKind kind() const { return ObjectKind::Plain; }
  Object* proto() const { return proto_; }
  void setProto(Object* proto) { proto_ = proto; }

  // Own stored properties.
  Property* findOwn(std::string_view name);
  const Property* findOwn(std::string_view name) const { return const_cast<Object*>(this)->findOwn(name); }
  // The own property stored under exactly `name`, whatever the object's case rule.
  Property* findOwnExact(std::string_view name);
  // Creates or overwrites a stored property (flags are kept when it exists
  // and `flags` is negative).
  Property& put(std::string_view name, Value value, int flags = -1);
  bool erase(std::string_view name);
  // Names of stored properties, oldest first.
  std::vector<std::string> ownNames() const;
  std::size_t ownCount() const { return entries_.size(); }
  // The name as the index keeps it (lower case before SWF 7).
  std::string key(std::string_view name) const;
  bool caseSensitive() const { return case_sensitive_; }

  // Properties computed by the object itself (array elements, clip
  // properties); checked before the stored ones where the subclass says.
  virtual bool getVirtual(Vm&, const std::string&, Value&) { return false; }
  virtual bool setVirtual(Vm&, const std::string&, const Value&) { return false; }
  virtual bool deleteVirtual(Vm&, const std::string&) { return false; }
  virtual void virtualNames(Vm&, std::vector<std::string>&) {}

  // Object.watch callbacks by property name.
  struct Watcher {
    std::string name;
    Object* callback = nullptr;
    Value user_data;
  };
  Watcher* findWatcher(std::string_view name);
  std::vector<Watcher> watchers;

  // Boxed primitives and dates keep their value here.
  Value internal;
  // The constructor's name for "[object ...]" checks of native classes.
  std::string native_class;

 private:
  struct Entry {
    std::string name;
    Property property;
  };
  void reindex();

  Object* proto_;
  bool case_sensitive_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace tarnwick::swf::avm1
