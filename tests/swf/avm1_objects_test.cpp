// Objects, properties and scopes of the interpreter on small fixture movies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/action_writer.h"
#include "support/swf_writer.h"
#include "swf/player.h"
#include "swf/traced_movie.h"

namespace tarnwick::swf {
namespace {

using swf_writer::ActionWriter;
using swf_writer::MovieWriter;

// Small ActionScript programs are assembled action by action, played in a movie of a chosen SWF
// version, and checked by the lines they trace. The helpers append to an ActionWriter and return
// it, so a script grows in stack order: what one call leaves on the stack, the next action
// consumes. Function and method calls take their arguments last to first, then the count, then the
// object for a method, then the name. Call results that are not traced are popped, so they cannot
// be taken for operands later.
constexpr std::uint8_t kTrace = 0x26, kAdd2 = 0x47, kGetVariable = 0x1C, kSetVariable = 0x1D, kGetMember = 0x4E,
                       kSetMember = 0x4F, kInitObject = 0x43, kCallFunction = 0x3D, kCallMethod = 0x52, kPop = 0x17,
                       kReturn = 0x3E, kEnumerate2 = 0x55, kEquals2 = 0x49, kDefineFunction = 0x9B,
                       kStoreRegister = 0x87, kPush = 0x96;

std::vector<std::string> traced(const ActionWriter& script, int version) { return tracedScript(script.bytes(), version); }

// name = {}
ActionWriter& newObject(ActionWriter& w, const std::string& name) {
  // SetVariable takes the value from the top of the stack and the name beneath it, so the name
  // goes down first. InitObject with a count of 0 then leaves an empty object above it.
  return w.pushString(name).pushInteger(0).raw(kInitObject).raw(kSetVariable);
}

// object.member = text
ActionWriter& setMember(ActionWriter& w, const std::string& object, const std::string& member, const std::string& text) {
  // SetMember needs object, name and value in that order from the bottom up. The value is always
  // text here; a test that stores an object or a function pushes these actions itself.
  return w.pushString(object).raw(kGetVariable).pushString(member).pushString(text).raw(kSetMember);
}

// trace(object.member)
ActionWriter& traceMember(ActionWriter& w, const std::string& object, const std::string& member) {
  // A member that cannot be read still prints a line, "undefined", so the expected lists count on
  // one line for each call.
  return w.pushString(object).raw(kGetVariable).pushString(member).raw(kGetMember).raw(kTrace);
}

// function name(params) { body } as a DefineFunction action.
ActionWriter& defineFunction(ActionWriter& w, const std::string& name, const std::vector<std::string>& params,
                             const ActionWriter& body) {
  const std::size_t size = body.bytes().size() - 1;  // the body runs to its length, not to an end action
  // The record is the name ended by a zero, a two-byte parameter count, the zero-ended parameter
  // names and the two-byte body size. For w(name, old, now) that makes 2 + 2 + 13 + 2 = 19 bytes
  // before the body.
  std::vector<std::uint8_t> data(name.begin(), name.end());
  data.push_back(0);
  data.push_back(static_cast<std::uint8_t>(params.size()));
  data.push_back(0);
  for (const std::string& p : params) {
    data.insert(data.end(), p.begin(), p.end());
    data.push_back(0);
  }
  // The low byte goes first: a body of 300 bytes is written as 0x2C, 0x01. Two bytes reach 65535,
  // so a body must stay within that.
  data.push_back(static_cast<std::uint8_t>(size & 0xFF));
  data.push_back(static_cast<std::uint8_t>(size >> 8));
  return w.raw(kDefineFunction, data).append(body);
}

TEST(InterpreterObjects, VersionFlagsHidePropertiesFromSomeVersions) {
  // The rows sit in pairs on either side of a version boundary: the same flag hides the property
  // in the lower version and shows it in the next one.
  const struct {
    int flag;
    int version;
    const char* expected;
  } cases[] = {
      {128, 5, "undefined"}, {128, 6, "x"},  // from SWF 6 on
      {256, 6, "undefined"}, {256, 7, "x"},  // not in SWF 6
      {1024, 6, "undefined"}, {1024, 7, "x"},  // from SWF 7 on
      {4096, 7, "undefined"}, {4096, 8, "x"},  // from SWF 8 on
      {1, 5, "x"},                             // DontEnum hides nothing
  };
  for (const auto& c : cases) {
    ActionWriter w;
    newObject(w, "o");
    setMember(w, "o", "p", "x");
    // Read backwards this is ASSetPropFlags(o, "p", flag). The property has to exist by now, as
    // the flag is put on a member already set.
    w.pushInteger(c.flag).pushString("p").pushString("o").raw(kGetVariable).pushInteger(3).pushString("ASSetPropFlags");
    w.raw(kCallFunction).raw(kPop);
    traceMember(w, "o", "p");
    // A hidden property still counts as the object's own.
    w.pushString("p").pushInteger(1).pushString("o").raw(kGetVariable).pushString("hasOwnProperty").raw(kCallMethod);
    w.raw(kTrace);
    EXPECT_EQ(traced(w, c.version), (std::vector<std::string>{c.expected, "true"}))
        << "flag " << c.flag << " in SWF " << c.version;
  }
}

// function w(name, old, now) { return old + ">" + now; }
ActionWriter& defineArrowWatcher(ActionWriter& w) {
  ActionWriter body;
  // The first add makes "a>" and the second "a>b" when p goes from "a" to "b". Both names are read
  // as variables, so they must match the parameter names given below.
  body.pushString("old").raw(kGetVariable).pushString(">").raw(kAdd2).pushString("now").raw(kGetVariable).raw(kAdd2);
  body.raw(kReturn);
  return defineFunction(w, "w", {"name", "old", "now"}, body);
}

TEST(InterpreterObjects, AWatcherDecidesWhatIsStoredUntilUnwatched) {
  ActionWriter w;
  defineArrowWatcher(w);
  newObject(w, "o");
  // This assignment comes before watch, so it is stored as it stands and becomes the `old` value
  // of the next one.
  setMember(w, "o", "p", "a");
  // o.watch("p", w)
  w.pushString("w").raw(kGetVariable).pushString("p").pushInteger(2).pushString("o").raw(kGetVariable);
  w.pushString("watch").raw(kCallMethod).raw(kTrace);
  // The watcher gets "a" and "b", and what it returns is stored in place of "b"; hence the trace
  // of "a>b".
  setMember(w, "o", "p", "b");
  traceMember(w, "o", "p");
  // o.unwatch("p") twice: the second finds nothing.
  for (int i = 0; i < 2; ++i) {
    w.pushString("p").pushInteger(1).pushString("o").raw(kGetVariable).pushString("unwatch").raw(kCallMethod);
    w.raw(kTrace);
  }
  setMember(w, "o", "p", "c");
  traceMember(w, "o", "p");
  EXPECT_EQ(traced(w, 8), (std::vector<std::string>{"true", "a>b", "true", "false", "c"}));
}

// Here o has y and z of its own and inherits x and y from p. The inherited x comes first, y is
// left to the object that shadows it, and o's own names follow with the later one first: x, z, y.
// The __proto__ link is not listed.
TEST(InterpreterObjects, ForInListsPrototypesFirstAndShadowedNamesOnce) {
  ActionWriter w;
  newObject(w, "p");
  setMember(w, "p", "x", "1");
  setMember(w, "p", "y", "2");
  newObject(w, "o");
  w.pushString("o").raw(kGetVariable).pushString("__proto__").pushString("p").raw(kGetVariable).raw(kSetMember);
  setMember(w, "o", "y", "3");
  setMember(w, "o", "z", "4");
  // for (k in o) trace(k);
  w.pushString("o").raw(kGetVariable).raw(kEnumerate2);
  // Enumerate2 leaves a null below the names to mark the end. StoreRegister keeps the name in
  // register 0 while Equals2 uses up the stack copy. The branch skips 11 bytes: a push of 5, a
  // trace of 1 and a jump of 5.
  w.raw(kStoreRegister, {0}).raw(kPush, {2}).raw(kEquals2).ifTrue(11);
  // Push type 4 reads register 0 back. The jump counts from its own end, so -25 covers the 11
  // bytes of the loop body and the 14 of the test before it (4 + 4 + 1 + 5), landing on
  // StoreRegister.
  w.raw(kPush, {4, 0}).raw(kTrace).jump(-25);
  EXPECT_EQ(traced(w, 8), (std::vector<std::string>{"x", "z", "y"}));
}

TEST(InterpreterObjects, AddPropertyWantsAGetterAndASetterOrNull) {
  const struct {
    const char* what;
    bool setter_null;
    const char* expected;
  } cases[] = {{"setter null", true, "true"}, {"setter missing", false, "false"}};
  for (const auto& c : cases) {
    ActionWriter w;
    ActionWriter getter;
    getter.pushString("got").raw(kReturn);
    defineFunction(w, "g", {}, getter);
    newObject(w, "o");
    // The setter is the last argument and so is pushed first: type 2 is null, type 3 undefined.
    // The count stays 3 in both cases, so only the kind of value differs.
    if (c.setter_null) {
      w.raw(kPush, {2});
    } else {
      w.raw(kPush, {3});
    }
    w.pushString("g").raw(kGetVariable).pushString("p").pushInteger(3).pushString("o").raw(kGetVariable);
    w.pushString("addProperty").raw(kCallMethod).raw(kTrace);
    // Only the first line is compared, the result of addProperty; the getter is never read.
    EXPECT_EQ(traced(w, 8)[0], std::string(c.expected)) << c.what;
  }
}

TEST(InterpreterObjects, TheGlobalsInheritNothing) {
  ActionWriter w;
  w.pushString("_global").raw(kGetVariable).pushString("toString").raw(kGetMember).raw(kTrace);
  // Loose equality is expected to find the globals object equal to null, although reading a member
  // of it works without an error.
  w.pushString("_global").raw(kGetVariable).raw(kPush, {2}).raw(kEquals2).raw(kTrace);
  EXPECT_EQ(traced(w, 8), (std::vector<std::string>{"undefined", "true"}));
}

TEST(InterpreterObjects, DeclaringAndDeletingThroughAPathReachTheObjectItNames) {
  constexpr std::uint8_t kDefineLocal = 0x3C, kDelete2 = 0x3B;
  ActionWriter w;
  newObject(w, "o");
  w.pushString("o.a").pushString("x").raw(kDefineLocal);  // var o.a = "x" outside functions
  traceMember(w, "o", "a");
  // The colon path names the same member that the dotted path declared. Delete2 leaves whether it
  // removed something, so the first delete traces true and the one after it false.
  w.pushString("o:a").raw(kDelete2).raw(kTrace);
  traceMember(w, "o", "a");
  w.pushString("o.a").raw(kDelete2).raw(kTrace);  // nothing left to delete
  EXPECT_EQ(traced(w, 8), (std::vector<std::string>{"x", "true", "undefined", "false"}));
}

// function g() { trace("g"); return v; } this.addProperty("v", g, null); trace(v);
TEST(InterpreterObjects, AGetterReadingItselfStopsAfter65CallsAndTheScriptGoesOn) {
  ActionWriter getter;
  // Reading v inside its own getter calls the getter again before it can return, so "g" is printed
  // once for each nested call.
  getter.pushString("g").raw(kTrace).pushString("v").raw(kGetVariable).raw(kReturn);
  ActionWriter w;
  defineFunction(w, "g", {}, getter);
  w.raw(kPush, {2}).pushString("g").raw(kGetVariable).pushString("v").pushInteger(3).pushString("this");
  w.raw(kGetVariable).pushString("addProperty").raw(kCallMethod).raw(kPop);
  w.pushString("v").raw(kGetVariable).raw(kTrace).pushString("end").raw(kTrace);
  // The read that is refused gives undefined, and the nested calls hand that back to the outermost
  // trace. The final "end" proves that the script was not aborted with the recursion.
  std::vector<std::string> expected(65, "g");
  expected.insert(expected.end(), {"undefined", "end"});
  EXPECT_EQ(traced(w, 8), expected);
}

TEST(InterpreterObjects, NamesBeforeSwf7FoldTheCaseOfTheLettersThePlayerKnows) {
  const struct {
    const char* set;
    const char* get;
    int version;
    const char* expected;
  } cases[] = {
      {"ABC", "abc", 6, "x"},       {"\u00C4", "\u00E4", 6, "x"},  // Latin-1
      {"\u04E4", "\u04E5", 6, "x"}, {"\u01C4", "\u01C5", 6, "x"},  // Cyrillic, the DZ digraphs
      {"\u023A", "\u2C65", 6, "undefined"},                        // a letter the player's table lacks
      {"\u00C4", "\u00E4", 7, "undefined"},
  };
  for (const auto& c : cases) {
    ActionWriter w;
    newObject(w, "o");
    // The member is stored under one spelling and read under the other, so "x" means that the two
    // names were folded together and "undefined" that they stayed apart.
    setMember(w, "o", c.set, "x");
    traceMember(w, "o", c.get);
    EXPECT_EQ(traced(w, c.version), std::vector<std::string>{c.expected}) << c.set << " " << c.get;
  }
}


// A method that gives `this` another prototype calls that prototype's
// constructor with super(); a native one sets `this` up as `new` would.
TEST(InterpreterObjects, SuperFollowsThePrototypeTheMethodSwapsIn) {
  constexpr std::uint8_t kNewObject = 0x40;
  ActionWriter w;
  // s = {__proto__: Boolean.prototype, __constructor__: Boolean}
  newObject(w, "s");
  w.pushString("s").raw(kGetVariable).pushString("__proto__");
  w.pushString("Boolean").raw(kGetVariable).pushString("prototype").raw(kGetMember).raw(kSetMember);
  w.pushString("s").raw(kGetVariable).pushString("__constructor__").pushString("Boolean").raw(kGetVariable).raw(kSetMember);
  // function C() {}  C.prototype.m = function () { this.__proto__ = s; super(true); }
  defineFunction(w, "C", {}, ActionWriter());
  ActionWriter m;
  // The swap must come before super(): the constructor is looked up through the prototype `this`
  // has at that moment, which is now s, whose __constructor__ is Boolean.
  m.pushString("this").raw(kGetVariable).pushString("__proto__").pushString("s").raw(kGetVariable).raw(kSetMember);
  m.raw(kPush, {5, 1}).pushInteger(1).pushString("super").raw(kCallFunction).raw(kPop);
  // DefineFunction binds m as a variable of the frame; the lines below copy it to C.prototype,
  // where o finds it.
  defineFunction(w, "m", {}, m);
  w.pushString("C").raw(kGetVariable).pushString("prototype").raw(kGetMember);
  w.pushString("m").pushString("m").raw(kGetVariable).raw(kSetMember);
  // o = new C(); o.m(); trace(o.valueOf());
  w.pushString("o").pushInteger(0).pushString("C").raw(kNewObject).raw(kSetVariable);
  w.pushInteger(0).pushString("o").raw(kGetVariable).pushString("m").raw(kCallMethod).raw(kPop);
  // valueOf is reached through s and Boolean.prototype, and gives true only if super(true) stored
  // the value in o itself.
  w.pushInteger(0).pushString("o").raw(kGetVariable).pushString("valueOf").raw(kCallMethod).raw(kTrace);
  EXPECT_EQ(traced(w, 8), (std::vector<std::string>{"true"}));
}

// A primitive used as an object is made by the class the globals hold now;
// call() with no object to give runs the function on the globals.
TEST(InterpreterObjects, PrimitivesBecomeObjectsOfTheClassTheGlobalsHoldNow) {
  ActionWriter w;
  // function S(v) { this.tag = "mine"; }  _global.String = S;  trace("abc".tag);
  ActionWriter s;
  s.pushString("this").raw(kGetVariable).pushString("tag").pushString("mine").raw(kSetMember);
  defineFunction(w, "S", {"v"}, s);
  w.pushString("_global").raw(kGetVariable).pushString("String").pushString("S").raw(kGetVariable).raw(kSetMember);
  // Reading a member makes the text an object, and S, now held as _global.String, runs as its
  // constructor and sets the tag that is read.
  w.pushString("abc").pushString("tag").raw(kGetMember).raw(kTrace);
  // function f() { return this; }  trace(f.call(null) == _global);
  ActionWriter f;
  f.pushString("this").raw(kGetVariable).raw(kReturn);
  defineFunction(w, "f", {}, f);
  w.raw(kPush, {2}).pushInteger(1).pushString("f").raw(kGetVariable).pushString("call").raw(kCallMethod);
  w.pushString("_global").raw(kGetVariable).raw(kEquals2).raw(kTrace);
  EXPECT_EQ(traced(w, 8), (std::vector<std::string>{"mine", "true"}));
}
}  // namespace
}  // namespace tarnwick::swf
