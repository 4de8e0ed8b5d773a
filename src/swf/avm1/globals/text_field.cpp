// TextField: fields on the display list as script objects, their
// properties and methods, createTextField, and fields bound to variables.
#include "swf/avm1/globals/text_field.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "swf/avm1/array_object.h"
#include "swf/avm1/clip_object.h"
#include "swf/avm1/globals/filters.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"
#include "swf/html_text.h"
#include "swf/timeline_engine.h"
#include "swf/utf8.h"

namespace tarnwick::swf::avm1 {
namespace {

constexpr double kGutter = 40.0;  // twips between a field's edge and its text

// Serves property names such as "_X" and, before SWF 7, field names. The sizes are compared first
// because std::equal reads as many characters of b as a has.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Turns twips into pixels, rounding to a whole twip first, so that results are multiples of 1/20:
// 30.4 twips give 1.5.
double round20(double twips) { return std::round(twips) / 20.0; }

// A size in twips that fits a field's box, whatever a script asked for.
std::int32_t boxTwips(double twips) {
  // NaN and infinity give 0. The limit of 1e9 lies well within 32 bits, so the cast is defined for
  // every input.
  return std::isfinite(twips) ? static_cast<std::int32_t>(std::clamp(twips, -1e9, 1e9)) : 0;
}

// Gives nullptr for a null self and for objects that are not fields, since scripts can call the
// native functions on anything.
TextFieldObject* fieldOf(Object* self) { return dynamic_cast<TextFieldObject*>(self); }

// The clip and variable name a field's `variable` stands for.
bool variableTarget(Vm& vm, const std::shared_ptr<Timeline>& parent, const std::string& variable, Object*& holder,
                    std::string& name) {
  std::string path = variable;
  // Splits at the last separator: "a.b.score" has the path "a.b" and the name "score". Without a
  // separator the parent clip itself holds the variable.
  std::size_t cut = path.find_last_of(":.");
  holder = vm.clipObject(parent);
  name = cut == std::string::npos ? path : path.substr(cut + 1);
  if (cut != std::string::npos) {
    const std::string where = path.substr(0, cut);
    if (auto clip = vm.engine().resolveTarget(parent, where)) {
      holder = vm.clipObject(clip);
    } else {
      // A path through objects: "obj.name".
      std::size_t at = 0;
      // The walk starts at the parent clip, one property per part, and ends with holder null as
      // soon as a part is not an object; the function then returns false.
      while (holder && at <= where.size()) {
        const std::size_t dot = where.find('.', at);
        holder = asObject(vm.get(holder, where.substr(at, dot == std::string::npos ? std::string::npos : dot - at)));
        if (dot == std::string::npos) break;
        at = dot + 1;
      }
    }
  }
  return holder != nullptr && !name.empty();
}

// Writes the field's content into its variable.
void storeVariable(Vm& vm, const TextFieldObject& field, const TextFieldState& state) {
  // Does nothing when the clip is gone, no variable is bound or its path leads nowhere. Markup is
  // written for an HTML field and plain text otherwise, the same form loadVariable compares with,
  // so a value just stored does not come back as a change.
  auto parent = field.parent.lock();
  Object* holder = nullptr;
  std::string name;
  if (!parent || state.variable.empty() || !variableTarget(vm, parent, state.variable, holder, name)) return;
  vm.set(holder, name, state.html ? htmlTextOf(state.text, state.runs) : toUtf8(state.text));
}

// Replaces text and runs together, because the runs end at indexes into the text. It neither
// resizes the box nor writes the bound variable; callers see to both where needed.
void setContent(TextFieldState& s, const std::string& value, bool as_html) {
  if (as_html) {
    HtmlContent c = parseHtmlText(value, s.new_format, s.condense_white, s.field.multiline);
    s.text = std::move(c.text);
    s.runs = std::move(c.runs);
  } else {
    // Every "\n" is a line break of its own, "\r\n" two.
    std::u32string joined = toUtf32(value);
    // Inside a field "\r" is the line break, and layOutLines looks for no other character.
    std::replace(joined.begin(), joined.end(), U'\n', U'\r');
    s.setText(joined, s.new_format);
  }
}

}  // namespace

// Reads the bound variable into the field; a field with text and an unset variable sets it.
void loadVariable(Vm& vm, const std::shared_ptr<Timeline>& parent, TextFieldState& s, bool binding,
                  bool fill_unset) {
  if (s.variable.empty() || !parent || parent->removed()) return;
  Object* holder = nullptr;
  std::string name;
  if (!variableTarget(vm, parent, s.variable, holder, name)) return;
  // A field follows variables of clips; one of another object is read when the field is bound.
  if (!binding && holder->kind() != ObjectKind::Clip) return;
  const Value v = vm.get(holder, name);
  if (isUndefined(v)) {
    // The property getters pass false for fill_unset, so merely reading a field's text does not
    // create its variable.
    if (fill_unset && !s.text.empty()) vm.set(holder, name, s.html ? htmlTextOf(s.text, s.runs) : toUtf8(s.text));
    return;
  }
  const std::string text = vm.toString(v);
  const std::string current = s.html ? htmlTextOf(s.text, s.runs) : toUtf8(s.text);
  // Content that is already the same is left alone, because setting it again would rebuild the
  // runs and lose formats a script gave to parts of the text.
  if (text != current) setContent(s, text, s.html);
}

namespace {

// Default tab stops, in twips.
constexpr double kDefaultTabStop = 648.0;

// Widths and heights run in parallel. layOutLines adds the final line unconditionally, so there is
// at least one entry even for an empty text.
struct Lines {
  std::vector<double> widths;  // twips, per line
  std::vector<double> heights;  // with the line's leading
  double last_leading = 0;     // the leading of the last line
};

// Where the field's text breaks into lines and how wide they are: at line
// breaks, and with word wrap at the last space that fits (or inside a word
// too long for a line). One pass over the characters.
Lines layOutLines(Vm& vm, const TextFieldState& s) {
  Lines out;
  // A wrap of 0 means no wrapping, both when word wrap is off and when the box is no wider than
  // its two gutters.
  const double wrap = s.field.word_wrap ? std::max(0.0, s.field.bounds.width() - 2 * kGutter) : 0.0;
  const std::u32string& t = s.text;
  // Height and leading have one entry more than the text has characters. It serves an empty last
  // line, which has no character to take its height from.
  std::vector<double> advance(t.size(), 0.0), height(t.size() + 1, 0.0), leading(t.size() + 1, 0.0);
  std::vector<const std::optional<std::vector<double>>*> stops(t.size(), nullptr);
  std::vector<double> run_advances;
  std::size_t start = 0;
  // A run is known by its end alone, so `start` carries over from one to the next. Ends past the
  // text are cut to its size.
  for (const TextRun& run : s.runs) {
    const std::size_t end = std::min(run.end, t.size());
    const double h = measureAdvances(vm, t.substr(start, end > start ? end - start : 0), run.format, run_advances, s.embed_fonts);
    const double run_leading = std::clamp(run.format.leading.value_or(0), -3000.0, 3000.0) * 20.0;
    for (std::size_t i = start; i < end; ++i) {
      advance[i] = run_advances[i - start];
      height[i] = h;
      leading[i] = run_leading;
      stops[i] = &run.format.tab_stops;
    }
    // The run that reaches the end also fills the extra entry, used when the text is empty or ends
    // in a line break.
    if (end >= t.size()) {
      height[t.size()] = h;
      leading[t.size()] = run_leading;
    }
    start = std::max(start, end);
  }
  // A tab reaches the next of its format's stops (none past the last), or the next default stop.
  auto tab = [&](std::size_t i, double x) {
    if (stops[i] && *stops[i] && !(*stops[i])->empty()) {
      for (double stop : **stops[i]) {
        if (stop * 20.0 > x) return stop * 20.0 - x;
      }
      return 0.0;
    }
    // At x = 700 the remainder is 52, so the tab is 596 wide and ends at 1296. Exactly on a stop
    // it is a full 648, so a tab between default stops is never empty.
    return kDefaultTabStop - std::fmod(std::max(0.0, x), kDefaultTabStop);
  };
  std::size_t line = 0, last_space = std::u32string::npos;
  double width = 0;
  // Closes the line [line, end). Height and leading come from its tallest character, the first of
  // equals. An empty line uses the entry at its start index, which is the line break itself or the
  // extra one past the text.
  auto finish = [&](std::size_t end) {
    double w = 0, h = 0;
    std::size_t tallest = std::min(line, t.size());
    for (std::size_t i = line; i < end; ++i) {
      w += advance[i];
      if (height[i] > h) {
        h = height[i];
        tallest = i;
      }
    }
    out.widths.push_back(w);
    out.heights.push_back(h > 0 ? h : height[tallest]);
    out.last_leading = leading[tallest];
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == U'\r') {
      finish(i);
      line = i + 1;
      width = 0;
      last_space = std::u32string::npos;
      continue;
    }
    if (t[i] == U'\t') advance[i] = tab(i, width);
    // A space never starts a new line and may hang over the edge. The test i > line leaves at
    // least one character on each wrapped line, so a very narrow box still makes progress.
    if (wrap > 0 && width + advance[i] > wrap && i > line && t[i] != U' ') {
      // The space broken at belongs to neither line: when "ab cd" overflows at "d", the lines are
      // "ab" and "cd". Without a usable space the word is cut before character i, which opens the
      // next line.
      const std::size_t stop = last_space != std::u32string::npos && last_space > line ? last_space : i;
      finish(stop);
      line = stop == i ? i : stop + 1;
      width = 0;
      // Characters carried over to the new line were measured on the old one. Tabs depend on their
      // position and are measured afresh; the width leaves out character i, which is added at the
      // end of the outer loop.
      for (std::size_t k = line; k <= i; ++k) {
        if (t[k] == U'\t') advance[k] = tab(k, width);
        if (k < i) width += advance[k];
      }
      last_space = std::u32string::npos;
    }
    if (t[i] == U' ') last_space = i;
    width += advance[i];
  }
  finish(t.size());
  return out;
}

// Counts the whole lines that fit between the gutters, with `from` counted from 0. A room of 500
// twips holds 2 lines of 240. The result is at least 1, even for a first line that is too tall or
// a start past the end.
int visibleLines(const TextFieldState& s, const Lines& lines, int from) {
  const double room = s.field.bounds.height() - 2 * kGutter;
  double used = 0;
  int n = 0;
  for (std::size_t i = static_cast<std::size_t>(std::max(0, from)); i < lines.heights.size(); ++i) {
    used += lines.heights[i];
    if (used > room && n > 0) break;
    ++n;
  }
  return std::max(1, n);
}

int maxScroll(const TextFieldState& s, const Lines& lines) {
  const int total = static_cast<int>(lines.heights.size());
  // The last scroll position that still fills the field from the bottom.
  const double room = s.field.bounds.height() - 2 * kGutter;
  double used = 0;
  // Takes lines from the bottom up while they fit; scroll positions count from 1, hence the + 1
  // below. Ten lines of 240 twips in a room of 500 end with first = 8 and give 9. If not even the
  // last line fits, the min holds the result at the last line.
  int first = total;
  while (first > 0 && used + lines.heights[static_cast<std::size_t>(first - 1)] <= room) {
    used += lines.heights[static_cast<std::size_t>(first - 1)];
    --first;
  }
  return std::max(1, std::min(total, first + 1));
}

// Pixels the widest line reaches past the box.
int maxHScroll(Vm& vm, const TextFieldState& s) {
  double w = 0;
  for (double x : layOutLines(vm, s).widths) w = std::max(w, x);
  // Part of a pixel is dropped and a text that fits gives 0: a line of 1250 twips in a room of
  // 1000 reaches 12.5 pixels over and gives 12.
  return static_cast<int>(std::clamp(std::floor((w - (s.field.bounds.width() - 2 * kGutter)) / 20.0), 0.0, 1e9));
}

// Grows or shrinks the box to the text from its left; returns how far the field moves (twips, in
// its own space) to keep its centre or right edge.
double applyAutoSize(Vm& vm, TextFieldState& s) {
  // Changes the box alone. The caller must move the field by the returned shift, as fitToText
  // does, or the centre or right edge would wander.
  if (s.auto_size == "none") return 0;
  const Lines lines = layOutLines(vm, s);
  double width = 0, height = 0;
  for (double w : lines.widths) width = std::max(width, w);
  for (double h : lines.heights) height += h;
  if (s.text.empty()) height = 0;  // no line at all: the box keeps only its gutters
  Rect& b = s.field.bounds;
  const std::int32_t new_h = boxTwips(std::round(height + 2 * kGutter));
  b.ymax = b.ymin + new_h;
  // With word wrap the width stays as set, because the lines were broken to fit it; only the
  // height follows the text and nothing has to move.
  if (s.field.word_wrap) return 0;
  const std::int32_t new_w = boxTwips(std::round(width + 2 * kGutter));
  // Worked out from the old width, so this has to come before xmax changes. A box shrinking from
  // 2000 to 1200 twips moves by 400 when centred and by 800 when held at the right.
  double shift = 0;
  if (s.auto_size == "center") {
    shift = (b.width() - new_w) / 2.0;
  } else if (s.auto_size == "right") {
    shift = b.width() - new_w;
  }
  b.xmax = b.xmin + new_w;
  return shift;
}

Value colorValue(std::uint32_t c) { return static_cast<double>(c & 0xFFFFFF); }

Value optionalNumber(const std::optional<int>& v) { return v ? Value(static_cast<double>(*v)) : Value(Null{}); }

// Fits the box to the text again and moves the field by what that asks.
void fitToText(Vm& vm, TextFieldObject& field, TextFieldState& s) {
  const double shift = applyAutoSize(vm, s);
  // The moves are summed up so that duplicateTextFieldObject can take them back for a copy.
  s.auto_size_shift += shift;
  if (DisplayObject* o = field.displayObject(vm); o && shift != 0) {
    // The shift runs along the field's own x axis, so it goes through the matrix: a field scaled
    // by 2 moves twice as far, and a turned one moves along its slope.
    o->matrix.tx += o->matrix.a * shift;
    o->matrix.ty += o->matrix.b * shift;
  }
}

// Has to follow a change to text, formats or wrapping. It drops the saved markup, which no longer
// matches, so the text setter stores new markup after this call.
void changed(Vm& vm, TextFieldObject& field, TextFieldState& s) {
  fitToText(vm, field, s);
  s.html_source.clear();
}

}  // namespace

// Gives the state while the field is still on the display list of a clip that was not removed. The
// object holds its field weakly and may outlive it, so the methods on the prototype ask here on
// each call and do nothing for nullptr.
TextFieldState* TextFieldObject::live(Vm& vm) const {
  auto s = state.lock();
  auto p = parent.lock();
  if (!s || !p || p->removed()) return nullptr;
  return vm.engine().textFieldEntry(*p, s.get()) ? s.get() : nullptr;
}

// Searches the display list at every call instead of keeping a pointer, since the entry can go
// while the script object stays. Unlike live, it does not ask whether the clip was removed.
DisplayObject* TextFieldObject::displayObject(Vm& vm) const {
  auto s = state.lock();
  auto p = parent.lock();
  return s && p ? vm.engine().textFieldEntry(*p, s.get()) : nullptr;
}

// Handles the names that begin with an underscore, in any case. True means `out` was set; false
// leaves the name to the caller.
bool TextFieldObject::getVirtual(Vm& vm, const std::string& name, Value& out) {
  DisplayObject* o = displayObject(vm);
  TextFieldState* s = o ? o->text.get() : nullptr;
  if (!s) return false;
  auto p = parent.lock();
  if (!name.empty() && name[0] == '_') {
    auto dis = [&](const char* n) { return equalsIgnoringCase(name, n); };
    const Matrix& m = o->matrix;
    if (dis("_x")) {
      out = round20(m.tx);
    } else if (dis("_y")) {
      out = round20(m.ty);
    } else if (dis("_xscale")) {
      // The scale is the length of the matrix's first axis, which holds for turned fields as well:
      // a = 0 and b = 2 give 200.
      out = std::hypot(m.a, m.b) * 100.0;
    } else if (dis("_yscale")) {
      out = std::hypot(m.c, m.d) * 100.0;
    } else if (dis("_rotation")) {
      out = std::atan2(m.b, m.a) * 180.0 / 3.14159265358979323846;
    } else if (dis("_alpha")) {
      out = o->color_transform.a_mult * 100.0;
    } else if (dis("_visible")) {
      out = o->visible;
    } else if (dis("_width") || dis("_height")) {
      Box box;
      const Rect& r = s->field.bounds;
      box.add(Box{double(r.xmin), double(r.ymin), double(r.xmax), double(r.ymax), false}, m);
      out = round20(dis("_width") ? box.x1 - box.x0 : box.y1 - box.y0);
    } else if (dis("_name")) {
      out = o->name;
    } else if (dis("_target")) {
      std::string path = p ? vm.engine().targetPath(*p, true) : std::string();
      // The root's path is "/", which is dropped so that a field there reads "/name" and not
      // "//name".
      out = (path == "/" ? "" : path) + "/" + o->name;
    } else if (dis("_parent")) {
      out = p ? Value(vm.clipObject(p)) : Value(Undefined{});
    } else if (dis("_url")) {
      out = std::string("file:///test.swf");
    } else if (dis("_highquality")) {
      out = 1.0;
    } else if (dis("_quality")) {
      out = std::string("HIGH");
    } else if (dis("_xmouse") || dis("_ymouse")) {
      out = 0.0;
    } else {
      return false;
    }
    return true;
  }
  return false;
}

// Answers the accessors made by addFieldProperties, which turn false into undefined. Names here
// match exactly, unlike those with an underscore.
bool TextFieldObject::property(Vm& vm, const std::string& name, Value& out) {
  DisplayObject* o = displayObject(vm);
  TextFieldState* s = o ? o->text.get() : nullptr;
  if (!s) return false;
  auto p = parent.lock();
  auto is = [&](const char* n) { return name == n; };
  // The variable may have changed since it was last looked at, so these three pull it in before
  // they answer.
  if (is("text") || is("htmlText") || is("length")) loadVariable(vm, p, *s, false, false);
  if (is("text")) {
    out = toUtf8(s->text);
  } else if (is("htmlText")) {
    // A styled field shows its markup as last set.
    if (s->style_sheet && !s->html_source.empty()) {
      out = s->html_source;
    } else {
      out = s->html || s->style_sheet ? htmlTextOf(s->text, s->runs) : toUtf8(s->text);
    }
  } else if (is("length")) {
    out = static_cast<double>(s->text.size());
  } else if (is("html")) {
    out = s->html;
  } else if (is("border")) {
    out = s->border;
  } else if (is("borderColor")) {
    out = colorValue(s->border_color);
  } else if (is("background")) {
    out = s->background;
  } else if (is("backgroundColor")) {
    out = colorValue(s->background_color);
  } else if (is("textColor")) {
    // This is the color for new text, not that of the runs in place, and black if none is set.
    out = colorValue(s->new_format.color.value_or(0));
  } else if (is("multiline")) {
    out = s->field.multiline;
  } else if (is("wordWrap")) {
    out = s->field.word_wrap;
  } else if (is("password")) {
    out = s->field.password;
  } else if (is("selectable")) {
    out = s->selectable;
  } else if (is("embedFonts")) {
    out = s->embed_fonts;
  } else if (is("condenseWhite")) {
    out = s->condense_white;
  } else if (is("mouseWheelEnabled")) {
    out = s->mouse_wheel;
  } else if (is("autoSize")) {
    out = s->auto_size;
  } else if (is("type")) {
    out = std::string(s->input ? "input" : "dynamic");
  } else if (is("variable")) {
    out = s->variable.empty() ? Value(Null{}) : Value(s->variable);
  } else if (is("maxChars")) {
    out = optionalNumber(s->max_chars);
  } else if (is("restrict")) {
    // restrict_set keeps "no restriction", read as null, apart from a restriction that is an empty
    // string.
    out = s->restrict_set ? Value(s->restrict_chars) : Value(Null{});
  } else if (is("antiAliasType") && vm.version() >= 8) {
    out = s->anti_alias_type;
  } else if (is("gridFitType") && vm.version() >= 8) {
    out = s->grid_fit_type;
  } else if (is("sharpness") && vm.version() >= 8) {
    out = s->sharpness;
  } else if (is("thickness") && vm.version() >= 8) {
    out = s->thickness;
  } else if (is("tabIndex")) {
    out = s->tab_index ? Value(static_cast<double>(*s->tab_index)) : Value(Undefined{});
  } else if (is("styleSheet")) {
    out = s->style_sheet ? Value(s->style_sheet) : Value(Undefined{});
  } else if (is("filters") && vm.version() >= 8) {
    out = scriptFilters(vm, o->filters);
  } else if (is("textWidth") || is("textHeight")) {
    const Lines lines = layOutLines(vm, *s);
    double w = 0, h = 0;
    for (double x : lines.widths) w = std::max(w, x);
    for (double y : lines.heights) h += y;
    if (lines.heights.size() > 1) h -= lines.last_leading;  // leading only between lines of several
    // An empty text still has one line with a height in the layout, so both sizes are put to 0
    // here.
    if (s->text.empty()) w = h = 0;
    out = std::floor(is("textWidth") ? w / 20.0 : h / 20.0);
  } else if (is("scroll") || is("maxscroll") || is("bottomScroll")) {
    const Lines lines = layOutLines(vm, *s);
    const int max = maxScroll(*s, lines);
    // The stored position is limited for the answer but not written back, so it counts again in
    // full once the text has grown.
    const int scroll = std::clamp(s->scroll, 1, max);
    if (is("scroll")) {
      out = static_cast<double>(scroll);
    } else if (is("maxscroll")) {
      out = static_cast<double>(max);
    } else {
      // Scroll counts from 1 and visibleLines from 0. With a scroll of 3 and 4 lines visible, the
      // bottom line is 3 + 4 - 1 = 6.
      out = static_cast<double>(scroll + visibleLines(*s, lines, scroll - 1) - 1);
    }
  } else if (is("hscroll")) {
    out = static_cast<double>(s->hscroll);
  } else if (is("maxhscroll")) {
    out = static_cast<double>(maxHScroll(vm, *s));
  } else {
    return false;
  }
  return true;
}

// True means the name is dealt with, even if nothing changed; false means it is not one of the
// underscore names known here.
bool TextFieldObject::setVirtual(Vm& vm, const std::string& name, const Value& v) {
  DisplayObject* o = displayObject(vm);
  TextFieldState* s = o ? o->text.get() : nullptr;
  if (!s) return false;
  if (!name.empty() && name[0] == '_') {
    auto dis = [&](const char* n) { return equalsIgnoringCase(name, n); };
    if (dis("_name")) {
      o->name = vm.toString(v);
      return true;
    }
    if (dis("_visible")) {
      o->visible = vm.toBoolean(v);
      // A field that is hidden loses the focus.
      if (!o->visible && hasFocus(vm, this)) moveFocus(vm, nullptr);
      return true;
    }
    const bool known = dis("_x") || dis("_y") || dis("_xscale") || dis("_yscale") || dis("_rotation") ||
                       dis("_alpha") || dis("_width") || dis("_height");
    if (!known) {
      // The names that can be read but not written return true, so the write ends here without
      // effect.
      return dis("_target") || dis("_parent") || dis("_url") || dis("_xmouse") || dis("_ymouse") ||
             dis("_highquality") || dis("_quality");
    }
    const double d = vm.toNumber(v);
    // A value that is not a number is dropped, yet counts as handled.
    if (std::isnan(d)) return true;
    Matrix& m = o->matrix;
    // Takes the matrix apart into two scales and an angle, so that one of them can change while
    // the others stay. The angle is read from the first axis, and rebuild sets the second at a
    // right angle to it.
    const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    const double rot = std::atan2(m.b, m.a);
    auto rebuild = [&](double nsx, double nsy, double nrot) {
      m.a = nsx * std::cos(nrot);
      m.b = nsx * std::sin(nrot);
      m.c = -nsy * std::sin(nrot);
      m.d = nsy * std::cos(nrot);
    };
    Rect& b = s->field.bounds;
    // Fields cut positions and sizes down to whole twips.
    if (dis("_x")) {
      m.tx = std::trunc(d * 20.0);
    } else if (dis("_y")) {
      m.ty = std::trunc(d * 20.0);
    } else if (dis("_xscale")) {
      rebuild(d / 100.0, sy, rot);
    } else if (dis("_yscale")) {
      rebuild(sx, d / 100.0, rot);
    } else if (dis("_rotation")) {
      // Whole turns are dropped first: 450 degrees are stored as 90.
      rebuild(sx, sy, std::fmod(d, 360.0) * 3.14159265358979323846 / 180.0);
    } else if (dis("_alpha")) {
      // Kept in 1/256 steps.
      o->color_transform.a_mult = std::trunc(d / 100.0 * 256.0) / 256.0;
    } else if (dis("_width")) {
      // A field's box changes size; its text keeps its scale.
      b.xmax = b.xmin + boxTwips(std::trunc(std::max(0.0, d) * 20.0 / std::max(sx, 1e-9)));
    } else if (dis("_height")) {
      // The wanted height is measured outside the field, so it is divided by the scale: 100 pixels
      // at a scale of 2 make a box of 1000 twips. The lower limit on the scale avoids dividing by
      // zero, and boxTwips bounds the huge result that can follow.
      b.ymax = b.ymin + boxTwips(std::trunc(std::max(0.0, d) * 20.0 / std::max(sy, 1e-9)));
    }
    // A field that sizes itself takes the text's size again.
    if (dis("_width") || dis("_height")) fitToText(vm, *this, *s);
    o->scripted = true;
    return true;
  }
  return false;
}

// Writes for the accessors. Names without a branch here, such as length, textWidth or maxscroll,
// are passed over, which makes them read-only.
void TextFieldObject::setProperty(Vm& vm, const std::string& name, const Value& v) {
  DisplayObject* o = displayObject(vm);
  TextFieldState* s = o ? o->text.get() : nullptr;
  if (!s) return;
  auto is = [&](const char* n) { return name == n; };
  if (is("text") || is("htmlText")) {
    const std::string value = vm.toString(v);
    // A field with a style sheet reads both as markup.
    setContent(*s, value, s->style_sheet || (is("htmlText") && s->html));
    changed(vm, *this, *s);
    // Must come after `changed`, which clears the saved markup; htmlText then reads back exactly
    // what the script set.
    if (s->style_sheet) s->html_source = value;
    storeVariable(vm, *this, *s);
  } else if (is("html")) {
    s->html = vm.toBoolean(v);
  } else if (is("border")) {
    s->border = vm.toBoolean(v);
  } else if (is("borderColor")) {
    s->border_color = toUint32(vm.toNumber(v)) & 0xFFFFFF;
  } else if (is("background")) {
    s->background = vm.toBoolean(v);
  } else if (is("backgroundColor")) {
    s->background_color = toUint32(vm.toNumber(v)) & 0xFFFFFF;
  } else if (is("textColor")) {
    TextFormat f;
    f.color = toUint32(vm.toNumber(v)) & 0xFFFFFF;
    // Colors all the text in place, and the next line does the same for text set later. The format
    // holds nothing but a color.
    s->setFormat(0, s->text.size(), f);
    s->new_format.apply(f);
  } else if (is("multiline")) {
    s->field.multiline = vm.toBoolean(v);
  } else if (is("wordWrap")) {
    s->field.word_wrap = vm.toBoolean(v);
    changed(vm, *this, *s);
  } else if (is("password")) {
    s->field.password = vm.toBoolean(v);
  } else if (is("selectable")) {
    s->selectable = vm.toBoolean(v);
  } else if (is("embedFonts")) {
    s->embed_fonts = vm.toBoolean(v);
  } else if (is("condenseWhite")) {
    s->condense_white = vm.toBoolean(v);
  } else if (is("mouseWheelEnabled")) {
    s->mouse_wheel = vm.toBoolean(v);
  } else if (is("autoSize")) {
    std::string mode = "none";
    // A boolean true stands for "left" and false for "none". Strings match in any case, and an
    // unknown one switches automatic sizing off.
    if (const bool* b = std::get_if<bool>(&v)) {
      mode = *b ? "left" : "none";
    } else {
      const std::string t = lower(vm.toString(v));
      if (t == "left" || t == "right" || t == "center") mode = t;
    }
    s->auto_size = mode;
    changed(vm, *this, *s);
  } else if (is("type")) {
    const std::string t = lower(vm.toString(v));
    // An unknown type leaves the field as it was.
    if (t == "input" || t == "dynamic") s->input = t == "input";
  } else if (is("variable")) {
    s->variable = isNullish(v) ? std::string() : vm.toString(v);
    // A field bound anew starts from its own first text, unless the variable has a value.
    if (s->field.html) {
      HtmlContent c = parseHtmlText(s->field.initial_text, s->new_format, s->condense_white, s->field.multiline);
      s->text = std::move(c.text);
      s->runs = std::move(c.runs);
    } else {
      s->setText(toUtf32(s->field.initial_text), s->new_format);
    }
    loadVariable(vm, parent.lock(), *s, true);
  } else if (is("maxChars")) {
    const double d = vm.toNumber(v);
    // Null, zero, negative and non-numeric values all remove the limit, and maxChars then reads as
    // null.
    if (isNullish(v) || std::isnan(d) || d <= 0) {
      s->max_chars.reset();
    } else {
      s->max_chars = toInt32(d);
    }
  } else if (is("restrict")) {
    s->restrict_set = !isNullish(v);
    s->restrict_chars = s->restrict_set ? vm.toString(v) : std::string();
  } else if (is("antiAliasType") && vm.version() >= 8) {
    const std::string t = vm.toString(v);
    if (t == "normal" || t == "advanced") s->anti_alias_type = t;
  } else if (is("gridFitType") && vm.version() >= 8) {
    const std::string t = vm.toString(v);
    if (t == "none" || t == "pixel" || t == "subpixel") s->grid_fit_type = t;
  } else if (is("sharpness") && vm.version() >= 8) {
    s->sharpness = vm.toNumber(v);
  } else if (is("thickness") && vm.version() >= 8) {
    s->thickness = vm.toNumber(v);
  } else if (is("tabIndex")) {
    if (isUndefined(v)) {
      s->tab_index.reset();
    } else {
      s->tab_index = toUint32(vm.toNumber(v));
    }
  } else if (is("styleSheet")) {
    // Any object but a display object.
    Object* sheet = asObject(v);
    s->style_sheet = sheet && sheet->kind() != ObjectKind::Clip && sheet->kind() != ObjectKind::TextField ? sheet : nullptr;
  } else if (is("filters") && vm.version() >= 8) {
    o->filters = filtersFromScript(v);
    o->scripted = true;
  } else if (is("scroll")) {
    const double d = vm.toNumber(v);
    // The player keeps the line index from 0 in 32 bits: the lowest whole number wraps to the highest.
    const auto index = static_cast<std::int32_t>(static_cast<std::uint32_t>(toInt32(d)) - 1u);
    // The index is clamped from 0 and then counted from 1 again. With a maximum of 9, a value of
    // 20 has index 19, is cut to 8 and stored as 9; 0 has index -1 and is stored as 1; -2147483648
    // wraps to 2147483647 and ends at 9.
    if (!std::isnan(d)) s->scroll = std::clamp(index, 0, maxScroll(*s, layOutLines(vm, *s)) - 1) + 1;
  } else if (is("hscroll")) {
    const double d = vm.toNumber(v);
    if (!std::isnan(d)) s->hscroll = std::clamp(toInt32(d), 0, maxHScroll(vm, *s));
  }
}

Object* textFieldObject(Vm& vm, const std::shared_ptr<Timeline>& parent, const std::shared_ptr<TextFieldState>& state) {
  if (!state) return nullptr;
  // There is one script object per field, remembered in the state, so a script that fetches a
  // field twice gets the same object with the properties it added.
  if (state->script_object) return state->script_object;
  // The prototype is found whether or not the movie's version shows it.
  Object* text_field = asObject(vm.get(vm.global, "TextField"));
  const Property* p = text_field ? text_field->findOwn("prototype") : nullptr;
  Object* proto = p ? asObject(p->value) : nullptr;
  auto* o = vm.make<TextFieldObject>(proto ? proto : vm.object_proto);
  o->state = state;
  o->parent = parent;
  state->script_object = o;
  // Every field hears its own broadcasts.
  Object* listeners = vm.newArray({Value(o)});
  o->put("_listeners", listeners, kDontEnum);
  return o;
}

Object* textFieldNamed(Vm& vm, const std::shared_ptr<Timeline>& parent, const std::string& name) {
  if (!parent || name.empty()) return nullptr;
  // Entries without text are skipped, and of several fields with the same name the first in the
  // display list wins.
  for (const auto& [depth, object] : parent->displayList()) {
    if (!object.text) continue;
    const bool match = vm.version() >= 7 ? object.name == name : equalsIgnoringCase(object.name, name);
    if (match) return textFieldObject(vm, parent, object.text);
  }
  return nullptr;
}

// Does nothing for an object that is not a field or whose field is gone. The locked pointers keep
// clip and state alive until the engine has finished.
void removeTextFieldObject(Vm& vm, Object* field, bool any_depth) {
  auto* f = fieldOf(field);
  auto p = f ? f->parent.lock() : nullptr;
  auto s = f ? f->state.lock() : nullptr;
  if (p && s) vm.engine().removeTextField(*p, s.get(), any_depth);
}

void duplicateTextFieldObject(Vm& vm, Object* field, const std::string& name, int depth) {
  auto* f = fieldOf(field);
  auto p = f ? f->parent.lock() : nullptr;
  DisplayObject* o = f ? f->displayObject(vm) : nullptr;
  // The copy is made from the field's definition, so text and formats a script set later are not
  // carried over; type, matrix and color are.
  const auto* definition = o && o->text ? std::get_if<EditText>(o->character) : nullptr;
  if (!definition) return;
  EditText tag = *definition;
  // A script gave its field the size, not the definition; the type travels with the definition.
  if (o->text->own_character) tag.bounds = Rect{};
  tag.read_only = !o->text->input;
  const Font* font = tag.font_id ? vm.engine().movie().find<Font>(*tag.font_id) : nullptr;
  auto state = std::make_shared<TextFieldState>(makeTextFieldState(tag, font ? font->name : std::string()));
  // The altered definition belongs to this copy alone, and the state shares ownership so that it
  // lives as long as the field.
  state->own_character = std::make_shared<const Character>(tag);
  Matrix m = o->matrix;
  // Takes back the moves that automatic sizing made, because the copy starts without a resized box
  // of its own. The shift runs through a and b, just as fitToText applied it.
  m.tx -= m.a * o->text->auto_size_shift;
  m.ty -= m.b * o->text->auto_size_shift;
  // Read before the new field joins the same display list; the old entry is not used after that
  // point.
  const ColorTransform color = o->color_transform;
  // The depth comes in as a display list depth, while createTextField takes the one scripts use,
  // so the offset is taken off as in getDepth.
  DisplayObject* copy = vm.engine().createTextField(*p, name, depth - TimelineEngine::kDepthOffset, state);
  if (!copy) return;
  copy->matrix = m;
  copy->color_transform = color;
}

std::string textFieldPath(Vm& vm, Object* field) {
  auto* f = fieldOf(field);
  if (!f) return {};
  auto p = f->parent.lock();
  DisplayObject* o = f->displayObject(vm);
  // The path is saved whenever the field is found, so the object of a removed field still answers
  // with the last one.
  if (p && o) f->last_path = vm.engine().targetPath(*p, false) + "." + o->name;
  return f->last_path;
}

void syncBoundTextFields(Vm& vm) {
  std::vector<std::shared_ptr<Timeline>> pending;
  for (const auto& [n, level] : vm.engine().levels()) pending.push_back(level.root);
  // Bound fields are collected first and loaded afterwards, because reading a variable can run
  // script code that changes the display lists being walked. The shared pointers keep the clips
  // and fields alive until then.
  std::vector<std::pair<std::shared_ptr<Timeline>, std::shared_ptr<TextFieldState>>> bound;
  // The stack walk visits at most 100000 clips, which bounds the work on a huge tree.
  for (std::size_t n = 0; !pending.empty() && n < 100000; ++n) {
    auto t = pending.back();
    pending.pop_back();
    for (const auto& [depth, object] : t->displayList()) {
      if (object.timeline) pending.push_back(object.timeline);
      if (object.text && !object.text->variable.empty()) bound.emplace_back(t, object.text);
    }
  }
  for (auto& [t, state] : bound) loadVariable(vm, t, *state, false);
}

namespace {

// Gives nullptr for a self that is not a clip, and createTextField then returns undefined.
std::shared_ptr<Timeline> clipOfSelf(Vm& vm, Object* self) {
  auto* c = dynamic_cast<ClipObject*>(self);
  return c ? c->timeline(vm) : nullptr;
}

// A format as a field keeps it: no negative margins or leading; the indent in whole pixels, halves to even.
TextFormat fieldFormat(Vm& vm, Object* format) {
  TextFormat f = textFormatFrom(vm, format);
  for (std::optional<double>* part : {&f.left_margin, &f.right_margin, &f.block_indent, &f.leading}) {
    // Parts that are not set stay unset, so the format does not gain values the script never gave.
    if (*part) **part = std::max(0.0, **part);
  }
  // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
  if (f.indent) f.indent = std::nearbyint(*f.indent);
  return f;
}

// [begin, end) from the arguments of getTextFormat and setTextFormat.
void rangeOf(Vm& vm, const TextFieldState& s, const Args& args, std::size_t first, std::size_t& begin,
             std::size_t& end) {
  // `first` is where the begin argument stands. For a text of 10, no arguments give [0, 10), (3)
  // gives [3, 4) and (3, 7) gives [3, 7). A begin alone is clamped but its end is not, so (10)
  // gives [10, 11), which reaches one past the text.
  const double size = static_cast<double>(s.text.size());
  auto index = [&](const Value& v, double fallback) {
    const double d = vm.toNumber(v);
    return std::isnan(d) ? fallback : std::clamp(d, 0.0, size);
  };
  begin = 0;
  end = s.text.size();
  if (args.size() > first && !isUndefined(args[first])) {
    const double b = index(args[first], 0);
    begin = static_cast<std::size_t>(b);
    end = begin + 1;
    if (args.size() > first + 1 && !isUndefined(args[first + 1])) end = static_cast<std::size_t>(index(args[first + 1], size));
  }
}

// The properties of fields as accessors on the prototype, in the order the player lists them;
// the last five belong to SWF 8 and are plain slots before it.
constexpr const char* kFieldProperties[] = {
    "styleSheet", "mouseWheelEnabled", "condenseWhite", "restrict", "textHeight", "textWidth", "bottomScroll",
    "length", "selectable", "multiline", "password", "wordWrap", "background", "border", "html", "embedFonts",
    "maxChars", "maxhscroll", "hscroll", "variable", "htmlText", "type", "text", "autoSize", "tabIndex",
    "textColor", "backgroundColor", "borderColor", "maxscroll", "scroll", "filters", "sharpness", "thickness",
    "antiAliasType", "gridFitType"};
// Counts the names at the end of the list, from "filters" on. A new SWF 8 property has to go there
// and raise this number, or it would get accessors in older movies.
constexpr std::size_t kSwf8Properties = 5;

// Every index makes a function of its own, so the getter knows its property without help from the
// call. On an object that is not a field, such as the prototype itself, it gives undefined.
template <std::size_t I>
Value getFieldProperty(Vm& vm, Object* self, const Args&) {
  Value out;
  auto* f = fieldOf(self);
  return f && f->property(vm, kFieldProperties[I], out) ? out : Value(Undefined{});
}

// The counterpart of the getter; a write on an object that is not a field is dropped.
template <std::size_t I>
Value setFieldProperty(Vm& vm, Object* self, const Args& args) {
  if (auto* f = fieldOf(self)) f->setProperty(vm, kFieldProperties[I], args[0]);
  return Undefined{};
}

// Added last to first: enumeration lists the newest first.
template <std::size_t... I>
void addFieldProperties(Vm& vm, Object* proto, std::index_sequence<I...>) {
  constexpr std::size_t n = sizeof...(I);
  auto add = [&](std::size_t index, NativeFn get, NativeFn set) {
    Property& p = proto->put(kFieldProperties[index], Undefined{}, 0);
    // There are 35 names, so indexes 30 to 34 get accessors from SWF 8 on and stay undefined slots
    // before. The fold below starts at index 34, "gridFitType", and ends at 0, "styleSheet".
    if (index + kSwf8Properties < n || vm.version() >= 8) {
      p.getter = vm.newNative(get);
      p.setter = vm.newNative(set);
    }
  };
  (add(n - 1 - I, getFieldProperty<n - 1 - I>, setFieldProperty<n - 1 - I>), ...);
}

}  // namespace

// Sets up the class, the prototype with its accessors and methods, and createTextField on clips.
// AsBroadcaster and the clip prototype must exist before, and installStyleSheet must come later,
// as it looks up the class made here.
void installTextField(Vm& vm) {
  Object* proto = vm.newObject();
  FunctionObject* ctor = vm.nativeClass("TextField", [](Vm& machine, Object* self, const Args&) -> Value {
    if (!self) return Undefined{};
    // Before SWF 6 the class shows no prototype: an object it makes gets the field properties as its own.
    if (machine.version() < 6) addFieldProperties(machine, self, std::make_index_sequence<std::size(kFieldProperties)>());
    return self;
  }, proto);
  // Hides the prototype from movies before SWF 6, which is why textFieldObject reads it with
  // findOwn and not with a normal lookup.
  ctor->findOwn("prototype")->flags |= kFromSwf6;
  vm.method(ctor, "getFontList", [](Vm& machine, Object*, const Args&) -> Value {
    std::vector<Value> names;
    for (const char* n : {"_sans", "_serif", "_typewriter", "Times New Roman", "Arial", "Courier New"}) names.emplace_back(std::string(n));
    return machine.newArray(std::move(names));
  });
  addFieldProperties(vm, proto, std::make_index_sequence<std::size(kFieldProperties)>());
  // The prototype gets the functions but no listener list. textFieldObject makes a list for each
  // field, since one on the prototype would be shared by all of them.
  Object* broadcaster = asObject(vm.get(vm.global, "AsBroadcaster"));
  for (const char* name : {"addListener", "removeListener", "broadcastMessage"}) {
    proto->put(name, vm.get(broadcaster, name), kDontEnum);
  }
  vm.method(proto, "getTextFormat", [](Vm& machine, Object* self, const Args& args) -> Value {
    auto* f = fieldOf(self);
    TextFieldState* s = f ? f->live(machine) : nullptr;
    if (!s) return Undefined{};
    std::size_t begin = 0, end = 0;
    rangeOf(machine, *s, args, 0, begin, end);
    // A begin at the end of a text or beyond has no character to describe and gives a format with
    // nothing set. An empty text goes on to formatOf.
    if (begin >= s->text.size() && !s->text.empty() && args.size() > 0 && !isUndefined(args[0])) {
      return newTextFormat(machine, TextFormat{});
    }
    return newTextFormat(machine, s->formatOf(begin, end));
  });
  vm.method(proto, "setTextFormat", [](Vm& machine, Object* self, const Args& args) -> Value {
    auto* f = fieldOf(self);
    TextFieldState* s = f ? f->live(machine) : nullptr;
    if (!s || args.size() == 0) return Undefined{};
    // The format comes last: (format), (index, format) or (begin, end, format).
    const std::size_t at = args.size() >= 3 ? 2 : args.size() - 1;
    Object* format = asObject(args[at]);
    if (!format) return Undefined{};
    std::size_t begin = 0, end = 0;
    // The format itself is kept from rangeOf, which would take it for a position. (2, format)
    // leaves (2), the one character at 2, and (format) leaves nothing, the whole text.
    rangeOf(machine, *s, Args(std::vector<Value>(args.all().begin(), args.all().begin() + static_cast<std::ptrdiff_t>(at))), 0,
            begin, end);
    s->setFormat(begin, end, fieldFormat(machine, format));
    changed(machine, *f, *s);
    return Undefined{};
  });
  vm.method(proto, "getNewTextFormat", [](Vm& machine, Object* self, const Args&) -> Value {
    auto* f = fieldOf(self);
    TextFieldState* s = f ? f->live(machine) : nullptr;
    return s ? Value(newTextFormat(machine, s->new_format)) : Value(Undefined{});
  });
  vm.method(proto, "setNewTextFormat", [](Vm& machine, Object* self, const Args& args) -> Value {
    auto* f = fieldOf(self);
    TextFieldState* s = f ? f->live(machine) : nullptr;
    // Affects text set from now on; the runs in place and the box stay as they are, so `changed`
    // is not needed.
    if (Object* format = asObject(args[0]); s && format) s->new_format.apply(fieldFormat(machine, format));
    return Undefined{};
  });
  if (vm.version() >= 7) vm.method(proto, "replaceText", [](Vm& machine, Object* self, const Args& args) -> Value {
    auto* f = fieldOf(self);
    TextFieldState* s = f ? f->live(machine) : nullptr;
    if (!s || args.size() < 3) return Undefined{};
    const double b = machine.toNumber(args[0]), e = machine.toNumber(args[1]);
    // A negative begin or a reversed range does nothing, but positions past the end are cut to it,
    // so replaceText(99, 99, "x") on a short text appends.
    if (std::isnan(b) || std::isnan(e) || b < 0 || e < b) return Undefined{};
    const std::size_t begin = static_cast<std::size_t>(std::min(b, static_cast<double>(s->text.size())));
    const std::size_t end = static_cast<std::size_t>(std::min(e, static_cast<double>(s->text.size())));
    // The new text takes the format found at begin, read before replace alters the runs. A field
    // without runs has none to offer, so new_format steps in.
    const TextFormat format = s->runs.empty() ? s->new_format : s->formatOf(begin, begin);
    s->replace(begin, end, toUtf32(machine.toString(args[2])), format);
    changed(machine, *f, *s);
    storeVariable(machine, *f, *s);
    return Undefined{};
  });
  vm.method(proto, "replaceSel", [](Vm& machine, Object* self, const Args& args) -> Value {
    auto* f = fieldOf(self);
    TextFieldState* s = f ? f->live(machine) : nullptr;
    if (!s || args.size() < 1) return Undefined{};
    // The text replaces the selection, which a field keeps while it has no focus.
    const std::size_t begin = std::min(s->selection_begin, s->text.size());
    // The text may have become shorter since the selection was stored, so both ends are limited
    // again and the end is held at or behind the begin.
    const std::size_t end = std::clamp(s->selection_end, begin, s->text.size());
    const std::u32string inserted = toUtf32(machine.toString(args[0]));
    s->replace(begin, end, inserted, s->runs.empty() ? s->new_format : s->formatOf(begin, begin));
    // Leaves an empty selection behind the inserted text, so that a second call continues there:
    // "a" and then "b" leave "ab".
    s->selection_begin = s->selection_end = begin + inserted.size();
    changed(machine, *f, *s);
    storeVariable(machine, *f, *s);
    return Undefined{};
  });
  vm.method(proto, "removeTextField", [](Vm& machine, Object* self, const Args&) -> Value {
    removeTextFieldObject(machine, self);
    return Undefined{};
  });
  vm.method(proto, "getDepth", [](Vm& machine, Object* self, const Args&) -> Value {
    auto* f = fieldOf(self);
    DisplayObject* o = f ? f->displayObject(machine) : nullptr;
    return o ? Value(static_cast<double>(o->depth - TimelineEngine::kDepthOffset)) : Value(Undefined{});
  });

  if (vm.version() >= 6) vm.method(vm.clip_proto, "createTextField", [](Vm& machine, Object* self, const Args& args) -> Value {
    auto clip = clipOfSelf(machine, self);
    // All six arguments are needed: name, depth, x, y, width and height. With fewer, or with a
    // depth that is not a number, no field is made.
    if (!clip || args.size() < 6) return Undefined{};
    const double depth = machine.toNumber(args[1]);
    if (std::isnan(depth)) return Undefined{};
    // Whole pixels, cut towards zero.
    auto number = [&](const Value& v) { return static_cast<double>(toInt32(machine.toNumber(v))); };
    EditText tag;
    // A width of -50 gives a box from -1000 to 0 twips, so the edges stay in order whatever the
    // sign.
    const double w = number(args[4]), h = number(args[5]);
    // A negative size reaches left of or above the field's position.
    tag.bounds = Rect{boxTwips(std::min(w, 0.0) * 20.0), boxTwips(std::min(h, 0.0) * 20.0),
                      boxTwips(std::max(w, 0.0) * 20.0), boxTwips(std::max(h, 0.0) * 20.0)};
    // Read-only makes the field "dynamic" rather than "input"; the text starts black and 240
    // twips, or 12 points, high.
    tag.read_only = true;
    tag.height = 240;
    tag.color = Rgba{0, 0, 0, 255};
    auto state = std::make_shared<TextFieldState>(makeTextFieldState(tag, std::string()));
    // Besides keeping the definition alive, this marks a field made by a script:
    // duplicateTextFieldObject clears the bounds when it is set.
    state->own_character = std::make_shared<const Character>(tag);
    state->border = state->background = false;
    DisplayObject* o = machine.engine().createTextField(*clip, machine.toString(args[0]), toInt32(depth), state);
    if (!o) return Undefined{};
    // The position can be set only now, because the matrix belongs to the entry createTextField
    // has just made.
    o->matrix.tx = std::round(number(args[2]) * 20.0);
    o->matrix.ty = std::round(number(args[3]) * 20.0);
    // The script object is made in every version, though only SWF 8 and later return it; the state
    // keeps it for when the movie reaches the field by name.
    Object* field = textFieldObject(machine, clip, state);
    return machine.version() >= 8 ? Value(field) : Value(Undefined{});
  });
}

}  // namespace tarnwick::swf::avm1
