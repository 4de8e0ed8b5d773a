// TextFormat: character and paragraph formatting as script objects, and
// the measurement of text in a format (getTextExtent, textWidth).
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "swf/avm1/array_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/globals/text_field.h"
#include "swf/avm1/vm.h"
#include "swf/device_font.h"
#include "swf/timeline_engine.h"
#include "swf/utf8.h"

namespace tarnwick::swf::avm1 {
namespace {

// Text formatting as script objects, and the size of text in a format. The parts live natively as
// optionals, and one table of getters and setters serves the prototype's accessors, the
// constructor and the reading of plain objects. An unset part reads as null, except `display`,
// which reads as "block". Measuring turns a format into one advance per character, taken from an
// embedded font with layout or else from the device font; measureText adds them up, and
// getTextExtent also wraps them. Lengths are in twips while measuring, 20 to a pixel, and become
// pixels in getTextExtent's result.
constexpr double kGutter = 2.0;  // pixels between a field's edge and its text

// Whole numbers cut towards zero, as the player keeps sizes and margins.
std::optional<double> whole(Vm& vm, const Value& v) {
  // Null, undefined and anything that converts to NaN unset the part; 12.9 gives 12 and -2.7 gives
  // -2.
  if (isNullish(v)) return std::nullopt;
  const double d = vm.toNumber(v);
  if (std::isnan(d)) return std::nullopt;
  return std::trunc(d);
}

// Margins, indents and leading set one by one are never negative.
std::optional<double> positive(Vm& vm, const Value& v) {
  std::optional<double> d = whole(vm, v);
  // The clamp runs only on a value that is there, so an unset part stays unset instead of turning
  // into 0: -3 gives 0, null gives nothing.
  if (d) d = std::max(0.0, *d);
  return d;
}

// From SWF 8 an indent keeps its sign and fraction until a field rounds it.
std::optional<double> exact(Vm& vm, const Value& v) {
  if (isNullish(v)) return std::nullopt;
  const double d = vm.toNumber(v);
  if (std::isnan(d)) return std::nullopt;
  return d;
}

// Unset is kept apart from false: null makes the part read back as null, while 0 makes it read
// back as false.
std::optional<bool> flag(Vm& vm, const Value& v) {
  if (isNullish(v)) return std::nullopt;
  return vm.toBoolean(v);
}

std::optional<std::string> text(Vm& vm, const Value& v) {
  if (isNullish(v)) return std::nullopt;
  return vm.toString(v);
}

std::optional<std::string> alignment(Vm& vm, const Value& v) {
  if (isNullish(v)) return std::nullopt;
  std::string a = vm.toString(v);
  // The cast to unsigned char keeps tolower defined for bytes above 127. "Center" matches "center"
  // this way.
  for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (a == "left" || a == "right" || a == "center" || a == "justify") return a;
  return std::nullopt;
}

// These three turn an empty optional into null, which is how a script sees a part that was not
// set.
Value number(const std::optional<double>& d) { return d ? Value(*d) : Value(Null{}); }
Value boolean(const std::optional<bool>& b) { return b ? Value(*b) : Value(Null{}); }
Value string(const std::optional<std::string>& s) { return s ? Value(*s) : Value(Null{}); }

// A TextFormat keeps its parts natively; the properties are accessors on the prototype that
// coerce what is stored, as the player does.
class TextFormatObject : public Object {
 public:
  using Object::Object;
  // Copied in by newTextFormat and out by textFormatFrom, so changing the script object later does
  // not change the format it was made from.
  TextFormat format;
};

// An object that is not a TextFormat gets one shared blank, emptied on each such call, so getters
// read unset parts from it. Whatever is written to the blank is lost, and its contents last only
// until the next such call.
TextFormat& partsOf(Object* self) {
  static TextFormat none;
  auto* t = dynamic_cast<TextFormatObject*>(self);
  if (!t) {
    none = TextFormat{};
    return none;
  }
  return t->format;
}

// Each read builds a new array, so a script that changes the array it got must assign it back to
// `tabStops` for the format to change.
Value numberList(Vm& vm, const std::optional<std::vector<double>>& list) {
  if (!list) return Null{};
  std::vector<Value> values;
  for (double d : *list) values.emplace_back(d);
  return vm.newArray(std::move(values));
}

// One script property with the functions that read and write it. Plain function pointers suffice
// because the lambdas in the table capture nothing, and they let the table be constexpr.
struct Part {
  const char* name;
  Value (*get)(Vm&, const TextFormat&);
  void (*set)(Vm&, TextFormat&, const Value&);
};

// The order of the rows matters: `construct` names rows by index, so a row put in among the first
// nine shifts its mapping. A row added at the end needs no other change, as the accessors are made
// from the size of the table.
constexpr Part kParts[] = {
    {"font", [](Vm&, const TextFormat& f) { return string(f.font); },
     [](Vm& vm, TextFormat& f, const Value& v) { f.font = text(vm, v); }},
    {"size", [](Vm&, const TextFormat& f) { return number(f.size); },
     [](Vm& vm, TextFormat& f, const Value& v) { f.size = whole(vm, v); }},
    {"color", [](Vm&, const TextFormat& f) { return f.color ? Value(static_cast<double>(*f.color)) : Value(Null{}); },
     [](Vm& vm, TextFormat& f, const Value& v) {
       // Only null and undefined clear the colour. NaN is not filtered out here as it is for
       // sizes, but goes on to toUint32.
       f.color = isNullish(v) ? std::nullopt : std::optional<std::uint32_t>(toUint32(vm.toNumber(v)));
     }},
    {"url", [](Vm&, const TextFormat& f) { return string(f.url); },
     [](Vm& vm, TextFormat& f, const Value& v) { f.url = text(vm, v); }},
    {"target", [](Vm&, const TextFormat& f) { return string(f.target); },
     [](Vm& vm, TextFormat& f, const Value& v) { f.target = text(vm, v); }},
    {"bold", [](Vm&, const TextFormat& f) { return boolean(f.bold); },
     [](Vm& vm, TextFormat& f, const Value& v) { f.bold = flag(vm, v); }},
    {"italic", [](Vm&, const TextFormat& f) { return boolean(f.italic); },
     [](Vm& vm, TextFormat& f, const Value& v) { f.italic = flag(vm, v); }},
    {"underline", [](Vm&, const TextFormat& f) { return boolean(f.underline); },
     [](Vm& vm, TextFormat& f, const Value& v) { f.underline = flag(vm, v); }},
    {"align", [](Vm&, const TextFormat& f) { return string(f.align); },
     [](Vm& vm, TextFormat& f, const Value& v) {
       // Anything but a known alignment leaves it as it was.
       if (auto a = alignment(vm, v)) f.align = a;
     }},
    {"leftMargin", [](Vm&, const TextFormat& f) { return number(f.left_margin); },
     [](Vm& vm, TextFormat& f, const Value& v) { f.left_margin = positive(vm, v); }},
    {"rightMargin", [](Vm&, const TextFormat& f) { return number(f.right_margin); },
     [](Vm& vm, TextFormat& f, const Value& v) { f.right_margin = positive(vm, v); }},
    {"indent", [](Vm&, const TextFormat& f) { return number(f.indent); },
     [](Vm& vm, TextFormat& f, const Value& v) { f.indent = vm.version() >= 8 ? exact(vm, v) : positive(vm, v); }},
    {"leading", [](Vm&, const TextFormat& f) { return number(f.leading); },
     [](Vm& vm, TextFormat& f, const Value& v) { f.leading = positive(vm, v); }},
    {"blockIndent", [](Vm&, const TextFormat& f) { return number(f.block_indent); },
     [](Vm& vm, TextFormat& f, const Value& v) { f.block_indent = positive(vm, v); }},
    {"bullet", [](Vm&, const TextFormat& f) { return boolean(f.bullet); },
     [](Vm& vm, TextFormat& f, const Value& v) { f.bullet = flag(vm, v); }},
    {"kerning", [](Vm&, const TextFormat& f) { return boolean(f.kerning); },
     [](Vm& vm, TextFormat& f, const Value& v) { f.kerning = flag(vm, v); }},
    {"letterSpacing", [](Vm&, const TextFormat& f) { return number(f.letter_spacing); },
     [](Vm& vm, TextFormat& f, const Value& v) {
       // NaN stands in for null and undefined, so one test clears all three. Sign and fraction are
       // kept, and so is infinity, which measureAdvances replaces with 0.
       const double d = isNullish(v) ? NAN : vm.toNumber(v);
       f.letter_spacing = std::isnan(d) ? std::nullopt : std::optional<double>(d);
     }},
    {"tabStops", [](Vm& vm, const TextFormat& f) { return numberList(vm, f.tab_stops); },
     [](Vm& vm, TextFormat& f, const Value& v) {
       // Anything but an array clears the stops.
       auto* list = dynamic_cast<ArrayObject*>(asObject(v));
       if (!list) {
         f.tab_stops.reset();
         return;
       }
       std::vector<double> stops;
       // Stops are cut towards zero but otherwise kept as given: negative ones and NaN stay in the
       // list.
       for (const Value& e : list->elements) stops.push_back(std::trunc(vm.toNumber(e)));
       f.tab_stops = stops;
     }},
    {"display", [](Vm&, const TextFormat& f) { return Value(f.display.value_or("block")); },
     [](Vm& vm, TextFormat& f, const Value& v) {
       const std::string d = isNullish(v) ? std::string() : vm.toString(v);
       // Setting this never leaves it unset: null, undefined and unknown words all give "block".
       // Case counts here, unlike for `align`, so "Inline" gives "block" too.
       f.display = d == "inline" || d == "none" ? d : "block";
     }},
};

// The row is a template argument, so every property gets a native function of its own with nothing
// to capture.
template <std::size_t I>
Value getPart(Vm& vm, Object* self, const Args&) {
  return kParts[I].get(vm, partsOf(self));
}

template <std::size_t I>
Value setPart(Vm& vm, Object* self, const Args& args) {
  // A write to an object of another class is dropped here, before partsOf could hand out its
  // shared blank.
  if (dynamic_cast<TextFormatObject*>(self)) kParts[I].set(vm, partsOf(self), args[0]);
  return Undefined{};
}

// For each row the property is put first, because findOwn must find it before the accessors can be
// attached. The comma fold runs these steps from left to right.
template <std::size_t... I>
void addParts(Vm& vm, Object* proto, std::index_sequence<I...>) {
  ((proto->put(kParts[I].name, Undefined{}, 0),
    proto->findOwn(kParts[I].name)->getter = vm.newNative(getPart<I>),
    proto->findOwn(kParts[I].name)->setter = vm.newNative(setPart<I>)),
   ...);
}

// Gives a new object its native parts before the constructor runs; the constructor returns
// undefined for an object that lacks them.
Object* allocateTextFormat(Vm& vm, Object* proto) { return vm.make<TextFormatObject>(proto); }

// Fills a TextFormat from constructor arguments; the constructor keeps negative margins.
void construct(Vm& vm, Object* self, const Args& args) {
  // The row in kParts for each of the first nine arguments. The fourth argument is bold, row 5,
  // and the seventh is the url, row 3.
  static constexpr std::size_t kOrder[] = {0, 1, 2, 5, 6, 7, 3, 4, 8};
  TextFormat& f = partsOf(self);
  for (std::size_t i = 0; i < std::size(kOrder); ++i) {
    // An undefined argument is skipped, while null goes through the setter.
    if (!isUndefined(args[i])) kParts[kOrder[i]].set(vm, f, args[i]);
  }
  // These four bypass the table's setters: a margin of -5 stays -5 here, where assigning the
  // property would give 0. An indent of 2.5 becomes 2 whatever the SWF version.
  f.left_margin = whole(vm, args[9]);
  f.right_margin = whole(vm, args[10]);
  f.indent = whole(vm, args[11]);
  f.leading = whole(vm, args[12]);
}

}  // namespace

// The prototype is looked up through the global on each call, so one that a script put there is
// used. If it is not an object, the result gets Object's prototype and still holds the native
// parts.
Object* newTextFormat(Vm& vm, const TextFormat& f) {
  Object* proto = asObject(vm.get(asObject(vm.get(vm.global, "TextFormat")), "prototype"));
  auto* o = vm.make<TextFormatObject>(proto ? proto : vm.object_proto);
  o->format = f;
  return o;
}

// A TextFormat is copied whole. Any other object is read property by property through the same
// setters a script's assignment would use, and null gives an empty format.
TextFormat textFormatFrom(Vm& vm, Object* o) {
  if (auto* t = dynamic_cast<TextFormatObject*>(o)) return t->format;
  TextFormat f;
  if (!o) return f;
  for (const Part& part : kParts) {
    const Value v = vm.get(o, part.name);
    // Skipping undefined matters most for `display`, whose setter would turn a missing property
    // into "block".
    if (!isUndefined(v)) part.set(vm, f, v);
  }
  return f;
}

namespace {

// The movie's embedded font of that name and style, if any.
const Font* embeddedFont(Vm& vm, const TextFormat& format) {
  // The first font of the right name in another style, used when no exact match turns up: bold
  // text in a font embedded only as regular is measured with the regular one. Unset bold and
  // italic count as false.
  const Font* any = nullptr;
  for (const auto& [id, character] : vm.engine().movie().dictionary()) {
    const auto* font = std::get_if<Font>(&character);
    if (!font || font->glyphs.empty() || font->name != format.font.value_or("")) continue;
    if (font->bold == format.bold.value_or(false) && font->italic == format.italic.value_or(false)) return font;
    if (!any) any = font;
  }
  return any;
}

}  // namespace

double measureAdvances(Vm& vm, const std::u32string& chars, const TextFormat& format, std::vector<double>& advances,
                       bool embedded_only) {
  // An unset size counts as 12, which gives 240 twips.
  const double size = std::clamp(format.size.value_or(12), 0.0, 3000.0) * 20.0;  // twips
  double spacing = format.letter_spacing.value_or(0) * 20.0;
  // The letterSpacing setter lets infinity through; without this test every advance would become
  // infinite.
  if (!std::isfinite(spacing)) spacing = 0;
  // Leading may be negative here, because the constructor keeps the sign.
  const double leading = std::clamp(format.leading.value_or(0), -3000.0, 3000.0) * 20.0;
  advances.clear();
  advances.reserve(chars.size());
  if (const Font* font = embeddedFont(vm, format); font && font->has_layout) {
    // The max avoids dividing by zero. At size 12 with an em square of 1024 the scale is 240 /
    // 1024, so an advance of 600 comes to 140.625 and is cut to 140 twips.
    const double scale = size / std::max(1, font->em_square);
    std::unordered_map<char32_t, double> widths;
    // If two glyphs share a code, emplace keeps the first.
    for (const Glyph& g : font->glyphs) widths.emplace(g.code, std::floor(g.advance * scale));
    for (char32_t c : chars) {
      const auto it = widths.find(c);
      // A character the font lacks has no width of its own but still takes the letter spacing.
      advances.push_back((it == widths.end() ? 0.0 : it->second) + spacing);
    }
    return std::floor((font->ascent + font->descent) * scale) + leading;
  }
  // Reached when no embedded font was found or the one found has no layout. The height is 0
  // without the leading, so such text takes up no room at all.
  if (embedded_only) {
    advances.assign(chars.size(), 0.0);
    return 0;
  }
  // Device text: measured as it is drawn.
  thread_local DeviceFontMeasure device;
  // `device` outlives the call and keeps its last selection, so the font has to be selected again
  // before any advance is asked for.
  device.select(format.font.value_or(""), format.bold.value_or(false), format.italic.value_or(false), size);
  for (char32_t c : chars) advances.push_back(device.advance(c) + spacing);
  // Size 12 gives 240 * 1.15 = 276 twips, and a leading of 2 pixels makes it 316.
  return std::round(size * 1.15) + leading;
}

// Takes the text as a single line: nothing wraps, line breaks count as characters, and blanks at
// the end add to the width.
void measureText(Vm& vm, const std::u32string& chars, const TextFormat& format, double& width, double& height) {
  std::vector<double> advances;
  height = measureAdvances(vm, chars, format, advances);
  width = 0;
  for (double a : advances) width += a;
}

namespace {

// The widths of the lines `chars` fill when they wrap at `room` twips: at the last blank that
// fits, inside a word longer than a line; blanks at the end of a line do not count.
std::vector<double> wrapLines(const std::u32string& chars, const std::vector<double>& advances, double room) {
  std::vector<double> widths;
  std::size_t start = 0;
  while (start < chars.size()) {
    double used = 0;
    std::size_t end = start, last_blank = std::u32string::npos;
    // The first character is taken even when it is wider than `room`, or the outer loop would
    // never advance. Blanks are taken past the edge, so they hang at the end of a line and do not
    // start the next.
    while (end < chars.size() && (end == start || used + advances[end] <= room || chars[end] == U' ')) {
      if (chars[end] == U' ') last_blank = end;
      used += advances[end];
      ++end;
    }
    // Stopped inside a word: go back to just after the last blank. With advances of 100 and room
    // for 450, "ab cd" stops at "d", goes back to "c", and gives two lines of 200 each.
    if (end < chars.size() && last_blank != std::u32string::npos && last_blank > start) end = last_blank + 1;
    double width = 0;
    // Only the width leaves out the trailing blanks; `end` stays behind them, so the next line
    // starts at the next word.
    std::size_t visible = end;
    while (visible > start && chars[visible - 1] == U' ') --visible;
    for (std::size_t i = start; i < visible; ++i) width += advances[i];
    widths.push_back(width);
    start = end;
  }
  return widths;
}

}  // namespace

void installTextFormat(Vm& vm) {
  Object* proto = vm.newObject();
  FunctionObject* ctor = vm.nativeClass("TextFormat", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (!dynamic_cast<TextFormatObject*>(self)) return Undefined{};
    construct(machine, self, args);
    return self;
  }, proto);
  ctor->allocate = allocateTextFormat;
  addParts(vm, proto, std::make_index_sequence<std::size(kParts)>());
  vm.method(proto, "getTextExtent", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (!self || args.size() == 0) return Undefined{};
    // A copy, so the default font below does not show up in the script's object. Objects that are
    // not TextFormats work too.
    TextFormat f = textFormatFrom(machine, self);
    if (!f.font) f.font = "Times New Roman";
    const std::u32string chars = toUtf32(machine.toString(args[0]));
    double w = 0, h = 0;
    measureText(machine, chars, f, w, h);
    double ascent = 0, descent = 0;
    if (const Font* font = embeddedFont(machine, f); font && font->has_layout) {
      const double scale = std::max(0.0, f.size.value_or(12)) * 20.0 / std::max(1, font->em_square);
      ascent = font->ascent * scale;
      descent = font->descent * scale;
    } else {
      // Device text has no ascent of its own here, so the line height is split four to one: 276
      // twips give 220.8 and 55.2, which round to 11 and 3 pixels.
      ascent = h * 0.8;
      descent = h - ascent;
    }
    // NaN means no wrapping; a width that is infinite, zero or negative is treated the same way
    // below.
    const double wrap = args.size() > 1 && !isUndefined(args[1]) ? machine.toNumber(args[1]) : NAN;
    double lines = 1;
    double width = w / 20.0;
    if (std::isfinite(wrap) && wrap > 0) {
      std::vector<double> advances;
      measureAdvances(machine, chars, f, advances);
      // The gutters on both sides come off first: a width of 100 leaves 96 pixels, or 1920 twips.
      // Under 4 pixels the room is negative, and wrapLines still puts a character on each line.
      const std::vector<double> widths = wrapLines(chars, advances, (wrap - 2 * kGutter) * 20.0);
      // Empty text fills no line but counts as one, so the height is never that of zero lines.
      lines = static_cast<double>(std::max<std::size_t>(1, widths.size()));
      width = 0;
      for (double line : widths) width = std::max(width, line / 20.0);
    }
    // A plain record: no prototype.
    Object* out = machine.make(nullptr);
    out->put("ascent", std::round(ascent / 20.0));
    out->put("descent", std::round(descent / 20.0));
    out->put("width", std::round(width));
    // Rounded before multiplying: 276 twips are 13.8 pixels, so three lines come to 42, not 41.
    out->put("height", std::round(h / 20.0) * lines);
    out->put("textFieldHeight", std::round(h / 20.0) * lines + 2 * kGutter);
    // When wrapping, the field is as wide as was asked, however short its lines are.
    out->put("textFieldWidth", std::isfinite(wrap) && wrap > 0 ? wrap : std::round(width) + 2 * kGutter);
    return out;
  });
}

}  // namespace tarnwick::swf::avm1
