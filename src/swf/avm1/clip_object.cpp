/*
 * Answers what scripts read and write on a movie clip from the clip's place on the display list.
 * ClipObject first turns its weak link into a live timeline, then tries named children and text
 * fields, and then the display and look properties. Sizes and hit tests walk the nested display
 * lists recursively, joining matrices on the way down, and work in twips, twenty to a pixel.
 * Writes to scale, rotation and size rebuild the placement matrix and store the pose next to it,
 * because the matrix alone can't give back the numbers a script set.
 */
#include "swf/avm1/clip_object.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <numbers>

#include "swf/avm1/globals/text_field.h"
#include "swf/morph.h"
#include "swf/shape_hit.h"
#include "swf/avm1/vm.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {
namespace {

// Caps the recursion into nested clips and also the walks up through parents, so a very deep or
// cyclic tree still ends.
constexpr int kMaxBoundsNesting = 64;

// The size check comes first because std::equal reads as many characters of `b` as `a` has. The
// casts keep negative char values away from std::tolower, where they are undefined.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The last member is `empty`, so even an all-zero rectangle counts as content: a point at the
// origin.
Box rectBox(const Rect& r) { return {double(r.xmin), double(r.ymin), double(r.xmax), double(r.ymax), false}; }

// What a clip shows itself, below its children: its drawing and its bitmap.
void addOwnContent(Box& box, const Timeline& t, const Matrix& m) {
  if (t.drawing) box.add(rectBox(t.drawing->bounds), m);
  // Bitmaps are measured in pixels and boxes in twips: a picture 100 wide spans 0 to 2000.
  if (t.bitmap) box.add(Box{0, 0, t.bitmap->width * 20.0, t.bitmap->height * 20.0, false}, m);
}

// Declared ahead because it and characterBounds call each other, one nesting level deeper for each
// clip entered.
Box boundsOf(const Timeline& t, const Matrix& m, int nesting);

// A placed character's bounds in the space `m` maps its own into: each shape's
// box is mapped on its own, so nested clips keep their boxes tight.
Box characterBounds(const DisplayObject& object, const Matrix& m, int nesting) {
  Box box;
  if (const Timeline* t = object.children()) {
    // At the nesting limit the clip adds nothing, since an empty box is ignored by whoever joins
    // it.
    return nesting < kMaxBoundsNesting ? boundsOf(*t, m, nesting + 1) : box;
  }
  const Character& c = *object.character;
  if (const auto* s = std::get_if<Shape>(&c)) {
    box.add(rectBox(s->bounds), m);
  } else if (const auto* morph = std::get_if<MorphShape>(&c)) {
    // Ratio 0 gives the start box and 65535 the end box. An edge going from 100 to 300 stands near
    // 200 at ratio 32768.
    const double f = object.ratio / 65535.0;
    const Box a = rectBox(morph->start_bounds), b = rectBox(morph->end_bounds);
    box.add(Box{a.x0 + (b.x0 - a.x0) * f, a.y0 + (b.y0 - a.y0) * f, a.x1 + (b.x1 - a.x1) * f,
                a.y1 + (b.y1 - a.y1) * f, false},
            m);
  } else if (const auto* t = std::get_if<Text>(&c)) {
    // Static text carries a matrix of its own, which applies before the placement's, hence the
    // inner position in the join.
    box.add(rectBox(t->bounds), joined(m, t->matrix));
  } else if (object.text) {
    // Tested before EditText so that the live field's bounds win over those of its definition.
    box.add(rectBox(object.text->field.bounds), m);  // as scripts and autoSize left it
  } else if (const auto* e = std::get_if<EditText>(&c)) {
    box.add(rectBox(e->bounds), m);
  } else if (const auto* bitmap = std::get_if<Bitmap>(&c)) {
    box.add(Box{0, 0, bitmap->picture.width() * 20.0, bitmap->picture.height() * 20.0, false}, m);
  }
  return box;
}

Box boundsOf(const Timeline& t, const Matrix& m, int nesting) {
  Box box;
  for (const auto& [depth, child] : t.displayList()) {
    // A mask isn't drawn, so it adds no size. The children under it count in full, not cut to its
    // outline.
    if (child.clip_depth > 0) continue;
    const Box b = characterBounds(child, joined(m, child.matrix), nesting);
    // `b` is already in the target space, because the joined matrix went down with the call;
    // mapping it by `m` again would apply the placement twice.
    if (!b.empty) box.add(b, Matrix{});
  }
  addOwnContent(box, t, m);
  return box;
}

// Rounds to a whole twip before converting to pixels: 33.4 twips read as 1.65.
double round20(double twips) { return std::round(twips) / 20.0; }

// The pose a script set while the matrix is the one it made; else the matrix's own.
DisplayObject::Pose poseOf(const DisplayObject* o, const Matrix& m) {
  if (o && o->script_pose) {
    const Matrix& made = o->script_pose->made;
    // Translation is left out of the comparison, so moving a clip keeps its pose. Exact equality
    // works because `made` is a copy of the matrix rebuild() wrote; a different scale or skew from
    // elsewhere makes the stored pose stale and it is passed over.
    if (made.a == m.a && made.b == m.b && made.c == m.c && made.d == m.d) return *o->script_pose;
  }
  // Lengths are never negative, so a mirrored clip can't be told from a turned one here: a = -1, b
  // = 0 reads as scale 100 and rotation 180. This is why poses set by scripts are stored.
  return {std::hypot(m.a, m.b) * 100.0, std::hypot(m.c, m.d) * 100.0, std::atan2(m.b, m.a) * 180.0 / std::numbers::pi,
          m};
}

// Goes by the placed character, so a timeline without a display object is no button.
bool isButton(Vm& vm, const Timeline& t) {
  const DisplayObject* o = vm.engine().displayObjectOf(t);
  return o && o->character && std::holds_alternative<Button>(*o->character);
}

}  // namespace

// The version is that of the file the button was defined in, which can differ from the version the
// running script goes by.
bool isScriptless(Vm& vm, const Timeline& t) {
  return isButton(vm, t) && vm.engine().dictionaryOf(t).header().version < 6;
}

std::shared_ptr<Timeline> scriptParentOf(Vm& vm, const Timeline& t) {
  auto parent = vm.engine().parentOf(t);
  for (int n = 0; parent && n < kMaxBoundsNesting && isScriptless(vm, *parent); ++n) {
    parent = vm.engine().parentOf(*parent);
  }
  return parent;
}

void Box::add(double x, double y) {
  // The first point sets both corners; otherwise the initial zeros would stretch the box to the
  // origin.
  if (empty) {
    x0 = x1 = x;
    y0 = y1 = y;
    empty = false;
    return;
  }
  x0 = std::min(x0, x);
  y0 = std::min(y0, y);
  x1 = std::max(x1, x);
  y1 = std::max(y1, y);
}

namespace {

// Whole twips, halves to even (the current rounding mode's default).
double wholeTwips(float v) { return std::isfinite(v) ? static_cast<double>(std::nearbyint(v)) : 0.0; }

}  // namespace

// Maps all four corners, since under rotation two opposite ones don't span the result. A box from
// (0, 0) to (100, 50) turned by a = 0, b = 1, c = -1, d = 0 covers x from -50 to 0 and y from 0 to
// 100.
void Box::add(const Box& other, const Matrix& m) {
  if (other.empty) return;
  const float a = static_cast<float>(m.a), b = static_cast<float>(m.b), c = static_cast<float>(m.c),
              d = static_cast<float>(m.d);
  const double xs[2] = {other.x0, other.x1}, ys[2] = {other.y0, other.y1};
  for (double x : xs) {
    for (double y : ys) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      // Rounding applies to the scaled part before the translation is added, so 2.5 becomes 2
      // whatever `tx` is. A fractional translation passes into the box as it stands.
      add(wholeTwips(a * fx + c * fy) + m.tx, wholeTwips(b * fx + d * fy) + m.ty);
    }
  }
}

// `inner` applies first, then `outer`; swapping the arguments changes the result. With an outer
// scale of 2 and tx 10, an inner tx of 30 lands at 2 * 30 + 10 = 70.
Matrix joined(const Matrix& outer, const Matrix& inner) {
  const float a = static_cast<float>(outer.a), b = static_cast<float>(outer.b), c = static_cast<float>(outer.c),
              d = static_cast<float>(outer.d);
  const float ia = static_cast<float>(inner.a), ib = static_cast<float>(inner.b), ic = static_cast<float>(inner.c),
              id = static_cast<float>(inner.d);
  const float tx = static_cast<float>(inner.tx), ty = static_cast<float>(inner.ty);
  return {a * ia + c * ib, b * ia + d * ib, a * ic + c * id, b * ic + d * id,
          wholeTwips(a * tx + c * ty) + std::round(outer.tx), wholeTwips(b * tx + d * ty) + std::round(outer.ty)};
}

std::optional<Matrix> inverted(const Matrix& m) {
  const float a = static_cast<float>(m.a), b = static_cast<float>(m.b), c = static_cast<float>(m.c),
              d = static_cast<float>(m.d);
  const float tx = static_cast<float>(std::round(m.tx)), ty = static_cast<float>(std::round(m.ty));
  const float det = a * d - b * c;
  // A matrix that flattens the plane, such as one with a zero scale, has no inverse. Callers must
  // handle the empty result; shapeHolds takes it as a miss.
  if (std::fabs(det) <= std::numeric_limits<float>::epsilon()) return std::nullopt;
  // The translation is the old one taken back through the inverted axes. For scale 2 and tx 40,
  // det is 4, the new scale 2 / 4 = 0.5 and the new tx 80 / -4 = -20.
  return Matrix{d / det, b / -det, c / -det, a / det, wholeTwips((d * tx - c * ty) / -det),
                wholeTwips((b * tx - a * ty) / det)};
}

Box contentBounds(const Timeline& timeline, const Matrix& to) { return boundsOf(timeline, to, 0); }

namespace {

// Points on any of the four edges count as inside; an empty box holds nothing, not even its zero
// corner.
bool boxHolds(const Box& box, double x, double y) {
  return !box.empty && x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1;
}

// Takes the point back into the shape's own space instead of mapping the outline forward, so the
// records are used as they are.
bool shapeHolds(const ShapeStyles& styles, const std::vector<ShapeRecord>& records, bool winding, const Matrix& m,
                double x, double y) {
  const auto local = inverted(m);
  return local && shapeContains(styles, records, winding, local->a * x + local->c * y + local->tx,
                                local->b * x + local->d * y + local->ty);
}

bool shapeHolds(const Shape& shape, const Matrix& m, double x, double y) {
  return shapeHolds(shape.styles, shape.records, shape.uses_fill_winding_rule, m, x, y);
}

bool timelineHolds(const Timeline& t, const Matrix& m, double x, double y, int nesting);

// Shapes are tested by their outlines; other characters by their boxes.
bool objectHolds(const DisplayObject& o, const Matrix& m, double x, double y, int nesting) {
  if (const Timeline* t = o.children()) return nesting < kMaxBoundsNesting && timelineHolds(*t, m, x, y, nesting + 1);
  // For text and bitmaps this is the whole answer. For shapes and morphs it is a cheap first test
  // that spares the outline work, and the interpolation of a morph, when the point is far off.
  if (!boxHolds(characterBounds(o, m, nesting), x, y)) return false;
  if (const auto* shape = std::get_if<Shape>(o.character)) return shapeHolds(*shape, m, x, y);
  if (const auto* morph = std::get_if<MorphShape>(o.character)) {
    const MorphFrame frame = interpolateMorph(*morph, o.ratio);
    return shapeHolds(frame.styles, frame.records, false, m, x, y);
  }
  return true;
}

// Children under a mask count only where the mask is.
bool timelineHolds(const Timeline& t, const Matrix& m, double x, double y, int nesting) {
  // The clip's own drawing and bitmap are tested outside the mask logic below, which concerns its
  // children.
  if (t.drawing && shapeHolds(*t.drawing, m, x, y)) return true;
  if (t.bitmap) {
    Box bitmap;
    bitmap.add(Box{0, 0, t.bitmap->width * 20.0, t.bitmap->height * 20.0, false}, m);
    if (boxHolds(bitmap, x, y)) return true;
  }
  // The mask state carries from one child to the next, so the loop relies on the display list
  // coming in rising depth. A mask at depth 1 with clip_depth 5 governs depths 2 to 5: they count
  // if the point is in the mask, while depth 6 counts regardless. A later mask replaces the
  // earlier one.
  int masked_to = 0;
  bool in_mask = false;
  for (const auto& [depth, child] : t.displayList()) {
    const Matrix cm = joined(m, child.matrix);
    if (child.clip_depth > 0) {
      masked_to = child.clip_depth;
      // The mask itself is no hit; it just decides whether the children it governs may be one.
      in_mask = objectHolds(child, cm, x, y, nesting);
    } else if ((depth > masked_to || in_mask) && objectHolds(child, cm, x, y, nesting)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool contentHolds(const Timeline& timeline, const Matrix& to, double x, double y) {
  return timelineHolds(timeline, to, x, y, 0);
}

// Works outwards from the clip, so each further parent's matrix goes on the outside of what has
// been joined so far. A timeline without a display object ends the walk and adds no matrix.
Matrix stageMatrix(Vm& vm, const std::shared_ptr<Timeline>& clip) {
  Matrix m;
  std::shared_ptr<Timeline> t = clip;
  for (int n = 0; t && n < kMaxBoundsNesting; ++n) {
    const DisplayObject* o = vm.engine().displayObjectOf(*t);
    if (!o) break;
    m = joined(o->matrix, m);
    t = vm.engine().parentOf(*t);
  }
  return m;
}

void clearClipObject(Vm& vm, Object& object) {
  for (const std::string& name : object.ownNames()) object.erase(name);
  object.watchers.clear();
  object.setProto(vm.clip_proto);
  // The drawing state goes because its pen and open fill belong to the old content. `clip`,
  // `removed_path` and `sound` stay, so existing references still stand for the same clip.
  if (auto* clip = dynamic_cast<ClipObject*>(&object)) clip->draw = DrawState{};
}

std::shared_ptr<Timeline> ClipObject::timeline(Vm& vm) const {
  auto t = clip.lock();
  // A removed clip still answers while it is unloading, so scripts running at that time can reach
  // it.
  if (t && (!t->removed() || t->unloading())) return t;
  if (removed_path.empty()) return nullptr;
  auto now = vm.engine().resolveTarget(vm.engine().rootTimeline(), removed_path);
  // The path may lead back to the removed clip or to the main timeline. Neither is a replacement,
  // so the reference then stands for nothing.
  return now && now != t && now != vm.engine().rootTimeline() ? now : nullptr;
}

std::string ClipObject::targetPath(Vm& vm) const {
  auto t = timeline(vm);
  return t ? vm.engine().targetPath(*t, false) : std::string();
}

namespace {

// The URL of the file a clip's movie came from: the player's movie is "test.swf".
std::string urlOf(const Timeline& clip) {
  const Timeline* t = &clip;
  // The nearest timeline with a URL wins, so clips inside a loaded movie report that movie's
  // address and not the outer one's.
  for (int n = 0; n < kMaxBoundsNesting && t->url.empty(); ++n) {
    const auto parent = t->parent();
    if (!parent) break;
    t = parent.get();
  }
  return t->url.empty() ? std::string("file:///test.swf") : t->url;
}

}  // namespace

bool getDisplayProperty(Vm& vm, const std::shared_ptr<Timeline>& clip, const std::string& name, Value& out) {
  if (name.empty() || (name[0] != '_' && name != "transform")) return false;
  TimelineEngine& engine = vm.engine();
  const DisplayObject* o = engine.displayObjectOf(*clip);
  // Without a display object the clip reads as unplaced: position 0, scales 100, rotation 0.
  const Matrix m = o ? o->matrix : Matrix{};
  auto is = [&](const char* n) { return equalsIgnoringCase(name, n); };
  // Names leading to other objects match their case from SWF 7.
  auto leads = [&](const char* n) { return vm.version() >= 7 ? name == n : is(n); };
  if (is("_x")) {
    out = round20(m.tx);
  } else if (is("_y")) {
    out = round20(m.ty);
  } else if (is("_xscale")) {
    out = poseOf(o, m).x_scale;
  } else if (is("_yscale")) {
    out = poseOf(o, m).y_scale;
  } else if (is("_rotation")) {
    out = poseOf(o, m).rotation;
  } else if (is("_alpha")) {
    out = o ? o->color_transform.a_mult * 100.0 : 100.0;
  } else if (is("_visible")) {
    out = o ? o->visible : true;
  } else if (is("_width") || is("_height")) {
    // Measured through the clip's own matrix, so the size is the one seen in the parent's space
    // and grows or shrinks with scale and rotation. Each read walks the whole content.
    const Box box = contentBounds(*clip, m);
    // The size between the edges in whole twips.
    const double size = box.empty ? 0.0
                        : is("_width") ? std::round(box.x1) - std::round(box.x0)
                                       : std::round(box.y1) - std::round(box.y0);
    out = round20(size);
  } else if (is("_currentframe")) {
    // A clip without frames (an empty one a script made) stands before its first.
    out = static_cast<double>(engine.hasFrames(*clip) ? clip->currentFrame() + 1 : 0);
  } else if (leads("_global")) {
    out = vm.global;
  } else if (is("_lockroot")) {
    out = clip->lock_root;
  } else if (is("_totalframes") || is("_framesloaded")) {
    out = static_cast<double>(clip->frameCount());
  } else if (is("_name")) {
    out = std::string(engine.name(*clip));
  } else if (is("_target")) {
    out = engine.targetPath(*clip, true);
  } else if (leads("_parent")) {
    auto parent = scriptParentOf(vm, *clip);
    out = parent ? Value(vm.clipObject(parent)) : Value(Undefined{});
  } else if (leads("_root")) {
    out = vm.clipObject(engine.rootOf(*clip));
  } else if (const int n = TimelineEngine::levelNumber(name); n >= 0 && leads(("_level" + name.substr(6)).c_str())) {
    // The condition above compares the name with one rebuilt on a lower-case `_level`, so from
    // version 7 `_Level1` doesn't get here.
    const auto level = engine.level(n);
    // A level that holds nothing makes the name unknown rather than undefined, and the lookup goes
    // on elsewhere.
    if (!level) return false;
    out = vm.clipObject(level);
  } else if (is("_url")) {
    out = urlOf(*clip);
  } else if (is("_highquality")) {
    out = 1.0;
  } else if (is("_quality")) {
    out = std::string("HIGH");
  } else if (is("_focusrect")) {
    // The main timeline's is the player's switch; a clip has none of its own.
    out = clip == engine.rootTimeline() ? Value(engine.focusRect()) : Value(Null{});
  } else if (is("_soundbuftime")) {
    out = 5.0;
  } else if (is("_xmouse") || is("_ymouse")) {
    out = 0.0;
  } else if (is("_droptarget")) {
    out = std::string();
  } else if (name == "transform" && vm.version() >= 8) {
    out = clipTransform(vm, clip);
  } else {
    return false;
  }
  return true;
}

// True means the name is claimed, even if the value was ignored; false lets setVirtual go on to
// the look properties.
bool setDisplayProperty(Vm& vm, const std::shared_ptr<Timeline>& clip, const std::string& name, const Value& v) {
  if (name == "transform" && vm.version() >= 8) {
    if (Object* t = asObject(v)) {
      // The given object isn't kept. Its parts are set on a fresh Transform of this clip, and a
      // part that isn't an object is passed over, so a partial value changes just what it holds.
      Object* fresh = asObject(clipTransform(vm, clip));
      for (const char* part : {"matrix", "colorTransform"}) {
        const Value value = vm.get(t, part);
        if (asObject(value)) vm.set(fresh, part, value);
      }
    }
    return true;
  }
  if (name.empty() || name[0] != '_') return false;
  TimelineEngine& engine = vm.engine();
  auto is = [&](const char* n) { return equalsIgnoringCase(name, n); };
  // `_root`, `_level0` and `_parent` are not among them: a script's own
  // variable of that name hides the clip.
  static const char* const kReadOnly[] = {"_currentframe", "_totalframes", "_framesloaded", "_target",
                                          "_url",          "_xmouse",      "_ymouse",       "_droptarget"};
  for (const char* r : kReadOnly) {
    // The write is swallowed: reporting the name as handled keeps the caller from looking for
    // another place to store the value.
    if (is(r)) return true;
  }
  DisplayObject* o = engine.displayObjectOf(*clip);
  const bool known = is("_x") || is("_y") || is("_xscale") || is("_yscale") || is("_rotation") || is("_alpha") ||
                     is("_visible") || is("_width") || is("_height") || is("_name") || is("_highquality") ||
                     is("_quality") || is("_focusrect") || is("_soundbuftime") || is("_lockroot");
  if (!known) return false;
  if (!o) return true;
  // The name and `_lockroot` must come before the number conversion, where a name such as "box"
  // would become NaN and be dropped.
  if (is("_name")) {
    o->name = vm.toString(v);
    return true;
  }
  if (is("_lockroot")) {
    clip->lock_root = vm.toBoolean(v);
    return true;
  }
  // The value counts as a number; one that is not a number changes nothing,
  // and text that reads as no number is none in every version.
  const double d = std::holds_alternative<std::string>(v)
                       ? stringToNumber(std::get<std::string>(v), std::max(vm.version(), 5))
                       : vm.toNumber(v);
  if (std::isnan(d)) return true;
  if (is("_visible")) {
    o->visible = d != 0;
    // This branch returns early, so it marks the clip itself instead of reaching the mark at the
    // end.
    engine.markScripted(*clip);
    // A hidden clip can't keep the focus. The test follows the assignment so that it sees the new
    // state.
    if (!o->visible && hasFocus(vm, vm.clipObject(clip))) moveFocus(vm, nullptr);
    return true;
  }
  if (is("_focusrect")) {
    if (clip == engine.rootTimeline()) engine.setFocusRect(d != 0);
    return true;
  }
  Matrix& m = o->matrix;
  // Taken before anything is written: `m` refers to the live matrix, and rebuild() needs the
  // scales and rotation from before the change.
  const DisplayObject::Pose pose = poseOf(o, m);
  const double sx = pose.x_scale / 100.0, sy = pose.y_scale / 100.0, rot = pose.rotation;
  // The angle between the axes, of the matrix with the pose's scales made positive.
  const double fx = sx < 0 ? -1.0 : 1.0, fy = sy < 0 ? -1.0 : 1.0;
  // Zero for an unskewed clip. The sign factors matter for mirrored ones: with a = -1 and d = 1
  // both angles come out as 0, whereas the plain atan2 of the x axis would give 180 degrees and be
  // taken for skew.
  const double skew = std::atan2(-m.c * fy, m.d * fy) - std::atan2(m.b * fx, m.a * fx);
  // Puts the x axis at `degrees` and the y axis at the same angle plus the skew, leaving the
  // translation alone. Scales 2 and 1 at 90 degrees without skew give about a = 0, b = 2, c = -1,
  // d = 0.
  auto rebuild = [&](double nsx, double nsy, double degrees) {
    const double r = degrees * std::numbers::pi / 180.0;
    m.a = nsx * std::cos(r);
    m.b = nsx * std::sin(r);
    m.c = -nsy * std::sin(r + skew);
    m.d = nsy * std::cos(r + skew);
    // Saved after the matrix is filled in, because poseOf trusts the pose just as long as the two
    // match. It lets an `_xscale` of -100 read back as -100.
    o->script_pose = DisplayObject::Pose{nsx * 100.0, nsy * 100.0, degrees, m};
  };
  if (is("_x")) {
    // Positions snap to whole twips: 10.03 becomes 201 twips and reads back as 10.05.
    m.tx = std::round(d * 20.0);
  } else if (is("_y")) {
    m.ty = std::round(d * 20.0);
  } else if (is("_xscale")) {
    rebuild(d / 100.0, sy, rot);
  } else if (is("_yscale")) {
    rebuild(sx, d / 100.0, rot);
  } else if (is("_rotation")) {
    // Brings the angle into -180 to 180. fmod keeps the sign, hence the two corrections: 270
    // becomes -90 and -200 becomes 160, while 180 and -180 both stay.
    double deg = std::fmod(d, 360.0);
    if (deg > 180) deg -= 360;
    if (deg < -180) deg += 360;
    rebuild(sx, sy, deg);
  } else if (is("_alpha")) {
    // Not clamped: 150 is stored as 1.5 and reads back as 150.
    o->color_transform.a_mult = d / 100.0;
  } else if (is("_width") || is("_height")) {
    // Maps a single box around the whole content, where the getter maps each shape's box on its
    // own. The formulas below need one rectangle of `w` by `h`.
    const Box local = contentBounds(*clip);
    Box box;
    if (!local.empty) box.add(local, m);
    const bool width = is("_width");
    const double current = local.empty ? 0.0 : width ? box.x1 - box.x0 : box.y1 - box.y0;
    if (current <= 0) {
      // Scaled to nothing, or with no content: the size comes from the content
      // alone, and an axis with nothing to measure (both, without content)
      // scales to nothing.
      const double along = local.empty ? 0.0 : width ? local.x1 - local.x0 : local.y1 - local.y0;
      const double across = local.empty ? 0.0 : width ? local.y1 - local.y0 : local.x1 - local.x0;
      // Rotation plays no part here: content 2000 twips wide and a wanted width of 50 pixels give
      // 1000 / 2000 = 0.5.
      const double scale = along > 0 ? d * 20.0 / along : 0.0;
      if (width) {
        rebuild(scale, along > 0 && across > 0 ? sy : 0.0, rot);
      } else {
        rebuild(along > 0 && across > 0 ? sx : 0.0, scale, rot);
      }
    } else {
      // The scales that give the box around the rotated content the size
      // wanted along one axis, as the player works them out.
      const double w = (local.x1 - local.x0) / 20.0, h = (local.y1 - local.y0) / 20.0;
      // Content without extent along this axis can't be sized by scaling it, even if rotation
      // gives the box some size there, so the write changes nothing.
      if ((width ? w : h) <= 0) return true;
      const double r = rot * std::numbers::pi / 180.0, cos = std::fabs(std::cos(r)), sin = std::fabs(std::sin(r));
      // Without rotation this reduces to plain scaling. For content of 100 by 50 and a width of
      // 200, aspect is 0.5, to_x 2 and spread 0.5, so the x scale is 0.5 * 2 / 0.5 = 2 and the y
      // scale stays sy.
      const double aspect = width ? h / w : w / h, to_x = d / w, to_y = d / h;
      // Flat content makes a divisor zero, and the infinity or NaN that follows must not reach the
      // matrix; such a scale becomes 0.
      auto finite = [](double scale) { return std::isfinite(scale) ? scale : 0.0; };
      const double spread = (cos + aspect * sin) * (aspect * cos + sin);
      if (width) {
        rebuild(finite(aspect * (cos * to_x + sin * to_y) / spread),
                finite((sin * sx + aspect * cos * sy) / (aspect * cos + sin)), rot);
      } else {
        rebuild(finite((aspect * cos * sx + sin * sy) / (aspect * cos + sin)),
                finite(aspect * (sin * to_x + cos * to_y) / spread), rot);
      }
    }
  }
  // Reached by the writes to position, scale, rotation, alpha and size; the name, `_lockroot` and
  // values that are NaN returned earlier without the mark.
  engine.markScripted(*clip);
  return true;
}

// The order decides who wins when names clash: a named child comes before a text field, and both
// before the properties, so a child called `_x` hides the position.
bool ClipObject::getVirtual(Vm& vm, const std::string& name, Value& out) {
  auto t = timeline(vm);
  if (!t) return false;
  if (auto child = vm.engine().childNamed(*t, name, vm.version() >= 7)) {
    // A scriptless button has no script object to hand out, so its name gives the clip that holds
    // it.
    out = vm.clipObject(isScriptless(vm, *child) ? t : child);
    return true;
  }
  if (Object* field = textFieldNamed(vm, t, name)) {
    out = field;
    return true;
  }
  if (getDisplayProperty(vm, t, name, out) || getLookProperty(vm, t, name, out)) return true;
  // A child without a script object of its own stands for its clip.
  if (vm.engine().hasPlainChildNamed(*t, name, vm.version() >= 7)) {
    out = vm.clipObject(t);
    return true;
  }
  return false;
}

// Children and text fields aren't consulted here, so assigning to a child's name reports false
// unless a property has that name too.
bool ClipObject::setVirtual(Vm& vm, const std::string& name, const Value& value) {
  auto t = timeline(vm);
  if (!t) return false;
  if (name == "tabIndex" && isButton(vm, *t)) {
    // A button keeps a whole number (the lowest for NaN), or nothing.
    Value index = Undefined{};
    if (!isUndefined(value)) {
      const double d = vm.toNumber(value);
      index = std::isnan(d) ? -2147483648.0 : static_cast<double>(toInt32(d));
    }
    // Stored as an ordinary member of the object, with no attribute flags, since no display
    // property stands behind it.
    put(name, index, 0);
    return true;
  }
  return setDisplayProperty(vm, t, name, value) || setLookProperty(vm, t, name, value);
}

void ClipObject::virtualNames(Vm& vm, std::vector<std::string>& names) {
  auto t = timeline(vm);
  if (!t) return;
  // Listed for a button whether or not a script has set it.
  if (isButton(vm, *t)) names.emplace_back("tabIndex");
  for (const auto& [depth, object] : t->displayList()) {
    // Shapes and other children without a timeline are left out, as are unnamed clips, which a
    // script couldn't reach by name.
    if (object.timeline && !object.name.empty()) names.push_back(object.name);
  }
}

}  // namespace tarnwick::swf::avm1
