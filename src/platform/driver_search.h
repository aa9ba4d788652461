// Where a driver file named on the command line is looked for: as named, then along PATH.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace prn {

// How one walk along PATH splits the value and joins a directory and a file name.
struct PathRules {
  char separator;                  // between the elements of the value
  char joiner;                     // put between an element and the name
  std::string_view noJoinEndings;  // an element ending in one of these takes no joiner
};

// The rules drivers were first looked up with: "C:\DRV;D:" names C:\DRV\X.DRV and D:X.DRV.
inline constexpr PathRules kDosPathRules{';', '\\', ":\\"};
// The rules of a POSIX host: "/opt/drv:" names /opt/drv/x.drv and x.drv.
inline constexpr PathRules kPosixPathRules{':', '/', "/"};

// The walks this host makes, in order; the first that finds the file wins.
std::span<const PathRules> hostPathWalks();

// The candidates of one walk, in order: each element of `pathValue` joined with `name`. An
// empty element gives the name alone; a candidate is never shortened.
std::vector<std::string> pathCandidates(std::string_view name, std::string_view pathValue,
                                        const PathRules& rules);

// Every path tried for `name`, in order: the name as given, then, when PATH is set, the
// candidates of each walk of `walks`.
std::vector<std::string> driverSearchCandidates(std::string_view name,
                                                const std::optional<std::string>& pathValue,
                                                std::span<const PathRules> walks);

// The value of PATH, or nothing when it is not set.
std::optional<std::string> environmentPath();

}  // namespace prn
