// TextSnapshot: the characters of the static texts of one clip, and
// MovieClip.getTextSnapshot, which makes one through the global class.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "swf/avm1/clip_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"
#include "swf/text_field_state.h"
#include "swf/timeline_engine.h"
#include "swf/utf8.h"

namespace tarnwick::swf::avm1 {
namespace {

// A snapshot reads the clip it was made of, even after the clip left the display list.
class SnapshotObject : public Object {
 public:
  using Object::Object;
  // Holding the timeline keeps it alive. The characters are not stored: each method walks the
  // display list again, so a snapshot follows later changes of the clip.
  std::shared_ptr<const Timeline> clip;
};

// Null both for an object that is not a snapshot and for a snapshot without a clip.
std::shared_ptr<const Timeline> clipOfSnapshot(Object* self) {
  auto* snapshot = dynamic_cast<SnapshotObject*>(self);
  return snapshot ? snapshot->clip : nullptr;
}

// The characters of the clip's static texts in depth order; each text record ends a line.
std::u32string snapshotText(Vm& vm, Object* self, std::vector<std::size_t>* line_ends = nullptr) {
  std::u32string out;
  auto clip = clipOfSnapshot(self);
  if (!clip) return out;
  for (const auto& [depth, object] : clip->displayList()) {
    const auto* text = std::get_if<Text>(object.character);
    if (!text) continue;
    for (const TextRecord& record : text->records) {
      const Font* font = vm.engine().movie().find<Font>(record.font_id);
      for (const GlyphEntry& entry : record.glyphs) {
        // A missing font or an index past its glyphs gives a blank, so every glyph entry still
        // counts as one character and later positions do not shift.
        out.push_back(font && entry.index < font->glyphs.size() ? static_cast<char32_t>(font->glyphs[entry.index].code)
                                                                 : U' ');
      }
      // The position just past the record: records of 3 and 2 glyphs give 3 and 5.
      if (line_ends) line_ends->push_back(out.size());
    }
  }
  return out;
}

// Only ASCII letters lose their case. The bound also keeps the argument within what tolower
// accepts.
char32_t folded(char32_t c) { return c < 128 ? static_cast<char32_t>(std::tolower(static_cast<int>(c))) : c; }

}  // namespace

void installTextSnapshot(Vm& vm) {
  Object* proto = vm.newObject();
  FunctionObject* ctor = vm.nativeClass("TextSnapshot", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (!self) return Undefined{};
    if (auto* snapshot = dynamic_cast<SnapshotObject*>(self)) snapshot->clip = machine.clipOf(args[0], nullptr);
    return self;
  }, proto);
  ctor->allocate = [](Vm& machine, Object* p) -> Object* { return machine.make<SnapshotObject>(p); };
  vm.method(proto, "getCount", [](Vm& machine, Object* self, const Args&) -> Value {
    // Without a clip the count is 0, where getText gives undefined.
    return static_cast<double>(snapshotText(machine, self).size());
  });
  vm.method(proto, "getText", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (args.size() < 2 || !clipOfSnapshot(self)) return Undefined{};
    std::vector<std::size_t> ends;
    const std::u32string text = snapshotText(machine, self, &ends);
    // The text must not be empty further down, as size() - 1 would wrap around.
    if (text.empty()) return std::string();
    const double size = static_cast<double>(text.size());
    auto at = [&](const Value& v) {
      const double d = machine.toNumber(v);
      // Clamped before the cast, since converting a negative or oversized double to size_t is
      // undefined; NaN becomes 0.
      return static_cast<std::size_t>(std::isnan(d) ? 0.0 : std::clamp(d, 0.0, size));
    };
    // At least one character always comes back: for "hello", getText(9, 2) begins at 4 and ends at
    // 5, which gives "o".
    const std::size_t begin = std::min(at(args[0]), text.size() - 1);
    const std::size_t end = std::max(begin + 1, at(args[1]));
    const bool lines = args.size() > 2 && machine.toBoolean(args[2]);
    std::u32string out;
    for (std::size_t i = begin; i < end && i < text.size(); ++i) {
      // A position among the ends is where a later record starts. Testing `i > begin` keeps a line
      // break from opening the result.
      if (lines && i > begin && std::find(ends.begin(), ends.end(), i) != ends.end()) out.push_back(U'\n');
      out.push_back(text[i]);
    }
    return toUtf8(out);
  });
  vm.method(proto, "findText", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (args.size() != 3) return Undefined{};
    const std::u32string text = snapshotText(machine, self);
    const std::u32string wanted = toUtf32(machine.toString(args[1]));
    const bool exact = machine.toBoolean(args[2]);
    const double start = machine.toNumber(args[0]);
    if (start < 0) return -1.0;
    // The cap keeps huge numbers and infinity within the range of the cast.
    const std::size_t from = std::isnan(start) ? 0 : static_cast<std::size_t>(std::min(start, 1e15));
    if (wanted.empty()) return -1.0;
    // Adding on the left avoids subtracting sizes, which would wrap when the wanted text is the
    // longer one. A start past the end finds nothing.
    for (std::size_t i = from; i + wanted.size() <= text.size(); ++i) {
      bool match = true;
      for (std::size_t k = 0; k < wanted.size() && match; ++k) {
        match = exact ? text[i + k] == wanted[k] : folded(text[i + k]) == folded(wanted[k]);
      }
      if (match) return static_cast<double>(i);
    }
    return -1.0;
  });
  vm.method(vm.clip_proto, "getTextSnapshot", [](Vm& machine, Object* self, const Args&) -> Value {
    if (!self) return Undefined{};
    return machine.construct(machine.get(machine.global, "TextSnapshot"), std::vector<Value>(1, Value(self)));
  });
}

}  // namespace tarnwick::swf::avm1
