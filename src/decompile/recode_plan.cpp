#include "decompile/recode_plan.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <stdexcept>

#include "base/decimal.h"
#include "base/format.h"
#include "decompile/description_words.h"
#include "image/driver_format.h"

namespace prn {
namespace {

[[noreturn]] void refuse(UnwritableKind kind, std::string reason) {
  throw UnwritableTables{kind, std::move(reason)};
}

// Why a finished font refuses `code` as a new code (acceptsNewCode is false).
std::string newCodeRefusal(const FontRecord& target, int code) {
  if (!target.rangeDefined()) return formatMessage("%s has no FIRST and LAST", {fontLabel(target)});
  if (code < target.first || code > target.last)
    return formatMessage("it lies outside FIRST %d to LAST %d of %s",
                         {target.first, target.last, fontLabel(target)});
  return formatMessage("it has width 0 in %s", {fontLabel(target)});
}

// A RECODE entry names its target font by a token that must not begin with a digit (it would
// be the new code) nor be the line's end; fonts defined later are not known yet.
void checkNamedTarget(const DriverImage& image, std::size_t number, int code, std::size_t target) {
  const FontRecord& font = image.fontTable[number];
  if (target >= image.fontCount())
    refuse(UnwritableKind::Other,
           formatMessage("%s: RECODE entry %d names font number %d, which the driver does not hold",
                         {fontLabel(font), code, static_cast<int>(target)}));
  const FontRecord& other = image.fontTable[target];
  if (target > number)
    refuse(UnwritableKind::Other,
           formatMessage("%s: RECODE entry %d goes to %s, which is defined after it; a RECODE "
                         "entry can name only a font defined before",
                         {fontLabel(font), code, fontLabel(other)}));
  if (startsWithDigit(other.name) || isLineEndName(other.name))
    refuse(UnwritableKind::Other,
           formatMessage("%s: RECODE entry %d goes to %s, whose name cannot stand in a RECODE "
                         "entry (%s)",
                         {fontLabel(font), code, fontLabel(other),
                          isLineEndName(other.name) ? "it is a line end"
                                                    : "it begins with a digit, so it would be "
                                                      "read as the new code"}));
}

// The first code a RECODE entry into `target` may name, or -1.
int firstAcceptedCode(const FontRecord& target) {
  if (!target.rangeDefined()) return -1;
  for (int code = target.first; code <= target.last; ++code)
    if (acceptsNewCode(target, code)) return code;
  return -1;
}

// A font without a width table carries no widths, so its entries stand in code order. A code
// recoded into another font under a new code that font refuses is first named there under a
// code it takes; a second entry without a font name then changes the code alone.
std::vector<RecodeEntry> planRecodeWithoutWidths(const DriverImage& image, std::size_t number) {
  const FontRecord& font = image.fontTable[number];
  const RecodeTables& recode = *font.recode;
  std::vector<RecodeEntry> entries;
  for (std::size_t k = 0; k < recode.font.size(); ++k) {
    const auto code = static_cast<std::uint8_t>(font.first + k);
    const std::uint8_t target = recode.font[k], newCode = recode.code[k];
    if (target == number) {
      if (newCode != code) entries.push_back({code, std::nullopt, newCode});
      continue;
    }
    checkNamedTarget(image, number, code, target);
    const FontRecord& other = image.fontTable[target];
    if (acceptsNewCode(other, newCode)) {
      entries.push_back({code, target, newCode});
      continue;
    }
    const int named = firstAcceptedCode(other);
    if (named < 0)
      refuse(UnwritableKind::Other,
             formatMessage("%s: code %d is recoded into %s as code %d, which %s refuses (%s), and "
                           "%s takes no code a RECODE entry could name first",
                           {fontLabel(font), code, fontLabel(other), newCode, fontLabel(other),
                            newCodeRefusal(other, newCode), fontLabel(other)}));
    entries.push_back({code, target, static_cast<std::uint8_t>(named)});
    entries.push_back({code, std::nullopt, newCode});
  }
  return entries;
}

// A proportional font with RECODE: every recoding within the font carries the code's width
// from before the table to its new code, the last one written into a code winning. Indexes
// are positions in the font's range (code - first).
//
// Each code either goes to another font (its width before the table must be 0, and it has no
// entry within the font), stays as it is, or is a carrier to another code of the font (its
// width before the table must not be 0). A code that nothing writes into keeps its width from
// before the table, which is therefore its stored width; it is fixed. A code written into takes
// the width of the last entry into it, its leader's; its own width from before the table is
// then free, so it can carry whatever its own target needs. Where no carrier into a code can
// bring its stored width, an extra entry from a code of that width carries it, written before
// that code's own entry; a fixed code can be freed the same way, by an extra entry that brings
// it its stored width, when its width from before the table is needed elsewhere.
class WidthPlanner {
 public:
  WidthPlanner(const DriverImage& image, std::size_t number)
      : image_(image),
        font_(image.fontTable[number]),
        number_(number),
        widths_(*font_.widths),
        recode_(*font_.recode),
        size_(widths_.size()) {}

  FontTablesPlan plan() {
    classify();
    checkCrossEntries();
    checkCarriedWidths();
    collectNeeds();
    if (!meetNeeds(0)) refuseNeeds();
    // Every leader was taken only with an order that holds; without leaders nothing is ordered.
    std::optional<std::vector<std::size_t>> order = entryOrder();
    if (!order) throw std::logic_error("RECODE entries without an order");
    return {proportional(), entries(*order)};
  }

 private:
  enum class Role { Cross, Identity, Carrier };

  // What the search changes, saved and restored around each attempt.
  struct State {
    std::vector<std::size_t> leader;               // the last code that writes into each
    std::vector<bool> hasEntry;                    // the code has entries of its own
    std::vector<std::vector<std::size_t>> extras;  // its entries before its own
    std::vector<std::uint8_t> value;               // its width before the table, once claimed
    std::vector<bool> claimed;
    std::vector<bool> freed;  // written into by an extra entry, so its own width is free
  };

  // How many fixed codes may be freed one for another to find a width, and how many steps
  // the search may take before it gives up.
  static constexpr int kFreeingDepth = 3;
  static constexpr int kMaxSteps = 20000;

  int code(std::size_t k) const { return font_.first + static_cast<int>(k); }

  void classify() {
    role_.resize(size_);
    members_.resize(size_);
    s_.leader.assign(size_, kNone);
    s_.hasEntry.assign(size_, false);
    s_.extras.resize(size_);
    s_.value.assign(size_, 0);
    s_.claimed.assign(size_, false);
    s_.freed.assign(size_, false);
    reservedFor_.assign(size_, kNotReserved);
    for (std::size_t k = 0; k < size_; ++k) {
      if (recode_.font[k] != number_) {
        role_[k] = Role::Cross;
        continue;
      }
      if (recode_.code[k] == code(k)) {
        role_[k] = Role::Identity;
        continue;
      }
      role_[k] = Role::Carrier;
      s_.hasEntry[k] = true;
      if (std::optional<std::size_t> target = indexOf(recode_.code[k]))
        members_[*target].push_back(k);
    }
  }

  std::optional<std::size_t> indexOf(int target) const {
    const int k = target - font_.first;
    if (k < 0 || static_cast<std::size_t>(k) >= size_) return std::nullopt;
    return static_cast<std::size_t>(k);
  }

  bool fixed(std::size_t k) const { return members_[k].empty() && !s_.freed[k]; }
  // Whether the code's own entry, the one that stays, goes to x (for a code that stays as it
  // is, its entry to itself).
  bool finalInto(std::size_t k, std::size_t x) const {
    return role_[k] != Role::Cross && indexOf(recode_.code[k]) == x;
  }

  // Recodings into another font must name a code the target takes: the entry has to name the
  // font, and the code cannot be changed by a second entry, which would carry its width of 0.
  void checkCrossEntries() const {
    for (std::size_t k = 0; k < size_; ++k) {
      if (role_[k] != Role::Cross) continue;
      checkNamedTarget(image_, number_, code(k), recode_.font[k]);
      const FontRecord& other = image_.fontTable[recode_.font[k]];
      if (!acceptsNewCode(other, recode_.code[k]))
        refuse(UnwritableKind::Other,
               formatMessage("%s: code %d is recoded into %s as code %d, which %s refuses (%s)",
                             {fontLabel(font_), code(k), fontLabel(other), recode_.code[k],
                              fontLabel(other), newCodeRefusal(other, recode_.code[k])}));
    }
  }

  // A carried width is never 0, and a carrier's own width before the table is not 0 either.
  void checkCarriedWidths() const {
    for (std::size_t k = 0; k < size_; ++k) {
      if (role_[k] == Role::Carrier && fixed(k) && widths_[k] == 0)
        refuse(UnwritableKind::Other,
               formatMessage("%s: code %d is recoded within the font to %d, so its width before "
                             "RECODE cannot be 0, yet its stored width is 0 and no recoding "
                             "carries a width to it",
                             {fontLabel(font_), code(k), recode_.code[k]}));
      if (!fixed(k) && widths_[k] == 0)
        refuse(UnwritableKind::Other,
               formatMessage("%s: code %d takes the width of code %d by a recoding within the "
                             "font, which is never 0, yet its stored width is 0",
                             {fontLabel(font_), code(k), code(members_[k].front())}));
    }
  }

  // Every code written into needs a leader, and so does a code recoded into another font
  // that keeps a width. Those that one of their own carriers, or their own entry, can lead
  // come first: their widths before RECODE are then known to the harder ones.
  void collectNeeds() {
    std::vector<std::size_t> harder;
    for (std::size_t x = 0; x < size_; ++x) {
      if (fixed(x) && !(role_[x] == Role::Cross && widths_[x] != 0)) continue;
      (hasNaturalLeader(x) ? needs_ : harder).push_back(x);
    }
    needs_.insert(needs_.end(), harder.begin(), harder.end());
  }

  bool hasNaturalLeader(std::size_t x) const {
    if (role_[x] == Role::Identity) return true;
    return std::any_of(members_[x].begin(), members_[x].end(),
                       [&](std::size_t c) { return !fixed(c) || widths_[c] == widths_[x]; });
  }

  // Leaders for the needs from `next` on, undoing a choice when the needs after it cannot be
  // met with it. Preferred: the highest carrier into the code that can bring its stored width
  // (so the entries stay in code order), then the code itself by its entry to itself, then
  // any other source.
  bool meetNeeds(std::size_t next) {
    if (next == needs_.size()) return true;
    const std::size_t x = needs_[next];
    const std::uint8_t width = widths_[x];
    auto then = [&] { return meetNeeds(next + 1); };
    for (auto c = members_[x].rbegin(); c != members_[x].rend(); ++c)
      if (canBring(*c, width) && attempt([&] {
            claim(*c, width);
            return tryLeader(x, *c) && then();
          }))
        return true;
    if (role_[x] == Role::Identity && canBring(x, width) && attempt([&] {
          claim(x, width);
          return tryLeader(x, x) && then();
        }))
      return true;
    return findSource(x, width, kFreeingDepth, then);
  }

  // Whether a code's width before the table is, or can still be made, `width`.
  bool canBring(std::size_t k, std::uint8_t width) const {
    if (role_[k] == Role::Cross) return false;
    if (reservedFor_[k] != kNotReserved) return reservedFor_[k] == width;
    if (fixed(k)) return widths_[k] == width;
    return !s_.claimed[k] || s_.value[k] == width;
  }
  // Whether a code's width before the table is `width` already, or will be once it is freed.
  bool hasWidth(std::size_t k, std::uint8_t width) const {
    if (role_[k] == Role::Cross) return false;
    if (reservedFor_[k] != kNotReserved) return reservedFor_[k] == width;
    return fixed(k) ? widths_[k] == width : s_.claimed[k] && s_.value[k] == width;
  }

  void claim(std::size_t k, std::uint8_t width) {
    if (fixed(k)) return;
    s_.value[k] = width;
    s_.claimed[k] = true;
  }

  bool leadsAny(std::size_t k) const {
    return std::find(s_.leader.begin(), s_.leader.end(), k) != s_.leader.end();
  }

  // A leader for x that brings `width`, after which `then` must succeed: first a code that
  // already has that width before the table, then one whose width is still free, then (within
  // `depth`) a fixed code that is freed for it by an extra entry bringing it its own stored
  // width. Codes being freed are reserved for the width they are freed for, and can bring it.
  bool findSource(std::size_t x, std::uint8_t width, int depth, const std::function<bool()>& then) {
    for (std::size_t s = 0; s < size_; ++s)
      if (hasWidth(s, width) && attempt([&] { return tryLeader(x, s) && then(); })) return true;
    for (std::size_t s = 0; s < size_; ++s) {
      if (reserved(s) || role_[s] == Role::Cross || fixed(s) || s_.claimed[s]) continue;
      if (attempt([&] {
            claim(s, width);
            return tryLeader(x, s) && then();
          }))
        return true;
    }
    if (depth == 0) return false;
    for (std::size_t s = 0; s < size_; ++s) {
      if (reserved(s) || s == x || role_[s] == Role::Cross || !fixed(s) || widths_[s] == 0 ||
          widths_[s] == width || leadsAny(s))
        continue;
      const bool found = attempt([&] {
        s_.freed[s] = true;
        reservedFor_[s] = width;
        const bool sealed = findSource(s, widths_[s], depth - 1, [&] {
          reservedFor_[s] = kNotReserved;
          claim(s, width);
          if (tryLeader(x, s) && then()) return true;
          reservedFor_[s] = width;
          return false;
        });
        reservedFor_[s] = kNotReserved;
        return sealed;
      });
      if (found) return true;
    }
    return false;
  }

  // Runs one step of the search; its changes stay when it succeeds and are undone when it
  // fails. Once the search has taken too many steps every step fails.
  template <typename Step>
  bool attempt(Step&& step) {
    if (steps_ == kMaxSteps) return false;
    ++steps_;
    const State saved = s_;
    if (step()) return true;
    s_ = saved;
    return false;
  }

  // s becomes x's leader: by its own entry when that goes to x, else by an extra entry, which
  // an unchanged code follows by its entry to itself. False when that closes a cycle.
  bool tryLeader(std::size_t x, std::size_t s) {
    s_.leader[x] = s;
    if (finalInto(s, x)) {
      s_.hasEntry[s] = true;
    } else {
      s_.extras[s].push_back(x);
      if (!s_.hasEntry[s]) {
        s_.hasEntry[s] = true;
        if (fixed(s)) s_.leader[s] = s;
      }
    }
    return entryOrder().has_value();
  }

  // The first need that no leader was found for, alone or together with the others.
  [[noreturn]] void refuseNeeds() const {
    std::size_t x = needs_.front();
    for (std::size_t need : needs_)
      if (s_.leader[need] == kNone) {
        x = need;
        break;
      }
    const int width = widths_[x];
    refuse(UnwritableKind::RecodeWidths,
           role_[x] == Role::Cross
               ? formatMessage("%s: code %d is recoded into another font, so its width before "
                               "RECODE is 0, yet its stored width is %d, and no order of "
                               "recodings within the font was found that carries a width of %d "
                               "to it",
                               {fontLabel(font_), code(x), width, width})
               : formatMessage("%s: code %d has the stored width %d, and no order of recodings "
                               "within the font was found that carries a width of %d to it last",
                               {fontLabel(font_), code(x), width, width}));
  }

  // The codes whose entries are written, in an order where each code's leader comes after
  // every other code that writes into it; ties go to the lower code. Nothing when the
  // leaders make a cycle.
  std::optional<std::vector<std::size_t>> entryOrder() const {
    std::vector<std::vector<std::size_t>> after(size_);
    std::vector<int> before(size_, 0);
    for (std::size_t x = 0; x < size_; ++x) {
      const std::size_t lead = s_.leader[x];
      if (lead == kNone) continue;
      auto precede = [&](std::size_t writer) {
        if (writer == lead) return;
        after[writer].push_back(lead);
        ++before[lead];
      };
      for (std::size_t c : members_[x]) precede(c);
      if (role_[x] == Role::Identity && s_.hasEntry[x]) precede(x);
    }
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
    std::size_t written = 0;
    for (std::size_t k = 0; k < size_; ++k) {
      if (!writes(k)) continue;
      ++written;
      if (before[k] == 0) ready.push(k);
    }
    std::vector<std::size_t> order;
    while (!ready.empty()) {
      const std::size_t k = ready.top();
      ready.pop();
      order.push_back(k);
      for (std::size_t next : after[k])
        if (--before[next] == 0) ready.push(next);
    }
    if (order.size() != written) return std::nullopt;
    return order;
  }

  bool writes(std::size_t k) const { return role_[k] == Role::Cross || s_.hasEntry[k]; }

  std::vector<std::uint8_t> proportional() const {
    std::vector<std::uint8_t> widths(size_);
    for (std::size_t k = 0; k < size_; ++k)
      widths[k] = role_[k] == Role::Cross ? 0 : (s_.claimed[k] ? s_.value[k] : widths_[k]);
    return widths;
  }

  std::vector<RecodeEntry> entries(const std::vector<std::size_t>& order) const {
    std::vector<RecodeEntry> out;
    for (std::size_t k : order) {
      const auto entryCode = static_cast<std::uint8_t>(code(k));
      if (role_[k] == Role::Cross) {
        out.push_back({entryCode, recode_.font[k], recode_.code[k]});
        continue;
      }
      std::vector<std::size_t> targets = s_.extras[k];
      std::sort(targets.begin(), targets.end());
      for (std::size_t x : targets)
        out.push_back({entryCode, std::nullopt, static_cast<std::uint8_t>(code(x))});
      out.push_back({entryCode, std::nullopt, recode_.code[k]});
    }
    return out;
  }

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr int kNotReserved = -1;

  bool reserved(std::size_t k) const { return reservedFor_[k] != kNotReserved; }

  const DriverImage& image_;
  const FontRecord& font_;
  std::size_t number_;
  const std::vector<std::uint8_t>& widths_;
  const RecodeTables& recode_;
  std::size_t size_;

  std::vector<Role> role_;
  std::vector<std::vector<std::size_t>> members_;  // the carriers into each code
  std::vector<std::size_t> needs_;                 // codes that need a leader
  std::vector<int> reservedFor_;  // the width a code being freed deeper in the search is for
  State s_;
  int steps_ = 0;
};

}  // namespace

bool acceptsNewCode(const FontRecord& target, int code) {
  if (!target.rangeDefined() || code < target.first || code > target.last) return false;
  return !target.widths || (*target.widths)[static_cast<std::size_t>(code - target.first)] != 0;
}

FontTablesPlan planFontTables(const DriverImage& image, std::size_t number) {
  const FontRecord& font = image.fontTable[number];
  if (!font.recode) return {font.widths, std::nullopt};
  if (!font.widths) return {std::nullopt, planRecodeWithoutWidths(image, number)};
  return WidthPlanner(image, number).plan();
}

}  // namespace prn
