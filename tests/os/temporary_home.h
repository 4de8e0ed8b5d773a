// A fresh HOME with its own XDG folders for one test; the previous
// environment comes back when it goes out of scope.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace tarnwick::testing {

class TemporaryHome {
 public:
  TemporaryHome();
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;
  ~TemporaryHome();

  const std::filesystem::path& home() const { return home_; }
  // Sets or (with nullopt) unsets a variable until the end of the test.
  void Set(const std::string& name, const std::optional<std::string>& value);
  // Writes a file, making its folders.
  static void WriteFile(const std::filesystem::path& file, const std::string& text);
  static std::string ReadFile(const std::filesystem::path& file);

 private:
  std::filesystem::path home_;
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace tarnwick::testing
