// flash.external.ExternalInterface: no container hosts the player, so it
// is never available and calls reach nobody; the helpers that turn values
// into the container's XML and back are there as the player has them.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "swf/avm1/array_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"
#include "swf/avm1/xml_parser.h"

namespace tarnwick::swf::avm1 {
namespace {

// The same limit holds when reading XML back. Depth starts at 0, so level 64 is still handled and
// level 65 comes out empty; this ends the recursion for an object that contains itself.
constexpr int kMaxNesting = 64;  // objects inside objects written out

// The five XML entities for the characters that need them. An empty text
// gives null, as the player's helpers do.
Value escapeXml(std::string_view text) {
  if (text.empty()) return Null{};
  std::string out;
  xmlEscapeTo(out, text);
  return out;
}

// Goes through the text once, left to right, and doesn't look again at what it has written:
// &amp;lt; becomes &lt; and stays so. An ampersand that starts none of the five entities is copied
// as it is.
Value unescapeXml(std::string_view text) {
  if (text.empty()) return Null{};
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : kEntities) {
      // compare stops at the end of the text, so an entity cut short there simply doesn't match.
      if (text.compare(i, entity.size(), entity) == 0) {
        out += c;
        i += entity.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

// Adds a backslash before each double quote and copies all other characters; no quotes are put
// around the result.
Value jsQuote(std::string_view text) {
  if (text.empty()) return Null{};
  std::string out;
  for (char c : text) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out;
}

// Declared early because the array and object writers below call it for their items, and it calls
// them in turn.
std::string toXml(Vm& vm, const Value& value, int depth);

// Elements 0 to length - 1 (from `first`), each by toXml, as `wrap` says.
template <class Wrap>
std::string elements(Vm& vm, const Value& list, std::size_t first, int depth, Wrap wrap) {
  std::string out;
  Object* o = vm.toObject(list);
  if (!o || depth > kMaxNesting) return out;
  const double length = vm.toNumber(vm.get(o, "length"));
  // Written as a negated test so that a length that is not a number also ends here.
  if (!(length > 0)) return out;
  // A script can set any length, so it is capped at a million before the cast, which would be
  // undefined for a double too large for the type. A length of 2.5 gives 2 elements.
  const auto count = static_cast<std::size_t>(std::min(length, 1e6));
  for (std::size_t i = first; i < count; ++i) {
    vm.spend();
    out += wrap(i, toXml(vm, vm.get(o, std::to_string(i)), depth + 1));
  }
  return out;
}

// Each item is wrapped in a property whose id is its index, the form propertiesToAs reads back.
std::string arrayToXml(Vm& vm, const Value& list, int depth) {
  return "<array>" + elements(vm, list, 0, depth, [](std::size_t i, const std::string& item) {
           return "<property id=\"" + std::to_string(i) + "\">" + item + "</property>";
         }) + "</array>";
}

// The first element is the function's name: it is left out.
std::string argumentsToXml(Vm& vm, const Value& list, int depth) {
  // Starting at index 1 only skips the name, so a list of three gives two arguments and a list of
  // one gives an empty arguments element.
  return "<arguments>" + elements(vm, list, 1, depth, [](std::size_t, const std::string& item) { return item; }) +
         "</arguments>";
}

// A value that is no object, or one nested too deep, still gives an object element, just with
// nothing inside.
std::string objectToXml(Vm& vm, const Value& value, int depth) {
  std::string out = "<object>";
  Object* o = asObject(value);
  if (o && depth <= kMaxNesting) {
    for (const std::string& name : vm.enumerate(o)) {
      vm.spend();
      out += "<property id=\"" + name + "\">" + toXml(vm, vm.get(o, name), depth + 1) + "</property>";
    }
  }
  return out + "</object>";
}

// The order of the tests matters: plain values are settled first, and functions are caught before
// the length test, so a function with a length property is written as null and not as an array.
std::string toXml(Vm& vm, const Value& value, int depth) {
  if (isUndefined(value)) return "<undefined/>";
  if (std::holds_alternative<Null>(value)) return "<null/>";
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "<true/>" : "<false/>";
  if (std::holds_alternative<double>(value)) return "<number>" + vm.toString(value) + "</number>";
  if (const auto* s = std::get_if<std::string>(&value)) return "<string>" + vm.toString(escapeXml(*s)) + "</string>";  // "" reads null
  if (vm.isFunction(value)) return "<null/>";
  // Whatever has a length (arrays, String objects, others) goes as an array.
  Object* o = asObject(value);
  if (o && !isUndefined(vm.get(o, "length"))) return arrayToXml(vm, value, depth);
  return objectToXml(vm, value, depth);
}

// Declared early for the same mutual recursion as toXml, here from XML nodes to values.
Value toAs(Vm& vm, const Value& node, int depth);

// Each child of an XML node, in order.
template <class Take>
void eachChild(Vm& vm, const Value& node, int depth, Take take) {
  // Past the limit no child is visited, so the callers return whatever empty array or object they
  // began with.
  if (depth > kMaxNesting) return;
  Object* children = asObject(vm.getOf(node, "childNodes"));
  if (!children) return;
  const double length = vm.toNumber(vm.get(children, "length"));
  if (!(length > 0)) return;
  // Same cap and truncation as in elements, since childNodes is read as an ordinary property and
  // its length may be anything.
  const auto count = static_cast<std::size_t>(std::min(length, 1e6));
  for (std::size_t i = 0; i < count; ++i) {
    vm.spend();
    take(vm.get(children, std::to_string(i)));
  }
}

// <property id="..."> children, each holding one value, onto `into`.
Value propertiesToAs(Vm& vm, Object* into, const Value& node, int depth) {
  eachChild(vm, node, depth, [&](const Value& child) {
    // The id alone decides where a value goes, not the child's position; of two children with the
    // same id, the later one is written last.
    const Value id = vm.getOf(vm.getOf(child, "attributes"), "id");
    // Just the first child of the property element is converted, so further siblings inside it are
    // ignored.
    vm.set(into, vm.toString(id), toAs(vm, vm.getOf(child, "firstChild"), depth + 1));
  });
  return into;
}

// Unlike propertiesToAs, this goes by position: each child becomes the next element, and one that
// stands for no value still takes its place as undefined.
Value argumentsToAs(Vm& vm, const Value& node, int depth) {
  std::vector<Value> values;
  eachChild(vm, node, depth, [&](const Value& child) { values.push_back(toAs(vm, child, depth + 1)); });
  return vm.newArray(std::move(values));
}

// A value from the element that stands for it; undefined for any other node.
Value toAs(Vm& vm, const Value& node, int depth) {
  const Value name = vm.getOf(node, "nodeName");
  const auto is = [&](const char* n) { return vm.looseEquals(name, std::string(n)); };
  if (is("null")) return Null{};
  if (is("true")) return true;
  if (is("false")) return false;
  if (is("string")) return vm.toString(vm.getOf(node, "firstChild"));
  // The node is turned into its text first, because the number has to be parsed from that text and
  // not from the node object.
  if (is("number")) return vm.toNumber(vm.toString(vm.getOf(node, "firstChild")));
  if (is("array")) return propertiesToAs(vm, vm.newArray({}), node, depth);
  if (is("object")) return propertiesToAs(vm, vm.newObject(), node, depth);
  return Undefined{};
}

// Lets the natives below run without arguments: they then work on undefined, so _toXML gives the
// undefined element.
Value arg(const Args& args, std::size_t i) { return i < args.size() ? args[i] : Value(Undefined{}); }

// A helper over the text of its first argument; null without one.
template <Value (*Helper)(std::string_view)>
Value onText(Vm& vm, Object*, const Args& args) {
  // Only a call with no arguments gives null here; an undefined that is passed goes on as its
  // string form.
  if (args.size() == 0) return Null{};
  return Helper(vm.toString(args[0]));
}

}  // namespace

void installExternalInterface(Vm& vm) {
  Object* external = flashPackage(vm, "external");
  Object* proto = vm.newObject();
  // The constructor itself does nothing; the useful members are put on the function object and not
  // on its prototype.
  FunctionObject* ei = vm.newNative([](Vm&, Object*, const Args&) -> Value { return Undefined{}; });
  ei->put("prototype", proto, kDontEnum | kDontDelete);
  external->put("ExternalInterface", ei);
  ei->put("available", false, kDontEnum | kDontDelete | kReadOnly);
  vm.method(ei, "addCallback", [](Vm&, Object*, const Args&) -> Value { return false; });
  vm.method(ei, "call", [](Vm&, Object*, const Args&) -> Value { return Null{}; });
  vm.method(ei, "_escapeXML", onText<escapeXml>);
  vm.method(ei, "_unescapeXML", onText<unescapeXml>);
  vm.method(ei, "_jsQuoteString", onText<jsQuote>);
  vm.method(ei, "_toXML", [](Vm& machine, Object*, const Args& args) -> Value {
    return toXml(machine, arg(args, 0), 0);
  });
  vm.method(ei, "_arrayToXML", [](Vm& machine, Object*, const Args& args) -> Value {
    return arrayToXml(machine, arg(args, 0), 0);
  });
  vm.method(ei, "_argumentsToXML", [](Vm& machine, Object*, const Args& args) -> Value {
    return argumentsToXml(machine, arg(args, 0), 0);
  });
  vm.method(ei, "_objectToXML", [](Vm& machine, Object*, const Args& args) -> Value {
    return objectToXml(machine, arg(args, 0), 0);
  });
  vm.method(ei, "_toAS", [](Vm& machine, Object*, const Args& args) -> Value { return toAs(machine, arg(args, 0), 0); });
  vm.method(ei, "_arrayToAS", [](Vm& machine, Object*, const Args& args) -> Value {
    // The array is made here and filled by id, so a node without children gives an empty array.
    return propertiesToAs(machine, machine.newArray({}), arg(args, 0), 0);
  });
  vm.method(ei, "_argumentsToAS", [](Vm& machine, Object*, const Args& args) -> Value {
    return argumentsToAs(machine, arg(args, 0), 0);
  });
  vm.method(ei, "_objectToAS", [](Vm& machine, Object*, const Args& args) -> Value {
    return propertiesToAs(machine, machine.newObject(), arg(args, 0), 0);
  });
}

}  // namespace tarnwick::swf::avm1
