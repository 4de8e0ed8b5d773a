// A per-user store of named string values grouped under keys, standing in for
// the current user's registry hive. Each key is one file under the store's
// folder; a key path "A\B\C" becomes the file "A/B/C.key", holding one
// "name=value" line per value (backslash, newline and carriage return escaped).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::os {

class KeyStore {
 public:
  using Values = std::map<std::string, std::string>;

  explicit KeyStore(std::filesystem::path folder);
  // The current user's store: $XDG_CONFIG_HOME/tarnwick/keys (~/.config when unset).
  static KeyStore ForCurrentUser();

  const std::filesystem::path& folder() const { return folder_; }

  // Throws std::invalid_argument for a key path with an empty, "." or ".."
  // part or a "/", or a value name that is empty or holds "=" or a line break.
  // Writing throws std::system_error when the file cannot be written; the
  // key's file is replaced atomically.
  void SetValue(std::string_view key, std::string_view name, std::string_view value);
  void SetValues(std::string_view key, const Values& values);
  std::optional<std::string> Value(std::string_view key, std::string_view name) const;
  // The values of a key; empty when the key does not exist.
  Values ReadKey(std::string_view key) const;
  bool KeyExists(std::string_view key) const;
  // Removes the key with its values. Returns false when it did not exist.
  bool DeleteKey(std::string_view key);

 private:
  std::filesystem::path KeyFile(std::string_view key) const;

  std::filesystem::path folder_;
};

}  // namespace tarnwick::os
