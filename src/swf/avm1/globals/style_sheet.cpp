// TextField.StyleSheet: named styles kept as objects, read from CSS text,
// and turned into TextFormats by `transform`.
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "swf/avm1/array_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/globals/text_field.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

constexpr int kMethodFlags = kDontEnum | kDontDelete | kReadOnly;

std::string trim(const std::string& s, bool right = true) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (right && b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// "font-size" -> "fontSize"
std::string camelCase(const std::string& name) {
  std::string out;
  bool upper = false;
  for (char c : name) {
    if (c == '-') {
      upper = true;
      continue;
    }
    out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return out;
}

Object* table(Vm& vm, Object* self, const char* name) {
  Object* t = asObject(vm.get(self, name));
  if (!t) {
    t = vm.newObject();
    vm.set(self, name, t);
  }
  return t;
}

// A copy of the enumerable properties of a style.
Object* copyOf(Vm& vm, Object* style) {
  Object* copy = vm.newObject();
  for (const std::string& name : vm.enumerate(style)) vm.set(copy, name, vm.get(style, name));
  return copy;
}

Value setStyle(Vm& vm, Object* self, const Args& args) {
  if (!self) return Undefined{};
  const std::string name = vm.toString(args[0]);
  Object* css = table(vm, self, "_css");
  Object* styles = table(vm, self, "_styles");
  Object* style = asObject(args[1]);
  Object* copy = style ? copyOf(vm, style) : nullptr;
  Value argument = Null{};
  if (copy) argument = copy;
  const Value format = vm.callMethod(self, "transform", std::vector<Value>(1, argument));
  vm.set(css, name, argument);
  vm.set(styles, name, format);
  return Undefined{};
}

// Reads "selector, other { name: value; ... }" blocks; false when the text is not CSS.
bool parseCss(Vm& vm, Object* self, const std::string& text) {
  std::size_t i = 0;
  bool ok = true;
  while (true) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size()) break;
    const std::size_t open = text.find('{', i);
    if (open == std::string::npos) return false;
    const std::string selectors = text.substr(i, open - i);
    std::size_t close = text.find('}', open + 1);
    const std::string body = text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    i = close == std::string::npos ? text.size() : close + 1;
    Object* style = vm.newObject();
    bool valid = true;
    std::size_t at = 0;
    while (at < body.size()) {
      while (at < body.size() && std::isspace(static_cast<unsigned char>(body[at]))) ++at;
      if (at >= body.size()) break;
      const std::size_t colon = body.find(':', at);
      if (colon == std::string::npos) {
        valid = false;
        break;
      }
      const std::string name = trim(body.substr(at, colon - at));
      std::size_t end = body.find(';', colon + 1);
      if (end == std::string::npos) end = body.size();
      const std::string value = trim(body.substr(colon + 1, end - colon - 1), false);
      if (!name.empty()) vm.set(style, camelCase(name), value);
      at = end + 1;
    }
    if (!valid) {
      ok = false;
      continue;
    }
    std::size_t from = 0;
    while (from <= selectors.size()) {
      const std::size_t comma = selectors.find(',', from);
      const std::string selector =
          trim(selectors.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
      const bool spaced = selector.find_first_of(" \t\r\n") != std::string::npos;
      if (!selector.empty() && !spaced) {
        std::vector<Value> args(1, Value(selector));
        args.emplace_back(copyOf(vm, style));
        setStyle(vm, self, Args(std::move(args)));
      }
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
  }
  return ok;
}

std::optional<double> cssNumber(const std::string& v) {
  const char* s = v.c_str();
  char* end = nullptr;
  const double d = std::strtod(s, &end);
  if (end == s) return std::nullopt;
  return d;
}

// The TextFormat a style stands for.
Value transform(Vm& vm, Object*, const Args& args) {
  if (isNullish(args[0])) return Null{};
  Object* style = asObject(args[0]);
  TextFormat f;
  auto text = [&](const char* name) -> std::optional<std::string> {
    if (!style) return std::nullopt;
    const Value v = vm.get(style, name);
    if (isUndefined(v)) return std::nullopt;
    return vm.toString(v);
  };
  if (auto c = text("color"); c && c->size() == 7 && (*c)[0] == '#' &&
                               c->find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
    f.color = static_cast<std::uint32_t>(std::strtoul(c->c_str() + 1, nullptr, 16));
  }
  // Font lists: entries without their leading blanks, empty ones dropped.
  if (const Value family = style ? vm.get(style, "fontFamily") : Value(Undefined{}); vm.toBoolean(family)) {
    const std::string list = vm.toString(family);
    std::string fonts;
    std::size_t at = 0;
    while (at <= list.size()) {
      const std::size_t comma = list.find(',', at);
      const std::string entry = trim(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at), false);
      if (!entry.empty()) fonts += (fonts.empty() ? "" : ",") + entry;
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    if (!fonts.empty()) f.font = fonts;
  }
  if (auto v = text("fontSize")) {
    // Whole points; nothing below one.
    if (auto n = cssNumber(*v); n && std::trunc(*n) > 0) f.size = std::trunc(*n);
  }
  // Keywords switch a part on or off; other values leave it unset.
  auto keyword = [&](const char* name, const char* on, const char* off) -> std::optional<bool> {
    const auto v = text(name);
    if (v == on) return true;
    if (v == off) return false;
    return std::nullopt;
  };
  f.bold = keyword("fontWeight", "bold", "normal");
  f.italic = keyword("fontStyle", "italic", "normal");
  f.underline = keyword("textDecoration", "underline", "none");
  if (auto v = text("textAlign")) {
    if (*v == "left" || *v == "right" || *v == "center" || *v == "justify") f.align = *v;
  }
  if (auto v = text("marginLeft")) f.left_margin = cssNumber(*v);
  if (auto v = text("marginRight")) f.right_margin = cssNumber(*v);
  if (auto v = text("textIndent")) f.indent = cssNumber(*v);
  if (auto v = text("leading")) f.leading = cssNumber(*v);
  if (auto v = text("letterSpacing")) f.letter_spacing = cssNumber(*v);
  f.kerning = text("kerning").value_or("") == "true";
  const std::string display = text("display").value_or("block");
  f.display = display == "inline" || display == "none" ? display : "block";
  return newTextFormat(vm, f);
}

}  // namespace

void installStyleSheet(Vm& vm) {
  Object* text_field = asObject(vm.get(vm.global, "TextField"));
  if (!text_field) return;
  Object* proto = vm.newObject();
  FunctionObject* ctor = vm.newNative([](Vm&, Object* self, const Args&) -> Value { return self ? Value(self) : Value(Undefined{}); });
  ctor->put("prototype", proto, kDontEnum | kDontDelete);
  proto->put("constructor", ctor, kDontEnum);
  text_field->put("StyleSheet", ctor, kDontEnum);
  vm.method(proto, "clear", [](Vm& machine, Object* self, const Args&) -> Value {
    if (!self) return Undefined{};
    machine.set(self, "_css", machine.newObject());
    machine.set(self, "_styles", machine.newObject());
    return Undefined{};
  }, kMethodFlags);
  vm.method(proto, "getStyle", [](Vm& machine, Object* self, const Args& args) -> Value {
    Object* css = self ? asObject(machine.get(self, "_css")) : nullptr;
    Object* style = css ? asObject(machine.get(css, machine.toString(args[0]))) : nullptr;
    return style ? Value(copyOf(machine, style)) : Value(Null{});
  }, kMethodFlags);
  vm.method(proto, "getStyleNames", [](Vm& machine, Object* self, const Args&) -> Value {
    Object* css = self ? asObject(machine.get(self, "_css")) : nullptr;
    std::vector<Value> names;
    if (css) {
      for (const std::string& name : machine.enumerate(css)) names.emplace_back(name);
    }
    return machine.newArray(std::move(names));
  }, kMethodFlags);
  // Loading a style sheet from a file is left to the loading helpers; here it reports failure.
  vm.method(proto, "load", [](Vm&, Object*, const Args&) -> Value { return false; }, kMethodFlags);
  for (const char* name : {"parseCSS", "parse"}) {
    vm.method(proto, name, [](Vm& machine, Object* self, const Args& args) -> Value {
      return self ? parseCss(machine, self, machine.toString(args[0])) : false;
    }, kMethodFlags);
  }
  vm.method(proto, "setStyle", setStyle, kMethodFlags);
  vm.method(proto, "transform", transform, kMethodFlags);
}

}  // namespace tarnwick::swf::avm1
