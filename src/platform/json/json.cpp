#include "platform/json/json.h"

#include <stdexcept>
#include <string>

namespace axle::json {
namespace {

struct Stop {};

}  // namespace

std::string reason(const nlohmann::json::exception& e) {
  std::string what = e.what();
  if (const auto close = what.find("] "); what.rfind("[json.", 0) == 0 && close != std::string::npos)
    what.erase(0, close + 2);
  return what;
}

std::string quote(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json parse(std::string_view text, std::string_view origin, int max_depth) {
  using Event = nlohmann::json::parse_event_t;
  // The parser itself keeps its stack on the heap; the callback stops it at the first
  // container that opens past the limit, before anything deeper is built.
  auto limit = [max_depth](int depth, Event event, nlohmann::json&) {
    if ((event == Event::object_start || event == Event::array_start) && depth >= max_depth) throw Stop{};
    return true;
  };
  try {
    return nlohmann::json::parse(text.begin(), text.end(), limit);
  } catch (const Stop&) {
    throw TooDeep(std::string(origin) + " is nested deeper than " + std::to_string(max_depth) +
                             " levels");
  } catch (const nlohmann::json::exception& e) {
    // Parse errors and number overflows ("1e400") alike.
    throw std::runtime_error(std::string(origin) + " is not valid JSON: " + reason(e));
  }
}

}  // namespace axle::json
