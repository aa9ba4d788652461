/*
 * Accepts a new layout of a description only if it translates as the given text does. Both texts
 * go through the whole translation, and each run is reduced to a value: driver bytes, a first
 * error, or a run that failed. Equal bytes or equal error texts accept the candidate; anything
 * else gives back the given text with the reason.
 */
#include "format/formatter.h"

#include <exception>
#include <utility>
#include <variant>

#include "base/diagnostic.h"
#include "translate/run.h"

namespace prn {
namespace {

struct Driver {
  std::string bytes;
};
struct FirstError {
  std::string text;  // "BAD DRIVER in <command> command: <message>"
};
struct NoRun {
  std::string reason;  // the translation itself failed, not the description
};
using Outcome = std::variant<Driver, FirstError, NoRun>;

Outcome translationOf(std::string_view description) {
  try {
    return Driver{translateBytes(description)};
  } catch (const Diagnostic& diagnostic) {
    return FirstError{diagnostic.text()};
  } catch (const std::exception& fault) {
    return NoRun{fault.what()};
  }
}

}  // namespace

std::optional<std::string> translationDifference(std::string_view before, std::string_view after) {
  const Outcome was = translationOf(before);
  const Outcome is = translationOf(after);
  // A failed run on either side counts as a difference, even if both failed alike. With it ruled
  // out here, an outcome that is not a Driver must be a FirstError, so the std::get calls below
  // cannot throw.
  if (const NoRun* failed = std::get_if<NoRun>(&was))
    return "it cannot be translated: " + failed->reason;
  if (const NoRun* failed = std::get_if<NoRun>(&is))
    return "it cannot be translated: " + failed->reason;
  if (const Driver* driver = std::get_if<Driver>(&was)) {
    if (const Driver* again = std::get_if<Driver>(&is)) {
      if (driver->bytes == again->bytes) return std::nullopt;
      return std::string("the formatted text translates into another driver");
    }
    return "the formatted text stops at an error: " + std::get<FirstError>(is).text;
  }
  // The text includes the command, so the same message under another command is a difference.
  const std::string& error = std::get<FirstError>(was).text;
  if (const FirstError* again = std::get_if<FirstError>(&is)) {
    if (again->text == error) return std::nullopt;
    return "the formatted text stops at another first error: " + again->text;
  }
  return "the formatted text translates, where the text stops at an error: " + error;
}

Formatted formatDescription(std::string_view text, LineSpan lines) {
  return heldToGuarantee(text, layOut(text, lines));
}

Formatted heldToGuarantee(std::string_view text, std::string candidate) {
  // An unchanged text is accepted without being translated, so no refusal arises even if its
  // translation would fail.
  if (candidate == text) return {std::move(candidate), std::nullopt};
  if (std::optional<std::string> difference = translationDifference(text, candidate))
    return {std::string(text), std::move(difference)};
  return {std::move(candidate), std::nullopt};
}

}  // namespace prn
