/*
 * Formats desktop entries and checks them twice: against the exact expected text and with
 * desktop-file-validate as an outside judge of the syntax. The tests fill a DesktopEntry, write it
 * into a temporary home folder and read it back. Incomplete or malformed entries go straight to
 * FormatDesktopEntry, which must throw before there is any file.
 */
#include "os/desktop_entry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "os/atomic_file.h"
#include "temporary_home.h"

namespace tarnwick::os {
namespace {

using testing::TemporaryHome;

// desktop-file-validate's complaints; empty for a valid file.
std::string Validate(const std::filesystem::path& file) {
  // The single quotes protect spaces in the path from the shell, and 2>&1 brings error output into
  // the pipe as well.
  const std::string command = "desktop-file-validate '" + file.string() + "' 2>&1";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = ::pclose(pipe);
  // A zero status may still come with warnings, so the output is returned in that case too and the
  // callers' comparison with "" catches them.
  return status == 0 ? output : "exit status " + std::to_string(status) + ": " + output;
}

TEST(DesktopEntry, ApplicationQuotesTheProgramAndPassesValidation) {
  TemporaryHome home;
  DesktopEntry entry;
  entry.name = "Tarnwick";
  entry.comment = "line\\one\ntwo";
  // Combines the characters that Exec treats specially: quote, dollar, percent and space, with a
  // backquote in the argument below.
  entry.program = "/opt/My \"Apps\"/$HOME/100%/Tarnwick";
  entry.arguments = {"a`b"};
  entry.workingFolder = "/opt/My \"Apps\"/$HOME/100%";
  const std::filesystem::path file = home.home() / "Tarnwick.desktop";
  WriteDesktopEntry(file, entry, true);

  // Exec is escaped twice. A quote in the path first becomes \" by the quoting rule and then \\"
  // by the general string rule, while % is doubled because it starts a field code. Path takes none
  // of this and keeps the folder as it is.
  EXPECT_EQ(TemporaryHome::ReadFile(file),
            "[Desktop Entry]\nVersion=1.4\nType=Application\nName=Tarnwick\n"
            "Comment=line\\\\one\\ntwo\n"
            "Exec=\"/opt/My \\\\\"Apps\\\\\"/\\\\$HOME/100%%/Tarnwick\" \"a\\\\`b\"\n"
            "Path=/opt/My \"Apps\"/$HOME/100%\nTerminal=false\n");
  EXPECT_EQ(Validate(file), "");
  EXPECT_EQ(std::filesystem::status(file).permissions(), kProgramFilePermissions);
}

TEST(DesktopEntry, LinkOpensAnAddressAndPassesValidation) {
  TemporaryHome home;
  DesktopEntry entry;
  entry.type = DesktopEntry::Type::Link;
  entry.name = "Tarnwick Help";
  // FileUrl has to encode the spaces as %20 and leave the slashes alone.
  entry.url = FileUrl("/home/u/My Documents/Tarnwick/Tarnwick HELP.html");
  EXPECT_EQ(entry.url, "file:///home/u/My%20Documents/Tarnwick/Tarnwick%20HELP.html");
  const std::filesystem::path file = home.home() / "Help.desktop";
  WriteDesktopEntry(file, entry);
  EXPECT_EQ(Validate(file), "");
  EXPECT_EQ(std::filesystem::status(file).permissions(), kDataFilePermissions);
}

TEST(DesktopEntry, ApplicationOpensAFileOfItsTypesAndPassesValidation) {
  TemporaryHome home;
  DesktopEntry entry;
  entry.name = "Tarnwick";
  entry.icon = "/opt/100% Tarnwick/Tarnwick.svg";
  entry.program = "/opt/100% Tarnwick/Tarnwick";
  // Adds %f after the program, the place where the desktop puts the opened file. It must stay a
  // single, unquoted percent sign.
  entry.opensFile = true;
  entry.mimeTypes = {"application/vnd.adobe.flash.movie", "application/x-shockwave-flash"};
  const std::filesystem::path file = home.home() / "Tarnwick.desktop";
  WriteDesktopEntry(file, entry);

  // The same folder appears with one % in Icon and with %% in Exec, since field codes exist in
  // Exec alone.
  EXPECT_EQ(TemporaryHome::ReadFile(file),
            "[Desktop Entry]\nVersion=1.4\nType=Application\nName=Tarnwick\n"
            "Icon=/opt/100% Tarnwick/Tarnwick.svg\n"
            "Exec=\"/opt/100%% Tarnwick/Tarnwick\" %f\nTerminal=false\n"
            "MimeType=application/vnd.adobe.flash.movie;application/x-shockwave-flash;\n");
  EXPECT_EQ(Validate(file), "");

  // Reuses the filled entry as a link. The program and MIME types are still set, and the text
  // below shows that they are left out.
  entry.type = DesktopEntry::Type::Link;
  entry.url = "https://tarnwick.example/";
  entry.icon = "text-html";
  WriteDesktopEntry(file, entry);
  EXPECT_EQ(TemporaryHome::ReadFile(file),
            "[Desktop Entry]\nVersion=1.4\nType=Link\nName=Tarnwick\nIcon=text-html\n"
            "URL=https://tarnwick.example/\n");
  EXPECT_EQ(Validate(file), "");
}

DesktopEntry Entry(DesktopEntry::Type type, std::string name, std::filesystem::path program) {
  DesktopEntry entry;
  entry.type = type;
  entry.name = std::move(name);
  entry.program = std::move(program);
  return entry;
}

TEST(DesktopEntry, RefusesIncompleteEntries) {
  using Type = DesktopEntry::Type;
  // In turn: no name, a program path that is not absolute, and a link without an address.
  for (const DesktopEntry& entry :
       {Entry(Type::Application, "", "/bin/true"), Entry(Type::Application, "x", "bin/true"),
        Entry(Type::Link, "x", "/bin/true")}) {
    EXPECT_THROW(FormatDesktopEntry(entry), std::invalid_argument);
  }
}

TEST(DesktopEntry, RefusesIconsAndTypesThatBreakTheSyntax) {
  const auto broken = [](std::string icon, std::vector<std::string> types) {
    DesktopEntry entry = Entry(DesktopEntry::Type::Application, "x", "/bin/true");
    entry.icon = std::move(icon);
    entry.mimeTypes = std::move(types);
    return entry;
  };
  // A line break would start a key of its own, and a semicolon would split one type into two. The
  // remaining types lack a slash, lack one side of it or have one slash too many.
  for (const DesktopEntry& entry :
       {broken("a\nExec=evil", {}), broken("", {"application/x;text/plain"}),
        broken("", {"text/plain\nExec=evil"}), broken("", {"text"}), broken("", {"/plain"}),
        broken("", {"text/"}), broken("", {"a/b/c"})}) {
    EXPECT_THROW(FormatDesktopEntry(entry), std::invalid_argument) << entry.icon;
  }
  // Dots, hyphens and plus signs are legal in a type, so the check must not be too strict.
  EXPECT_NO_THROW(FormatDesktopEntry(broken("x", {"application/vnd.ms-excel+xml"})));
}

}  // namespace
}  // namespace tarnwick::os
