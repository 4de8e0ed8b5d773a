// Loads of text into objects and clips, GetURL's loads into levels and
// clips, the clip methods that start them, and load() on the XML and style
// sheet classes.
#include "swf/avm1/globals/loading.h"

#include <cctype>
#include <cmath>

#include "swf/avm1/globals/bitmap_data.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"
#include "swf/bitmap_decoder.h"
#include "swf/movie.h"
#include "swf/runtime_bitmap.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {
namespace {

// The byte counts of a text load stay once set: delete leaves them.
constexpr int kByteCounts = kDontEnum | kDontDelete;

// The clip a load target stands for now: the clip, or the root of the level (null while it is empty).
std::shared_ptr<Timeline> clipOf(Vm& vm, const LoadTarget& target) {
  return target.level >= 0 ? vm.engine().level(target.level) : target.clip;
}

// The job holds the clip alive until it runs, and the raw pointer passed last is the key under
// which unloadMovie cancels loads waiting for that clip.
void loadVariablesInto(Vm& vm, const std::shared_ptr<Timeline>& clip, const std::string& url) {
  vm.loader.schedule(
      vm,
      [clip, url](Vm& machine) {
        // A cancelled job still runs, so it has to ask for itself before touching the clip.
        if (clip->removed() || machine.loader.cancelled()) return;
        const auto bytes = machine.loader.read(machine, url);
        if (!bytes) return;
        // The variables are set before onData is called, so the handler can already read them. An
        // unreadable file sets nothing and calls nothing.
        decodeInto(machine, machine.clipObject(clip), decodeText(*bytes));
        machine.callHandler(clip, "onData");
      },
      clip.get());
}

// The event name becomes the first argument of broadcastMessage and `args` follow it, so
// onLoadError with a clip, a text and 0 arrives as four arguments.
void broadcast(Vm& vm, Object* loader, const char* event, const std::vector<Value>& args) {
  std::vector<Value> message{Value(std::string(event))};
  message.insert(message.end(), args.begin(), args.end());
  vm.callMethod(loader, "broadcastMessage", std::move(message));
}

// A movie from the bytes of a file; null for anything else.
std::shared_ptr<const Movie> movieFrom(Vm& vm, const std::string& bytes, const std::string& url) {
  // The length test comes first to keep the indexing in range. Only the second and third bytes are
  // compared, since the first differs between plain and compressed movies.
  if (bytes.size() < 8 || bytes[1] != 'W' || bytes[2] != 'S') return nullptr;
  try {
    return Movie::fromBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  } catch (const LoadError& e) {
    vm.log("load failed (" + std::string(e.what()) + "): " + url);
    return nullptr;
  }
}

// The pixels of a JPEG, PNG or GIF file; null for anything else or a
// picture that cannot be read, is too large or exceeds the run's pixels.
std::shared_ptr<RuntimeBitmap> pictureFrom(Vm& vm, const std::string& bytes, const std::string& url) {
  // The bytes are viewed as unsigned because a plain char may be signed, and 0xff would then never
  // compare equal.
  const auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  const bool jpeg = data.size() >= 2 && data[0] == 0xff && data[1] == 0xd8;
  const bool png = bytes.starts_with("\x89PNG"), gif = bytes.starts_with("GIF8");
  if (!jpeg && !png && !gif) return nullptr;
  Picture picture;
  try {
    picture = decodeImageData(data, {}, kMaxBitmapPixels).toBgra32();
  } catch (const std::exception& e) {
    vm.log("load failed (" + std::string(e.what()) + "): " + url);
    return nullptr;
  }
  // Widened before multiplying so that the product is 64-bit: 65536 by 65536 is 4294967296, more
  // than 32 bits hold. A refused reservation counts as a failed load.
  if (!reservePixels(vm, std::int64_t{picture.width()} * picture.height())) {
    vm.log("load failed (too many bitmap pixels): " + url);
    return nullptr;
  }
  return runtimeBitmapOf(picture);
}

// A loaded file's _url: a relative path is a file beside the player's movie.
std::string fileUrl(const std::string& url) { return url.find(':') == std::string::npos ? "file:///" + url : url; }

// Runs as the scheduled job, not when the script asks. The target is looked up again here because
// a level may have been filled or emptied since the request.
void completeMovieLoad(Vm& vm, const LoadTarget& into, const std::string& url, Object* loader) {
  std::shared_ptr<Timeline> clip = clipOf(vm, into);
  if (into.level < 0 && clip->removed()) return;
  if (vm.loader.cancelled()) {
    if (!clip) return;
    // The request was made before the clip was emptied: it starts, and ends there.
    if (loader) broadcast(vm, loader, "onLoadStart", {vm.clipObject(clip)});
    return;
  }
  const auto bytes = vm.loader.read(vm, url);
  // With no file and an empty level there is no clip to carry the url or to name in an event.
  if (!bytes && !clip) return;
  if (!bytes) {
    clip->url = fileUrl(url);
    if (loader) broadcast(vm, loader, "onLoadError", {vm.clipObject(clip), std::string("URLNotFound"), 0.0});
    return;
  }
  auto movie = movieFrom(vm, *bytes, url);
  auto picture = movie ? nullptr : pictureFrom(vm, *bytes, url);
  // A file that is neither movie nor picture counts as 0 bytes, so 5000 bytes of plain text report
  // progress as 0 of 0, while a movie of that length reports 5000 of 5000.
  const double size = movie || picture ? static_cast<double>(bytes->size()) : 0.0;
  // Must precede the branches below, which move `movie` away and leave it null.
  if (movie && clip == vm.engine().rootTimeline()) setStageSize(vm, movie->header().frame_size);
  // Loading a level settles its root, so `clip` is fetched again for the url and events. In the
  // other branch `movie` may be null, which empties the clip before a picture is put in.
  if (into.level >= 0 && movie) {
    vm.engine().loadLevel(into.level, std::move(movie));
    clip = vm.engine().level(into.level);
  } else if (clip) {
    // A picture goes into a level only where a movie is already.
    vm.engine().loadInto(clip, std::move(movie));
  }
  if (!clip) return;
  // Assigned even when null, so a movie load clears the picture left by an earlier one.
  clip->bitmap = std::move(picture);
  clip->url = fileUrl(url);
  Object* target = vm.clipObject(clip);
  // Pairs in the url's query become variables of the clip before the first event, so listeners can
  // read them.
  decodeInto(vm, target, std::string(urlQuery(url)));
  if (!loader) return;
  broadcast(vm, loader, "onLoadStart", {target});
  broadcast(vm, loader, "onLoadProgress", {target, size, size});
  // A movie replacing the main timeline reports its progress twice.
  if (clip == vm.engine().rootTimeline()) broadcast(vm, loader, "onLoadProgress", {target, size, size});
  broadcast(vm, loader, "onLoadComplete", {target, 0.0});
  // The clip may be removed between the load and this later call, hence the second test.
  vm.loader.afterScripts([clip, loader](Vm& machine) {
    if (!clip->removed()) broadcast(machine, loader, "onLoadInit", {machine.clipObject(clip)});
  });
}

Value clipLoadMovie(Vm& vm, Object* self, const Args& args) {
  auto clip = vm.clipOf(self, nullptr);
  if (clip && args.size() > 0) loadMovie(vm, {clip}, vm.toString(args[0]));
  return Undefined{};
}

Value clipUnloadMovie(Vm& vm, Object* self, const Args&) {
  if (auto clip = vm.clipOf(self, nullptr)) unloadMovie(vm, {clip});
  return Undefined{};
}

Value clipLoadVariables(Vm& vm, Object* self, const Args& args) {
  auto clip = vm.clipOf(self, nullptr);
  if (clip && args.size() > 0) loadVariablesInto(vm, clip, vm.toString(args[0]));
  return Undefined{};
}

Value clipGetUrl(Vm& vm, Object*, const Args& args) {
  vm.log("getURL ignored: " + vm.toString(args[0]));
  return Undefined{};
}

Value textLoad(Vm& vm, Object* self, const Args& args) {
  if (!self || args.size() == 0) return false;
  return loadText(vm, self, vm.toString(args[0]));
}

Value textSendAndLoad(Vm& vm, Object* self, const Args& args) {
  Object* target = asObject(args[1]);
  if (!self || args.size() == 0 || !target) return false;
  vm.log("sendAndLoad: nothing sent to " + vm.toString(args[0]));
  return loadText(vm, target, vm.toString(args[0]));
}

// A missing holder, class or prototype gives null at its step, and installLoading then skips that
// class.
Object* prototypeOf(Vm& vm, Object* holder, const char* name) {
  Object* ctor = holder ? asObject(vm.get(holder, name)) : nullptr;
  return ctor ? asObject(vm.get(ctor, "prototype")) : nullptr;
}

}  // namespace

bool loadText(Vm& vm, Object* target, const std::string& url) {
  // Through a class's own `loaded` where it has one (XML), else hidden.
  if (vm.has(target, "loaded")) vm.set(target, "loaded", false);
  else target->put("loaded", false, kDontEnum);
  // The loaded count starts at 0 but the total stays undefined until the file has been read.
  target->put("_bytesLoaded", 0.0, kByteCounts);
  target->put("_bytesTotal", Undefined{}, kByteCounts);
  return vm.loader.schedule(vm, [target, url](Vm& machine) {
    const auto bytes = machine.loader.read(machine, url);
    if (!bytes) {
      // On failure `loaded` stays false and the counts keep their starting values; undefined is
      // how onData tells this from an empty file.
      machine.callMethod(target, "onData", {Undefined{}});
      return;
    }
    // The size is that of the raw file, taken before decodeText, and both counts are set before
    // onData so that the handler sees them.
    const auto size = static_cast<double>(bytes->size());
    target->put("_bytesLoaded", size, kByteCounts);
    target->put("_bytesTotal", size, kByteCounts);
    machine.callMethod(target, "onData", {decodeText(*bytes)});
  });
}

Value bytesLoaded(Vm& vm, Object* target) { return target ? vm.get(target, "_bytesLoaded") : Value(Undefined{}); }

Value bytesTotal(Vm& vm, Object* target) { return target ? vm.get(target, "_bytesTotal") : Value(Undefined{}); }

void decodeInto(Vm& vm, Object* target, const std::string& text) {
  if (!target) return;
  for (auto& [name, value] : decodeForm(text)) vm.set(target, name, std::move(value));
}

// The clip found now serves only as the key for cancelling; the job gets the target itself and
// resolves it later. An empty level gives a null key.
bool loadMovie(Vm& vm, const LoadTarget& target, const std::string& url, Object* loader) {
  const auto clip = clipOf(vm, target);
  return vm.loader.schedule(
      vm, [target, url, loader](Vm& machine) { completeMovieLoad(machine, target, url, loader); }, clip.get());
}

void unloadMovie(Vm& vm, const LoadTarget& target) {
  const auto clip = clipOf(vm, target);
  // Cancelling comes first, or a load still waiting would fill the clip again after it was
  // emptied. The level's own unload is scheduled afterwards, without a clip as key.
  if (clip) vm.loader.cancel(clip.get());
  if (target.level < 0) {
    vm.engine().loadInto(clip, nullptr);
    return;
  }
  // A level empties at the end of the tick, as a load into it completes.
  vm.loader.schedule(vm, [level = target.level](Vm& machine) { machine.engine().loadLevel(level, nullptr); });
}

LoadTarget loadTarget(Vm& vm, const Value& target) {
  if (const auto* n = std::get_if<double>(&target)) {
    // NaN, infinity and negative numbers name no target. Others are capped before the cast, which
    // would be undefined for a value beyond int: 3.7 gives level 3, and 5000000 gives 999999.
    if (!std::isfinite(*n) || *n < 0) return {};
    return {nullptr, static_cast<int>(std::min(*n, static_cast<double>(kMaxLevel)))};
  }
  if (const auto* path = std::get_if<std::string>(&target)) {
    const int level = TimelineEngine::levelNumber(*path);
    if (level >= 0) return {nullptr, level};
  }
  // A string that names no level is taken as a path from the main timeline.
  return {vm.clipOf(target, vm.engine().rootTimeline())};
}

void getUrl(Vm& vm, const std::shared_ptr<Timeline>& base, const std::string& url, const std::string& target,
            std::uint8_t flags) {
  // A level name wins whatever the flags say: "_level2" with flags 0 still loads a movie into
  // level 2. Any other target needs kLoadTarget, or the request is only logged, even with
  // kLoadVariables set.
  const int level = TimelineEngine::levelNumber(target);
  LoadTarget into;
  if (level >= 0) {
    into.level = level;
  } else if (flags & kLoadTarget) {
    into.clip = base ? vm.engine().resolveTarget(base, target) : nullptr;
  } else {
    vm.log("getURL ignored: " + url);
    return;
  }
  if (flags & kLoadVariables) {
    // Variables need a clip that exists now, so an empty level is refused here although it may
    // receive a movie.
    if (const auto clip = clipOf(vm, into)) loadVariablesInto(vm, clip, url);
    else vm.log("loadVariables: no clip " + target);
    return;
  }
  // An empty level passes this test, as its number is enough. An empty url means unload, but only
  // for movies.
  if (into.level < 0 && !into.clip) {
    vm.log("loadMovie: no clip " + target);
  } else if (url.empty()) {
    unloadMovie(vm, into);
  } else {
    loadMovie(vm, into, url);
  }
}

// The prototypes must exist by now: a class not yet installed is passed over and stays without
// these methods.
void installLoading(Vm& vm) {
  Object* clip = vm.clip_proto;
  vm.method(clip, "loadVariables", clipLoadVariables);
  vm.method(clip, "loadMovie", clipLoadMovie);
  vm.method(clip, "unloadMovie", clipUnloadMovie);
  vm.method(clip, "getURL", clipGetUrl);
  if (Object* xml = prototypeOf(vm, vm.global, "XML")) {
    vm.method(xml, "load", textLoad);
    vm.method(xml, "sendAndLoad", textSendAndLoad);
  }
  if (Object* sheet = prototypeOf(vm, asObject(vm.get(vm.global, "TextField")), "StyleSheet")) {
    // Unlike the XML methods, this one is given flags that keep scripts from replacing or deleting
    // it.
    vm.method(sheet, "load", textLoad, kDontEnum | kDontDelete | kReadOnly);
  }
}

}  // namespace tarnwick::swf::avm1
