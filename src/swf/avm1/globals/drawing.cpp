// The drawing API of MovieClip: the calls build a shape of the clip's own
// (Timeline::drawing) that the renderer draws below its children like any
// timeline shape. Every style change starts a new style table, so style
// indices in the records are always 1.
#include <algorithm>
#include <cmath>

#include "swf/avm1/array_object.h"
#include "swf/avm1/clip_object.h"
#include "swf/avm1/globals/bitmap_data.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {
namespace {

// Keeps a hostile script from growing one clip's drawing without end.
constexpr std::size_t kMaxRecords = 200000;

// A clip object with its timeline. A null `clip` means there is nothing to draw on, and the
// callers then leave without touching `object`.
struct Pen {
  ClipObject* object = nullptr;
  std::shared_ptr<Timeline> clip;
};

Pen penOf(Vm& vm, Object* self) {
  auto* c = dynamic_cast<ClipObject*>(self);
  return {c, c ? c->timeline(vm) : nullptr};
}

// Pixels to twips, 20 to the pixel, rounded to the nearest: 0.33 becomes 6.6, then 7.
std::int32_t twips(Vm& vm, const Value& v) {
  const double d = vm.toNumber(v);
  if (!std::isfinite(d)) return 0;
  // With points held to 1e9 either way, the difference of two is at most 2e9, which still fits the
  // 32-bit deltas of the edge records.
  return static_cast<std::int32_t>(std::clamp(std::round(d * 20.0), -1e9, 1e9));
}

// Alpha is a percentage, 100 when undefined and 0 when not a number.
Rgba color(Vm& vm, const Value& rgb, const Value& alpha) {
  const std::uint32_t c = toUint32(vm.toNumber(rgb));
  double a = isUndefined(alpha) ? 100.0 : vm.toNumber(alpha);
  if (std::isnan(a)) a = 0;
  a = std::clamp(a, 0.0, 100.0);
  // lround matters: 100 * 2.55 falls just short of 255 in floating point and would be cut to 254.
  return {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c),
          static_cast<std::uint8_t>(std::lround(a * 2.55))};
}

// The shape being drawn, which is also the one the renderer reads.
Shape& editable(DrawState& state, const std::shared_ptr<Timeline>& clip) {
  // The first call copies what the clip already has or starts an empty shape; later calls get that
  // same shape until clear drops it.
  if (!state.shape) state.shape = std::make_shared<Shape>(clip->drawing ? *clip->drawing : Shape{});
  return *state.shape;
}

// From here on the clip and the pen share one shape. Each method publishes after its edits, since
// a shape newly made by editable is not yet known to the clip.
void publish(DrawState& state, const std::shared_ptr<Timeline>& clip) { clip->drawing = state.shape; }

// `margin` is half the line width, so that the bounds cover the stroke and not just the path.
void grow(Shape& shape, std::int32_t x, std::int32_t y, std::int32_t margin) {
  const bool empty = shape.bounds == Rect{} && shape.records.size() <= 1;
  if (empty) {
    shape.bounds = {x - margin, y - margin, x + margin, y + margin};
  } else {
    shape.bounds.xmin = std::min(shape.bounds.xmin, x - margin);
    shape.bounds.ymin = std::min(shape.bounds.ymin, y - margin);
    shape.bounds.xmax = std::max(shape.bounds.xmax, x + margin);
    shape.bounds.ymax = std::max(shape.bounds.ymax, y + margin);
  }
  shape.edge_bounds = shape.bounds;
}

// Starts new styles at the pen: the current fill and line.
void restyle(DrawState& state, Shape& shape) {
  StyleChangeRecord change;
  ShapeStyles styles;
  // The new table replaces the old one whole, so the fill and the line are both written again even
  // when just one of them changed.
  if (state.fill) styles.fills.push_back(*state.fill);
  if (state.line) styles.lines.push_back(*state.line);
  change.new_styles = std::move(styles);
  // One side of the edges carries the fill. Index 0 means no style and 1 is the sole entry of the
  // table.
  change.fill_style0 = 0;
  change.fill_style1 = state.fill ? 1 : 0;
  change.line_style = state.line ? 1 : 0;
  // A move is an absolute position, while edge records are relative to the pen. Repeating the pen
  // position here keeps the path going from where it was.
  change.move_x = state.x;
  change.move_y = state.y;
  shape.records.emplace_back(std::move(change));
}

// Draws the straight edge back to where the fill began, if the pen is elsewhere. Without a fill an
// open path stays open.
void closeFill(DrawState& state, Shape& shape) {
  if (state.fill && (state.x != state.start_x || state.y != state.start_y)) {
    shape.records.emplace_back(StraightEdgeRecord{state.start_x - state.x, state.start_y - state.y});
    state.x = state.start_x;
    state.y = state.start_y;
  }
}

// Ends the current fill and begins the given one at the pen; nullopt just ends it.
void beginFill(Vm& vm, Object* self, std::optional<FillStyle> fill) {
  Pen pen = penOf(vm, self);
  if (!pen.clip) return;
  DrawState& state = pen.object->draw;
  Shape& shape = editable(state, pen.clip);
  // This has to come before the fill and the start point change, because it closes the old outline
  // by them.
  closeFill(state, shape);
  state.fill = std::move(fill);
  state.start_x = state.x;
  state.start_y = state.y;
  restyle(state, shape);
  publish(state, pen.clip);
}

// A stop of a gradient; none when its ratio is outside (-1, 256).
std::optional<GradientStop> stop(Vm& vm, const Value& c, const Value& a, const Value& r) {
  const double ratio = vm.toNumber(r);
  // Comparisons with NaN are false, so a ratio that is not a number passes here and becomes 0
  // below. So does one between -1 and 0.
  if (ratio <= -1 || ratio >= 256) return std::nullopt;
  double alpha = std::clamp(vm.toNumber(a), 0.0, 100.0);
  if (std::isnan(alpha)) alpha = 0;
  const std::uint32_t rgb = toUint32(vm.toNumber(c));
  // Alpha is cut and not rounded, unlike in color(): 50 gives 127.5 and is kept as 127.
  return GradientStop{static_cast<std::uint8_t>(std::isnan(ratio) || ratio < 0 ? 0 : ratio),
                      {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                       static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(alpha / 100 * 255)}};
}

// The gradient matrix from {matrixType: "box", x, y, w, h, r} or {a..ty}.
Matrix gradientMatrix(Vm& vm, Object* m) {
  if (!m) return {};
  if (vm.toString(vm.get(m, "matrixType")) == "box") {
    const double w = vm.toNumber(vm.get(m, "w")) * 20, h = vm.toNumber(vm.get(m, "h")) * 20;
    const double r = vm.toNumber(vm.get(m, "r"));
    const double x = vm.toNumber(vm.get(m, "x")) * 20, y = vm.toNumber(vm.get(m, "y")) * 20;
    // A gradient is defined on a square 32768 units wide around the origin, so a box 100 pixels
    // wide is 2000 twips and scales by 2000 / 32768, about 0.061.
    const double sx = w / 32768.0, sy = h / 32768.0;
    // x and y are the top left corner of the box, but the square is centred on the origin, hence
    // the shift by half the size. The rotation r is in radians.
    return {sx * std::cos(r), sx * std::sin(r), -sy * std::sin(r), sy * std::cos(r), x + w / 2, y + h / 2};
  }
  auto n = [&](const char* k) { return vm.toNumber(vm.get(m, k)); };
  if (vm.has(m, "g")) {
    // {a, b, d, e, g, h}: a 3x3 matrix that maps the unit square around the
    // origin to pixels.
    const double k = 20.0 / 32768.0;
    // The scale takes the 32768-unit square down to one unit and then to twips. g and h already
    // name the centre, so unlike the box form no half size is added.
    return {n("a") * k, n("b") * k, n("d") * k, n("e") * k, n("g") * 20.0, n("h") * 20.0};
  }
  // {a, b, c, d, tx, ty} maps the gradient square to pixels; in twips only
  // the translation changes.
  return {n("a"), n("b"), n("c"), n("d"), n("tx") * 20.0, n("ty") * 20.0};
}

// The gradient of beginGradientFill and lineGradientStyle: type, colours,
// alphas, ratios, matrix, spread, interpolation and focal point. None when
// the player ignores the call: fewer than five arguments or more than
// `max_args`, a type other than "linear" or "radial", arrays of different
// lengths or a ratio out of range.
std::optional<FillStyle> gradientFill(Vm& vm, const Args& args, std::size_t max_args) {
  // The limit is on the count, so one argument too many drops the whole call instead of being
  // ignored.
  if (args.size() < 5 || args.size() > max_args) return std::nullopt;
  const std::string type = vm.toString(args[0]);
  if (type != "linear" && type != "radial") return std::nullopt;
  auto* colors = dynamic_cast<ArrayObject*>(asObject(args[1]));
  auto* alphas = dynamic_cast<ArrayObject*>(asObject(args[2]));
  auto* ratios = dynamic_cast<ArrayObject*>(asObject(args[3]));
  if (!colors || !alphas || !ratios || colors->elements.size() != alphas->elements.size() ||
      colors->elements.size() != ratios->elements.size()) {
    return std::nullopt;
  }
  FillStyle f;
  const double focal = isUndefined(args[7]) ? 0 : vm.toNumber(args[7]);
  // A radial gradient becomes focal when its focal point is not 0; a linear one ignores the value.
  f.type = type == "linear" ? FillType::LinearGradient : focal == 0 ? FillType::RadialGradient : FillType::FocalGradient;
  for (std::size_t i = 0; i < colors->elements.size(); ++i) {
    const auto s = stop(vm, colors->elements[i], alphas->elements[i], ratios->elements[i]);
    // One bad ratio voids the whole gradient.
    if (!s) return std::nullopt;
    // Stops past the fifteenth are dropped, though their ratios are still checked above.
    if (f.gradient.stops.size() < 15) f.gradient.stops.push_back(*s);
  }
  f.gradient.matrix = gradientMatrix(vm, asObject(args[4]));
  const std::string spread = vm.toString(args[5]);
  f.gradient.spread = spread == "reflect" ? SpreadMode::Reflect : spread == "repeat" ? SpreadMode::Repeat : SpreadMode::Pad;
  f.gradient.interpolation = vm.toString(args[6]) == "linearRGB" ? InterpolationMode::Linear : InterpolationMode::Normal;
  // The focal point is kept in 8.8 fixed point.
  if (f.type == FillType::FocalGradient) f.gradient.focal_point = std::trunc(std::clamp(focal, -1.0, 1.0) * 256) / 256;
  return f;
}

}  // namespace

void installDrawing(Vm& vm) {
  // Movies before version 6 have no drawing API.
  if (vm.version() < 6) return;
  Object* p = vm.clip_proto;
  vm.method(p, "beginFill", [](Vm& machine, Object* self, const Args& args) -> Value {
    std::optional<FillStyle> fill;
    // Without a colour the call acts like endFill.
    if (!isUndefined(args[0]) && !isNull(args[0])) {
      FillStyle f;
      f.color = color(machine, args[0], args[1]);
      fill = f;
    }
    beginFill(machine, self, fill);
    return Undefined{};
  });
  vm.method(p, "beginGradientFill", [](Vm& machine, Object* self, const Args& args) -> Value {
    // Movies before version 8 take no spread, interpolation or focal point.
    if (isUndefined(args[0])) {
      // An undefined type ends the fill, whereas a gradient that gradientFill rejects leaves the
      // current fill running.
      beginFill(machine, self, std::nullopt);
    } else if (auto fill = gradientFill(machine, args, machine.version() < 8 ? 5 : 8)) {
      beginFill(machine, self, std::move(fill));
    }
    return Undefined{};
  });
  vm.method(p, "beginBitmapFill", [](Vm& machine, Object* self, const Args& args) -> Value {
    auto* data = dynamic_cast<BitmapDataObject*>(asObject(args[0]));
    // Without a usable bitmap the call still ends the fill that was open.
    if (!data || !data->bitmap) {
      beginFill(machine, self, std::nullopt);
      return Undefined{};
    }
    // Tiling is on unless switched off; smoothing is off unless asked for.
    const bool repeat = isUndefined(args[2]) || machine.toBoolean(args[2]);
    const bool smooth = machine.toBoolean(args[3]);
    FillStyle f;
    f.type = repeat ? (smooth ? FillType::RepeatingBitmap : FillType::NonSmoothedRepeatingBitmap)
                    : (smooth ? FillType::ClippedBitmap : FillType::NonSmoothedClippedBitmap);
    f.bitmap_id = 0xFFFF;
    // The fill takes the script's own bitmap and does not look one up by id.
    f.runtime_bitmap = data->bitmap;
    // The matrix maps bitmap pixels to the clip's pixels; fills work in twips.
    const Matrix m = pixelMatrix(machine, args[1]);
    // All six entries are scaled, as the input side is in pixels and the output in twips: with a =
    // 1, pixel 3 lands at 60.
    f.bitmap_matrix = {m.a * 20, m.b * 20, m.c * 20, m.d * 20, m.tx * 20, m.ty * 20};
    beginFill(machine, self, f);
    return Undefined{};
  });
  vm.method(p, "lineGradientStyle", [](Vm& machine, Object* self, const Args& args) -> Value {
    Pen pen = penOf(machine, self);
    // A gradient can be put on an existing line but cannot start one. Checking this before
    // editable keeps an ignored call from creating a shape.
    if (!pen.clip || !pen.object->draw.line) return Undefined{};
    auto fill = gradientFill(machine, args, 8);
    if (!fill) return Undefined{};
    DrawState& state = pen.object->draw;
    Shape& shape = editable(state, pen.clip);
    // Width, caps and joints stay as lineStyle set them; the gradient takes over the colour's
    // part.
    state.line->fill = std::move(fill);
    // Filled lines, caps and joint styles belong to version 4 of the shape format.
    shape.version = 4;
    restyle(state, shape);
    publish(state, pen.clip);
    return Undefined{};
  });
  vm.method(p, "endFill", [](Vm& machine, Object* self, const Args&) -> Value {
    beginFill(machine, self, std::nullopt);
    return Undefined{};
  });
  vm.method(p, "lineStyle", [](Vm& machine, Object* self, const Args& args) -> Value {
    Pen pen = penOf(machine, self);
    if (!pen.clip) return Undefined{};
    DrawState& state = pen.object->draw;
    Shape& shape = editable(state, pen.clip);
    if (isUndefined(args[0]) || isNull(args[0])) {
      // No width means no line from here on. Edges already drawn keep theirs, since they refer to
      // an earlier style table.
      state.line.reset();
    } else {
      LineStyle line;
      // NaN passes through the clamp and is caught on the next line. The largest width, 255
      // pixels, is 5100 twips and fits 16 bits.
      const double w = std::clamp(machine.toNumber(args[0]), 0.0, 255.0);
      line.width = static_cast<std::uint16_t>(std::isnan(w) ? 0 : std::lround(w * 20.0));
      line.color = color(machine, args[1], args[2]);
      line.pixel_hinting = machine.toBoolean(args[3]);
      const std::string scale = machine.toString(args[4]);
      line.no_hscale = scale == "none" || scale == "vertical";
      line.no_vscale = scale == "none" || scale == "horizontal";
      const std::string caps = machine.toString(args[5]);
      line.start_cap = line.end_cap = caps == "none" ? CapStyle::None : caps == "square" ? CapStyle::Square : CapStyle::Round;
      const std::string joints = machine.toString(args[6]);
      line.join = joints == "miter" ? JoinStyle::Miter : joints == "bevel" ? JoinStyle::Bevel : JoinStyle::Round;
      if (!isUndefined(args[7])) line.miter_limit = std::clamp(machine.toNumber(args[7]), 1.0, 255.0);
      // The style is replaced whole, so a gradient set by lineGradientStyle is gone after this. An
      // open fill goes on, and its start point does not move.
      state.line = line;
    }
    shape.version = 4;
    restyle(state, shape);
    publish(state, pen.clip);
    return Undefined{};
  });
  vm.method(p, "moveTo", [](Vm& machine, Object* self, const Args& args) -> Value {
    Pen pen = penOf(machine, self);
    if (!pen.clip) return Undefined{};
    DrawState& state = pen.object->draw;
    Shape& shape = editable(state, pen.clip);
    // The old outline is closed before the pen leaves it, or the closing edge would start from the
    // new point.
    closeFill(state, shape);
    // The new point is also where closeFill will return to, so a fill can hold several outlines,
    // each closed on its own.
    state.x = state.start_x = twips(machine, args[0]);
    state.y = state.start_y = twips(machine, args[1]);
    StyleChangeRecord move;
    move.move_x = state.x;
    move.move_y = state.y;
    shape.records.emplace_back(std::move(move));
    publish(state, pen.clip);
    return Undefined{};
  });
  vm.method(p, "lineTo", [](Vm& machine, Object* self, const Args& args) -> Value {
    Pen pen = penOf(machine, self);
    if (!pen.clip) return Undefined{};
    DrawState& state = pen.object->draw;
    Shape& shape = editable(state, pen.clip);
    // Past the limit the call is dropped before anything changes, so the pen stays where it was.
    if (shape.records.size() >= kMaxRecords) return Undefined{};
    const std::int32_t x = twips(machine, args[0]), y = twips(machine, args[1]);
    const std::int32_t margin = state.line ? state.line->width / 2 : 0;
    // After clear, or on a clip never drawn on, a style record has to come first to place the pen.
    if (shape.records.empty()) restyle(state, shape);
    grow(shape, state.x, state.y, margin);
    // The edge is stored as a step from the pen: from (10, 10) to (15, 10) pixels it is (100, 0)
    // twips.
    shape.records.emplace_back(StraightEdgeRecord{x - state.x, y - state.y});
    grow(shape, x, y, margin);
    state.x = x;
    state.y = y;
    publish(state, pen.clip);
    return Undefined{};
  });
  vm.method(p, "curveTo", [](Vm& machine, Object* self, const Args& args) -> Value {
    Pen pen = penOf(machine, self);
    if (!pen.clip || args.size() < 4) return Undefined{};
    DrawState& state = pen.object->draw;
    Shape& shape = editable(state, pen.clip);
    if (shape.records.size() >= kMaxRecords) return Undefined{};
    const std::int32_t cx = twips(machine, args[0]), cy = twips(machine, args[1]);
    const std::int32_t x = twips(machine, args[2]), y = twips(machine, args[3]);
    const std::int32_t margin = state.line ? state.line->width / 2 : 0;
    if (shape.records.empty()) restyle(state, shape);
    grow(shape, state.x, state.y, margin);
    // The control point is relative to the pen and the end point to the control point. From (0,
    // 0), curveTo(10, 0, 10, 10) is stored as (200, 0) and (0, 200).
    shape.records.emplace_back(CurvedEdgeRecord{cx - state.x, cy - state.y, x - cx, y - cy});
    // The curve stays inside the triangle of pen, control and end point, so bounds that hold all
    // three hold the curve, if not always tightly.
    grow(shape, cx, cy, margin);
    grow(shape, x, y, margin);
    state.x = x;
    state.y = y;
    publish(state, pen.clip);
    return Undefined{};
  });
  vm.method(p, "clear", [](Vm& machine, Object* self, const Args&) -> Value {
    Pen pen = penOf(machine, self);
    if (!pen.clip) return Undefined{};
    // The pen's state has to go along with the clip's drawing: it holds the same shape, and the
    // next call would publish the old records again.
    pen.object->draw = DrawState{};
    pen.clip->drawing.reset();
    return Undefined{};
  });
}

}  // namespace tarnwick::swf::avm1
