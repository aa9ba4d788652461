#include "image/recode_plan.h"

#include <algorithm>
#include <functional>
#include <queue>

#include "front/decimal.h"
#include "front/message.h"
#include "image/description_words.h"

namespace prn {
namespace {

[[noreturn]] void refuse(UnwritableKind kind, std::string reason) {
  throw UnwritableTables{kind, std::move(reason)};
}

std::string fontLabel(const FontRecord& font) {
  return "font '" + font.name + "'";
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
// width before the table must not be 0). A code that no carrier writes into keeps its width
// from before the table, which is therefore its stored width. A code written into takes the
// width of the last entry into it, its leader's; its own width from before the table is then
// free, which lets it carry whatever its own target needs. Where no carrier into a code can
// bring its stored width, an extra entry from a code of that width carries it, written before
// that code's own entry.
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
    chooseLeaders();
    for (std::size_t x : needs_) findSource(x);
    std::optional<std::vector<std::size_t>> order = entryOrder();
    if (!order)
      refuse(UnwritableKind::RecodeWidths,
             formatMessage("%s: no order of the RECODE entries gives back the stored widths",
                           {fontLabel(font_)}));
    return {proportional(), entries(*order)};
  }

 private:
  enum class Role { Cross, Identity, Carrier };

  int code(std::size_t k) const { return font_.first + static_cast<int>(k); }

  void classify() {
    role_.resize(size_);
    members_.resize(size_);
    leader_.assign(size_, kNone);
    hasEntry_.assign(size_, false);
    extras_.resize(size_);
    value_.assign(size_, 0);
    claimed_.assign(size_, false);
    for (std::size_t k = 0; k < size_; ++k) {
      if (recode_.font[k] != number_) {
        role_[k] = Role::Cross;
        continue;
      }
      value_[k] = widths_[k];
      if (recode_.code[k] == code(k)) {
        role_[k] = Role::Identity;
        continue;
      }
      role_[k] = Role::Carrier;
      hasEntry_[k] = true;
      const int target = recode_.code[k] - font_.first;
      if (target >= 0 && static_cast<std::size_t>(target) < size_)
        members_[static_cast<std::size_t>(target)].push_back(k);
    }
  }

  bool fixed(std::size_t k) const { return members_[k].empty(); }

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

  // The last carrier into a code is its leader. Preferred: the highest carrier that can bring
  // the stored width (so the entries stay in code order), else the code itself by an entry
  // to itself; codes without either need an extra entry.
  void chooseLeaders() {
    for (std::size_t x = 0; x < size_; ++x) {
      if (fixed(x)) {
        if (role_[x] == Role::Cross && widths_[x] != 0) needs_.push_back(x);
        continue;
      }
      std::size_t best = kNone;
      for (std::size_t c : members_[x])
        if (fixed(c) ? widths_[c] == widths_[x] : !claimed_[c]) best = c;
      if (best != kNone) {
        leader_[x] = best;
        claim(best, widths_[x]);
      } else if (role_[x] == Role::Identity) {
        leader_[x] = x;
        hasEntry_[x] = true;
        claim(x, widths_[x]);
      } else {
        needs_.push_back(x);
      }
    }
  }

  void claim(std::size_t k, std::uint8_t width) {
    if (fixed(k)) return;
    value_[k] = width;
    claimed_[k] = true;
  }

  // An extra entry into x from a code whose width before the table is x's stored width:
  // first the codes that already have it, then a code whose width is still free.
  void findSource(std::size_t x) {
    const std::uint8_t width = widths_[x];
    bool candidate = false;
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t s = 0; s < size_; ++s) {
        if (role_[s] == Role::Cross) continue;
        const bool hasWidth = fixed(s) ? widths_[s] == width : claimed_[s] && value_[s] == width;
        const bool freeWidth = !fixed(s) && !claimed_[s];
        if (pass == 0 ? !hasWidth : !freeWidth) continue;
        candidate = true;
        if (tryExtra(x, s, width)) return;
      }
    }
    refuse(UnwritableKind::RecodeWidths,
           candidate ? formatMessage("%s: no order of the RECODE entries leaves code %d with its "
                                     "stored width %d",
                                     {fontLabel(font_), code(x), width})
           : role_[x] == Role::Cross
               ? formatMessage("%s: code %d is recoded into another font, so its width before "
                               "RECODE is 0, yet its stored width is %d and no code whose width "
                               "before RECODE can be %d is recoded within the font",
                               {fontLabel(font_), code(x), width, width})
               : formatMessage("%s: code %d has the stored width %d, but no code whose width "
                               "before RECODE can be %d is recoded within the font",
                               {fontLabel(font_), code(x), width, width}));
  }

  bool tryExtra(std::size_t x, std::size_t s, std::uint8_t width) {
    const WidthPlanner saved = *this;
    leader_[x] = s;
    extras_[s].push_back(x);
    if (!hasEntry_[s]) {
      // A code that stays as it is now needs its entry to itself, written last.
      hasEntry_[s] = true;
      if (fixed(s)) leader_[s] = s;
    }
    if (!fixed(s) && !claimed_[s]) claim(s, width);
    if (entryOrder()) return true;
    restore(saved);
    return false;
  }

  void restore(const WidthPlanner& saved) {
    leader_ = saved.leader_;
    hasEntry_ = saved.hasEntry_;
    extras_ = saved.extras_;
    value_ = saved.value_;
    claimed_ = saved.claimed_;
  }

  // The codes whose entries are written, in an order where each code's leader comes after
  // every other code that writes into it; ties go to the lower code. Nothing when the
  // leaders make a cycle.
  std::optional<std::vector<std::size_t>> entryOrder() const {
    std::vector<std::vector<std::size_t>> after(size_);
    std::vector<int> before(size_, 0);
    for (std::size_t x = 0; x < size_; ++x) {
      const std::size_t lead = leader_[x];
      if (lead == kNone) continue;
      auto precede = [&](std::size_t writer) {
        if (writer == lead) return;
        after[writer].push_back(lead);
        ++before[lead];
      };
      for (std::size_t c : members_[x]) precede(c);
      if (role_[x] == Role::Identity && hasEntry_[x]) precede(x);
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

  bool writes(std::size_t k) const { return role_[k] == Role::Cross || hasEntry_[k]; }

  std::vector<std::uint8_t> proportional() const {
    std::vector<std::uint8_t> widths(size_);
    for (std::size_t k = 0; k < size_; ++k)
      widths[k] = role_[k] == Role::Cross ? 0 : (claimed_[k] ? value_[k] : widths_[k]);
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
      std::vector<std::size_t> targets = extras_[k];
      std::sort(targets.begin(), targets.end());
      for (std::size_t x : targets)
        out.push_back({entryCode, std::nullopt, static_cast<std::uint8_t>(code(x))});
      out.push_back({entryCode, std::nullopt, recode_.code[k]});
    }
    return out;
  }

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  const DriverImage& image_;
  const FontRecord& font_;
  std::size_t number_;
  const std::vector<std::uint8_t>& widths_;
  const RecodeTables& recode_;
  std::size_t size_;

  std::vector<Role> role_;
  std::vector<std::vector<std::size_t>> members_;  // the carriers into each code
  std::vector<std::size_t> needs_;                 // codes that need an extra entry
  std::vector<std::size_t> leader_;                // the last code that writes into each
  std::vector<bool> hasEntry_;                     // the code has entries of its own
  std::vector<std::vector<std::size_t>> extras_;   // its entries before its own
  std::vector<std::uint8_t> value_;                // its width before the table, once claimed
  std::vector<bool> claimed_;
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
