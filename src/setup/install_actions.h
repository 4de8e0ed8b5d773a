// The file work of an installation, without any window: payload files,
// desktop entries, the menu group and the uninstall key. Install folders are
// passed as text ending in "/", as they appear in the uninstall log.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "setup/payload.h"

namespace tarnwick::setup {

// Writes one payload item into the folder, completely or not at all, and
// returns its path. Throws std::system_error naming the file and the cause.
std::string WritePayloadItem(const std::string& installFolder, const PayloadItem& item);

// How a desktop entry shows, and for a program, which files it opens.
struct ShortcutLook {
  std::string icon;  // an absolute file path or an icon theme name
  bool opensFile = false;
  std::vector<std::string> mimeTypes;
};

// The look of the entries that start the converter: the product icon of the
// installation, a movie handed over by the file manager.
ShortcutLook ConverterLook(const std::string& installFolder);

// Writes the desktop entry `linkFile` that opens `target`: an address
// ("scheme://...") as a link, an executable file as a program started in its
// own folder with `arguments`, any other file as a link to that file.
// Throws std::invalid_argument("EXT name only is 'DESKTOP'!") when the link
// file's extension, upper-cased, is not ".DESKTOP"; std::system_error when the
// file cannot be written.
void CreateShortcut(const std::string& target, const std::vector<std::string>& arguments,
                    const std::string& description, const std::filesystem::path& linkFile,
                    const ShortcutLook& look = {});

// Writes the desktop folder's entry `name`.desktop for the program `target`,
// replacing an older one, and adds its path to the log, also when writing
// failed. Returns false when it failed.
bool CreateDesktopShortcut(const std::string& name, const std::string& target,
                           const ShortcutLook& look, std::vector<std::string>& log);

// The menu group "Tarnwick" with its four entries: the converter and the
// uninstaller with the product icon, the help and web pages with theme icons. Returns false, having made
// nothing, when the group folder cannot be made. The entries' paths are added
// to the log once all four are written; an error writing one propagates and
// leaves the log as it was.
bool MakeStartMenuGroup(const std::string& installFolder, std::vector<std::string>& log);

// The uninstall key's eight values. Throws when a value cannot be written.
void WriteUninstallEntry(const std::string& installFolder);

// Saves the log (completely or not at all). Throws std::system_error.
void SaveUninstallLog(const std::string& file, const std::vector<std::string>& log);

}  // namespace tarnwick::setup
