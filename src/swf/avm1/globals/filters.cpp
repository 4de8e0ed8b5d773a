// flash.filters: the nine filter classes as script objects whose properties
// keep the player's ranges, their conversion to and from the filters the
// renderer draws, and the `filters` property of clips.
#include "swf/avm1/globals/filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "swf/avm1/array_object.h"
#include "swf/avm1/clip_object.h"
#include "swf/avm1/globals/bitmap_data.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {

// Describes one script property of a filter class. Its position in the class's field list is also
// its index into a FilterObject's values and lists, so the three must keep the same order and
// size.
struct FilterField {
  enum class Kind : std::uint8_t { Number, Whole, Color, Text, List, Matrix, Bitmap, Point, Flag };
  const char* name;
  Kind kind;
  double low, high;  // Number and Whole: the range values are clamped to
  // For a Flag, any nonzero number means true. List, Matrix, Bitmap and Point don't use it: they
  // start empty, undefined or with the object's own point.
  double fallback;
  const char* text = nullptr;  // Text: the default, kept when a value is no accepted text
};

namespace {

using Field = FilterField;
using Kind = FilterField::Kind;

// Stands for no real limit where the clamp still needs two bounds. Being finite, it turns an
// infinite distance into 1e300.
constexpr double kBig = 1e300;

const Field kDistance{"distance", Kind::Number, -kBig, kBig, 4};
const Field kAngle{"angle", Kind::Number, -kBig, kBig, 45};
const Field kStrength{"strength", Kind::Number, 0, 255, 1};
const Field kQuality{"quality", Kind::Whole, 0, 15, 1};
const Field kKnockout{"knockout", Kind::Flag, 0, 0, 0};
const Field kInner{"inner", Kind::Flag, 0, 0, 0};
// The default suits the bevels; GradientGlowFilter writes its own type field because it starts as
// outer.
const Field kType{"type", Kind::Text, 0, 0, 0, "inner"};
Field blur(const char* name, double fallback) { return {name, Kind::Number, 0, 255, fallback}; }
Field alpha(const char* name) { return {name, Kind::Number, 0, 1, 1}; }
Field color(const char* name, double fallback) { return {name, Kind::Color, 0, 0, fallback}; }
Field list(const char* name) { return {name, Kind::List, 0, 0, 0}; }

// Fields in the order of the constructor's parameters.
const std::vector<FilterClassInfo>& classes() {
  // FilterObject::info points into this table, so it must live as long as the program and not
  // change. Some positions are relied on elsewhere: ConvolutionFilter needs matrixX and matrixY
  // first, for fitMatrix and setVirtual, ColorMatrixFilter needs its matrix at index 0, for
  // setDefaults, and the numbered natives count fields by position.
  static const std::vector<FilterClassInfo> all = {
      {FilterClass::Bevel, "BevelFilter",
       {kDistance, kAngle, color("highlightColor", 0xffffff), alpha("highlightAlpha"), color("shadowColor", 0),
        alpha("shadowAlpha"), blur("blurX", 4), blur("blurY", 4), kStrength, kQuality, kType, kKnockout}},
      {FilterClass::Blur, "BlurFilter", {blur("blurX", 4), blur("blurY", 4), kQuality}},
      {FilterClass::ColorMatrix, "ColorMatrixFilter", {{"matrix", Kind::Matrix, 0, 0, 0}}},
      {FilterClass::Convolution, "ConvolutionFilter",
       {{"matrixX", Kind::Whole, 0, 15, 0},
        {"matrixY", Kind::Whole, 0, 15, 0},
        {"matrix", Kind::Matrix, 0, 0, 0},
        {"divisor", Kind::Number, -kBig, kBig, 1},
        {"bias", Kind::Number, -kBig, kBig, 0},
        {"preserveAlpha", Kind::Flag, 0, 0, 1},
        {"clamp", Kind::Flag, 0, 0, 1},
        color("color", 0),
        {"alpha", Kind::Number, 0, 1, 0}}},
      {FilterClass::DisplacementMap, "DisplacementMapFilter",
       {{"mapBitmap", Kind::Bitmap, 0, 0, 0},
        {"mapPoint", Kind::Point, 0, 0, 0},
        {"componentX", Kind::Whole, 0, 8, 0},
        {"componentY", Kind::Whole, 0, 8, 0},
        {"scaleX", Kind::Number, -65535, 65535, 0},
        {"scaleY", Kind::Number, -65535, 65535, 0},
        {"mode", Kind::Text, 0, 0, 0, "wrap"},
        color("color", 0),
        {"alpha", Kind::Number, 0, 1, 0}}},
      {FilterClass::DropShadow, "DropShadowFilter",
       {kDistance, kAngle, color("color", 0), alpha("alpha"), blur("blurX", 4), blur("blurY", 4), kStrength, kQuality,
        kInner, kKnockout, {"hideObject", Kind::Flag, 0, 0, 0}}},
      {FilterClass::Glow, "GlowFilter",
       {color("color", 0xff0000), alpha("alpha"), blur("blurX", 6), blur("blurY", 6),
        {"strength", Kind::Number, 0, 255, 2}, kQuality, kInner, kKnockout}},
      {FilterClass::GradientBevel, "GradientBevelFilter",
       {kDistance, kAngle, list("colors"), list("alphas"), list("ratios"), blur("blurX", 4), blur("blurY", 4),
        kStrength, kQuality, kType, kKnockout}},
      {FilterClass::GradientGlow, "GradientGlowFilter",
       {kDistance, kAngle, list("colors"), list("alphas"), list("ratios"), blur("blurX", 4), blur("blurY", 4),
        kStrength, kQuality, {"type", Kind::Text, 0, 0, 0, "outer"}, kKnockout}},
  };
  return all;
}

// Tells the two kinds of text apart by the field's name. A new Text field with other words needs a
// case here, or it is held to those of type. Case matters.
bool acceptedText(const Field& f, const std::string& s) {
  if (std::string(f.name) == "mode") return s == "wrap" || s == "clamp" || s == "ignore" || s == "color";
  return s == "inner" || s == "outer" || s == "full";
}

// Takes numbers from a real array only, at most 1024 of them. Anything else gives an empty list,
// so assigning a non-array empties a List field and leaves a Matrix field all zeros once it is
// fitted.
std::vector<double> numbersOf(Vm& vm, const Value& v) {
  std::vector<double> out;
  if (auto* a = dynamic_cast<ArrayObject*>(asObject(v))) {
    const std::size_t n = std::min<std::size_t>(a->elements.size(), 1024);
    for (std::size_t i = 0; i < n; ++i) out.push_back(vm.toNumber(a->elements[i]));
  }
  return out;
}

// Makes a new array on each call. A script that changes the array it has read doesn't change the
// filter; it has to assign the array back.
Value arrayOf(Vm& vm, const std::vector<double>& numbers) {
  std::vector<Value> values(numbers.begin(), numbers.end());
  return vm.newArray(std::move(values));
}

// The pointer goes into the static table, so two filters are of the same class exactly when their
// info pointers are equal.
const FilterClassInfo* infoOf(FilterClass c) {
  for (const auto& info : classes()) {
    if (info.kind == c) return &info;
  }
  return nullptr;
}

Object* filtersPackage(Vm& vm) { return flashPackage(vm, "filters"); }

// Expects rgb between 0 and 0xffffff, which the callers ensure by masking. For example 0xff8000
// with alpha 0.5 gives 255, 128, 0 and alpha 128, since 127.5 is rounded up.
Rgba rgba(double rgb, double a) {
  const std::uint32_t c = static_cast<std::uint32_t>(rgb);
  return {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c),
          static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255))};
}

// Scripts give angles in degrees while the drawn filters hold radians; toFilter and filterToScript
// convert at that border.
double radians(double degrees) { return degrees * std::numbers::pi / 180; }
double degrees(double radians) { return radians * 180 / std::numbers::pi; }
double rgbOf(Rgba c) { return static_cast<double>(static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b); }
// Alpha has 256 steps in the drawn filter, so a value may come back slightly changed: 0.5 is
// stored as 128 and reads as about 0.502.
double alphaOf(Rgba c) { return c.a / 255.0; }

}  // namespace

FilterObject::FilterObject(Object* proto, bool case_sensitive) : Object(proto, case_sensitive) {}

// Finds a field by its exact name and sets index only on success. Before the constructor has set
// info no name matches, and the object has no filter properties yet.
const Field* FilterObject::field(const std::string& name, std::size_t& index) const {
  if (!info) return nullptr;
  for (std::size_t i = 0; i < info->fields.size(); ++i) {
    if (name == info->fields[i].name) {
      index = i;
      return &info->fields[i];
    }
  }
  return nullptr;
}

// Converts a value to the field's kind and range and stores it. Needs info to be set and index to
// be within its fields. The conversions go through the vm and may throw; apart from Point, which
// stores first, the old value then stays.
void FilterObject::assign(Vm& vm, std::size_t index, const Value& value) {
  const Field& f = info->fields[index];
  Value& slot = values[index];
  switch (f.kind) {
    case Kind::Number:
    case Kind::Whole: {
      double d = vm.toNumber(value);
      // This must come before the clamp, which lets a NaN through. A Whole field falls to its
      // lowest value, a Number to 0.
      if (std::isnan(d)) d = f.kind == Kind::Whole ? f.low : 0;
      if (f.kind == Kind::Whole) d = std::trunc(d);
      // Keeps the sign: 405 becomes 45 and -405 becomes -45.
      if (std::string(f.name) == "angle") d = std::fmod(d, 360.0);
      slot = std::clamp(d, f.low, f.high);
      break;
    }
    case Kind::Color:
      // Wraps to 32 bits and drops the top byte, so -1 gives 0xffffff and 0x1ff0000 gives
      // 0xff0000.
      slot = static_cast<double>(toUint32(vm.toNumber(value)) & 0xffffff);
      break;
    case Kind::Flag:
      slot = vm.toBoolean(value);
      break;
    case Kind::Text: {
      const std::string s = vm.toString(value);
      // An unknown word is ignored without an error, and the field keeps what it had.
      if (acceptedText(f, s)) slot = s;
      break;
    }
    case Kind::List:
    case Kind::Matrix:
      lists[index] = numbersOf(vm, value);
      break;
    case Kind::Bitmap:
      // Anything that holds no bitmap clears the field.
      slot = bitmapOf(value) ? value : Value(Undefined{});
      break;
    case Kind::Point: {
      // Both coordinates are read, whatever fails; a coordinate that is not
      // a number becomes the smallest whole number. The first error wins.
      Object* p = asObject(value);
      std::optional<ScriptThrow> error;
      auto coordinate = [&](const char* name) -> double {
        if (!p || !vm.has(p, name)) return 0;
        double d = std::nan("");
        try {
          d = vm.toNumber(vm.get(p, name));
        } catch (ScriptThrow& thrown) {
          if (!error) error = thrown;
        }
        // The fraction is cut off, so 3.7 gives 3. Infinite values and those outside the 32-bit
        // range, such as 1e10, give -2147483648 too.
        return std::isfinite(d) && std::fabs(d) < 2147483648.0 ? std::trunc(d) : -2147483648.0;
      };
      const double x = coordinate("x"), y = coordinate("y");
      // A point counts only if it has both properties: an object with just x set to 5 gives 0, 0.
      const bool both = p && vm.has(p, "x") && vm.has(p, "y");
      point_x = both ? x : 0;
      point_y = both ? y : 0;
      // Thrown only after the coordinates are stored, so the script sees the error and the field
      // has changed all the same.
      if (error) throw *error;
      break;
    }
  }
  if (f.kind == Kind::Matrix) fitMatrix();
}

// Brings each Matrix field to the length its class needs: 20 for ColorMatrixFilter, matrixX times
// matrixY for ConvolutionFilter, at most 225. Cells are cut or zeros added at the end, with no
// regard to rows: going from 3 by 3 to 2 by 2 keeps the first four cells, and going back gives
// five zeros after them.
void FilterObject::fitMatrix() {
  for (std::size_t i = 0; i < info->fields.size(); ++i) {
    if (info->fields[i].kind != Kind::Matrix) continue;
    std::vector<double>& m = lists[i];
    if (info->kind == FilterClass::ColorMatrix) {
      m.resize(20, 0.0);
    } else {
      // The get can't fail once setDefaults has run, since both fields are Whole and always hold a
      // double.
      const auto cells = static_cast<std::size_t>(std::get<double>(values[0]) * std::get<double>(values[1]));
      m.resize(cells, 0.0);
    }
  }
}

// Returns false for a name that is no field of this class and leaves out untouched; otherwise the
// value is taken from lists, the point or values, by kind.
bool FilterObject::getVirtual(Vm& vm, const std::string& name, Value& out) {
  std::size_t i = 0;
  const Field* f = field(name, i);
  if (!f) return false;
  if (f->kind == Kind::List || f->kind == Kind::Matrix) {
    out = arrayOf(vm, lists[i]);
  } else if (f->kind == Kind::Point) {
    // A Point is built on each read through the script's own flash.geom.Point, so changing the
    // returned object has no effect on the filter.
    Object* geom = asObject(vm.get(asObject(vm.get(vm.global, "flash")), "geom"));
    out = vm.construct(vm.get(geom, "Point"), {point_x, point_y});
  } else {
    out = values[i];
  }
  return true;
}

// Returns true whenever the name is a field, even if assign turned the value down.
bool FilterObject::setVirtual(Vm& vm, const std::string& name, const Value& value) {
  std::size_t i = 0;
  if (!field(name, i)) return false;
  assign(vm, i, value);
  // Indexes 0 and 1 are matrixX and matrixY. A new size must refit the matrix at once, because
  // assign does so only when the matrix itself is written.
  if (info->kind == FilterClass::Convolution && i < 2) fitMatrix();
  return true;
}

void FilterObject::virtualNames(Vm&, std::vector<std::string>& names) {
  if (!info) return;
  for (const Field& f : info->fields) names.emplace_back(f.name);
}

// Sizes values and lists to the class's fields, so info must be set first and this must run before
// any assign. Each field gets a slot in both, though it uses one at most.
void FilterObject::setDefaults() {
  values.assign(info->fields.size(), Value(Undefined{}));
  lists.assign(info->fields.size(), {});
  for (std::size_t i = 0; i < info->fields.size(); ++i) {
    const Field& f = info->fields[i];
    switch (f.kind) {
      case Kind::Number:
      case Kind::Whole:
      case Kind::Color:
        values[i] = f.fallback;
        break;
      case Kind::Flag:
        values[i] = f.fallback != 0;
        break;
      case Kind::Text:
        values[i] = std::string(f.text);
        break;
      default:
        break;
    }
  }
  // Four rows of five, each with a 1 for its own channel: the identity matrix, which leaves
  // colours as they are.
  if (info->kind == FilterClass::ColorMatrix) lists[0] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
}

// Reads without converting. A name the class lacks, or a field that holds another type, gives 0,
// which lets toFilter ask for fields without checking first.
double FilterObject::number(const char* name) const {
  std::size_t i = 0;
  if (!field(name, i)) return 0;
  const double* d = std::get_if<double>(&values[i]);
  return d ? *d : 0;
}

bool FilterObject::flag(const char* name) const {
  std::size_t i = 0;
  if (!field(name, i)) return false;
  const bool* b = std::get_if<bool>(&values[i]);
  return b && *b;
}

std::string FilterObject::text(const char* name) const {
  std::size_t i = 0;
  if (!field(name, i)) return {};
  const std::string* s = std::get_if<std::string>(&values[i]);
  return s ? *s : std::string();
}

// Returns a reference, hence the static empty list for unknown names. The reference holds only
// until the field is assigned again.
const std::vector<double>& FilterObject::numbers(const char* name) const {
  static const std::vector<double> kNone;
  std::size_t i = 0;
  return field(name, i) ? lists[i] : kNone;
}

// Copies the fields into the renderer's form of the filter. The result is empty for an object
// without a class and for DisplacementMapFilter, and filtersFromScript leaves those out.
std::optional<Filter> FilterObject::toFilter() const {
  if (!info) return std::nullopt;
  // Classes without a quality field get 0 here and don't use it.
  const int passes = static_cast<int>(number("quality"));
  switch (info->kind) {
    case FilterClass::Blur:
      return BlurFilter{number("blurX"), number("blurY"), passes};
    case FilterClass::DropShadow: {
      DropShadowFilter f;
      f.color = rgba(number("color"), number("alpha"));
      f.blur_x = number("blurX");
      f.blur_y = number("blurY");
      f.angle = radians(number("angle"));
      f.distance = number("distance");
      f.strength = number("strength");
      f.inner = flag("inner");
      f.knockout = flag("knockout");
      // The meaning is reversed: hiding the object means not drawing the source along with its
      // shadow.
      f.composite_source = !flag("hideObject");
      f.passes = passes;
      return f;
    }
    case FilterClass::Glow: {
      GlowFilter f;
      f.color = rgba(number("color"), number("alpha"));
      f.blur_x = number("blurX");
      f.blur_y = number("blurY");
      f.strength = number("strength");
      f.inner = flag("inner");
      f.knockout = flag("knockout");
      f.passes = passes;
      return f;
    }
    case FilterClass::Bevel: {
      BevelFilter f;
      f.shadow_color = rgba(number("shadowColor"), number("shadowAlpha"));
      f.highlight_color = rgba(number("highlightColor"), number("highlightAlpha"));
      f.blur_x = number("blurX");
      f.blur_y = number("blurY");
      f.angle = radians(number("angle"));
      f.distance = number("distance");
      f.strength = number("strength");
      // For a bevel, full sets both inner and on_top, while the gradient filters below set only
      // on_top. filterToScript looks at on_top first, so both read back as full.
      f.inner = text("type") != "outer";
      f.on_top = text("type") == "full";
      f.knockout = flag("knockout");
      f.passes = passes;
      return f;
    }
    case FilterClass::GradientBevel:
    case FilterClass::GradientGlow: {
      GradientFilter f;
      f.bevel = info->kind == FilterClass::GradientBevel;
      const auto& colors = numbers("colors");
      const auto& alphas = numbers("alphas");
      const auto& ratios = numbers("ratios");
      // The three lists are read side by side, so the shortest sets the number of stops, with 16
      // as the limit. Three colours, three alphas and two ratios give two stops.
      const std::size_t n = std::min({colors.size(), alphas.size(), ratios.size(), std::size_t{16}});
      for (std::size_t i = 0; i < n; ++i) {
        const double ratio = std::isnan(ratios[i]) ? 0 : std::clamp(ratios[i], 0.0, 255.0);
        // List entries are stored as plain numbers, without the masking and clamping of single
        // fields, so it is done here. A ratio loses its fraction: 127.9 gives 127.
        f.stops.push_back({rgba(static_cast<double>(toUint32(colors[i]) & 0xffffff), alphas[i]),
                           static_cast<std::uint8_t>(ratio)});
      }
      f.blur_x = number("blurX");
      f.blur_y = number("blurY");
      f.angle = radians(number("angle"));
      f.distance = number("distance");
      f.strength = number("strength");
      f.inner = text("type") == "inner";
      f.on_top = text("type") == "full";
      f.knockout = flag("knockout");
      f.passes = passes;
      return f;
    }
    case FilterClass::ColorMatrix: {
      ColorMatrixFilter f;
      const auto& m = numbers("matrix");
      for (std::size_t i = 0; i < 20 && i < m.size(); ++i) f.matrix[i] = static_cast<float>(m[i]);
      return f;
    }
    case FilterClass::Convolution: {
      ConvolutionFilter f;
      f.matrix_x = static_cast<int>(number("matrixX"));
      f.matrix_y = static_cast<int>(number("matrixY"));
      for (double v : numbers("matrix")) f.matrix.push_back(static_cast<float>(v));
      f.divisor = static_cast<float>(number("divisor"));
      f.bias = static_cast<float>(number("bias"));
      f.default_color = rgba(number("color"), number("alpha"));
      f.clamp = flag("clamp");
      f.preserve_alpha = flag("preserveAlpha");
      return f;
    }
    case FilterClass::DisplacementMap:
      return std::nullopt;
  }
  return std::nullopt;
}

namespace {
// Goes through the class's script constructor, so the object gets its prototype, info and defaults
// in the usual way. Gives null if the script has put something there that makes no filter of this
// kind of object.
FilterObject* newFilter(Vm& vm, FilterClass kind) {
  const FilterClassInfo* info = infoOf(kind);
  if (!info) return nullptr;
  return dynamic_cast<FilterObject*>(asObject(vm.construct(vm.get(filtersPackage(vm), info->name), {})));
}

// The constructor of class K. A filter object starts with no class and takes
// K's fields here; constructed again, it converts the arguments and keeps
// its values.
template <FilterClass K>
Value constructFilter(Vm& vm, Object* self, const Args& args) {
  auto* f = dynamic_cast<FilterObject*>(self);
  // A call on anything that is not a filter object does nothing.
  if (!f) return Undefined{};
  // Decides the class once: running another class's constructor on a finished filter doesn't
  // change its info.
  const bool fresh = f->info == nullptr;
  if (fresh) {
    f->info = infoOf(K);
    f->setDefaults();
  }
  const auto kept_values = f->values;
  const auto kept_lists = f->lists;
  for (std::size_t i = 0; i < f->info->fields.size() && i < args.size(); ++i) {
    // An undefined argument keeps the default, so a BlurFilter made with undefined and 10 has
    // blurX 4, blurY 10 and quality 1. Arguments beyond the fields are ignored.
    if (!isUndefined(args[i])) f->assign(vm, i, args[i]);
  }
  if (!fresh) {
    // The arguments were still converted above, so whatever their conversion runs or throws
    // happens even though the results are dropped.
    f->values = kept_values;
    f->lists = kept_lists;
  } else if (K == FilterClass::Convolution) {
    // Needed when sizes come without a matrix: 3 and 3 alone must give nine zeros, and assign fits
    // only when a matrix is passed.
    f->fitMatrix();
  }
  return self;
}

// Field I of a filter of class K as a numbered native: read, and written.
template <FilterClass K, std::size_t I>
FilterObject* fieldOwner(Object* self) {
  auto* f = dynamic_cast<FilterObject*>(self);
  // A native taken by number can be called on any object. The index means something only in K's
  // own field list, so other objects and filters of other classes are refused.
  return f && f->info && f->info->kind == K && I < f->info->fields.size() ? f : nullptr;
}

template <FilterClass K, std::size_t I>
Value readField(Vm& vm, Object* self, const Args&) {
  Value out;
  if (FilterObject* f = fieldOwner<K, I>(self)) f->getVirtual(vm, f->info->fields[I].name, out);
  return out;
}

template <FilterClass K, std::size_t I>
Value writeField(Vm& vm, Object* self, const Args& args) {
  if (FilterObject* f = fieldOwner<K, I>(self)) f->setVirtual(vm, f->info->fields[I].name, args[0]);
  return Undefined{};
}

// ASnative(major, 1 + 2i) reads field i of class K and 2 + 2i writes it.
template <FilterClass K, std::size_t... I>
void numberFieldAccessors(Vm& vm, int major, std::index_sequence<I...>) {
  ((vm.native_table[{major, 1 + 2 * static_cast<int>(I)}] = vm.newNative(readField<K, I>),
    vm.native_table[{major, 2 + 2 * static_cast<int>(I)}] = vm.newNative(writeField<K, I>)),
   ...);
}

template <FilterClass K>
void installFilterClass(Vm& vm, Object* package, Object* base) {
  // The prototype is made from the shared base, which is how each class gets clone.
  FunctionObject* ctor = packageClass(vm, package, infoOf(K)->name, constructFilter<K>, vm.make(base));
  // Makes the object a FilterObject before the constructor runs; without it the cast in
  // constructFilter would fail and nothing would be set.
  ctor->allocate = [](Vm& machine, Object* proto) -> Object* { return machine.make<FilterObject>(proto); };
}

}  // namespace

// Makes a script filter object from a drawn one. Values go in through setVirtual, so they meet the
// same conversions and ranges as a script's own assignments; an hour-long blur of 300, for
// instance, would read 255.
Value filterToScript(Vm& vm, const Filter& filter) {
  auto put = [&vm](FilterObject* o, const char* name, const Value& v) {
    // newFilter can give null, and then the writes are skipped. Returning the object lets the last
    // write of each branch be its result.
    if (o) o->setVirtual(vm, name, v);
    return o;
  };
  auto common = [&](FilterObject* o, double bx, double by, double strength, int passes) {
    put(o, "blurX", bx);
    put(o, "blurY", by);
    put(o, "strength", strength);
    put(o, "quality", static_cast<double>(passes));
  };
  if (const auto* f = std::get_if<BlurFilter>(&filter)) {
    FilterObject* o = newFilter(vm, FilterClass::Blur);
    put(o, "blurX", f->blur_x);
    put(o, "blurY", f->blur_y);
    return put(o, "quality", static_cast<double>(f->passes));
  }
  if (const auto* f = std::get_if<DropShadowFilter>(&filter)) {
    FilterObject* o = newFilter(vm, FilterClass::DropShadow);
    common(o, f->blur_x, f->blur_y, f->strength, f->passes);
    put(o, "color", rgbOf(f->color));
    put(o, "alpha", alphaOf(f->color));
    put(o, "angle", degrees(f->angle));
    put(o, "distance", f->distance);
    put(o, "inner", f->inner);
    put(o, "knockout", f->knockout);
    return put(o, "hideObject", !f->composite_source);
  }
  if (const auto* f = std::get_if<GlowFilter>(&filter)) {
    FilterObject* o = newFilter(vm, FilterClass::Glow);
    common(o, f->blur_x, f->blur_y, f->strength, f->passes);
    put(o, "color", rgbOf(f->color));
    put(o, "alpha", alphaOf(f->color));
    put(o, "inner", f->inner);
    return put(o, "knockout", f->knockout);
  }
  if (const auto* f = std::get_if<BevelFilter>(&filter)) {
    FilterObject* o = newFilter(vm, FilterClass::Bevel);
    common(o, f->blur_x, f->blur_y, f->strength, f->passes);
    put(o, "shadowColor", rgbOf(f->shadow_color));
    put(o, "shadowAlpha", alphaOf(f->shadow_color));
    put(o, "highlightColor", rgbOf(f->highlight_color));
    put(o, "highlightAlpha", alphaOf(f->highlight_color));
    put(o, "angle", degrees(f->angle));
    put(o, "distance", f->distance);
    // on_top is tested first because a full bevel has inner set as well.
    put(o, "type", std::string(f->on_top ? "full" : f->inner ? "inner" : "outer"));
    return put(o, "knockout", f->knockout);
  }
  if (const auto* f = std::get_if<GradientFilter>(&filter)) {
    FilterObject* o = newFilter(vm, f->bevel ? FilterClass::GradientBevel : FilterClass::GradientGlow);
    common(o, f->blur_x, f->blur_y, f->strength, f->passes);
    std::vector<Value> colors, alphas, ratios;
    // Splits the stops into three lists of equal length, the reverse of the pairing in toFilter.
    for (const auto& s : f->stops) {
      colors.emplace_back(rgbOf(s.color));
      alphas.emplace_back(alphaOf(s.color));
      ratios.emplace_back(static_cast<double>(s.ratio));
    }
    put(o, "colors", vm.newArray(std::move(colors)));
    put(o, "alphas", vm.newArray(std::move(alphas)));
    put(o, "ratios", vm.newArray(std::move(ratios)));
    put(o, "angle", degrees(f->angle));
    put(o, "distance", f->distance);
    put(o, "type", std::string(f->on_top ? "full" : f->inner ? "inner" : "outer"));
    return put(o, "knockout", f->knockout);
  }
  if (const auto* f = std::get_if<ColorMatrixFilter>(&filter)) {
    std::vector<Value> m(std::begin(f->matrix), std::end(f->matrix));
    return put(newFilter(vm, FilterClass::ColorMatrix), "matrix", vm.newArray(std::move(m)));
  }
  if (const auto* f = std::get_if<ConvolutionFilter>(&filter)) {
    FilterObject* o = newFilter(vm, FilterClass::Convolution);
    // The two sizes must be written before the matrix. A new filter is 0 by 0, and a matrix
    // assigned at that size would be cut to nothing.
    put(o, "matrixX", static_cast<double>(f->matrix_x));
    put(o, "matrixY", static_cast<double>(f->matrix_y));
    std::vector<Value> m(f->matrix.begin(), f->matrix.end());
    put(o, "matrix", vm.newArray(std::move(m)));
    put(o, "divisor", static_cast<double>(f->divisor));
    put(o, "bias", static_cast<double>(f->bias));
    put(o, "color", rgbOf(f->default_color));
    put(o, "alpha", alphaOf(f->default_color));
    put(o, "clamp", f->clamp);
    return put(o, "preserveAlpha", f->preserve_alpha);
  }
  return Undefined{};
}

Value scriptFilters(Vm& vm, const std::vector<Filter>& filters) {
  std::vector<Value> out;
  for (const Filter& f : filters) out.push_back(filterToScript(vm, f));
  return vm.newArray(std::move(out));
}

// Anything but an array gives an empty list, so assigning undefined to a clip's filters removes
// them. Entries that are not filters or have no drawn form are skipped, and the rest keep their
// order.
std::vector<Filter> filtersFromScript(const Value& list) {
  std::vector<Filter> filters;
  if (auto* array = dynamic_cast<ArrayObject*>(asObject(list))) {
    for (const Value& v : array->elements) {
      auto* f = dynamic_cast<FilterObject*>(asObject(v));
      if (!f) continue;
      if (auto converted = f->toFilter()) filters.push_back(std::move(*converted));
    }
  }
  return filters;
}

void installFilters(Vm& vm) {
  Object* package = filtersPackage(vm);
  Object* base = vm.newObject();
  packageClass(
      vm, package, "BitmapFilter",
      [](Vm&, Object* self, const Args&) -> Value { return self ? Value(self) : Value(Undefined{}); }, base);
  vm.method(base, "clone", [](Vm& machine, Object* self, const Args&) -> Value {
    auto* f = dynamic_cast<FilterObject*>(self);
    if (!f || !f->info) return Undefined{};
    // Asks the object's own constructor property, so a script subclass gets a clone of its own
    // kind. It is called without arguments because the fields are copied over afterwards.
    auto* copy = dynamic_cast<FilterObject*>(asObject(machine.construct(machine.get(self, "constructor"), {})));
    // That property can be changed by a script. If it yields no filter, or one of another class,
    // the built-in class is used, so that values and lists match the copy's info.
    if (!copy || copy->info != f->info) copy = newFilter(machine, f->info->kind);
    if (!copy) return Undefined{};
    copy->values = f->values;
    copy->lists = f->lists;
    copy->point_x = f->point_x;
    copy->point_y = f->point_y;
    return copy;
  });
  installFilterClass<FilterClass::Bevel>(vm, package, base);
  installFilterClass<FilterClass::Blur>(vm, package, base);
  installFilterClass<FilterClass::ColorMatrix>(vm, package, base);
  installFilterClass<FilterClass::Convolution>(vm, package, base);
  installFilterClass<FilterClass::DisplacementMap>(vm, package, base);
  installFilterClass<FilterClass::DropShadow>(vm, package, base);
  installFilterClass<FilterClass::Glow>(vm, package, base);
  installFilterClass<FilterClass::GradientBevel>(vm, package, base);
  installFilterClass<FilterClass::GradientGlow>(vm, package, base);
  // The player's numbers for ConvolutionFilter's nine fields.
  numberFieldAccessors<FilterClass::Convolution>(vm, 1109, std::make_index_sequence<9>());

  // clip.filters: copies of the filters the clip is drawn with.
  Property& p = vm.clip_proto->put("filters", Undefined{}, kDontEnum);
  // Each read makes new filter objects in a new array. Pushing to that array or changing a filter
  // in it shows nothing until the array is assigned to the property again.
  p.getter = vm.newNative([](Vm& machine, Object* self, const Args&) -> Value {
    auto* clip = dynamic_cast<ClipObject*>(self);
    auto t = clip ? clip->timeline(machine) : nullptr;
    DisplayObject* o = t ? machine.engine().displayObjectOf(*t) : nullptr;
    // An object that is no clip, or a clip with no display object, reads as an empty array.
    return scriptFilters(machine, o ? o->filters : std::vector<Filter>());
  });
  p.setter = vm.newNative([](Vm& machine, Object* self, const Args& args) -> Value {
    auto* clip = dynamic_cast<ClipObject*>(self);
    auto t = clip ? clip->timeline(machine) : nullptr;
    DisplayObject* o = t ? machine.engine().displayObjectOf(*t) : nullptr;
    if (!o) return Undefined{};
    // Replaces the whole list and keeps nothing of the old one. The script objects are converted
    // here, so later changes to them don't reach the clip.
    o->filters = filtersFromScript(args[0]);
    machine.engine().markScripted(*t);
    return Undefined{};
  });
}

}  // namespace tarnwick::swf::avm1
