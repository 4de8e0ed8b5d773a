// What an installation of Tarnwick consists of: the names the installer
// writes and the uninstaller removes.
#pragma once

#include <string_view>

namespace tarnwick::installation {

// Files in the install folder, in the order the installer writes them.
inline constexpr std::string_view kHelpFile = "Tarnwick HELP.html";
inline constexpr std::string_view kConverterFile = "Tarnwick";
inline constexpr std::string_view kUninstallerFile = "unin00000";
inline constexpr std::string_view kSettingsFile = "Setup.ini";
inline constexpr std::string_view kIconFile = "Tarnwick.svg";  // the product icon
inline constexpr std::string_view kLogFile = "Uninstall.txt";

// The first line of every uninstall log.
inline constexpr std::string_view kLogHeader = "Vantry Photo Editor Uninstall";

// The uninstaller asks before removing only when started under this name; its
// private copy runs under the other.
inline constexpr std::string_view kLauncherName = "Uninstall";
inline constexpr std::string_view kTemporaryCopyName = "VantryUtemp";

// The application-menu group, its entries and the desktop entry (names
// without the ".desktop" extension).
inline constexpr std::string_view kGroupName = "Tarnwick";
inline constexpr std::string_view kConverterEntry = "Tarnwick";
inline constexpr std::string_view kHelpEntry = "Tarnwick Help";
inline constexpr std::string_view kUninstallEntry = "Uninstall";
inline constexpr std::string_view kWebEntry = "Tarnwick on the Web";
inline constexpr std::string_view kDesktopEntry = "Tarnwick";

// The converter's entries open the movie a file manager hands them, of the
// SWF type of the shared MIME database and its aliases.
inline constexpr std::string_view kMovieMimeTypes[] = {
    "application/vnd.adobe.flash.movie", "application/x-shockwave-flash",
    "application/futuresplash"};

// Icons of the entries that open a page, named from the desktop's icon theme;
// the other entries show the product icon file.
inline constexpr std::string_view kHelpEntryIcon = "help-browser";
inline constexpr std::string_view kWebEntryIcon = "text-html";

// The per-user key that lists the product among the installed programs.
inline constexpr std::string_view kUninstallKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarnwick";

inline constexpr std::string_view kProductName = "Tarnwick";
inline constexpr std::string_view kPublisher = "Tarnwick Software";
inline constexpr std::string_view kWebAddress = TARNWICK_HOME_PAGE;

}  // namespace tarnwick::installation
