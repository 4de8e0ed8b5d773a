#include "avm1_trace/trace_cases.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "swf/player.h"

namespace tarnwick::avm1_trace {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The number after `"key":` in a flat JSON object; nullopt for null or none.
std::optional<double> jsonNumber(const std::string& json, const std::string& key) {
  const std::size_t at = json.find("\"" + key + "\"");
  if (at == std::string::npos) return std::nullopt;
  std::size_t v = json.find(':', at);
  if (v == std::string::npos) return std::nullopt;
  ++v;
  while (v < json.size() && json[v] == ' ') ++v;
  if (v >= json.size() || !(std::isdigit(static_cast<unsigned char>(json[v])))) return std::nullopt;
  return std::stod(json.substr(v));
}

bool jsonTrue(const std::string& json, const std::string& key) {
  const std::size_t at = json.find("\"" + key + "\"");
  if (at == std::string::npos) return false;
  const std::size_t v = json.find_first_not_of(": ", at + key.size() + 2);
  return v != std::string::npos && json.compare(v, 4, "true") == 0;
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
    const std::string toml = readFile(entry.path() / "test.toml");
    if (const std::size_t at = toml.find("tick_rate"); at != std::string::npos) {
      const std::size_t eq = toml.find('=', at);
      if (eq != std::string::npos) c.tick_ms = std::atof(toml.c_str() + eq + 1);
    }
    cases.push_back(std::move(c));
  }
  std::sort(cases.begin(), cases.end(), [](const TraceCase& a, const TraceCase& b) { return a.name < b.name; });
  return cases;
}

std::string runCase(const TraceCase& c) {
  std::string out;
  swf::Player player;
  player.SetTraceHandler([&out](const std::string& line) {
    out += line;
    out += '\n';
  });
  if (c.tick_ms > 0) player.SetClockStepMs(c.tick_ms);
  player.SetMovie((c.folder / "movie.swf").string());
  if (player.ReadyState() != swf::Player::kReadyStateComplete) return out;
  const int ticks = c.frames > 0 ? c.frames - 1 : c.ticks;
  for (int n = 0; n < ticks; ++n) player.Tick();
  return out;
}

std::optional<std::string> expectedOutput(const TraceCase& c) {
  const fs::path file = c.folder / "output.txt";
  if (!fs::is_regular_file(file)) return std::nullopt;
  return readFile(file);
}

bool sameOutput(const std::string& actual, const std::string& expected) {
  return normalized(actual) == normalized(expected);
}

}  // namespace tarnwick::avm1_trace
