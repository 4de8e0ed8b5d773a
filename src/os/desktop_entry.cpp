/*
 * Builds the text of a desktop entry and writes it to disk. FormatDesktopEntry checks the fields,
 * then adds the keys line by line through AddLine, which escapes each value. Exec passes through
 * two layers: QuoteExecArgument quotes each argument, then AddLine escapes the whole line.
 */
#include "os/desktop_entry.h"

#include <stdexcept>

#include "os/atomic_file.h"

namespace tarnwick::os {
namespace {

// A value of type string or localestring.
std::string EscapeValue(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

// One argument of the Exec key: always quoted, with the characters that stay
// special inside quotes escaped, and "%" doubled so it is no field code.
std::string QuoteExecArgument(std::string_view argument) {
  // An argument 50% becomes "50%%" with its quotes. A backslash is doubled here and again by
  // EscapeValue, so one in a path ends up as four in the file; a reader undoes the two layers in
  // reverse.
  std::string out = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

// "key=value\n"; appended piecewise (GCC 12 misreports "literal" + string).
void AddLine(std::string& text, std::string_view key, std::string_view value) {
  text.append(key).append("=").append(EscapeValue(value)).append("\n");
}

// "type/subtype" of the characters a MIME type may hold; nothing that would
// end the list or the line.
bool IsMimeType(std::string_view type) {
  // Needs text on both sides of the first slash. A second slash is not among the allowed
  // characters, so a/b/c is refused, as is a semicolon.
  const std::size_t slash = type.find('/');
  if (slash == 0 || slash == std::string_view::npos || slash + 1 == type.size()) return false;
  for (std::size_t i = 0; i < type.size(); ++i) {
    const char c = type[i];
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || std::string_view("+-.^_!#$&").find(c) !=
                                                      std::string_view::npos;
    if (!allowed && i != slash) return false;
  }
  return true;
}

}  // namespace

std::string FileUrl(const std::filesystem::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const unsigned char c : path.string()) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

std::string FormatDesktopEntry(const DesktopEntry& entry) {
  if (entry.name.empty()) throw std::invalid_argument("a desktop entry needs a name");
  if (entry.icon.find_first_of("\n\r") != std::string::npos) {
    throw std::invalid_argument("a desktop entry's icon must be one line");
  }
  for (const std::string& type : entry.mimeTypes) {
    if (!IsMimeType(type)) throw std::invalid_argument("not a MIME type: " + type);
  }
  std::string text = "[Desktop Entry]\nVersion=1.4\n";
  if (entry.type == DesktopEntry::Type::Application) {
    // Tested only for applications; a link ignores the program, as an application ignores the url.
    if (!entry.program.is_absolute()) {
      throw std::invalid_argument("a desktop entry needs an absolute program path: " +
                                  entry.program.string());
    }
    text += "Type=Application\n";
  } else {
    if (entry.url.empty()) throw std::invalid_argument("a link entry needs an address");
    text += "Type=Link\n";
  }
  AddLine(text, "Name", entry.name);
  if (!entry.comment.empty()) AddLine(text, "Comment", entry.comment);
  if (!entry.icon.empty()) AddLine(text, "Icon", entry.icon);
  if (entry.type == DesktopEntry::Type::Application) {
    std::string exec = QuoteExecArgument(entry.program.string());
    for (const std::string& argument : entry.arguments) {
      exec.append(" ").append(QuoteExecArgument(argument));
    }
    // Added outside the quotes and not through QuoteExecArgument, which would double the percent
    // sign and turn the field code into plain text.
    if (entry.opensFile) exec.append(" %f");
    AddLine(text, "Exec", exec);
    if (!entry.workingFolder.empty()) {
      AddLine(text, "Path", entry.workingFolder.string());
    }
    text += "Terminal=false\n";
    if (!entry.mimeTypes.empty()) {
      std::string types;
      // Each type ends with a semicolon, the last one too: a/b;c/d; for two types.
      for (const std::string& type : entry.mimeTypes) types.append(type).append(";");
      AddLine(text, "MimeType", types);
    }
  } else {
    AddLine(text, "URL", entry.url);
  }
  return text;
}

void WriteDesktopEntry(const std::filesystem::path& file, const DesktopEntry& entry,
                       bool executable) {
  // The text is formatted before the write starts, so an invalid entry throws while an existing
  // file is still untouched.
  WriteFileAtomically(file, FormatDesktopEntry(entry),
                      executable ? kProgramFilePermissions : kDataFilePermissions);
}

}  // namespace tarnwick::os
