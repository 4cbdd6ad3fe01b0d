#include "platform/script/script.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace axle {
namespace {

std::string trim(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Skips n words of line (respecting quotes) and returns what follows, trimmed.
std::string after_words(const std::string& line, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t w = 0; w < n; ++w) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    bool quoted = false;
    while (i < line.size() && (quoted || !std::isspace(static_cast<unsigned char>(line[i])))) {
      if (line[i] == '\\' && quoted && i + 1 < line.size()) {
        i += 2;
        continue;
      }
      if (line[i] == '"') quoted = !quoted;
      ++i;
    }
  }
  return trim(line.substr(std::min(i, line.size())));
}

}  // namespace

std::optional<double> parse_number(const std::string& text) {
  try {
    std::size_t used = 0;
    const double v = std::stod(text, &used);
    if (used != text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<long long> parse_integer(const std::string& text) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::vector<std::string> ScriptRunner::split(const std::string& line) {
  bool unterminated = false;
  return split(line, unterminated);
}

std::vector<std::string> ScriptRunner::split(const std::string& line, bool& unterminated) {
  std::vector<std::string> words;
  std::string current;
  bool in_word = false;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '\\' && i + 1 < line.size()) {
        const char next = line[++i];
        // \b is a backspace (for typing into a field); \" and \\ are themselves.
        current += next == 'b' ? '\b' : next;
      } else if (c == '"') {
        quoted = false;
      } else {
        current += c;
      }
    } else if (c == '"') {
      quoted = true;
      in_word = true;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      if (in_word) words.push_back(std::move(current));
      current.clear();
      in_word = false;
    } else {
      current += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(std::move(current));
  unterminated = quoted;
  return words;
}

void ScriptRunner::add_command(const std::string& name, Handler handler, std::string usage, bool ends_run) {
  commands_[name] = Command{std::move(handler), std::move(usage), ends_run};
}

std::string ScriptRunner::usage() const {
  std::string out;
  for (const auto& [name, command] : commands_) out += name + (command.usage.empty() ? "" : " " + command.usage) + "\n";
  return out;
}

ScriptRunner::Result ScriptRunner::run_text(Engine& engine, const std::string& text, const std::string& source_name,
                                            int first_line) {
  std::istringstream in(text);
  std::string raw;
  int line_number = 0;
  while (std::getline(in, raw)) {
    ++line_number;
    if (line_number < first_line) continue;
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    bool unterminated = false;
    const std::vector<std::string> words = split(line, unterminated);
    if (words.empty()) continue;
    const std::string where = source_name + ":" + std::to_string(line_number) + ": ";
    if (unterminated) return {false, line_number, where + line + ": a quote is opened and never closed"};

    // The longest registered name wins: "expect no log" before "expect".
    const Command* command = nullptr;
    std::size_t name_words = 0;
    for (std::size_t n = std::min<std::size_t>(3, words.size()); n >= 1 && !command; --n) {
      std::string name = words[0];
      for (std::size_t w = 1; w < n; ++w) name += " " + words[w];
      if (auto it = commands_.find(name); it != commands_.end()) {
        command = &it->second;
        name_words = n;
      }
    }
    if (!command) return {false, line_number, where + "unknown command: " + line};

    ScriptArgs args;
    args.words.assign(words.begin() + static_cast<std::ptrdiff_t>(name_words), words.end());
    args.rest = after_words(line, name_words);
    std::optional<std::string> failure;
    try {
      failure = command->handler(engine, args);
    } catch (const std::exception& e) {
      failure = std::string("error: ") + e.what();
    }
    if (failure) return {false, line_number, where + line + ": " + *failure};
    if (engine.quit_requested()) {
      if (!command->ends_run) {
        std::string later;
        while (std::getline(in, later)) {
          const std::string rest = trim(later);
          if (!rest.empty() && rest[0] != '#')
            return {false, line_number, where + line + ": the game quit here, so the lines after it cannot run"};
        }
      }
      Result stopped;
      stopped.quit_line = line_number;
      return stopped;
    }
  }
  return {};
}

ScriptRunner::Result ScriptRunner::run_file(Engine& engine, const std::filesystem::path& path, int first_line) {
  std::ifstream in(path);
  if (!in) return {false, 0, path.string() + ": cannot read the script"};
  std::stringstream buffer;
  buffer << in.rdbuf();
  return run_text(engine, buffer.str(), path.filename().string(), first_line);
}

}  // namespace axle
