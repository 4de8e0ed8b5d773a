// What the loading classes share: loads of text that end in the object's
// onData, the timeline loads of GetURL2, and decoding of name=value pairs
// into an object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "swf/avm1/value.h"

namespace tarnwick::swf {
class Timeline;
}

namespace tarnwick::swf::avm1 {

class Object;
class Vm;

// Starts loading `url` as text for `target`: `loaded` becomes false and the
// byte counts 0 at once; at the end of the tick the target's onData gets
// the text, or undefined when the file could not be read.
bool loadText(Vm& vm, Object* target, const std::string& url);
// The byte counts of the last text load of `target` (undefined before one).
Value bytesLoaded(Vm& vm, Object* target);
Value bytesTotal(Vm& vm, Object* target);
// Sets every pair of `text` (name=value&...) on `target` as strings.
void decodeInto(Vm& vm, Object* target, const std::string& text);

// Where a movie is loaded: a clip, or a level (which need not hold a movie yet).
struct LoadTarget {
  std::shared_ptr<Timeline> clip;
  int level = -1;
};
constexpr int kMaxLevel = 999999;

// Starts loading the movie or picture `url` into `target`. With a `loader`
// (a MovieClipLoader) its listeners hear onLoadStart, onLoadProgress,
// onLoadComplete and, once the clip's first frame ran, onLoadInit; or
// onLoadError when the file cannot be read.
bool loadMovie(Vm& vm, const LoadTarget& target, const std::string& url, Object* loader = nullptr);
// Empties a clip at once, a level at the end of the tick, and drops the loads still waiting for it.
void unloadMovie(Vm& vm, const LoadTarget& target);
// Where a movie is loaded for a target value: a clip, a path, "_levelN" or
// a level number (a null clip when none is named).
LoadTarget loadTarget(Vm& vm, const Value& target);

// GetURL and GetURL2: loads of movies and variables into levels and clips,
// unloads, and the requests to open a page (logged, never made).
enum GetUrlFlag : std::uint8_t { kLoadTarget = 0x40, kLoadVariables = 0x80 };
void getUrl(Vm& vm, const std::shared_ptr<Timeline>& base, const std::string& url, const std::string& target,
            std::uint8_t flags);

}  // namespace tarnwick::swf::avm1
