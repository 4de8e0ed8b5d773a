#include "swf/avm1/function.h"

#include <algorithm>

#include "swf/avm1/array_object.h"
#include "swf/avm1/clip_object.h"
#include "swf/avm1/interpreter.h"
#include "swf/avm1/super_object.h"
#include "swf/avm1/vm.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {

void SuperObject::setHolder(Object* found) {
  Object* o = self ? self->proto() : nullptr;
  for (int n = 0; o && n < 256; ++n, o = o->proto()) {
    if (o == found) {
      depth_ = n;
      return;
    }
  }
  fixed_holder_ = found;
}

Object* SuperObject::holder() const {
  if (depth_ < 0) return fixed_holder_;
  Object* o = self ? self->proto() : nullptr;
  for (int n = 0; o && n < depth_; ++n) o = o->proto();
  return o;
}

bool SuperObject::getVirtual(Vm& vm, const std::string& name, Value& out) {
  Object* holder = this->holder();
  if (!holder || !holder->proto()) return false;
  out = vm.get(holder->proto(), name);
  return true;
}

Value SuperObject::invoke(Vm& vm, const std::string& name, std::vector<Value> args) {
  Object* holder = this->holder();
  if (!holder) return Undefined{};
  if (name.empty()) {
    const Value ctor = vm.get(holder, "__constructor__");
    // A native class's constructor sets up `this` as `new` would.
    if (auto* f = dynamic_cast<FunctionObject*>(asObject(ctor)); f && f->native && self) {
      return vm.constructNative(*f, self, std::move(args));
    }
    vm.pending_holder = holder->proto();
    return vm.call(ctor, self, std::move(args));
  }
  Object* start = holder->proto();
  Object* owner = start;
  for (int n = 0; owner && n < 256 && !vm.hasOwn(owner, name); ++n) owner = owner->proto();
  const Value fn = vm.get(start, name);
  vm.pending_holder = owner;
  return vm.call(fn, self, std::move(args));
}

Value Vm::callScript(FunctionObject& f, Object* self, std::vector<Value>& args) {
  Object* holder = pending_holder;
  pending_holder = nullptr;
  Activation b;
  b.code = f.body;
  if (f.constants) b.constants = f.constants;
  b.base = f.base_clip.lock();
  // A function whose clip is gone runs in the clip it is called on, else in the main timeline.
  if (!b.base || b.base->removed()) {
    auto* c = dynamic_cast<ClipObject*>(self);
    auto t = c ? c->timeline(*this) : nullptr;
    b.base = t ? t : engine().rootTimeline();
  }
  b.target = b.base;
  if (!self) self = clipObject(b.base ? b.base : engine().rootTimeline());
  // A function runs by the rules of the movie its clip holds now (a movie loaded over the one that
  // defined it changes them), or by its own once its clip is gone.
  const auto own = f.base_clip.lock();
  b.version = own && !own->removed() ? engine().dictionaryOf(*own).header().version : f.swf_version;
  std::shared_ptr<Scope> outer = f.scope;
  // Before SWF 6 functions close over nothing but the globals and their clip.
  if (b.version < 6 && f.swf_version >= 6 && own && !own->removed()) {
    auto global_scope = std::make_shared<Scope>(Scope{nullptr, global, Scope::Kind::Global});
    outer = std::make_shared<Scope>(Scope{global_scope, clipObject(own), Scope::Kind::Target});
  }
  // Before SWF 6 a method of a clip runs in that clip, not where it was made.
  if (b.version < 6 && outer && outer->kind == Scope::Kind::Target) {
    if (auto* c = dynamic_cast<ClipObject*>(self)) {
      if (auto t = c->timeline(*this)) {
        b.base = b.target = t;
        outer = std::make_shared<Scope>(Scope{outer->parent, self, Scope::Kind::Target});
      }
    }
  }
  Object* locals = make(nullptr);
  b.scope = std::make_shared<Scope>(Scope{outer, locals, Scope::Kind::Local});
  b.self = self;
  b.callee = &f;
  b.super_holder = holder;
  b.stack_base = stack.size();
  b.registers.resize(f.version2 ? std::max<std::size_t>(1, f.register_count) : 4);

  ArrayObject* arguments = newArray(args);
  arguments->put("callee", &f, kDontEnum);
  SuperObject* super = nullptr;
  if (holder) {
    super = make<SuperObject>(nullptr);
    super->self = self;
    super->setHolder(holder);
  }
  if (!f.version2) {
    locals->put("arguments", arguments);
    if (super) locals->put("super", super);
    for (std::size_t i = 0; i < f.params.size(); ++i) locals->put(f.params[i].name, i < args.size() ? args[i] : Value());
  } else {
    std::size_t r = 1;
    auto preload = [&](const Value& v) {
      if (r < b.registers.size()) b.registers[r] = v;
      ++r;
    };
    const std::uint16_t flags = f.flags;
    // `this` in a register (or suppressed) is no longer a variable; a
    // suppressed one leaves its register empty.
    if (flags & kPreloadThis) preload(self && !(flags & kSuppressThis) ? Value(self) : Value(Undefined{}));
    if (flags & (kSuppressThis | kPreloadThis)) b.self = nullptr;
    if (flags & kPreloadArguments) {
      preload(arguments);
    } else if (!(flags & kSuppressArguments)) {
      locals->put("arguments", arguments);
    }
    if (flags & kPreloadSuper) {
      preload(super && !(flags & kSuppressSuper) ? Value(super) : Value(Undefined{}));
    } else if (!(flags & kSuppressSuper)) {
      if (super) {
        locals->put("super", super);
      } else {
        locals->put("super", Undefined{});
      }
    }
    if (flags & kPreloadRoot) preload(clipObject(engine().rootOf(*b.base)));
    if (flags & kPreloadParent) {
      // A clip without a parent takes no register.
      if (auto parent = b.base ? engine().parentOf(*b.base) : nullptr) preload(clipObject(parent));
    }
    if (flags & kPreloadGlobal) preload(global);
    for (std::size_t i = 0; i < f.params.size(); ++i) {
      const Value arg = i < args.size() ? args[i] : Value();
      const std::uint8_t reg = f.params[i].reg;
      if (reg != 0 && reg < b.registers.size()) {
        b.registers[reg] = arg;
      } else {
        locals->put(f.params[i].name, arg);
      }
    }
  }
  return execute(b);
}

}  // namespace tarnwick::swf::avm1
