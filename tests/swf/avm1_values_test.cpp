// Values, conversions, operators and the core value classes on small
// fixture movies: each case is a frame script that traces, and the lines it
// must print for the movie's SWF version.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/action_writer.h"
#include "support/swf_writer.h"
#include "swf/player.h"
#include "swf/traced_movie.h"

namespace tarnwick::swf {
namespace {

using swf_writer::ActionWriter;
using swf_writer::MovieWriter;

// Scripts written as raw actions are played at a given SWF version, and the traced lines are
// compared whole and in order. The helpers push operands or append calls, and several scripts are
// gathered as Case rows that check() runs; the others call traced() directly. The version matters
// as much as the script, since the same actions convert text, numbers and objects differently from
// one version to another. Arguments are pushed last to first throughout, so calls read backwards.
constexpr std::uint8_t kTrace = 0x26, kAdd2 = 0x47, kLess2 = 0x48, kEquals = 0x0E, kEquals2 = 0x49, kDivide = 0x0D,
                       kGetVariable = 0x1C, kSetVariable = 0x1D, kTypeOf = 0x44, kInitArray = 0x42,
                       kInitObject = 0x43, kGetMember = 0x4E, kSetMember = 0x4F, kCallMethod = 0x52,
                       kCallFunction = 0x3D, kReturn = 0x3E, kPop = 0x17, kStringExtract = 0x15, kCharToAscii = 0x32,
                       kStoreRegister = 0x87, kNewObject = 0x40;

// Taking plain bytes lets a test play code it has spliced together itself, as the register test
// does.
std::vector<std::string> traced(const std::vector<std::uint8_t>& code, int version) { return tracedScript(code, version); }

std::vector<std::string> traced(const ActionWriter& script, int version) { return traced(script.bytes(), version); }

// A function returning `value`, pushed on the stack.
ActionWriter& returning(ActionWriter& w, const std::string& value) {
  // The empty name makes DefineFunction leave the function on the stack instead of binding it to a
  // variable.
  return w.defineFunction("", {}, ActionWriter().pushString(value).raw(kReturn));
}

// o = {name: value} where the value is pushed by `push`.
ActionWriter& assignObject(ActionWriter& w, const std::string& variable, const std::string& member,
                           const std::function<void(ActionWriter&)>& push) {
  // The variable name waits at the bottom while InitObject takes one name and value pair above it.
  // `push` must therefore leave exactly one value, or the pair and the name below it no longer
  // line up.
  w.pushString(variable).pushString(member);
  push(w);
  return w.pushInteger(1).raw(kInitObject).raw(kSetVariable);
}

ActionWriter& get(ActionWriter& w, const std::string& variable) { return w.pushString(variable).raw(kGetVariable); }

// name(args...) for arguments already pushed last to first.
ActionWriter& callGlobal(ActionWriter& w, const std::string& name, int count) {
  // The count must match the arguments pushed; a larger one would take values that belong to
  // earlier actions.
  return w.pushInteger(count).pushString(name).raw(kCallFunction);
}

// target.method(args...) for the arguments (last to first), their count and
// the target already pushed.
ActionWriter& callOn(ActionWriter& w, const std::string& method) { return w.pushString(method).raw(kCallMethod); }

struct Case {
  const char* what;
  ActionWriter script;
  int version;
  std::vector<std::string> expected;
};

// Each case plays on its own, and EXPECT_EQ lets the rest run after a mismatch, with `what` naming
// the row that failed.
void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(traced(c.script, c.version), c.expected) << c.what;
}

TEST(Values, ObjectsBecomePrimitivesThroughTheirFirstMethodOnly) {
  // The object has a toString of its own but no valueOf of its own. In SWF 7 adding "s" gives
  // "Xs", adding 1 gives NaN, and comparing with "X" is false although the text would match.
  ActionWriter text_object;
  assignObject(text_object, "o", "toString", [](ActionWriter& w) { returning(w, "X"); });
  get(text_object, "o").pushString("s").raw(kAdd2).raw(kTrace);
  get(text_object, "o").pushInteger(1).raw(kAdd2).raw(kTrace);
  get(text_object, "o").pushString("X").raw(kEquals2).raw(kTrace);

  // The number 5 stands where a method should be, and the conversion does not fall back on
  // toString: "" + o is "undefined" and o == undefined is true. A plain trace asks for text
  // instead and prints "[object Object]".
  ActionWriter no_value_of;
  assignObject(no_value_of, "o", "valueOf", [](ActionWriter& w) { w.pushInteger(5); });
  no_value_of.pushString("");
  get(no_value_of, "o").raw(kAdd2).raw(kTrace);
  get(no_value_of, "o").raw(kTrace);
  get(no_value_of, "o").pushUndefined().raw(kEquals2).raw(kTrace);

  ActionWriter no_to_string;
  assignObject(no_to_string, "o", "toString", [](ActionWriter& w) { w.pushInteger(5); });
  get(no_to_string, "o").raw(kTrace);

  ActionWriter comparisons;
  comparisons.pushInteger(0).raw(kInitObject).pushInteger(0).raw(kLess2).raw(kTrace);
  // "1" is the left operand, so this asks "1" < _root. The clip gives no number and the answer is
  // undefined rather than false.
  comparisons.pushString("1");
  get(comparisons, "_root").raw(kLess2).raw(kTrace);
  get(comparisons, "_root").pushUndefined().raw(kEquals2).raw(kTrace);
  comparisons.pushString("b").pushString("a").raw(kLess2).raw(kTrace);

  check({
      {"an object beside a string is its text, beside a number no number; it equals no string", text_object, 7,
       {"Xs", "NaN", "false"}},
      {"valueOf that is no function gives undefined", no_value_of, 7, {"undefined", "[object Object]", "true"}},
      {"toString that is no function gives the type", no_to_string, 7, {"[type Object]"}},
      {"an object left an object makes < false; a clip is no number", comparisons, 8,
       {"false", "undefined", "false", "false"}},
  });
}

TEST(Values, Swf4FrameCodeKeepsItsOwnNumbersAndTruths) {
  ActionWriter frame;
  // The same comparison is traced twice, once by value and once by type: SWF 4 frame code prints
  // 1, yet typeof calls it a boolean.
  frame.pushInteger(1).pushInteger(1).raw(kEquals).raw(kTrace);
  frame.pushInteger(1).pushInteger(1).raw(kEquals).raw(kTypeOf).raw(kTrace);
  frame.pushInteger(4).pushInteger(0).raw(kDivide).raw(kTrace);
  ActionWriter in_function;
  // The movie is still version 4, so the different results, true and Infinity, come from the code
  // running inside a function.
  in_function.defineFunction("f", {},
                             ActionWriter()
                                 .pushInteger(1)
                                 .pushInteger(1)
                                 .raw(kEquals)
                                 .raw(kTrace)
                                 .pushInteger(4)
                                 .pushInteger(0)
                                 .raw(kDivide)
                                 .raw(kTrace));
  callGlobal(in_function, "f", 0).raw(kPop);
  check({
      {"frame code prints 1 for true and #ERROR# for a division by zero", frame, 4, {"1", "boolean", "#ERROR#"}},
      {"a function runs as SWF 5 does", in_function, 4, {"true", "Infinity"}},
  });
}

TEST(Values, NumbersAreReadFromTextAsThePlayerReadsThem) {
  // A leading zero means octal, so "077" is 63, but leading spaces or a stray letter turn that
  // off: "  077" is 77 and "-0100z" is -100. With radix 36 the x of "-0x100" is the digit 33, and
  // 33 * 46656 + 1296 = 1540944; the minus sign has no effect on the expected value.
  const struct {
    const char* text;
    int radix;  // 0: none given
    const char* expected;
  } parse_int[] = {
      {"0x12", 0, "18"},     {"0x-100", 0, "-256"}, {"-0x100", 0, "NaN"}, {"-0x100", 36, "1540944"},
      {"077", 0, "63"},      {"  077", 0, "77"},    {"-0100z", 0, "-100"}, {"100", 1, "NaN"},
      {"12aaa", 0, "12"},    {"0x", 0, "NaN"},      {"11", 3, "4"},
  };
  for (const auto& c : parse_int) {
    ActionWriter w;
    // The radix is the second argument, so it goes down before the text. With 0 it is left out and
    // the count drops to 1.
    if (c.radix) w.pushInteger(c.radix);
    w.pushString(c.text);
    callGlobal(w, "parseInt", c.radix ? 2 : 1).raw(kTrace);
    EXPECT_EQ(traced(w, 8), std::vector<std::string>{c.expected}) << c.text << " " << c.radix;
  }
  ActionWriter numbers;
  // The octal digits are 4294967295, which is -1 as a signed 32-bit number; the minus sign then
  // makes it 1.
  numbers.pushString("-037777777777");
  callGlobal(numbers, "Number", 1).raw(kTrace);
  // The leading space keeps this from being read as octal, so the result is 10 and not 8.
  numbers.pushString(" 010");
  callGlobal(numbers, "Number", 1).raw(kTrace);
  callGlobal(numbers, "isFinite", 0).raw(kTrace);
  callGlobal(numbers, "isNaN", 0).raw(kTrace);
  // This is NaN.toString(2). The player gives a row of digits with a slash instead of "NaN", and
  // the expected list holds that text to the character.
  numbers.pushInteger(2).pushInteger(1);
  get(numbers, "NaN");
  callOn(numbers, "toString").raw(kTrace);
  get(numbers, "Number").pushString("MAX_VALUE").raw(kGetMember).raw(kTrace);
  EXPECT_EQ(traced(numbers, 6), (std::vector<std::string>{"1", "10", "false", "true",
                                                          "-/0000000000000000000000000000000",
                                                          "1.79769313486231e+308"}));
}

TEST(Values, StringsCountUtf16Units) {
  const std::string emoji = "\xF0\x9F\x98\x8B";  // U+1F60B, two units
  ActionWriter units;
  units.pushString(emoji + "ab").pushString("length").raw(kGetMember).raw(kTrace);
  // Positions count from 1, so two units from position 1 are the whole emoji, and position 3 below
  // is "a".
  units.pushString(emoji + "ab").pushInteger(1).pushInteger(2).raw(kStringExtract).raw(kTrace);
  units.pushString(emoji + "ab").pushInteger(3).pushInteger(1).raw(kStringExtract).raw(kTrace);
  units.pushString(emoji).raw(kCharToAscii).raw(kTrace);
  // 4294967298 is 2^32 + 2; the position wraps to 2 and extracts "b".
  units.pushString("ab").pushNumber(4294967298.0).pushInteger(1).raw(kStringExtract).raw(kTrace);

  // Halves of a pair split apart and joined again, in order and not.
  ActionWriter halves;
  // Cuts one 16-bit unit out of the pair: unit 1 is the first half, unit 2 the second. It leaves
  // the piece on the stack, so two calls and an add join them in the order called.
  auto half = [&](int unit) -> ActionWriter& { return halves.pushString(emoji).pushInteger(unit).pushInteger(1).raw(kStringExtract); };
  half(1).raw(kTrace);
  half(1);
  half(2).raw(kAdd2).raw(kTrace);
  half(2);
  half(1).raw(kAdd2).raw(kTrace);

  ActionWriter methods;
  // Read backwards the codes are 80, 0, 82: "P" is kept, the zero ends the text, and 82 is never
  // reached.
  methods.pushInteger(82).pushInteger(0).pushInteger(80).pushInteger(3);
  get(methods, "String").pushString("fromCharCode").raw(kCallMethod).raw(kTrace);
  methods.pushInteger(0).pushString("abc");
  callOn(methods, "indexOf").raw(kTrace);
  methods.pushInteger(0).pushString("abc");
  callOn(methods, "substr").raw(kTrace);
  // 4294967297 is 2^32 + 1, so charAt looks at index 1 and finds "b".
  methods.pushNumber(4294967297.0).pushInteger(1).pushString("abc");
  callOn(methods, "charAt").raw(kTrace);

  ActionWriter split5;
  split5.pushInteger(0).pushString("a,b,c");
  callOn(split5, "split").pushString("length").raw(kGetMember).raw(kTrace);
  split5.pushString("").pushInteger(1).pushString("a,b");
  callOn(split5, "split").pushString("length").raw(kGetMember).raw(kTrace);

  check({
      {"lengths, extracts and codes by units", units, 6, {"4", emoji, "a", "65533", "b"}},
      {"a half alone shows as U+FFFD; halves joined in order make the character again", halves, 6,
       {"\xEF\xBF\xBD", emoji, "\xEF\xBF\xBD\xEF\xBF\xBD"}},
      {"fromCharCode stops at zero; argument-less forms; 32-bit positions", methods, 7,
       {"P", "undefined", "undefined", "b"}},
      {"SWF 5 splits at commas by default and not at an empty separator", split5, 5, {"3", "1"}},
  });
}

TEST(Values, ArraysKeepHolesAndSortAsThePlayerDoes) {
  ActionWriter holes;
  holes.pushString("a").pushInteger(0).pushString("Array").raw(kNewObject).raw(kSetVariable);
  get(holes, "a").pushInteger(2).pushString("x").raw(kSetMember);
  get(holes, "Array").pushString("prototype").raw(kGetMember).pushInteger(0).pushString("p").raw(kSetMember);
  get(holes, "a").raw(kTrace);
  get(holes, "a").pushInteger(1).pushUndefined().raw(kSetMember);
  // Index 0 was never assigned and only shows the prototype's "p", so it is not the array's own.
  // Index 1 was assigned undefined and is, though both could look alike in a joined text.
  for (int i = 0; i < 2; ++i) {
    holes.pushInteger(i).pushInteger(1);
    get(holes, "a");
    callOn(holes, "hasOwnProperty").raw(kTrace);
  }

  ActionWriter sorting;
  // The call is [2, 3, 1].sort(2, 16). The flags come from the 16 in second place, and the 2
  // before it does not reverse the order: 1,2,3.
  sorting.pushInteger(16).pushInteger(2).pushInteger(2);
  sorting.pushInteger(1).pushInteger(3).pushInteger(2).pushInteger(3).raw(kInitArray);
  callOn(sorting, "sort").raw(kTrace);
  sorting.pushUndefined().pushInteger(1);
  sorting.pushInteger(2).pushInteger(1).pushInteger(2).raw(kInitArray);
  callOn(sorting, "sort").raw(kTrace);
  // This count is 2^32 + 1. Unlike the string positions above it does not wrap to 1; no array is
  // made and undefined is traced.
  sorting.pushNumber(4294967297.0).raw(kInitArray).raw(kTrace);
  // Equal elements come out in the order of the player's quicksort.
  sorting.pushInteger(1).pushInteger(1);
  // The array starts as TeSt, hëllo, HËLLO, test, and flag 1 ignores case. The two spellings of
  // hello change places while those of test do not, so a stable sort would fail here.
  sorting.pushString("test").pushString("H\xC3\x8BLLO").pushString("h\xC3\xABllo").pushString("TeSt");
  sorting.pushInteger(4).raw(kInitArray);
  callOn(sorting, "sort").raw(kTrace);

  check({
      {"a hole reads through the prototype and is not listed; an undefined element is", holes, 8,
       {"p,undefined,x", "false", "true"}},
      {"a number after the first argument gives the flags; undefined is refused; a bad count makes no array",
       sorting, 8, {"1,2,3", "undefined", "undefined", "H\xC3\x8BLLO,h\xC3\xABllo,TeSt,test"}},
  });
}

TEST(Values, FunctionsUseTheOuterRegistersPastTheirOwn) {
  ActionWriter script;
  // Register 3 is set outside the function to a value the function is expected to see.
  script.pushInteger(7).raw(kStoreRegister, {3}).raw(kPop);
  ActionWriter body;
  body.pushRegister(3).raw(kTrace).pushInteger(9).raw(kStoreRegister, {3}).raw(kPop);
  // bytes() closes with an end action. It is dropped here because the function body is bounded by
  // its length.
  std::vector<std::uint8_t> code = body.bytes();
  code.pop_back();
  // The fields are the name f, no parameters, one register and no flags, then the body size. With
  // one register of its own, the function has only register 0, so register 3 lies past it. The
  // size is written in the low byte alone, so the body must stay under 256 bytes.
  std::vector<std::uint8_t> data = {'f', 0, 0, 0, 1, 0, 0};
  data.push_back(static_cast<std::uint8_t>(code.size()));
  data.push_back(0);
  script.raw(0x8E, data);
  ActionWriter tail;
  callGlobal(tail, "f", 0).raw(kPop).pushRegister(3).raw(kTrace);
  std::vector<std::uint8_t> bytes = script.bytes();
  // The end action must go before the body is attached, or the script would stop ahead of the call
  // in `tail`. The tail keeps its own, which closes the whole script.
  bytes.pop_back();
  bytes.insert(bytes.end(), code.begin(), code.end());
  const std::vector<std::uint8_t> rest = tail.bytes();
  bytes.insert(bytes.end(), rest.begin(), rest.end());

  // The 7 shows the function reading the outer register, and the 9 that its write was still there
  // after the return.
  EXPECT_EQ(traced(bytes, 8), (std::vector<std::string>{"7", "9"}));
}

TEST(Values, DatesReadAndWriteTheirFieldsInUtc) {
  ActionWriter dates;
  dates.pushString("d").pushInteger(0).pushInteger(1).pushString("Date").raw(kNewObject).raw(kSetVariable);
  dates.pushInteger(0);
  get(dates, "d");
  callOn(dates, "toString").raw(kTrace);
  // setMonth(1) on 2000-01-31 overflows into March.
  dates.pushString("d").pushInteger(31).pushInteger(0).pushInteger(2000).pushInteger(3).pushString("Date");
  dates.raw(kNewObject).raw(kSetVariable);
  // February 2000 has 29 days, so the 31st runs two days over and lands on March 2. getDate then
  // reads 2, agreeing with the UTC setter.
  dates.pushInteger(1).pushInteger(1);
  get(dates, "d");
  callOn(dates, "setUTCMonth").raw(kPop);
  dates.pushInteger(0);
  get(dates, "d");
  callOn(dates, "getDate").raw(kTrace);
  // This is Date.UTC(99, 0): the two-digit year counts as 1999, and its first of January is
  // 915148800000 milliseconds after the epoch.
  dates.pushInteger(0).pushInteger(99).pushInteger(2);
  get(dates, "Date");
  callOn(dates, "UTC").raw(kTrace);
  EXPECT_EQ(traced(dates, 8), (std::vector<std::string>{"Thu Jan 1 00:00:00 GMT+0000 1970", "2", "915148800000"}));
}

}  // namespace
}  // namespace tarnwick::swf
