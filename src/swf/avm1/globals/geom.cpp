// flash.geom: Point, Matrix and ColorTransform as plain script objects, and
// a clip's `transform` (its matrix and colour transform).
#include <cmath>
#include <cstdint>

#include "swf/avm1/clip_object.h"
#include "swf/avm1/globals/bitmap_data.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {
namespace {

// The order is that of the Matrix constructor's parameters, and the arithmetic below indexes by
// it: entries 4 and 5 are the translation. Reordering the names would break clone, concat, invert
// and rotate.
const char* const kMatrixFields[] = {"a", "b", "c", "d", "tx", "ty"};
// The four multipliers come before the four offsets, in the order of the ColorTransform
// constructor's parameters and of the eight values setVirtual hands to the clip's colour
// transform.
const char* const kColorFields[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                                    "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};

}  // namespace

Object* geomPackage(Vm& vm) { return flashPackage(vm, "geom"); }

namespace {

// Scripts hold the translation in pixels, the display object in twentieths of a pixel, so a script
// tx of 5 becomes 100. The four scale and skew fields have no unit and pass unchanged.
Matrix matrixOf(Vm& vm, Object* m) {
  auto n = [&](const char* k) { return vm.toNumber(vm.get(m, k)); };
  return {n("a"), n("b"), n("c"), n("d"), n("tx") * 20.0, n("ty") * 20.0};
}

// The reverse of matrixOf: a translation of 100 twentieths reaches the script as 5. The class is
// looked up in the package on each call, so the object is built by whatever constructor stands
// there at that moment.
Object* newMatrix(Vm& vm, const Matrix& m) {
  Object* ctor = asObject(vm.get(geomPackage(vm), "Matrix"));
  return asObject(vm.construct(ctor, {m.a, m.b, m.c, m.d, m.tx / 20.0, m.ty / 20.0}));
}

// The arguments follow kColorFields, with no change of scale between the clip's values and the
// script's.
Object* newColorTransform(Vm& vm, const ColorTransform& t) {
  Object* ctor = asObject(vm.get(geomPackage(vm), "ColorTransform"));
  return asObject(vm.construct(ctor, {t.r_mult, t.g_mult, t.b_mult, t.a_mult, t.r_add, t.g_add, t.b_add, t.a_add}));
}

// A new Point: `point` through the matrix `self`, with or without its translation.
Value mapPoint(Vm& vm, Object* self, const Value& point, bool translate) {
  // A `point` that is no object still gives a result: both coordinates are then the number that
  // undefined converts to.
  Object* p = asObject(point);
  const double x = vm.toNumber(p ? vm.get(p, "x") : Value()), y = vm.toNumber(p ? vm.get(p, "y") : Value());
  auto n = [&](const char* k) { return vm.toNumber(vm.get(self, k)); };
  // With a=2, b=0, c=0, d=3 and the point (4, 5) this gives (8, 15). A translation of (10, 20)
  // makes it (18, 35) for transformPoint, while deltaTransformPoint stays at (8, 15).
  double ox = n("a") * x + n("c") * y, oy = n("b") * x + n("d") * y;
  if (translate) {
    ox += n("tx");
    oy += n("ty");
  }
  return vm.construct(vm.get(geomPackage(vm), "Point"), {ox, oy});
}

// The colour transform of a clip on the stage: its own after its parents'.
ColorTransform stageColorTransform(Vm& vm, std::shared_ptr<Timeline> clip) {
  // Bounds the walk up the parents, so that it ends after 64 levels whatever the chain looks like.
  constexpr int kMaxNesting = 64;
  ColorTransform c;
  for (int n = 0; clip && n < kMaxNesting; ++n) {
    // The walk also ends at the first timeline that has no display object; what was gathered up to
    // there is the result.
    const DisplayObject* o = vm.engine().displayObjectOf(*clip);
    if (!o) break;
    // The walk goes outward from the clip, so each parent is the left operand and the product
    // gathered so far the right one. Swapping them would apply the offsets in the wrong order.
    c = o->color_transform * c;
    // Offsets are whole 16-bit numbers at each step.
    for (double* add : {&c.r_add, &c.g_add, &c.b_add, &c.a_add}) *add = static_cast<std::int16_t>(toInt32(std::floor(*add)));
    clip = vm.engine().parentOf(*clip);
  }
  return c;
}

// Reads and writes `clip.transform.matrix` and `.colorTransform`.
class TransformObject : public Object {
 public:
  using Object::Object;
  // Each read builds a new script object from the clip's present state. Changing a field of the
  // returned matrix therefore leaves the clip alone until the matrix is assigned back. Once the
  // clip or its display object is gone, no name is handled here.
  bool getVirtual(Vm& vm, const std::string& name, Value& out) override {
    auto t = clip.lock();
    DisplayObject* o = t ? vm.engine().displayObjectOf(*t) : nullptr;
    if (!o) return false;
    if (name == "matrix") {
      out = newMatrix(vm, o->matrix);
    } else if (name == "colorTransform") {
      out = newColorTransform(vm, o->color_transform);
    } else if (name == "concatenatedMatrix") {
      out = newMatrix(vm, stageMatrix(vm, t));
    } else if (name == "pixelBounds") {
      // The bounds are measured in twentieths of a pixel through the stage matrix, then divided by
      // 20. An empty box has no usable edges, so it becomes a rectangle of four zeros.
      const Box box = contentBounds(*t, stageMatrix(vm, t));
      out = box.empty ? newRectangle(vm, 0, 0, 0, 0)
                      : newRectangle(vm, box.x0 / 20, box.y0 / 20, (box.x1 - box.x0) / 20, (box.y1 - box.y0) / 20);
    } else if (name == "concatenatedColorTransform") {
      out = newColorTransform(vm, stageColorTransform(vm, t));
    } else {
      return false;
    }
    return true;
  }
  // Only the two local properties can be written; the concatenated ones and pixelBounds return
  // false here. Returning true means the assignment was dealt with, even when the value was
  // refused.
  bool setVirtual(Vm& vm, const std::string& name, const Value& value) override {
    auto t = clip.lock();
    DisplayObject* o = t ? vm.engine().displayObjectOf(*t) : nullptr;
    Object* v = asObject(value);
    if (!o || (name != "matrix" && name != "colorTransform")) return false;
    // Only a Matrix or a ColorTransform is taken; anything else leaves the clip as it is.
    Object* ctor = asObject(vm.get(geomPackage(vm), name == "matrix" ? "Matrix" : "ColorTransform"));
    if (!v || !vm.instanceOf(v, ctor)) return true;
    if (name == "matrix") {
      o->matrix = matrixOf(vm, v);
    } else {
      // All eight fields are converted before the clip's transform is replaced in one assignment.
      // The values are taken as they come, without clamping.
      double f[8];
      for (int i = 0; i < 8; ++i) f[i] = vm.toNumber(vm.get(v, kColorFields[i]));
      o->color_transform = {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
    }
    vm.engine().markScripted(*t);
    return true;
  }
  // Weak, so a script that keeps a Transform does not keep the clip alive. It is empty until the
  // constructor or clipTransform sets it, and the property methods lock it anew on each access.
  std::weak_ptr<Timeline> clip;
};

}  // namespace

// Each class is set up the same way: nativeClass registers it under its global name, then the name
// is erased from the globals and the constructor put into flash.geom, so scripts reach it only
// through the package.
void installGeom(Vm& vm) {
  Object* geom = geomPackage(vm);
  installRectangle(vm);
  Object* point = vm.newObject();
  FunctionObject* point_ctor = vm.nativeClass(
      "Point",
      [](Vm& machine, Object* self, const Args& args) -> Value {
        if (!self) return Undefined{};
        // The zeros apply only when there are no arguments at all. `new Point(3)` takes y from the
        // absent second argument, not from the default.
        machine.set(self, "x", args.size() ? args[0] : Value(0.0));
        machine.set(self, "y", args.size() ? args[1] : Value(0.0));
        return self;
      },
      point);
  vm.global->erase("Point");
  geom->put("Point", point_ctor);
  vm.method(point, "toString", [](Vm& machine, Object* self, const Args&) -> Value {
    return "(x=" + machine.toString(machine.get(self, "x")) + ", y=" + machine.toString(machine.get(self, "y")) + ")";
  });

  Object* matrix = vm.newObject();
  FunctionObject* matrix_ctor = vm.nativeClass(
      "Matrix",
      [](Vm& machine, Object* self, const Args& args) -> Value {
        if (!self) return Undefined{};
        const double identity[] = {1, 0, 0, 1, 0, 0};
        for (int i = 0; i < 6; ++i) {
          // The identity is used only for an empty argument list: `new Matrix(2)` does not get d =
          // 1. Arguments are stored unconverted, which is why the methods below call toNumber on
          // each field they calculate with.
          machine.set(self, kMatrixFields[i], args.size() == 0 ? Value(identity[i]) : args[static_cast<std::size_t>(i)]);
        }
        return self;
      },
      matrix);
  vm.global->erase("Matrix");
  geom->put("Matrix", matrix_ctor);
  vm.method(matrix, "toString", [](Vm& machine, Object* self, const Args&) -> Value {
    std::string s = "(";
    for (int i = 0; i < 6; ++i) {
      s += std::string(i ? ", " : "") + kMatrixFields[i] + "=" + machine.toString(machine.get(self, kMatrixFields[i]));
    }
    return s + ")";
  });
  vm.method(matrix, "identity", [](Vm& machine, Object* self, const Args&) -> Value {
    const double identity[] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i) machine.set(self, kMatrixFields[i], identity[i]);
    return Undefined{};
  });
  vm.method(matrix, "clone", [](Vm& machine, Object* self, const Args&) -> Value {
    std::vector<Value> fields;
    for (const char* f : kMatrixFields) fields.push_back(machine.get(self, f));
    // Going through the object's own `constructor` lets a script subclass clone into its own
    // class. The fields are passed in the order of the Matrix parameters.
    return machine.construct(machine.get(self, "constructor"), std::move(fields));
  });
  vm.method(matrix, "createBox", [](Vm& machine, Object* self, const Args& args) -> Value {
    const double sx = machine.toNumber(args[0]), sy = machine.toNumber(args[1]);
    const double r = machine.toNumber(args[2]);  // no default: a missing angle spoils the scale
    const double tx = args.size() > 3 ? machine.toNumber(args[3]) : 0.0, ty = args.size() > 4 ? machine.toNumber(args[4]) : 0.0;
    // Scale and rotation in one step: sx = 2, sy = 3 and r = 0 give a = 2, b = 0, c = 0, d = 3. A
    // quarter turn gives about a = 0, b = 2, c = -3, d = 0.
    const double values[] = {sx * std::cos(r), sx * std::sin(r), -sy * std::sin(r), sy * std::cos(r), tx, ty};
    for (int i = 0; i < 6; ++i) machine.set(self, kMatrixFields[i], values[i]);
    return Undefined{};
  });
  vm.method(matrix, "createGradientBox", [](Vm& machine, Object* self, const Args& args) -> Value {
    const double w = machine.toNumber(args[0]), h = machine.toNumber(args[1]);
    const double r = args.size() > 2 ? machine.toNumber(args[2]) : 0.0;
    const double tx = args.size() > 3 ? machine.toNumber(args[3]) : 0.0, ty = args.size() > 4 ? machine.toNumber(args[4]) : 0.0;
    // A gradient is defined on a square 32768 twentieths of a pixel wide, which is 1638.4 pixels,
    // centred on the origin. Dividing by that makes the square fit the box, and adding half the
    // size below moves its centre to the box's centre. For w = 200 and tx = 10, sx is about 0.122
    // and the stored tx is 110.
    const double sx = w / 1638.4, sy = h / 1638.4;
    const double values[] = {sx * std::cos(r), sx * std::sin(r), -sy * std::sin(r), sy * std::cos(r), tx + w / 2, ty + h / 2};
    for (int i = 0; i < 6; ++i) machine.set(self, kMatrixFields[i], values[i]);
    return Undefined{};
  });
  vm.method(matrix, "translate", [](Vm& machine, Object* self, const Args& args) -> Value {
    machine.set(self, "tx", machine.toNumber(machine.get(self, "tx")) + machine.toNumber(args[0]));
    machine.set(self, "ty", machine.toNumber(machine.get(self, "ty")) + machine.toNumber(args[1]));
    return Undefined{};
  });
  vm.method(matrix, "scale", [](Vm& machine, Object* self, const Args& args) -> Value {
    const double sx = machine.toNumber(args[0]), sy = machine.toNumber(args[1]);
    // Scaling comes after the existing transform, so the translation is scaled too: scale(2, 3)
    // turns tx = 10, ty = 10 into 20 and 30.
    const char* const xs[] = {"a", "c", "tx"};
    const char* const ys[] = {"b", "d", "ty"};
    for (const char* f : xs) machine.set(self, f, machine.toNumber(machine.get(self, f)) * sx);
    for (const char* f : ys) machine.set(self, f, machine.toNumber(machine.get(self, f)) * sy);
    return Undefined{};
  });
  vm.method(matrix, "concat", [](Vm& machine, Object* self, const Args& args) -> Value {
    Object* other = asObject(args[0]);
    if (!other) return Undefined{};
    // Both matrices are read in full before any field is written, so `m.concat(m)` works from the
    // old values.
    double v[6], m[6];
    for (int i = 0; i < 6; ++i) {
      v[i] = machine.toNumber(machine.get(self, kMatrixFields[i]));
      m[i] = machine.toNumber(machine.get(other, kMatrixFields[i]));
    }
    // This matrix is applied first, then the other. A translation of tx = 10 followed by a
    // doubling gives tx = 10 * 2 = 20; the other way round it would stay 10.
    const double out[] = {v[0] * m[0] + v[1] * m[2],        v[0] * m[1] + v[1] * m[3],
                          v[2] * m[0] + v[3] * m[2],        v[2] * m[1] + v[3] * m[3],
                          v[4] * m[0] + v[5] * m[2] + m[4], v[4] * m[1] + v[5] * m[3] + m[5]};
    for (int i = 0; i < 6; ++i) machine.set(self, kMatrixFields[i], out[i]);
    return Undefined{};
  });
  vm.method(matrix, "invert", [](Vm& machine, Object* self, const Args&) -> Value {
    double v[6];
    for (int i = 0; i < 6; ++i) v[i] = machine.toNumber(machine.get(self, kMatrixFields[i]));
    const double det = v[0] * v[3] - v[1] * v[2];
    // A matrix that flattens the plane has no inverse and becomes the identity, which also avoids
    // dividing by zero. NaN does not equal 0, so a NaN determinant goes on to the division and
    // spreads.
    if (det == 0) {
      const double identity[] = {1, 0, 0, 1, 0, 0};
      for (int i = 0; i < 6; ++i) machine.set(self, kMatrixFields[i], identity[i]);
      return Undefined{};
    }
    // With a = 2, d = 4, tx = 10, ty = 8 and no skew, det is 8 and the result is a = 0.5, d =
    // 0.25, tx = -5, ty = -2.
    const double out[] = {v[3] / det,  -v[1] / det, -v[2] / det, v[0] / det, (v[2] * v[5] - v[3] * v[4]) / det,
                          (v[1] * v[4] - v[0] * v[5]) / det};
    for (int i = 0; i < 6; ++i) machine.set(self, kMatrixFields[i], out[i]);
    return Undefined{};
  });
  vm.method(matrix, "transformPoint",
            [](Vm& machine, Object* self, const Args& args) -> Value { return mapPoint(machine, self, args[0], true); });
  vm.method(matrix, "deltaTransformPoint",
            [](Vm& machine, Object* self, const Args& args) -> Value { return mapPoint(machine, self, args[0], false); });
  vm.method(matrix, "rotate", [](Vm& machine, Object* self, const Args& args) -> Value {
    const double r = machine.toNumber(args[0]);
    const double c = std::cos(r), s = std::sin(r);
    double v[6];
    for (int i = 0; i < 6; ++i) v[i] = machine.toNumber(machine.get(self, kMatrixFields[i]));
    // The same as concat with (c, s, -s, c, 0, 0), so the translation turns about the origin as
    // well: a quarter turn takes tx = 10, ty = 0 to about 0 and 10.
    const double out[] = {v[0] * c - v[1] * s, v[0] * s + v[1] * c, v[2] * c - v[3] * s,
                          v[2] * s + v[3] * c, v[4] * c - v[5] * s, v[4] * s + v[5] * c};
    for (int i = 0; i < 6; ++i) machine.set(self, kMatrixFields[i], out[i]);
    return Undefined{};
  });

  Object* color = vm.newObject();
  FunctionObject* color_ctor = vm.nativeClass(
      "ColorTransform",
      [](Vm& machine, Object* self, const Args& args) -> Value {
        if (!self) return Undefined{};
        const double defaults[] = {1, 1, 1, 1, 0, 0, 0, 0};
        for (int i = 0; i < 8; ++i) {
          const auto at = static_cast<std::size_t>(i);
          // Unlike Matrix, each missing argument gets its own default, and the given ones are
          // converted to numbers at once.
          machine.set(self, kColorFields[i], at < args.size() ? Value(machine.toNumber(args[at])) : Value(defaults[i]));
        }
        return self;
      },
      color);
  vm.global->erase("ColorTransform");
  geom->put("ColorTransform", color_ctor);
  vm.method(color, "toString", [](Vm& machine, Object* self, const Args&) -> Value {
    std::string s = "(";
    for (int i = 0; i < 8; ++i) {
      s += std::string(i ? ", " : "") + kColorFields[i] + "=" + machine.toString(machine.get(self, kColorFields[i]));
    }
    return s + ")";
  });

  // `new Transform(clip)` follows the clip; without one there is no object.
  FunctionObject* transform_ctor = vm.nativeClass(
      "Transform",
      [](Vm& machine, Object* self, const Args& args) -> Value {
        // The cast fails when the function is called on an object that `allocate` below did not
        // make, and then nothing is bound.
        auto* t = dynamic_cast<TransformObject*>(self);
        auto clip = machine.clipOf(args[0], nullptr);
        if (!t || !clip) return Undefined{};
        t->clip = clip;
        return self;
      },
      vm.newObject());
  // `new` must create a TransformObject rather than a plain object; otherwise the constructor's
  // cast would fail and the virtual properties would be absent.
  transform_ctor->allocate = [](Vm& machine, Object* proto) -> Object* { return machine.make<TransformObject>(proto); };
  transform_ctor->construct_may_fail = true;
  vm.global->erase("Transform");
  geom->put("Transform", transform_ctor);
}

// The `transform` property of clips, made on each read.
Value clipTransform(Vm& vm, const std::shared_ptr<Timeline>& clip) {
  // The prototype is read from the class in the package, so methods a script adds to it show up
  // here. The constructor is not run; the clip is bound directly.
  Object* proto = asObject(vm.get(asObject(vm.get(geomPackage(vm), "Transform")), "prototype"));
  auto* t = vm.make<TransformObject>(proto);
  t->clip = clip;
  return t;
}

}  // namespace tarnwick::swf::avm1
