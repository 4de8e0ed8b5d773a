// GCC 12 reports uninitialised members inside <regex> falsely when built
// with the sanitizers.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "avm1_trace/trace_cases.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "swf/player.h"

namespace tarnwick::avm1_trace {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened yields an empty string rather than an error. listCases relies on
// this for test.toml, which it reads without checking that it exists.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The number after `"key":` in a flat JSON object; nullopt for null or none.
std::optional<double> jsonNumber(const std::string& json, const std::string& key) {
  // The search text includes the quotes, so a key is not found inside a longer one. The first
  // occurrence anywhere in the text counts, whatever object it lies in.
  const std::size_t at = json.find("\"" + key + "\"");
  if (at == std::string::npos) return std::nullopt;
  std::size_t v = json.find(':', at);
  if (v == std::string::npos) return std::nullopt;
  ++v;
  while (v < json.size() && json[v] == ' ') ++v;
  // The value has to begin with a digit, so null, a string or a negative number gives nullopt.
  // stod then stops at the first character that is not part of the number, such as a comma.
  if (v >= json.size() || !(std::isdigit(static_cast<unsigned char>(json[v])))) return std::nullopt;
  return std::stod(json.substr(v));
}

bool jsonTrue(const std::string& json, const std::string& key) {
  const std::size_t at = json.find("\"" + key + "\"");
  if (at == std::string::npos) return false;
  // The offset skips the key and its two quotes; colons and spaces after it are then passed over.
  const std::size_t v = json.find_first_not_of(": ", at + key.size() + 2);
  return v != std::string::npos && json.compare(v, 4, "true") == 0;
}

// The strings of the JSON array under `"key":`, with \\ and \" unescaped.
std::vector<std::string> jsonStrings(const std::string& json, const std::string& key) {
  std::vector<std::string> out;
  const std::size_t at = json.find("\"" + key + "\"");
  if (at == std::string::npos) return out;
  std::size_t i = json.find('[', at);
  const std::size_t end = json.find(']', at);
  if (i == std::string::npos || end == std::string::npos || i > end) return out;
  for (++i; i < end; ++i) {
    if (json[i] != '"') continue;
    std::string item;
    // A backslash is dropped and the character after it kept, so \\d+ in the file becomes the
    // regular expression \d+, and an escaped quote does not end the string.
    for (++i; i < end && json[i] != '"'; ++i) item += json[i] == '\\' && i + 1 < end ? json[++i] : json[i];
    out.push_back(item);
  }
  return out;
}

bool closeNumbers(double a, double b, double epsilon) {
  // NaN compares unequal even to itself, so a pair of NaNs is accepted explicitly; a NaN against a
  // number fails the second test.
  return (std::isnan(a) && std::isnan(b)) || std::fabs(a - b) <= epsilon;
}

// A line that is one number and nothing else.
bool bareNumber(const std::string& line, double& value) {
  // strtod skips leading white space, and for an empty string `end` would equal the end of the
  // line although nothing was converted. Both are therefore ruled out first.
  if (line.empty() || std::isspace(static_cast<unsigned char>(line[0]))) return false;
  char* end = nullptr;
  value = std::strtod(line.c_str(), &end);
  return end == line.c_str() + line.size();
}

// Same text around each match of `pattern`, and the numbers of their first
// groups within epsilon.
bool samePatternLine(const std::string& a, const std::string& b, const std::regex& pattern, double epsilon) {
  std::sregex_iterator ia(a.begin(), a.end(), pattern), ib(b.begin(), b.end(), pattern), none;
  std::size_t from_a = 0, from_b = 0;
  for (; ia != none && ib != none; ++ia, ++ib) {
    const auto& ma = *ia;
    const auto& mb = *ib;
    if (ma.size() < 2 || mb.size() < 2) return false;
    const auto pa = static_cast<std::size_t>(ma.position(1)), pb = static_cast<std::size_t>(mb.position(1));
    // The text since the previous number must be identical, including parts of a match outside its
    // first group. With the pattern x=([0-9.]+) and epsilon 0.02, "x=1.50 y" and "x=1.51 y" agree:
    // "x=" is equal, the numbers are 0.01 apart, and the tail is equal.
    if (a.compare(from_a, pa - from_a, b, from_b, pb - from_b) != 0) return false;
    if (!closeNumbers(std::atof(ma.str(1).c_str()), std::atof(mb.str(1).c_str()), epsilon)) return false;
    from_a = pa + static_cast<std::size_t>(ma.length(1));
    from_b = pb + static_cast<std::size_t>(mb.length(1));
  }
  // Both lines must run out of matches together. If neither had a match, this compares the whole
  // lines.
  return ia == none && ib == none && a.compare(from_a, std::string::npos, b, from_b, std::string::npos) == 0;
}

bool sameLine(const std::string& a, const std::string& b, const Approximations& approx) {
  if (a == b) return true;
  if (approx.epsilon < 0) return false;
  double x = 0, y = 0;
  // When both lines are numbers this result is final and the patterns are not tried.
  if (approx.bare_numbers && bareNumber(a, x) && bareNumber(b, y)) return closeNumbers(x, y, approx.epsilon);
  for (const std::string& p : approx.number_patterns) {
    try {
      // Each pattern is tried alone and has to account for all the differences in the line. A
      // pattern that std::regex rejects is skipped, and the next one is tried.
      if (samePatternLine(a, b, std::regex(p), approx.epsilon)) return true;
    } catch (const std::regex_error&) {
    }
  }
  return false;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string normalized(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

}  // namespace

std::vector<TraceCase> listCases(const fs::path& corpus) {
  std::vector<TraceCase> cases;
  std::error_code ec;
  if (!fs::is_directory(corpus, ec)) return cases;
  for (const auto& entry : fs::directory_iterator(corpus, ec)) {
    const fs::path info = entry.path() / "info.json";
    if (!fs::is_regular_file(entry.path() / "movie.swf") || !fs::is_regular_file(info)) continue;
    const std::string json = readFile(info);
    TraceCase c;
    c.name = entry.path().filename().string();
    c.folder = entry.path();
    c.frames = static_cast<int>(jsonNumber(json, "num_frames").value_or(0));
    c.ticks = static_cast<int>(jsonNumber(json, "num_ticks").value_or(0));
    c.needs_input = jsonTrue(json, "needs_input");
    // The brace is part of the search text, so a null value leaves the defaults, which demand
    // exact output. An object without an epsilon gets -1, which means the same.
    if (json.find("\"approximations\": {") != std::string::npos) {
      c.approximations.epsilon = jsonNumber(json, "epsilon").value_or(-1);
      c.approximations.bare_numbers = jsonTrue(json, "bare_numbers");
      c.approximations.number_patterns = jsonStrings(json, "number_patterns");
    }
    const std::string toml = readFile(entry.path() / "test.toml");
    if (const std::size_t at = toml.find("tick_rate"); at != std::string::npos) {
      const std::size_t eq = toml.find('=', at);
      if (eq != std::string::npos) c.tick_ms = std::atof(toml.c_str() + eq + 1);
    }
    // viewport_dimensions = { width = W, height = H, ... }
    if (const std::size_t at = toml.find("viewport_dimensions"); at != std::string::npos) {
      const std::size_t end = toml.find('}', at);
      auto field = [&](const char* key) {
        const std::size_t k = toml.find(key, at);
        // npos is the largest size_t, so a key or '=' that is not found fails the `< end` test and
        // gives 0. For { width = 400, height = 300 } atoi stops at the comma and returns 400.
        const std::size_t eq = k < end ? toml.find('=', k) : std::string::npos;
        return eq < end ? std::atoi(toml.c_str() + eq + 1) : 0;
      };
      c.viewport_width = field("width");
      c.viewport_height = field("height");
    }
    cases.push_back(std::move(c));
  }
  // directory_iterator visits entries in no specified order, so sorting is what makes the list
  // repeatable.
  std::sort(cases.begin(), cases.end(), [](const TraceCase& a, const TraceCase& b) { return a.name < b.name; });
  return cases;
}

std::string runCase(const TraceCase& c) {
  std::string out;
  swf::Player player;
  // The handler is installed before SetMovie so that lines traced during that call are kept. It
  // holds a reference to `out`, which is declared before the player and so outlives it.
  player.SetTraceHandler([&out](const std::string& line) {
    out += line;
    out += '\n';
  });
  if (c.tick_ms > 0) player.SetClockStepMs(c.tick_ms);
  player.SetViewportSize(c.viewport_width, c.viewport_height);
  player.SetMovie((c.folder / "movie.swf").string());
  if (player.ReadyState() != swf::Player::kReadyStateComplete) return out;
  // The first frame needs no tick: 5 frames take 4 ticks and 1 frame takes none. A positive frame
  // count wins over `ticks`.
  const int ticks = c.frames > 0 ? c.frames - 1 : c.ticks;
  for (int n = 0; n < ticks; ++n) player.Tick();
  return out;
}

std::optional<std::string> expectedOutput(const TraceCase& c) {
  const fs::path file = c.folder / "output.txt";
  // nullopt keeps a missing file apart from an empty one, which expects no trace at all.
  if (!fs::is_regular_file(file)) return std::nullopt;
  return readFile(file);
}

bool sameOutput(const std::string& actual, const std::string& expected, const Approximations& approximations) {
  const std::string a = normalized(actual), b = normalized(expected);
  if (a == b) return true;
  const std::vector<std::string> la = lines(a), lb = lines(b);
  // Lines are compared by position, so a missing or extra line fails at once.
  if (la.size() != lb.size()) return false;
  for (std::size_t i = 0; i < la.size(); ++i) {
    if (!sameLine(la[i], lb[i], approximations)) return false;
  }
  return true;
}

}  // namespace tarnwick::avm1_trace
