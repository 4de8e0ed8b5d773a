/*
 * Turns URLs from scripts into files below the movie's folder, reads and decodes them, and runs
 * load completions later. read() gets its path from resolve(), which strips the query, decodes
 * escapes and checks the result against the folder set by setFolder(). Completions go through two
 * queues: schedule() fills the pending one, and completeDue() swaps it into the running one, so
 * new loads wait for the next call. Work given to afterScripts() sits in a third list until
 * runAfterScripts(). The free functions at the end take apart URLs, file text and form data.
 */
#include "swf/avm1/loader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "swf/avm1/interpreter.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

namespace fs = std::filesystem;

// Gives -1 for a character that is no hex digit, which percentDecode() uses to leave a malformed
// escape as it stands.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecode(std::string_view text, bool plus_is_space) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // An escape needs both digits inside the text, so "%4" and "%zz" are copied literally while
    // "%41" becomes "A". The decoded character is not scanned again: "%2541" gives "%41".
    if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2])));
      i += 2;
    } else {
      out.push_back(plus_is_space && c == '+' ? ' ' : c);
    }
  }
  return out;
}

// The scheme of `url` in lower case ("" for none).
std::string schemeOf(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  const std::string_view scheme = url.substr(0, colon);
  // A colon after a character no scheme may hold does not count: "a/b:c" has no scheme because of
  // the slash, and resolve() goes on to treat it as a relative path.
  const bool valid = std::isalpha(static_cast<unsigned char>(scheme[0])) &&
                     std::all_of(scheme.begin(), scheme.end(), [](char c) {
                       return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
                     });
  if (!valid) return {};
  std::string lower(scheme);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Whether `inner` is `outer` or lies below it (both canonical).
bool isWithin(const fs::path& inner, const fs::path& outer) {
  // Compares whole path components rather than characters, so "/movies2/a" is not taken to lie
  // below "/movies".
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // the trailing separator of a folder
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// Writes one code as one to four bytes, six bits in each continuation byte: 0x20AC becomes E2 82
// AC. A lone surrogate takes the three-byte branch like other codes of its size.
void appendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool isUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The number of continuation bytes the lead byte announces, or -1 for a byte that cannot lead.
    // For example 0xE2 >> 4 is 14, so two more must follow.
    const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // The extra 1 in the bound lets a one-byte character stand last; a longer sequence must fit
    // whole, so a truncated tail makes the text count as not UTF-8.
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) return false;
    for (int k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

// Joins surrogate pairs into one character: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600. A surrogate without its partner is written on its own, and an odd last byte is dropped.
std::string fromUtf16(std::string_view bytes, bool big_endian) {
  std::string out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    std::uint32_t unit = big_endian ? (a << 8 | b) : (b << 8 | a);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
      const auto c = static_cast<unsigned char>(bytes[i + 2]), d = static_cast<unsigned char>(bytes[i + 3]);
      const std::uint32_t low = big_endian ? (c << 8 | d) : (d << 8 | c);
      if (low >= 0xDC00 && low < 0xE000) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    appendUtf8(out, unit);
  }
  return out;
}

}  // namespace

void Loader::setFolder(const fs::path& folder) {
  std::error_code error;
  // Kept in canonical form because isWithin() compares it with the canonical path resolve()
  // builds. An empty folder_ is the state in which resolve() refuses everything.
  folder_ = folder.empty() ? fs::path() : fs::weakly_canonical(fs::absolute(folder, error), error);
  if (error) folder_.clear();
}

std::optional<fs::path> Loader::resolve(std::string_view url, std::string& why) const {
  // The query and fragment go before the escapes are decoded, so "%3F" or "%23" stays part of the
  // file name instead of starting a query or fragment.
  std::string path(urlPath(url));
  if (path.empty()) {
    why = "no file named";
    return std::nullopt;
  }
  const std::string scheme = schemeOf(path);
  bool file_url = false;
  if (scheme == "file") {
    path.erase(0, 5);
    if (path.rfind("//localhost/", 0) == 0) path.erase(0, 11);
    else if (path.rfind("///", 0) == 0) path.erase(0, 2);
    else {
      why = "not a local file";
      return std::nullopt;
    }
    file_url = true;
  } else if (!scheme.empty()) {
    why = "not a local file";
    return std::nullopt;
  }
  path = percentDecode(path, false);
  // Must follow the decoding and precede the checks below: a backslash, even one written as "%5C",
  // then counts as a separator when the ".." parts are counted.
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.find('\0') != std::string::npos) {
    why = "not a file name";
    return std::nullopt;
  }
  if (folder_.empty()) {
    why = "the movie has no folder";
    return std::nullopt;
  }
  fs::path candidate;
  if (file_url) {
    candidate = fs::path(path);
  } else {
    // Appending an absolute path with the / operator would replace folder_ instead of extending
    // it. front() is valid here because the path was not empty and decoding leaves at least one
    // character.
    if (path.front() == '/') {
      why = "an absolute path";
      return std::nullopt;
    }
    // Lexically first: no way above the folder, whatever exists on disk.
    int depth = 0;
    for (const auto& part : fs::path(path)) {
      // The depth is tested after each part, not just at the end: "a/../b" goes 1, 0, 1 and
      // passes, while "../a" is refused at -1 although it would end at 0.
      if (part == "..") --depth;
      else if (part != "." && !part.empty()) ++depth;
      if (depth < 0) {
        why = "outside the movie's folder";
        return std::nullopt;
      }
    }
    candidate = folder_ / path;
  }
  // Then through the links that exist.
  std::error_code error;
  const fs::path real = fs::weakly_canonical(candidate, error);
  if (error || !isWithin(real, folder_)) {
    why = "outside the movie's folder";
    return std::nullopt;
  }
  return real;
}

std::optional<std::string> Loader::read(Vm& vm, std::string_view url) const {
  std::string why;
  const auto path = resolve(url, why);
  if (!path) {
    vm.log("load refused (" + why + "): " + std::string(url));
    return std::nullopt;
  }
  std::error_code error;
  if (!fs::is_regular_file(*path, error)) {
    vm.log("load failed (no such file): " + std::string(url));
    return std::nullopt;
  }
  const std::uintmax_t size = fs::file_size(*path, error);
  // The order matters: size means nothing when error is set, and once it is known to be at most
  // kMaxFileBytes the sum with total_bytes_ cannot overflow.
  if (error || size > kMaxFileBytes || total_bytes_ + size > kMaxTotalBytes) {
    vm.log("load failed (" + std::string(error ? "unreadable" : "too large") + "): " + std::string(url));
    return std::nullopt;
  }
  // Charged before the read, so a file that then fails to read still uses up part of the total.
  // The counter is mutable because read() is const.
  total_bytes_ += size;
  std::ifstream in(*path, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  // Asks for exactly the size measured above; a file that cannot be opened or has become shorter
  // fails here rather than giving partial text.
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    vm.log("load failed (unreadable): " + std::string(url));
    return std::nullopt;
  }
  return bytes;
}

bool Loader::schedule(Vm& vm, Completion done, const void* owner) {
  // Only pending_ counts towards the limit; loads that completeDue() has already taken over do
  // not.
  if (pending_.size() >= kMaxPending) {
    vm.log("load refused: too many loads at once");
    return false;
  }
  pending_.push_back({std::move(done), owner});
  return true;
}

// Marks entries instead of removing them, which leaves the indexes of completeDue() valid. The
// owner is only compared as an address, and a null one matches the loads scheduled without an
// owner.
void Loader::cancel(const void* owner) {
  for (auto* queue : {&pending_, &running_}) {
    for (Pending& p : *queue) {
      if (p.owner == owner) p.cancelled = true;
    }
  }
}

void Loader::completeDue(Vm& vm) {
  running_.swap(pending_);
  // By index: a completion may schedule more loads or cancel those after it.
  for (std::size_t i = 0; i < running_.size(); ++i) {
    // The completion is moved out first, so whatever it captured is released at the end of its own
    // turn and not when the whole batch is done.
    const Completion done = std::move(running_[i].done);
    running_[i].done = nullptr;
    // Read when the entry's turn comes, so a cancel() from an earlier completion of the same batch
    // is seen. Cancelling the owner of the load now running no longer changes what cancelled()
    // returns.
    running_cancelled_ = running_[i].cancelled;
    runTopLevel(vm, [&] { done(vm); });
  }
  running_cancelled_ = false;
  // Leaves running_ empty for the next swap, which hands it to schedule() as the new pending
  // queue.
  running_.clear();
}

void Loader::afterScripts(Completion done) { after_.push_back(std::move(done)); }

void Loader::runAfterScripts(Vm& vm) {
  std::vector<Completion> due;
  // Taking the list first means that work added by these completions waits for the next call and
  // the iterators stay valid.
  due.swap(after_);
  for (auto it = due.rbegin(); it != due.rend(); ++it) runTopLevel(vm, [&] { (*it)(vm); });
}

// With neither mark present, find_first_of gives npos and the whole URL is returned. The result is
// a view into the caller's text, so that text must outlive it.
std::string_view urlPath(std::string_view url) { return url.substr(0, url.find_first_of("?#")); }

std::string_view urlQuery(std::string_view url) {
  const std::size_t q = url.find('?');
  if (q == std::string_view::npos) return {};
  const std::string_view rest = url.substr(q + 1);
  return rest.substr(0, rest.find('#'));
}

std::string decodeText(std::string_view bytes) {
  // Byte order marks are tested before isUtf8(), since FF and FE cannot occur in UTF-8 and marked
  // UTF-16 would otherwise be read as Latin-1.
  if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return fromUtf16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return fromUtf16(bytes.substr(2), true);
  if (isUtf8(bytes)) return std::string(bytes);
  std::string out;
  // Each Latin-1 byte equals its character code, so 0xE9 is written as C3 A9.
  for (unsigned char c : bytes) appendUtf8(out, c);
  return out;
}

// Splits before decoding, so "%26" and "%3D" end up inside a name or value. "a=1&&b" gives ("a",
// "1") and ("b", ""): empty pieces are skipped and a missing "=" means an empty value. Only the
// first "=" splits, and repeated names are all kept.
std::vector<std::pair<std::string, std::string>> decodeForm(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> pairs;
  while (!text.empty()) {
    const std::size_t amp = text.find('&');
    const std::string_view pair = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    pairs.emplace_back(percentDecode(pair.substr(0, eq), true),
                       eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1), true));
  }
  return pairs;
}

std::string encodeFormPart(std::string_view text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps bytes from 0x80 up valid for isalnum and as indexes into kHex. A space
  // becomes "%20", never "+".
  for (unsigned char c : text) {
    if (std::isalnum(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace tarnwick::swf::avm1
