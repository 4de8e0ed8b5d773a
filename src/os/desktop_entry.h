// freedesktop.org desktop entries (".desktop" files), the launchers shown in
// application menus and on the desktop.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarnwick::os {

inline constexpr std::string_view kDesktopEntryExtension = ".desktop";

struct DesktopEntry {
  enum class Type { Application, Link };

  Type type = Type::Application;
  std::string name;
  std::string comment;
  // Icon key: an absolute file path or an icon theme name; omitted when empty.
  std::string icon;
  // Application: the program and its arguments, quoted into the Exec key,
  // then "%f" when it opens the file a launcher hands it.
  std::filesystem::path program;
  std::vector<std::string> arguments;
  bool opensFile = false;
  std::vector<std::string> mimeTypes;  // MimeType key; omitted when empty
  std::filesystem::path workingFolder;  // Path key; omitted when empty
  // Link: the address the entry opens.
  std::string url;
};

// The text of the entry (UTF-8), as desktop-file-validate accepts it.
// Throws std::invalid_argument for an entry without a name, an application
// without an absolute program path, a link without an address, or an icon or
// MIME type that would break the entry's syntax.
std::string FormatDesktopEntry(const DesktopEntry& entry);

// Writes the entry atomically (see WriteFileAtomically); `executable` marks
// it trusted for desktops that only start executable launchers.
void WriteDesktopEntry(const std::filesystem::path& file, const DesktopEntry& entry,
                       bool executable = false);

// A file:// address for an absolute path, with reserved bytes percent-encoded.
std::string FileUrl(const std::filesystem::path& path);

}  // namespace tarnwick::os
