// flash.geom.Rectangle: x, y, width and height, with edges and corners as
// accessors over them. Sums are numeric; comparisons with NaN give undefined.
#include <cmath>

#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

// A member of `o` as a number; NaN when `o` is no object.
double number(Vm& vm, Object* object, const char* name) {
  // The field is read through the VM on each call, so nothing is cached and the result follows
  // whatever a script last stored there.
  return vm.toNumber(object ? vm.get(object, name) : Value());
}

Value member(Vm& vm, Object* object, const char* name) { return object ? vm.get(object, name) : Value(); }

// Edges are not stored. They are summed from the fields as they stand, so a caller that writes x
// or width first gets a different edge afterwards.
double right(Vm& vm, Object* r) { return number(vm, r, "x") + number(vm, r, "width"); }
double bottom(Vm& vm, Object* r) { return number(vm, r, "y") + number(vm, r, "height"); }

Value newPoint(Vm& vm, const Value& x, const Value& y) {
  return vm.construct(vm.get(geomPackage(vm), "Point"), {x, y});
}

Value make(Vm& vm, double x, double y, double w, double h) {
  return vm.construct(vm.get(geomPackage(vm), "Rectangle"), {x, y, w, h});
}

// `a >= b` (or `a < b` when `less`) as the player compares: NaN gives undefined.
Value compare(double a, double b, bool less) {
  // In C++ a comparison with NaN is plain false, which scripts could tell from undefined, so NaN
  // has to be caught before comparing.
  if (std::isnan(a) || std::isnan(b)) return Undefined{};
  return less ? a < b : a >= b;
}

// `&&` over the checks in order: the first one not true is the answer.
Value all(Vm& vm, std::initializer_list<Value> checks) {
  // The checks are already evaluated when they arrive, so only the answer short-circuits. The
  // failing value itself is returned: true, undefined, false gives undefined, not false.
  Value last = true;
  for (const Value& c : checks) {
    last = c;
    if (!vm.toBoolean(c)) return c;
  }
  return last;
}

// Math.min and Math.max: NaN wins.
double least(double a, double b) { return std::isnan(a) || std::isnan(b) ? NAN : std::min(a, b); }
// std::min and std::max depend on argument order when one side is NaN, hence the explicit test on
// both.
double most(double a, double b) { return std::isnan(a) || std::isnan(b) ? NAN : std::max(a, b); }

// Where two rectangles overlap, as edges; NaN where either has none.
struct Box {
  double x0, y0, x1, y1;
};
// Rectangles that lie apart give crossed edges, not an error: spans 0 to 10 and 20 to 30 yield x0
// = 20 and x1 = 10. Callers must test that the differences are positive before using them as a
// size.
Box overlap(Vm& vm, Object* self, Object* r) {
  return {most(number(vm, self, "x"), number(vm, r, "x")), most(number(vm, self, "y"), number(vm, r, "y")),
          least(right(vm, self), right(vm, r)), least(bottom(vm, self), bottom(vm, r))};
}

// Written as "not greater than 0" so that a NaN size counts as empty along with zero and negative
// ones.
bool empty(Vm& vm, Object* r) { return !(number(vm, r, "width") > 0) || !(number(vm, r, "height") > 0); }

void setAll(Vm& vm, Object* self, double x, double y, double w, double h) {
  vm.set(self, "x", x);
  vm.set(self, "y", y);
  vm.set(self, "width", w);
  vm.set(self, "height", h);
}

void accessor(Vm& vm, Object* proto, const char* name, NativeFn get, NativeFn set) {
  Property& p = proto->put(name, Undefined{}, kDontEnum);
  p.getter = vm.newNative(std::move(get));
  p.setter = vm.newNative(std::move(set));
}

// Moves (`inflate` false) or grows the rectangle by dx, dy.
void shift(Vm& vm, Object* self, double dx, double dy, bool inflate) {
  if (!self) return;
  // Inflating moves the corner out by dx and offsetting moves it along by dx. With x = 10, width =
  // 20 and dx = 3, inflate gives x = 7 and offset gives x = 13.
  vm.set(self, "x", number(vm, self, "x") - (inflate ? dx : -dx));
  vm.set(self, "y", number(vm, self, "y") - (inflate ? dy : -dy));
  if (!inflate) return;
  // Twice dx, because the corner has already moved out by dx and the far edge must do so too: x =
  // 7 and width = 26 put the right edge at 33, 3 past the old 30.
  vm.set(self, "width", number(vm, self, "width") + 2 * dx);
  vm.set(self, "height", number(vm, self, "height") + 2 * dy);
}

// The near edges belong to the rectangle and the far ones do not: with x = 0 and width = 10, 0 is
// inside and 10 is outside. A rectangle of zero width therefore contains no point.
Value containsXY(Vm& vm, Object* self, double x, double y) {
  return all(vm, {compare(x, number(vm, self, "x"), false), compare(x, right(vm, self), true),
                  compare(y, number(vm, self, "y"), false), compare(y, bottom(vm, self), true)});
}

}  // namespace

void installRectangle(Vm& vm) {
  Object* geom = geomPackage(vm);
  // A second call leaves the class already in the package alone, along with anything scripts have
  // added to it.
  if (asObject(vm.get(geom, "Rectangle"))) return;
  Object* proto = vm.newObject();
  FunctionObject* ctor = vm.nativeClass(
      "Rectangle",
      [](Vm& machine, Object* self, const Args& args) -> Value {
        if (!self) return Undefined{};
        const char* const fields[] = {"x", "y", "width", "height"};
        // The zeros apply only when there are no arguments at all. Given even one, each field
        // takes the argument at its position, stored unconverted, so a string stays a string until
        // arithmetic reads it.
        for (std::size_t i = 0; i < 4; ++i) machine.set(self, fields[i], args.size() ? args[i] : Value(0.0));
        return self;
      },
      proto);
  // The class is to be found in the geom package, not under a bare global name.
  vm.global->erase("Rectangle");
  geom->put("Rectangle", ctor);

  vm.method(proto, "toString", [](Vm& machine, Object* self, const Args&) -> Value {
    auto f = [&](const char* k) { return machine.toString(member(machine, self, k)); };
    return "(x=" + f("x") + ", y=" + f("y") + ", w=" + f("width") + ", h=" + f("height") + ")";
  });

  // Edges: moving one keeps the opposite edge where it was.
  accessor(
      vm, proto, "left", [](Vm& machine, Object* self, const Args&) -> Value { return member(machine, self, "x"); },
      [](Vm& machine, Object* self, const Args& args) -> Value {
        // The width has to be set while x is still the old one, since right() reads both. With x =
        // 10 and width = 20, left = 15 gives 30 - 15 = 15. Had x moved first, the edge would read
        // 35 and the width would stay 20.
        machine.set(self, "width", right(machine, self) - machine.toNumber(args[0]));
        machine.set(self, "x", args[0]);
        return Undefined{};
      });
  accessor(
      vm, proto, "top", [](Vm& machine, Object* self, const Args&) -> Value { return member(machine, self, "y"); },
      [](Vm& machine, Object* self, const Args& args) -> Value {
        // Same order as for left: bottom() needs the old y, so the height comes first.
        machine.set(self, "height", bottom(machine, self) - machine.toNumber(args[0]));
        machine.set(self, "y", args[0]);
        return Undefined{};
      });
  accessor(
      vm, proto, "right", [](Vm& machine, Object* self, const Args&) -> Value { return right(machine, self); },
      [](Vm& machine, Object* self, const Args& args) -> Value {
        // Only the width changes and it is not clamped: with x = 10, right = 4 stores a width of
        // -6.
        machine.set(self, "width", machine.toNumber(args[0]) - number(machine, self, "x"));
        return Undefined{};
      });
  accessor(
      vm, proto, "bottom", [](Vm& machine, Object* self, const Args&) -> Value { return bottom(machine, self); },
      [](Vm& machine, Object* self, const Args& args) -> Value {
        machine.set(self, "height", machine.toNumber(args[0]) - number(machine, self, "y"));
        return Undefined{};
      });
  accessor(
      vm, proto, "topLeft",
      [](Vm& machine, Object* self, const Args&) -> Value {
        return newPoint(machine, member(machine, self, "x"), member(machine, self, "y"));
      },
      [](Vm& machine, Object* self, const Args& args) -> Value {
        // Both coordinates are taken from the argument before any field of the rectangle is
        // written, and they are stored below as they came, not as numbers.
        const Value x = member(machine, asObject(args[0]), "x"), y = member(machine, asObject(args[0]), "y");
        // Width and height are worked out before the corner moves, because right() and bottom()
        // still need the old x and y to hold the opposite corner in place.
        machine.set(self, "width", right(machine, self) - machine.toNumber(x));
        machine.set(self, "height", bottom(machine, self) - machine.toNumber(y));
        machine.set(self, "x", x);
        machine.set(self, "y", y);
        return Undefined{};
      });
  accessor(
      vm, proto, "bottomRight",
      [](Vm& machine, Object* self, const Args&) -> Value {
        return newPoint(machine, right(machine, self), bottom(machine, self));
      },
      [](Vm& machine, Object* self, const Args& args) -> Value {
        // The top left corner stays, so the new size is the distance from it to the given point.
        machine.set(self, "width", number(machine, asObject(args[0]), "x") - number(machine, self, "x"));
        machine.set(self, "height", number(machine, asObject(args[0]), "y") - number(machine, self, "y"));
        return Undefined{};
      });
  accessor(
      vm, proto, "size",
      [](Vm& machine, Object* self, const Args&) -> Value {
        return newPoint(machine, member(machine, self, "width"), member(machine, self, "height"));
      },
      [](Vm& machine, Object* self, const Args& args) -> Value {
        // The point's members are copied over without conversion to numbers, unlike the corner and
        // edge setters, which compute the size.
        machine.set(self, "width", member(machine, asObject(args[0]), "x"));
        machine.set(self, "height", member(machine, asObject(args[0]), "y"));
        return Undefined{};
      });

  vm.method(proto, "clone", [](Vm& machine, Object* self, const Args&) -> Value {
    // The fields are passed on raw instead of through make(), which takes doubles, so a clone
    // keeps strings or undefined as they are. The constructor is looked up at call time.
    return machine.construct(machine.get(geomPackage(machine), "Rectangle"),
                             {member(machine, self, "x"), member(machine, self, "y"), member(machine, self, "width"),
                              member(machine, self, "height")});
  });
  vm.method(proto, "equals", [](Vm& machine, Object* self, const Args& args) -> Value {
    Object* other = asObject(args[0]);
    Object* rectangle = asObject(machine.get(geomPackage(machine), "Rectangle"));
    // An object that merely has the same four fields is not equal; it must be an instance of the
    // class now in the package.
    if (!other || !machine.instanceOf(other, rectangle)) return false;
    for (const char* f : {"x", "y", "width", "height"}) {
      // Strict comparison without conversion: a width of 10 and a width of "10" make the
      // rectangles differ.
      if (!machine.strictEquals(member(machine, self, f), member(machine, other, f))) return false;
    }
    return true;
  });
  vm.method(proto, "isEmpty",
            [](Vm& machine, Object* self, const Args&) -> Value { return empty(machine, self); });
  vm.method(proto, "setEmpty", [](Vm& machine, Object* self, const Args&) -> Value {
    if (self) setAll(machine, self, 0, 0, 0, 0);
    return Undefined{};
  });
  vm.method(proto, "contains", [](Vm& machine, Object* self, const Args& args) -> Value {
    return containsXY(machine, self, machine.toNumber(args[0]), machine.toNumber(args[1]));
  });
  vm.method(proto, "containsPoint", [](Vm& machine, Object* self, const Args& args) -> Value {
    return containsXY(machine, self, number(machine, asObject(args[0]), "x"), number(machine, asObject(args[0]), "y"));
  });
  vm.method(proto, "containsRectangle", [](Vm& machine, Object* self, const Args& args) -> Value {
    Object* r = asObject(args[0]);
    // Without an object to test the answer is undefined, not false.
    if (!r) return Undefined{};
    // The far edges are compared with >= here, unlike the point test, so a rectangle contains
    // itself. An empty one sitting at x = 10 also fits in a span of 0 to 10, although the point 10
    // does not.
    return all(machine, {compare(number(machine, r, "x"), number(machine, self, "x"), false),
                         compare(number(machine, r, "y"), number(machine, self, "y"), false),
                         compare(right(machine, self), right(machine, r), false),
                         compare(bottom(machine, self), bottom(machine, r), false)});
  });
  vm.method(proto, "inflate", [](Vm& machine, Object* self, const Args& args) -> Value {
    shift(machine, self, machine.toNumber(args[0]), machine.toNumber(args[1]), true);
    return Undefined{};
  });
  vm.method(proto, "inflatePoint", [](Vm& machine, Object* self, const Args& args) -> Value {
    shift(machine, self, number(machine, asObject(args[0]), "x"), number(machine, asObject(args[0]), "y"), true);
    return Undefined{};
  });
  vm.method(proto, "offset", [](Vm& machine, Object* self, const Args& args) -> Value {
    shift(machine, self, machine.toNumber(args[0]), machine.toNumber(args[1]), false);
    return Undefined{};
  });
  vm.method(proto, "offsetPoint", [](Vm& machine, Object* self, const Args& args) -> Value {
    shift(machine, self, number(machine, asObject(args[0]), "x"), number(machine, asObject(args[0]), "y"), false);
    return Undefined{};
  });
  vm.method(proto, "intersection", [](Vm& machine, Object* self, const Args& args) -> Value {
    const Box b = overlap(machine, self, asObject(args[0]));
    // Rectangles that only touch, such as 0 to 10 and 10 to 20, have a difference of 0 and give
    // the all-zero rectangle. The negated tests send NaN the same way.
    if (!(b.x1 - b.x0 > 0) || !(b.y1 - b.y0 > 0)) return make(machine, 0, 0, 0, 0);
    return make(machine, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
  });
  vm.method(proto, "intersects", [](Vm& machine, Object* self, const Args& args) -> Value {
    const Box b = overlap(machine, self, asObject(args[0]));
    // NaN fails both tests, so the answer here is false where the contains methods would give
    // undefined.
    return b.x1 - b.x0 > 0 && b.y1 - b.y0 > 0;
  });
  vm.method(proto, "union", [](Vm& machine, Object* self, const Args& args) -> Value {
    Object* r = asObject(args[0]);
    // Empty rectangles are not skipped: a zero one at the origin joined with x = 10, y = 10, width
    // = 5, height = 5 gives 0, 0, 15, 15. NaN on either side carries through to the result.
    const double x0 = least(number(machine, self, "x"), number(machine, r, "x"));
    const double y0 = least(number(machine, self, "y"), number(machine, r, "y"));
    const double x1 = most(right(machine, self), right(machine, r));
    const double y1 = most(bottom(machine, self), bottom(machine, r));
    return make(machine, x0, y0, x1 - x0, y1 - y0);
  });
}

}  // namespace tarnwick::swf::avm1
