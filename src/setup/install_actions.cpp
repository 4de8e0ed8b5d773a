/*
 * Carries out the separate steps of an installation: writing payload files, creating desktop and
 * menu entries, registering the uninstaller and saving the uninstall log. The steps share no state
 * except the log vector, to which the shortcut functions append the paths they handle. Payload
 * files should be written before the menu group is made, because CreateShortcut inspects its
 * target on disk. The log is saved after the steps that add to it.
 */
#include "setup/install_actions.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "install_layout/installation.h"
#include "install_layout/uninstall_log.h"
#include "os/atomic_file.h"
#include "os/desktop_entry.h"
#include "os/key_store.h"
#include "os/xdg_folders.h"

namespace tarnwick::setup {
namespace {

namespace inst = installation;

std::string EntryFile(std::string_view name) {
  std::string file(name);
  file.append(os::kDesktopEntryExtension);
  return file;
}

std::string UpperCase(std::string text) {
  // toupper is undefined for negative values, so each character is passed as unsigned char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

bool IsProgram(const std::filesystem::path& file) {
  std::error_code error;
  // Folders usually carry execute permission too, so the regular-file test is needed to keep them
  // out.
  return std::filesystem::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

// The look's keys on an entry; only a program opens files.
void ApplyLook(const ShortcutLook& look, os::DesktopEntry& entry) {
  entry.icon = look.icon;
  if (entry.type != os::DesktopEntry::Type::Application) return;
  entry.opensFile = look.opensFile;
  entry.mimeTypes = look.mimeTypes;
}

ShortcutLook WithIcon(std::string_view icon) {
  ShortcutLook look;
  look.icon = icon;
  return look;
}

}  // namespace

ShortcutLook ConverterLook(const std::string& installFolder) {
  ShortcutLook look;
  // The file name is appended without a separator, here and in the functions below, so
  // installFolder must end with "/": "/opt/app" plus "a.txt" would become "/opt/appa.txt".
  look.icon = installFolder + std::string(inst::kIconFile);
  look.opensFile = true;
  look.mimeTypes.assign(std::begin(inst::kMovieMimeTypes), std::end(inst::kMovieMimeTypes));
  return look;
}

std::string WritePayloadItem(const std::string& installFolder, const PayloadItem& item) {
  const std::string file = installFolder + item.fileName;
  os::WriteFileAtomically(file, item.bytes,
                          item.program ? os::kProgramFilePermissions : os::kDataFilePermissions);
  return file;
}

void CreateShortcut(const std::string& target, const std::vector<std::string>& arguments,
                    const std::string& description, const std::filesystem::path& linkFile,
                    const ShortcutLook& look) {
  // The extension is compared without regard to case, and a wrong one is rejected before anything
  // is written.
  if (UpperCase(linkFile.extension().string()) !=
      UpperCase(std::string(os::kDesktopEntryExtension))) {
    throw std::invalid_argument("EXT name only is 'DESKTOP'!");
  }
  os::DesktopEntry entry;
  entry.name = linkFile.stem().string();
  entry.comment = description;
  // The target selects the kind of entry: text with "://" becomes a web link, an executable file
  // is started with the arguments, and anything else, such as a help page, becomes a link to its
  // file URL. Arguments are ignored for both kinds of link.
  if (target.find("://") != std::string::npos) {
    entry.type = os::DesktopEntry::Type::Link;
    entry.url = target;
  } else if (IsProgram(target)) {
    entry.program = target;
    entry.arguments = arguments;
    entry.workingFolder = std::filesystem::path(target).parent_path();
  } else {
    entry.type = os::DesktopEntry::Type::Link;
    entry.url = os::FileUrl(target);
  }
  // Must follow the choice above, because ApplyLook reads entry.type to decide whether the
  // file-opening keys apply.
  ApplyLook(look, entry);
  os::WriteDesktopEntry(linkFile, entry);
}

// Unlike CreateShortcut, this takes the target as a program without looking at the disk.
// Exceptions from creating the folder or writing the entry become a false result, so a failed
// desktop shortcut need not stop the caller.
bool CreateDesktopShortcut(const std::string& name, const std::string& target,
                           const ShortcutLook& look, std::vector<std::string>& log) {
  const std::filesystem::path desktop = os::DesktopFolder();
  const std::string file = (desktop / EntryFile(name)).string();
  bool written = false;
  try {
    std::filesystem::create_directories(desktop);
    os::DesktopEntry entry;
    entry.name = name;
    entry.program = target;
    ApplyLook(look, entry);
    entry.workingFolder = std::filesystem::path(target).parent_path();
    // Written under a temporary name and renamed over an older entry.
    os::WriteDesktopEntry(file, entry, true);
    written = true;
  } catch (const std::exception&) {
    written = false;
  }
  // The path is logged whether or not writing succeeded; only the return value tells the two
  // apart.
  log.push_back(file);
  return written;
}

bool MakeStartMenuGroup(const std::string& installFolder, std::vector<std::string>& log) {
  const std::filesystem::path programs = os::ProgramsFolder();
  // An unknown programs folder or an unusable group folder gives false, with no entry written and
  // the log unchanged.
  if (programs.empty()) return false;
  const std::filesystem::path group = programs / std::string(inst::kGroupName);
  std::error_code error;
  std::filesystem::create_directories(group, error);
  if (error || !std::filesystem::is_directory(group, error)) return false;

  const auto link = [&group](std::string_view name) { return (group / EntryFile(name)).string(); };
  const ShortcutLook converter = ConverterLook(installFolder);
  CreateShortcut(std::string(inst::kWebAddress), {}, "", link(inst::kWebEntry),
                 WithIcon(inst::kWebEntryIcon));
  // The uninstaller and the converter must already be in place and executable, otherwise
  // CreateShortcut turns their entries into plain file links.
  CreateShortcut(installFolder + std::string(inst::kUninstallerFile), {}, "",
                 link(inst::kUninstallEntry), WithIcon(converter.icon));
  CreateShortcut(installFolder + std::string(inst::kHelpFile), {}, "", link(inst::kHelpEntry),
                 WithIcon(inst::kHelpEntryIcon));
  CreateShortcut(installFolder + std::string(inst::kConverterFile), {}, "",
                 link(inst::kConverterEntry), converter);
  // Logging waits until all four entries exist, so an exception from CreateShortcut leaves none of
  // them in the log.
  for (const std::string_view name :
       {inst::kConverterEntry, inst::kHelpEntry, inst::kUninstallEntry, inst::kWebEntry}) {
    log.push_back(link(name));
  }
  return true;
}

void WriteUninstallEntry(const std::string& installFolder) {
  const std::string web(inst::kWebAddress);
  os::KeyStore::ForCurrentUser().SetValues(
      inst::kUninstallKey,
      {{"DisplayName", std::string(inst::kProductName)},
       {"UninstallString", "\"" + installFolder + std::string(inst::kUninstallerFile) + "\""},
       {"DisplayIcon", installFolder + std::string(inst::kConverterFile)},
       {"InstallLocation", installFolder},
       {"Publisher", std::string(inst::kPublisher)},
       {"URLInfoAbout", web},
       {"HelpLink", web},
       {"URLUpdateInfo", web}});
}

// Writes the log as it stands at the call, so paths appended later are not in the file.
void SaveUninstallLog(const std::string& file, const std::vector<std::string>& log) {
  os::WriteFileAtomically(file, inst::FormatUninstallLog(log));
}

}  // namespace tarnwick::setup
