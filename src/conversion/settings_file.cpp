/*
 * Reads and updates the conversion dialog's entries in an INI-style text file. Reading looks each
 * key up in the lines of the section and falls back to a default when it is absent or unusable.
 * Writing reads the file again, changes the lines of its own keys, and keeps other sections, keys
 * and comments. The result goes to a temporary file that replaces the target by a rename, so a
 * failed write leaves the old settings in place.
 */
#include "conversion/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace tarnwick::conversion {
namespace {

constexpr std::string_view kSection = "Setup";
// The positions matter: SettingValue and ReadDialogSettings address these keys by index 0 to 2.
constexpr std::array<std::string_view, 3> kKeys = {"OutputDir", "OutputOption", "OutputFormat"};
// Kept out of kKeys because it is only read; writing leaves its line as it stands.
constexpr std::string_view kOptimizeKey = "OptimizeGif";

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The cast is needed because tolower is undefined for negative char values, which bytes above
    // 127 can be.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The section name of a "[name]" line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trimmed(line);
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  return Trimmed(line.substr(1, line.size() - 2));
}

// The key of a "key=value" line.
std::optional<std::string_view> KeyOf(std::string_view line) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return Trimmed(line.substr(0, equals));
}

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  // A file that does not exist yields no lines, so reading gives the defaults and writing starts a
  // new file.
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    // Drops the carriage return of a CRLF line; the file is written back with plain line feeds.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

std::optional<std::string> FindValue(const std::vector<std::string>& lines, std::string_view key) {
  bool in_section = false;
  for (const std::string& line : lines) {
    if (const auto section = SectionOf(line)) {
      in_section = SameIgnoringCase(*section, kSection);
    } else if (in_section) {
      const auto found = KeyOf(line);
      if (found && SameIgnoringCase(*found, key)) {
        // The first match wins. The split is at the first "=", so a value may contain further
        // ones, and an empty value is returned as found, not as missing.
        return std::string(Trimmed(std::string_view(line).substr(line.find('=') + 1)));
      }
    }
  }
  return std::nullopt;
}

OutputFormat ReadFormat(const std::optional<std::string>& text) {
  if (!text) return OutputFormat::AnimatedGif;
  int index = -1;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), index);
  // The whole text must be a number: "6" selects Pcx, while "6x" and the out-of-range "9" both
  // fall back to the animated GIF.
  if (error != std::errc() || end != text->data() + text->size()) return OutputFormat::AnimatedGif;
  return OutputFormatFromIndex(index).value_or(OutputFormat::AnimatedGif);
}

std::string SettingValue(const DialogSettings& settings, std::size_t key) {
  switch (key) {
    case 0: return settings.output_dir;
    case 1: return settings.destination == Destination::Folder ? "1" : "0";
    default: return std::to_string(OutputFormatIndex(settings.format));
  }
}

std::string KeyLine(const DialogSettings& settings, std::size_t key) {
  std::string line(kKeys[key]);
  line += '=';
  line += SettingValue(settings, key);
  return line;
}

// The file's lines with the three keys of the section set to the new values.
std::vector<std::string> UpdatedLines(std::vector<std::string> lines,
                                      const DialogSettings& settings) {
  std::array<bool, kKeys.size()> written{};
  std::optional<std::size_t> section_end;  // index after the section's last key line
  bool in_section = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (const auto section = SectionOf(lines[i])) {
      in_section = SameIgnoringCase(*section, kSection);
      if (in_section) section_end = i + 1;
      continue;
    }
    if (!in_section) continue;
    const auto key = KeyOf(lines[i]);
    if (!key) continue;
    // Marks the place for missing keys, behind the last key line instead of at the section's end.
    // For "[Setup]", "OutputDir=/a", an empty line and "[Other]" it is 2, so new keys go before
    // the empty line.
    section_end = i + 1;
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
      if (SameIgnoringCase(*key, kKeys[k])) {
        lines[i] = KeyLine(settings, k);
        written[k] = true;
      }
    }
  }
  if (!section_end) {
    lines.emplace_back("[Setup]");
    section_end = lines.size();
  }
  std::vector<std::string> missing;
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    if (!written[k]) missing.push_back(KeyLine(settings, k));
  }
  // Inserting after the scan keeps the loop's indexes valid.
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*section_end), missing.begin(),
               missing.end());
  return lines;
}

// Takes the error number as an argument, so that building the message cannot change it first.
[[noreturn]] void ThrowWriteError(const std::filesystem::path& file, int error) {
  throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(error));
}

// Owns a temporary file beside the target until CommitAs renames it; on any earlier exit the
// destructor closes and deletes it.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target)
      : path_(target.string() + ".XXXXXX") {
    // mkstemp replaces the six X in place with a unique ending, so path_ then holds the real name.
    // Sharing the target's folder keeps the later rename within one file system.
    fd_ = ::mkstemp(path_.data());
    if (fd_ < 0) ThrowWriteError(target, errno);
  }
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void WriteAll(std::string_view data, const std::filesystem::path& target) {
    while (!data.empty()) {
      const ssize_t n = ::write(fd_, data.data(), data.size());
      // A signal may interrupt the call before anything is written; it is simply repeated. A
      // partial write continues with the rest.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ThrowWriteError(target, errno);
      data.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void CommitAs(const std::filesystem::path& target) {
    const int fd = fd_;
    // Gives up the descriptor first, so the destructor cannot close it a second time.
    fd_ = -1;
    // mkstemp creates the file readable by its owner only, hence the new mode. Syncing before the
    // rename keeps a crash from leaving the target's name on incomplete data.
    if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) {
      // Saved because close may overwrite errno.
      const int error = errno;
      ::close(fd);
      ThrowWriteError(target, error);
    }
    if (::close(fd) != 0) ThrowWriteError(target, errno);
    if (::rename(path_.c_str(), target.c_str()) != 0) ThrowWriteError(target, errno);
    // Set only after the rename; until then a failure still removes the temporary file.
    committed_ = true;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace

DialogSettings ReadDialogSettings(const std::filesystem::path& file) {
  const std::vector<std::string> lines = ReadLines(file);
  DialogSettings settings;
  settings.output_dir = FindValue(lines, kKeys[0]).value_or("");
  // Any value other than "0" selects the chosen folder, whereas optimize_gif below needs exactly
  // "1".
  settings.destination =
      FindValue(lines, kKeys[1]).value_or("0") != "0" ? Destination::Folder
                                                      : Destination::MovieFolder;
  settings.format = ReadFormat(FindValue(lines, kKeys[2]));
  settings.optimize_gif = FindValue(lines, kOptimizeKey).value_or("0") == "1";
  return settings;
}

void WriteDialogSettings(const std::filesystem::path& file, const DialogSettings& settings) {
  // A line break would split the value, and the remainder would be read as a line of its own,
  // possibly as another key or section.
  if (settings.output_dir.find_first_of("\r\n") != std::string::npos) {
    throw std::invalid_argument("the folder text holds a line break: " + settings.output_dir);
  }
  std::ostringstream text;
  // Reading the file afresh preserves changes made to its other lines since the settings were
  // loaded.
  for (const std::string& line : UpdatedLines(ReadLines(file), settings)) text << line << '\n';
  TemporaryFile temporary(file);
  temporary.WriteAll(text.str(), file);
  temporary.CommitAs(file);
}

}  // namespace tarnwick::conversion
