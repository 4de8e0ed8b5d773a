// TextField.StyleSheet: named styles kept as objects, read from CSS text,
// and turned into TextFormats by `transform`.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "swf/avm1/array_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/globals/text_field.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

// Put on each prototype method below, so that scripts cannot enumerate, delete or overwrite them.
constexpr int kMethodFlags = kDontEnum | kDontDelete | kReadOnly;

// Cuts blanks from both ends, or from the left alone when `right` is false, as transform wants for
// font names. A string of blanks gives "", because the second loop stops at `a`.
std::string trim(const std::string& s, bool right = true) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (right && b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// "font-size" -> "fontSize": a dash makes the character after it upper case, even another dash.
std::string camelCase(const std::string& name) {
  std::string out;
  bool upper = false;
  for (char c : name) {
    // The flag is used up by one character, so "a--b" becomes "a-b": the first dash is dropped and
    // the second is kept as the character after it. A dash at the end just disappears.
    if (upper) {
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      upper = false;
    } else if (c == '-') {
      upper = true;
    } else {
      out += c;
    }
  }
  return out;
}

// Returns the object kept in a property of the sheet, creating and storing an empty one the first
// time, so setStyle works on a sheet that has no tables yet.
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

// Stores a style twice under its name: a copy of the script's object in _css, which getStyle and
// getStyleNames read, and the outcome of transform in _styles. Because of the copy, later changes
// to the script's object do not reach the sheet. A style that is not an object is stored as null,
// and getStyle then gives null for it.
Value setStyle(Vm& vm, Object* self, const Args& args) {
  if (!self) return Undefined{};
  const std::string name = vm.toString(args[0]);
  Object* css = table(vm, self, "_css");
  Object* styles = table(vm, self, "_styles");
  Object* style = asObject(args[1]);
  Object* copy = style ? copyOf(vm, style) : nullptr;
  Value argument = Null{};
  if (copy) argument = copy;
  // Called by name through the sheet rather than directly, so a transform the script put on its
  // own object is the one used.
  const Value format = vm.callMethod(self, "transform", std::vector<Value>(1, argument));
  vm.set(css, name, argument);
  vm.set(styles, name, format);
  return Undefined{};
}

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// One block. Its selectors share the properties, which stay in source order so that the later of
// two with the same name wins when parseInto sets them in turn.
struct CssRule {
  std::vector<std::string> selectors;
  std::vector<std::pair<std::string, std::string>> properties;
};

// Reads "selector, other { name: value; ... }" blocks. The whole text is
// refused (empty result, false) for a selector without a block or with
// blanks inside, a name without a colon, or a value the text ends in. A
// name runs to the colon (blanks before it kept), a value from its first
// non-blank to the ";" or "}".
bool parseCss(const std::string& text, std::vector<CssRule>& rules) {
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && isBlank(text[i])) ++i;
  };
  while (true) {
    skipBlanks();
    // The single successful way out: nothing but blanks is left. An empty text takes it at once
    // and gives no rules.
    if (i >= text.size()) return true;
    const std::size_t open = text.find('{', i);
    if (open == std::string::npos) return false;
    CssRule rule;
    const std::string selectors = text.substr(i, open - i);
    std::size_t from = 0;
    while (true) {
      const std::size_t comma = selectors.find(',', from);
      const std::string selector =
          trim(selectors.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
      // Lists such as "a,,b" or "a, {" contain an empty selector and refuse the whole text, and so
      // does "p a" with its inner blank.
      if (selector.empty() || std::any_of(selector.begin(), selector.end(), isBlank)) return false;
      rule.selectors.push_back(selector);
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    i = open + 1;
    while (true) {
      skipBlanks();
      if (i >= text.size()) break;  // a block the text ends in is closed
      if (text[i] == '}') {
        ++i;
        break;
      }
      const std::size_t name_start = i;
      while (i < text.size() && text[i] != ':') {
        // A run of blanks is passed over if a colon or the end of the text follows: "color :red"
        // has the name "color " with its blank, while "font size:" refuses the text.
        if (isBlank(text[i])) {
          std::size_t next = i;
          while (next < text.size() && isBlank(text[next])) ++next;
          if (next < text.size() && text[next] != ':') return false;
          i = next;
          continue;
        }
        ++i;
      }
      if (i >= text.size()) return false;
      const std::string name = text.substr(name_start, i - name_start);
      ++i;
      skipBlanks();
      const std::size_t value_end = text.find_first_of(";}", i);
      if (value_end == std::string::npos) return false;
      // A property without a name, as in ":red;", is left out but does not refuse the text. The
      // value keeps blanks at its end: "red ;" is stored as "red ".
      if (!name.empty()) rule.properties.emplace_back(camelCase(name), text.substr(i, value_end - i));
      i = value_end;
      // A ";" is consumed here, but a "}" is left in place for the next turn of the loop, which
      // closes the block on it.
      if (text[i] == ';') ++i;
    }
    rules.push_back(std::move(rule));
  }
}

// Applies the rules of a style sheet's text; false when it is not CSS.
bool parseInto(Vm& vm, Object* self, const std::string& text) {
  std::vector<CssRule> rules;
  // The whole text is parsed before any style is touched, so CSS that breaks off halfway leaves
  // the sheet as it was.
  if (!parseCss(text, rules)) return false;
  for (const CssRule& rule : rules) {
    for (const std::string& selector : rule.selectors) {
      // Every selector gets an object of its own. A selector that occurs again replaces its
      // earlier style instead of adding to it, because setStyle overwrites the entry.
      Object* style = vm.newObject();
      for (const auto& [name, value] : rule.properties) vm.set(style, name, value);
      std::vector<Value> args(1, Value(selector));
      args.emplace_back(style);
      setStyle(vm, self, Args(std::move(args)));
    }
  }
  return true;
}

// Takes the number a text begins with: "12px" gives 12 and "px" gives nothing. Units are ignored,
// not converted.
std::optional<double> cssNumber(const std::string& v) {
  const char* s = v.c_str();
  char* end = nullptr;
  const double d = std::strtod(s, &end);
  if (end == s) return std::nullopt;
  return d;
}

// A whole number as a style gives one: numbers cut towards zero, strings by
// their leading digits (after blanks and a sign); NaN for anything else.
double cssInteger(const Value& v) {
  if (const double* d = std::get_if<double>(&v)) return std::trunc(*d);
  if (const std::string* s = std::get_if<std::string>(&v)) {
    const char* begin = s->c_str();
    char* end = nullptr;
    // The base is fixed at 10, so "010" reads as 10 and not as an octal 8; "12.9px" stops at the
    // point and gives 12.
    const long long n = std::strtoll(begin, &end, 10);
    return end == begin ? NAN : static_cast<double>(n);
  }
  return NAN;
}

// The TextFormat a style stands for.
Value transform(Vm& vm, Object*, const Args& args) {
  // Null gives null, which setStyle relies on for a style that is no object. Any other value gives
  // a format, and one that is not an object leaves its parts unset except kerning and display.
  if (isNullish(args[0])) return Null{};
  Object* style = asObject(args[0]);
  TextFormat f;
  // Keeps a missing property apart from a set one: undefined gives nothing and leaves that part of
  // the format unset, while other values are turned into strings, so numbers work too.
  auto text = [&](const char* name) -> std::optional<std::string> {
    if (!style) return std::nullopt;
    const Value v = vm.get(style, name);
    if (isUndefined(v)) return std::nullopt;
    return vm.toString(v);
  };
  // Takes "#" and exactly six hex digits: "#FF8000" gives 0xFF8000, while "#F80" and "red" leave
  // the color unset.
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
      // The list "Arial, , Times" becomes "Arial,Times". Blanks behind a name stay, as trim works
      // on the left side alone here.
      const std::size_t comma = list.find(',', at);
      const std::string entry = trim(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at), false);
      if (!entry.empty()) fonts += (fonts.empty() ? "" : ",") + entry;
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    if (!fonts.empty()) f.font = fonts;
  }
  // The test follows the cut: "12.8px" gives 12, but "0.9" is cut to 0 and leaves the size unset.
  if (auto v = text("fontSize")) {
    // Whole points; nothing below one.
    if (auto n = cssNumber(*v); n && std::trunc(*n) > 0) f.size = std::trunc(*n);
  }
  // Keywords switch a part on or off; other values leave it unset.
  auto keyword = [&](const char* name, const char* on, const char* off) -> std::optional<bool> {
    // An empty optional equals neither word, so a missing property needs no test of its own.
    const auto v = text(name);
    if (v == on) return true;
    if (v == off) return false;
    return std::nullopt;
  };
  f.bold = keyword("fontWeight", "bold", "normal");
  f.italic = keyword("fontStyle", "italic", "normal");
  f.underline = keyword("textDecoration", "underline", "none");
  if (auto v = text("textAlign")) {
    std::string a = *v;
    // Alignment is compared without regard to case, unlike the words for weight, style, decoration
    // and display.
    for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (a == "left" || a == "right" || a == "center" || a == "justify") f.align = a;
  }
  // Numbers count only where the value is true: 0 and "" leave the part unset.
  auto whole = [&](const char* name) -> std::optional<double> {
    const Value v = style ? vm.get(style, name) : Value(Undefined{});
    if (!vm.toBoolean(v)) return std::nullopt;
    return cssInteger(v);
  };
  auto margin = [&](const char* name) -> std::optional<double> {
    std::optional<double> d = whole(name);
    // Once a value counts as true the margin is set, to 0 if it holds no number or a negative one.
    if (d) d = std::isnan(*d) ? 0.0 : std::max(0.0, *d);
    return d;
  };
  f.left_margin = margin("marginLeft");
  f.right_margin = margin("marginRight");
  if (auto v = text("textIndent")) f.indent = cssNumber(*v);
  f.leading = whole("leading");
  if (f.leading && std::isnan(*f.leading)) f.leading = 0.0;
  f.letter_spacing = whole("letterSpacing");
  const Value kerning = style ? vm.get(style, "kerning") : Value(Undefined{});
  // The string "true" needs the separate test below, since cssInteger makes NaN of it. A false
  // value gives nothing from whole() and counts as 0, so kerning is always set, on or off.
  const double k = whole("kerning").value_or(0);
  f.kerning = (std::holds_alternative<std::string>(kerning) && std::get<std::string>(kerning) == "true") ||
              (!std::isnan(k) && k != 0);
  const std::string display = text("display").value_or("block");
  f.display = display == "inline" || display == "none" ? display : "block";
  return newTextFormat(vm, f);
}

}  // namespace

void installStyleSheet(Vm& vm) {
  // The class hangs on TextField, so installTextField must have run before; without it nothing is
  // installed.
  Object* text_field = asObject(vm.get(vm.global, "TextField"));
  if (!text_field) return;
  Object* proto = vm.newObject();
  // The constructor creates no tables. _css and _styles appear with the first setStyle or clear,
  // and the readers cope with their absence.
  FunctionObject* ctor = vm.newNative([](Vm&, Object* self, const Args&) -> Value { return self ? Value(self) : Value(Undefined{}); });
  ctor->put("prototype", proto, kDontEnum | kDontDelete);
  proto->put("constructor", ctor, kDontEnum);
  text_field->put("StyleSheet", ctor, kDontEnum | kFromSwf7);
  vm.method(proto, "clear", [](Vm& machine, Object* self, const Args&) -> Value {
    if (!self) return Undefined{};
    // New tables replace the old ones instead of being emptied, so a script still holding an old
    // table sees it unchanged.
    machine.set(self, "_css", machine.newObject());
    machine.set(self, "_styles", machine.newObject());
    return Undefined{};
  }, kMethodFlags);
  vm.method(proto, "getStyle", [](Vm& machine, Object* self, const Args& args) -> Value {
    Object* css = self ? asObject(machine.get(self, "_css")) : nullptr;
    Object* style = css ? asObject(machine.get(css, machine.toString(args[0]))) : nullptr;
    // Hands out a copy, so changing the result does not alter the sheet; a script has to pass it
    // to setStyle for that.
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
  // `load` comes with the loading helpers; the file's text arrives here.
  vm.method(proto, "onData", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (!self) return Undefined{};
    // Undefined stands for text that did not arrive: parse is skipped and onLoad hears false.
    // Otherwise onLoad gets what parse returned. Both are called by name on the sheet, so it is
    // the script's onLoad that runs.
    const Value ok = isUndefined(args[0]) ? Value(false) : machine.callMethod(self, "parse", {args[0]});
    machine.callMethod(self, "onLoad", {ok});
    return Undefined{};
  }, kMethodFlags);
  // Both names lead to the same code; onData uses parse.
  for (const char* name : {"parseCSS", "parse"}) {
    vm.method(proto, name, [](Vm& machine, Object* self, const Args& args) -> Value {
      return self ? parseInto(machine, self, machine.toString(args[0])) : false;
    }, kMethodFlags);
  }
  vm.method(proto, "setStyle", setStyle, kMethodFlags);
  vm.method(proto, "transform", transform, kMethodFlags);
}

}  // namespace tarnwick::swf::avm1
