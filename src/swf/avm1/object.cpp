/*
 * Stores an object's own properties in a vector that keeps creation order, with a hash index from
 * each folded name to its position. Lookups go through key(), so the object's case rule applies
 * alike to finding, storing and erasing. Pointers and references to properties last only until a
 * later put() or erase() moves the entries.
 */
#include "swf/avm1/object.h"

#include "swf/avm1/case_fold.h"

namespace tarnwick::swf::avm1 {

std::string Object::key(std::string_view name) const {
  return case_sensitive_ ? std::string(name) : foldName(name);
}

Property* Object::findOwn(std::string_view name) {
  const auto it = index_.find(key(name));
  return it == index_.end() ? nullptr : &entries_[it->second].property;
}

Property* Object::findOwnExact(std::string_view name) {
  const auto it = index_.find(key(name));
  // Where case is ignored, "foo" finds an entry created as "Foo", but the spelling differs and the
  // result is null.
  return it == index_.end() || entries_[it->second].name != name ? nullptr : &entries_[it->second].property;
}

Property& Object::put(std::string_view name, Value value, int flags) {
  std::string k = key(name);
  const auto it = index_.find(k);
  if (it != index_.end()) {
    Property& p = entries_[it->second].property;
    p.value = std::move(value);
    // A plain value replaces accessors too. The entry keeps its place and first spelling.
    p.getter = p.setter = nullptr;
    if (flags >= 0) p.flags = static_cast<std::uint16_t>(flags);
    return p;
  }
  index_.emplace(std::move(k), entries_.size());
  entries_.push_back({std::string(name), Property{std::move(value), nullptr, nullptr,
                                                  static_cast<std::uint16_t>(flags < 0 ? 0 : flags)}});
  return entries_.back().property;
}

bool Object::erase(std::string_view name) {
  const auto it = index_.find(key(name));
  if (it == index_.end()) return false;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
  // Later entries have moved down one position, so their indexes are stale.
  reindex();
  return true;
}

void Object::reindex() {
  index_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(key(entries_[i].name), i);
}

Object::Watcher* Object::findWatcher(std::string_view name) {
  if (watchers.empty()) return nullptr;
  const std::string k = key(name);
  for (Watcher& w : watchers) {
    // Watcher names must be stored in key() form to match.
    if (w.name == k) return &w;
  }
  return nullptr;
}

std::vector<std::string> Object::ownNames() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const Entry& e : entries_) names.push_back(e.name);
  return names;
}

}  // namespace tarnwick::swf::avm1
