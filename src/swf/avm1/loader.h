// Files the scripts of a movie load from beside it: which files they may
// read (the movie's folder and below, nothing else) and the loads waiting to
// complete. A load completes at the end of the tick that asked for it, so a
// conversion gives the same pictures every time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::swf::avm1 {

class Vm;

class Loader {
 public:
  // Bounds for any movie: the size of one file and the loads waiting at once.
  static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
  static constexpr std::size_t kMaxPending = 256;
  static constexpr std::uintmax_t kMaxTotalBytes = 1u << 30;  // over the whole run

  // The folder of the movie; without one every load fails.
  void setFolder(const std::filesystem::path& folder);

  // The file `url` names inside the folder: a relative path (a query or
  // fragment is ignored) or a file: URL into the folder. Anything else
  // (another scheme, an absolute path, a way out through `..` or a link)
  // gives nullopt and the reason in `why`.
  std::optional<std::filesystem::path> resolve(std::string_view url, std::string& why) const;
  // The bytes of the file `url` names; nullopt (and a line in the log) when
  // it is refused, missing or too large.
  std::optional<std::string> read(Vm& vm, std::string_view url) const;

  // Runs `done` when the tick ends. False (and a line in the log) when too
  // many loads wait.
  using Completion = std::function<void(Vm&)>;
  bool schedule(Vm& vm, Completion done, const void* owner = nullptr);
  // Marks the waiting loads of `owner` as cancelled: they still run, and
  // see cancelled() true.
  void cancel(const void* owner);
  // Whether the completion running now was cancelled.
  bool cancelled() const { return running_cancelled_; }
  // Runs the loads scheduled before this call; those they schedule wait for
  // the next tick.
  void completeDue(Vm& vm);
  // Work for after the scripts the completed loads started (the first frame
  // of a loaded movie); run newest first by runAfterScripts().
  void afterScripts(Completion done);
  void runAfterScripts(Vm& vm);

 private:
  struct Pending {
    Completion done;
    const void* owner;
    bool cancelled = false;
  };
  std::filesystem::path folder_;
  std::vector<Pending> pending_;
  std::vector<Pending> running_;  // those completeDue() is running
  std::vector<Completion> after_;
  bool running_cancelled_ = false;
  mutable std::uintmax_t total_bytes_ = 0;
};

// The part of a URL before its query and fragment, and the query alone.
std::string_view urlPath(std::string_view url);
std::string_view urlQuery(std::string_view url);

// Text of a loaded file as UTF-8: byte order marks of UTF-8 and UTF-16 are
// honoured; bytes that are not UTF-8 are read as Latin-1.
std::string decodeText(std::string_view bytes);

// `name=value&...` pairs with %XX and `+` decoded, in the order given.
std::vector<std::pair<std::string, std::string>> decodeForm(std::string_view text);
// %XX for every byte but letters and digits.
std::string encodeFormPart(std::string_view text);

}  // namespace tarnwick::swf::avm1
