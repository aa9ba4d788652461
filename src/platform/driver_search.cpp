/*
 * Builds the ordered list of paths to try for a driver without touching the file system;
 * duplicates are kept.
 */
#include "platform/driver_search.h"

#include <cstdlib>

namespace prn {

std::vector<std::string> pathCandidates(std::string_view name, std::string_view pathValue,
                                        const PathRules& rules) {
  std::vector<std::string> candidates;
  for (;;) {
    const std::size_t end = pathValue.find(rules.separator);
    // When no separator is left, end is npos and substr takes the whole rest.
    const std::string_view element = pathValue.substr(0, end);
    std::string candidate(element);
    // The empty test must come first, as back() needs a character; it also keeps an empty element
    // from putting the name under the root. With kPosixPathRules, "/opt/" gives /opt/x.drv, not
    // /opt//x.drv.
    if (!element.empty() && rules.noJoinEndings.find(element.back()) == std::string_view::npos)
      candidate += rules.joiner;
    candidate += name;
    candidates.push_back(std::move(candidate));
    // The rest after a final separator is one more, empty, element.
    if (end == std::string_view::npos) return candidates;
    pathValue.remove_prefix(end + 1);
  }
}

std::vector<std::string> driverSearchCandidates(std::string_view name,
                                                const std::optional<std::string>& pathValue,
                                                std::span<const PathRules> walks) {
  std::vector<std::string> candidates{std::string(name)};
  // An unset PATH adds nothing, while an empty one still gives the name once more for each walk.
  if (!pathValue) return candidates;
  for (const PathRules& rules : walks) {
    std::vector<std::string> walk = pathCandidates(name, *pathValue, rules);
    candidates.insert(candidates.end(), std::make_move_iterator(walk.begin()),
                      std::make_move_iterator(walk.end()));
  }
  return candidates;
}

std::optional<std::string> environmentPath() {
  const char* value = std::getenv("PATH");
  // A null pointer must not reach the string constructor.
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace prn
