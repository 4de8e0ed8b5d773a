/*
 * Keeps named values under backslash-separated keys, one text file per key with a name=value line
 * for each value. KeyFile maps a key to its file and is used by reading, writing and deleting
 * alike. A change reads the whole key, merges the new values and replaces the file atomically.
 */
#include "os/key_store.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "os/atomic_file.h"
#include "os/xdg_folders.h"

namespace tarnwick::os {
namespace {

// A line break in a value would end its line in the file. The backslash is doubled so that a value
// holding a backslash and an n, as in C:\new, is not read back as a line break.
std::string Escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

void CheckValueName(std::string_view name) {
  if (name.empty() || name.find_first_of("=\n\r") != std::string_view::npos) {
    throw std::invalid_argument("invalid value name: " + std::string(name));
  }
}

std::string Format(const KeyStore::Values& values) {
  std::string text;
  for (const auto& [name, value] : values) text += name + "=" + Escape(value) + "\n";
  return text;
}

}  // namespace

KeyStore::KeyStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

KeyStore KeyStore::ForCurrentUser() { return KeyStore(ConfigHome() / "tarnwick" / "keys"); }

// SOFTWARE\App becomes SOFTWARE/App.key under folder_. Only the last part gets the extension, so a
// key's file and the folder of its subkeys can exist side by side.
std::filesystem::path KeyStore::KeyFile(std::string_view key) const {
  std::filesystem::path file = folder_;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(key.find('\\', start), key.size());
    const std::string_view part = key.substr(start, end - start);
    // Keeps the result below folder_. An empty key and a leading, trailing or doubled backslash
    // yield an empty part and are refused too.
    if (part.empty() || part == "." || part == ".." || part.find('/') != std::string_view::npos) {
      throw std::invalid_argument("invalid key path: " + std::string(key));
    }
    if (end == key.size()) return file / (std::string(part) + ".key");
    file /= std::string(part);
    start = end + 1;
  }
}

// A file that is absent or cannot be opened gives no values rather than an error.
KeyStore::Values KeyStore::ReadKey(std::string_view key) const {
  Values values;
  std::ifstream in(KeyFile(key));
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    // Splits at the first equals sign, so a value may contain more of them; of two lines with the
    // same name the later wins.
    values[line.substr(0, equals)] = Unescape(std::string_view(line).substr(equals + 1));
  }
  return values;
}

bool KeyStore::KeyExists(std::string_view key) const {
  std::error_code error;
  return std::filesystem::is_regular_file(KeyFile(key), error);
}

std::optional<std::string> KeyStore::Value(std::string_view key, std::string_view name) const {
  const Values values = ReadKey(key);
  const auto found = values.find(std::string(name));
  if (found == values.end()) return std::nullopt;
  return found->second;
}

void KeyStore::SetValues(std::string_view key, const Values& values) {
  const std::filesystem::path file = KeyFile(key);
  // Every name is checked before anything is written, so one bad name leaves the whole key
  // unchanged.
  for (const auto& entry : values) CheckValueName(entry.first);
  Values merged = ReadKey(key);
  // Stored values that are not named in the call are kept.
  for (const auto& [name, value] : values) merged[name] = value;
  std::filesystem::create_directories(file.parent_path());
  WriteFileAtomically(file, Format(merged));
}

void KeyStore::SetValue(std::string_view key, std::string_view name, std::string_view value) {
  SetValues(key, {{std::string(name), std::string(value)}});
}

// Removes the key's own file; subkeys and folders stay. An absent key gives false, not an
// exception.
bool KeyStore::DeleteKey(std::string_view key) {
  std::error_code error;
  const bool removed = std::filesystem::remove(KeyFile(key), error);
  if (error) {
    throw std::system_error(error, "cannot delete " + KeyFile(key).string());
  }
  return removed;
}

}  // namespace tarnwick::os
