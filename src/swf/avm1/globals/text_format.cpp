// TextFormat: character and paragraph formatting as script objects, and
// the measurement of text in a format (getTextExtent, textWidth).
#include <algorithm>
#include <cmath>

#include "swf/avm1/array_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/globals/text_field.h"
#include "swf/avm1/vm.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {
namespace {

constexpr double kGutter = 2.0;  // pixels between a field's edge and its text

// The properties in the order a fresh TextFormat lists them.
constexpr const char* kNames[] = {"font",   "size",       "color",       "url",    "target",      "bold",
                                  "italic", "underline",  "align",       "leftMargin", "rightMargin", "indent",
                                  "leading", "blockIndent", "bullet",     "kerning", "letterSpacing", "tabStops",
                                  "display"};

// Whole numbers cut towards zero, as the player keeps sizes and margins.
std::optional<double> whole(Vm& vm, const Value& v) {
  if (isNullish(v)) return std::nullopt;
  const double d = vm.toNumber(v);
  if (std::isnan(d)) return std::nullopt;
  return std::trunc(d);
}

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
  for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (a == "left" || a == "right" || a == "center" || a == "justify") return a;
  return std::nullopt;
}

Value number(const std::optional<double>& d) { return d ? Value(*d) : Value(Null{}); }
Value boolean(const std::optional<bool>& b) { return b ? Value(*b) : Value(Null{}); }
Value string(const std::optional<std::string>& s) { return s ? Value(*s) : Value(Null{}); }

// Fills a TextFormat object from constructor arguments, coerced as the player stores them.
void construct(Vm& vm, Object* self, const Args& args) {
  TextFormat f;
  f.font = text(vm, args[0]);
  f.size = whole(vm, args[1]);
  if (!isNullish(args[2])) f.color = toUint32(vm.toNumber(args[2]));
  f.bold = flag(vm, args[3]);
  f.italic = flag(vm, args[4]);
  f.underline = flag(vm, args[5]);
  f.url = text(vm, args[6]);
  f.target = text(vm, args[7]);
  f.align = alignment(vm, args[8]);
  f.left_margin = whole(vm, args[9]);
  f.right_margin = whole(vm, args[10]);
  f.indent = whole(vm, args[11]);
  f.leading = whole(vm, args[12]);
  Object* filled = newTextFormat(vm, f);
  for (const char* name : kNames) self->put(name, vm.get(filled, name));
}

}  // namespace

Object* newTextFormat(Vm& vm, const TextFormat& f) {
  Object* proto = asObject(vm.get(asObject(vm.get(vm.global, "TextFormat")), "prototype"));
  Object* o = vm.make(proto ? proto : vm.object_proto);
  o->put("font", string(f.font));
  o->put("size", number(f.size));
  o->put("color", f.color ? Value(static_cast<double>(*f.color)) : Value(Null{}));
  o->put("url", string(f.url));
  o->put("target", string(f.target));
  o->put("bold", boolean(f.bold));
  o->put("italic", boolean(f.italic));
  o->put("underline", boolean(f.underline));
  o->put("align", string(f.align));
  o->put("leftMargin", number(f.left_margin));
  o->put("rightMargin", number(f.right_margin));
  o->put("indent", number(f.indent));
  o->put("leading", number(f.leading));
  o->put("blockIndent", number(f.block_indent));
  o->put("bullet", boolean(f.bullet));
  o->put("kerning", boolean(f.kerning));
  o->put("letterSpacing", number(f.letter_spacing));
  if (f.tab_stops) {
    std::vector<Value> stops;
    for (double t : *f.tab_stops) stops.emplace_back(t);
    o->put("tabStops", vm.newArray(std::move(stops)));
  } else {
    o->put("tabStops", Null{});
  }
  o->put("display", string(f.display));
  return o;
}

TextFormat textFormatFrom(Vm& vm, Object* o) {
  TextFormat f;
  if (!o) return f;
  f.font = text(vm, vm.get(o, "font"));
  f.size = whole(vm, vm.get(o, "size"));
  if (const Value c = vm.get(o, "color"); !isNullish(c)) f.color = toUint32(vm.toNumber(c)) & 0xFFFFFF;
  f.url = text(vm, vm.get(o, "url"));
  f.target = text(vm, vm.get(o, "target"));
  f.bold = flag(vm, vm.get(o, "bold"));
  f.italic = flag(vm, vm.get(o, "italic"));
  f.underline = flag(vm, vm.get(o, "underline"));
  f.align = alignment(vm, vm.get(o, "align"));
  auto margin = [&](const char* name) {
    std::optional<double> d = whole(vm, vm.get(o, name));
    if (d) d = std::max(0.0, *d);
    return d;
  };
  f.left_margin = margin("leftMargin");
  f.right_margin = margin("rightMargin");
  f.indent = whole(vm, vm.get(o, "indent"));
  f.block_indent = margin("blockIndent");
  f.leading = whole(vm, vm.get(o, "leading"));
  f.bullet = flag(vm, vm.get(o, "bullet"));
  f.kerning = flag(vm, vm.get(o, "kerning"));
  if (const Value l = vm.get(o, "letterSpacing"); !isNullish(l)) {
    const double d = vm.toNumber(l);
    if (!std::isnan(d)) f.letter_spacing = d;
  }
  if (auto* stops = dynamic_cast<ArrayObject*>(asObject(vm.get(o, "tabStops")))) {
    std::vector<double> list;
    for (const Value& v : stops->elements) list.push_back(std::trunc(vm.toNumber(v)));
    f.tab_stops = list;
  }
  if (const Value d = vm.get(o, "display"); !isNullish(d)) {
    const std::string s = vm.toString(d);
    if (s == "none" || s == "inline" || s == "block") f.display = s;
  }
  return f;
}

namespace {

// The movie's embedded font of that name and style, if any.
const Font* embeddedFont(Vm& vm, const TextFormat& format) {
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

void measureText(Vm& vm, const std::u32string& chars, const TextFormat& format, double& width, double& height) {
  const double size = std::max(0.0, format.size.value_or(12)) * 20.0;  // twips
  const double spacing = format.letter_spacing.value_or(0) * 20.0;
  width = 0;
  if (const Font* font = embeddedFont(vm, format); font && font->has_layout) {
    const double scale = size / std::max(1, font->em_square);
    for (char32_t c : chars) {
      for (const Glyph& g : font->glyphs) {
        if (g.code == c) {
          width += std::floor(g.advance * scale);
          break;
        }
      }
      width += spacing;
    }
    height = std::round((font->ascent + font->descent) * scale) + format.leading.value_or(0) * 20.0;
    return;
  }
  // Device text: the average widths of a proportional font.
  for (char32_t c : chars) {
    const double em = c == U' ' ? 0.25 : c == U'i' || c == U'l' || c == U'j' || c == U'.' || c == U',' ? 0.28
                      : (c >= U'A' && c <= U'Z') || c == U'm' || c == U'w' ? 0.68 : 0.5;
    width += std::round(em * size) + spacing;
  }
  height = std::round(size * 1.15) + format.leading.value_or(0) * 20.0;
}

void installTextFormat(Vm& vm) {
  Object* proto = vm.newObject();
  vm.nativeClass("TextFormat", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (!self) return Undefined{};
    construct(machine, self, args);
    return self;
  }, proto);
  vm.method(proto, "getTextExtent", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (!self || args.size() == 0) return Undefined{};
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
      ascent = h * 0.8;
      descent = h - ascent;
    }
    const double wrap = args.size() > 1 && !isUndefined(args[1]) ? machine.toNumber(args[1]) : NAN;
    double lines = 1;
    if (std::isfinite(wrap) && wrap > 0 && w / 20.0 > wrap) lines = std::ceil(w / 20.0 / wrap);
    Object* out = machine.newObject();
    const double width = std::isfinite(wrap) && wrap > 0 ? std::min(w / 20.0, wrap) : w / 20.0;
    out->put("ascent", std::round(ascent / 20.0));
    out->put("descent", std::round(descent / 20.0));
    out->put("width", std::round(width));
    out->put("height", std::round(h / 20.0) * lines);
    out->put("textFieldHeight", std::round(h / 20.0) * lines + 2 * kGutter);
    out->put("textFieldWidth", std::isfinite(wrap) && wrap > 0 ? wrap : std::round(width) + 2 * kGutter);
    return out;
  });
}

}  // namespace tarnwick::swf::avm1
