// NetStream: plays FLV files from beside the movie without showing them.
// A stream reads its file when the tick ends, tells onStatus that it
// started and filled its buffer, hands the file's metadata to onMetaData,
// and tells that it stopped once the player's clock has passed the file's
// length (pauses and seeks move that moment).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "swf/avm1/array_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/loader.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

constexpr int kFixed = kDontEnum | kDontDelete;
constexpr int kMaxMetadataDepth = 8;

class NetStreamObject : public Object {
 public:
  using Object::Object;
  int generation = 0;     // a new play() or close() ends what an older one scheduled
  double length_ms = 0;   // of the file playing
  double started_ms = 0;  // the clock when position 0 played
  std::optional<double> paused_at;  // the position held while paused
  bool playing = false;
};

// Reads FLV fields big-endian, every read bounded by the file.
class FlvReader {
 public:
  explicit FlvReader(std::string_view bytes) : bytes_(bytes) {}
  bool has(std::size_t n) const { return at_ + n <= bytes_.size(); }
  std::uint32_t number(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n && has(1); ++i) v = v << 8 | static_cast<unsigned char>(bytes_[at_++]);
    return v;
  }
  double float64() {
    std::uint64_t bits = static_cast<std::uint64_t>(number(4)) << 32;
    bits |= number(4);
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  std::string text(std::size_t n) {
    n = std::min(n, bytes_.size() - at_);
    std::string s(bytes_.substr(at_, n));
    at_ += n;
    return s;
  }
  void seek(std::size_t at) { at_ = std::min(at, bytes_.size()); }
  std::size_t at() const { return at_; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// One AMF0 value of a script tag: numbers, booleans, strings, objects and
// arrays become script values; anything else ends the reading (nullopt).
std::optional<Value> readAmf(Vm& vm, FlvReader& in, int depth) {
  if (!in.has(1) || depth > kMaxMetadataDepth) return std::nullopt;
  switch (in.number(1)) {
    case 0: return in.float64();
    case 1: return in.number(1) != 0;
    case 2: return in.text(in.number(2));
    case 8:  // ECMA array: a count, then named values as an object has
      in.number(4);
      [[fallthrough]];
    case 3: {  // named values up to an empty name and the end marker
      Object* o = vm.newObject();
      while (in.has(3)) {
        const std::string name = in.text(in.number(2));
        if (name.empty()) {
          in.number(1);
          break;
        }
        auto v = readAmf(vm, in, depth + 1);
        if (!v) return std::nullopt;
        vm.set(o, name, *v);
      }
      return Value(o);
    }
    case 5: return Null{};
    case 6: return Undefined{};
    case 10: {  // strict array
      const std::uint32_t count = in.number(4);
      ArrayObject* array = vm.newArray();
      for (std::uint32_t i = 0; i < count && in.has(1); ++i) {
        auto v = readAmf(vm, in, depth + 1);
        if (!v) return std::nullopt;
        vm.callMethod(Value(array), "push", {*v});
      }
      return Value(array);
    }
    case 11: {  // date: milliseconds, then a time zone
      const double ms = in.float64();
      in.number(2);
      return ms;
    }
    default: return std::nullopt;
  }
}

struct FlvFacts {
  double length_ms = 0;
  Value metadata;  // the onMetaData object, if the file has one
};

// The length of an FLV (its metadata's duration, else its last tag's
// time) and its metadata; nullopt when the bytes are not an FLV.
std::optional<FlvFacts> readFlv(Vm& vm, std::string_view bytes) {
  FlvReader in(bytes);
  if (in.text(3) != "FLV" || !in.has(6)) return std::nullopt;
  in.number(2);  // version, flags
  in.seek(in.number(4) + 4);  // past the header and the first previous-tag size
  FlvFacts facts;
  double last_ms = 0;
  while (in.has(11)) {
    const std::uint32_t type = in.number(1) & 0x1F;
    const std::uint32_t size = in.number(3);
    const std::uint32_t time = in.number(3) | in.number(1) << 24;
    in.number(3);  // stream id
    const std::size_t end = in.at() + size;
    last_ms = std::max(last_ms, static_cast<double>(time));
    if (type == 18 && isUndefined(facts.metadata)) {
      const auto name = readAmf(vm, in, 0);
      const auto* text = name ? std::get_if<std::string>(&*name) : nullptr;
      if (text && *text == "onMetaData") {
        if (auto data = readAmf(vm, in, 0); data && asObject(*data)) facts.metadata = *data;
      }
    }
    in.seek(end + 4);  // and the previous-tag size
  }
  facts.length_ms = last_ms;
  if (Object* data = asObject(facts.metadata)) {
    const double duration = vm.toNumber(vm.get(data, "duration"));
    if (std::isfinite(duration) && duration > 0) facts.length_ms = duration * 1000;
  }
  return facts;
}

void status(Vm& vm, Object* stream, const char* level, const char* code) {
  Object* info = vm.newObject();
  info->put("code", std::string(code));
  info->put("level", std::string(level));
  vm.callMethod(stream, "onStatus", {info});
}

double positionMs(Vm& vm, const NetStreamObject& s) {
  return s.paused_at ? *s.paused_at : vm.now() - s.started_ms;
}

// Each tick until the file has played: then the buffer empties and the stream stops.
void watchEnd(Vm& vm, NetStreamObject* stream, int generation) {
  vm.loader.schedule(vm, [stream, generation](Vm& machine) {
    if (stream->generation != generation || !stream->playing) return;
    if (positionMs(machine, *stream) < stream->length_ms) {
      watchEnd(machine, stream, generation);
      return;
    }
    stream->playing = false;
    status(machine, stream, "status", "NetStream.Buffer.Flush");
    status(machine, stream, "status", "NetStream.Play.Stop");
    status(machine, stream, "status", "NetStream.Buffer.Empty");
  });
}

Value play(Vm& vm, Object* self, const Args& args) {
  auto* stream = dynamic_cast<NetStreamObject*>(self);
  if (!stream || args.size() == 0) return Undefined{};
  const int generation = ++stream->generation;
  stream->playing = false;
  const std::string url = vm.toString(args[0]);
  vm.loader.schedule(vm, [stream, generation, url](Vm& machine) {
    if (stream->generation != generation) return;
    const auto bytes = machine.loader.read(machine, url);
    const auto facts = bytes ? readFlv(machine, *bytes) : std::nullopt;
    if (!facts) {
      status(machine, stream, "error", "NetStream.Play.StreamNotFound");
      return;
    }
    stream->length_ms = facts->length_ms;
    stream->started_ms = machine.now();
    stream->paused_at.reset();
    stream->playing = true;
    status(machine, stream, "status", "NetStream.Play.Start");
    status(machine, stream, "status", "NetStream.Buffer.Full");
    if (Object* data = asObject(facts->metadata)) machine.callMethod(stream, "onMetaData", {data});
    watchEnd(machine, stream, generation);
  });
  return Undefined{};
}

// pause() toggles; pause(true) holds, pause(false) goes on.
Value pause(Vm& vm, Object* self, const Args& args) {
  auto* stream = dynamic_cast<NetStreamObject*>(self);
  if (!stream || !stream->playing) return Undefined{};
  const bool hold = args.size() > 0 && !isUndefined(args[0]) ? vm.toBoolean(args[0]) : !stream->paused_at;
  if (hold && !stream->paused_at) {
    stream->paused_at = positionMs(vm, *stream);
  } else if (!hold && stream->paused_at) {
    stream->started_ms = vm.now() - *stream->paused_at;
    stream->paused_at.reset();
  }
  return Undefined{};
}

Value seek(Vm& vm, Object* self, const Args& args) {
  auto* stream = dynamic_cast<NetStreamObject*>(self);
  if (!stream || !stream->playing) return Undefined{};
  double to = vm.toNumber(args[0]) * 1000;
  to = std::isfinite(to) ? std::clamp(to, 0.0, stream->length_ms) : 0.0;
  if (stream->paused_at) stream->paused_at = to;
  else stream->started_ms = vm.now() - to;
  status(vm, stream, "status", "NetStream.Seek.Notify");
  return Undefined{};
}

Value close(Vm&, Object* self, const Args&) {
  if (auto* stream = dynamic_cast<NetStreamObject*>(self)) {
    ++stream->generation;
    stream->playing = false;
  }
  return Undefined{};
}

Value nothing(Vm&, Object*, const Args&) { return Undefined{}; }

}  // namespace

void installNetStream(Vm& vm) {
  Object* proto = vm.newObject();
  FunctionObject* ctor =
      vm.nativeClass("NetStream", [](Vm&, Object*, const Args&) -> Value { return Undefined{}; }, proto);
  ctor->allocate = [](Vm& machine, Object* p) -> Object* { return machine.make<NetStreamObject>(p); };
  vm.method(proto, "play", play, kFixed);
  vm.method(proto, "pause", pause, kFixed);
  vm.method(proto, "seek", seek, kFixed);
  vm.method(proto, "close", close, kFixed);
  for (const char* name : {"setBufferTime", "attachAudio", "attachVideo", "publish", "receiveAudio", "receiveVideo",
                           "send"}) {
    vm.method(proto, name, nothing, kFixed);
  }
  vm.method(proto, "getBytesLoaded", [](Vm&, Object*, const Args&) -> Value { return 0.0; }, kFixed);
  vm.method(proto, "getBytesTotal", [](Vm&, Object*, const Args&) -> Value { return 0.0; }, kFixed);
}

}  // namespace tarnwick::swf::avm1
