/*
 * Holds the rule table and the functions its rows point to, which judge a value already reduced to
 * a RuleSubject. Comparison rules share one path: Measured reads the parameter, Measure turns the
 * subject into a number, and a small lambda compares the two. The remaining checks look at the
 * text, at whether a value was given, at sibling fields or at callbacks from the environment. Rows
 * are found by name through a search and by kind through their position, so their order matters.
 */
#include "record/rule_table.h"

#include <algorithm>
#include <array>
#include <string>

namespace loom {
namespace {

using Class = RuleSubject::Class;

RuleOutcome PassIf(bool ok) { return ok ? RuleOutcome::kPass : RuleOutcome::kFail; }

// Number of code points in UTF-8 text; stray bytes count one each.
size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) {
    // Bytes of the form 10xxxxxx continue a character and are skipped, so "é", two bytes long,
    // counts as one.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

// The measure that the comparison rules compare: length of a text, size of
// a list, map or payload, or the number itself.
double Measure(const RuleSubject& subject) {
  switch (subject.value_class) {
    case Class::kText:
      return static_cast<double>(CodePoints(subject.text));
    case Class::kCollection:
      return static_cast<double>(subject.size);
    default:
      return static_cast<double>(subject.number);
  }
}

bool IsLowercase(std::string_view s) {
  // An empty text fails the rule, so a field that may be empty needs "omitempty" ahead of it.
  if (s.empty()) return false;
  // Only letters with a lower-case form can fail; for non-ASCII text that
  // needs a Unicode table, so the common Latin-1 and Latin Extended capitals are covered.
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 'A' && c <= 'Z') return false;
    // In UTF-8 these letters take two bytes, so the lead byte picks the block and the next one the
    // letter: C3 89 (É) fails, C3 A9 (é) passes.
    if (c == 0xC3 && i + 1 < s.size()) {
      unsigned char d = static_cast<unsigned char>(s[i + 1]);
      if (d >= 0x80 && d <= 0x9E && d != 0x97) return false;  // À..Þ except ×
    }
    if ((c == 0xCE || c == 0xD0) && i + 1 < s.size()) {
      unsigned char d = static_cast<unsigned char>(s[i + 1]);
      if (c == 0xCE && d >= 0x91 && d <= 0xA9) return false;  // Greek capitals
      if (c == 0xD0 && d >= 0x80 && d <= 0xAF) return false;  // Cyrillic capitals
    }
  }
  return true;
}

// Accepts an optional sign, digits and, after a dot, at least one more digit. "-12.5" passes,
// while "5.", ".5", "1e3" and the empty text fail.
bool IsNumeric(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (digits == 0) return false;
  if (i == s.size()) return true;
  if (s[i] != '.') return false;
  ++i;
  size_t fraction = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++fraction;
  return fraction > 0 && i == s.size();
}

// The comparison rules: the measure against the parameter; a parameter that
// is no number fails every value.
template <class Compare>
RuleOutcome Measured(const Rule& rule, const RuleSubject& subject, Compare compare) {
  double n = 0;
  // For a duration, "1s" is read as 1,000,000,000, the same unit as the subject's count of
  // nanoseconds.
  if (!ReadRuleNumber(rule.param, subject.is_duration, n)) return RuleOutcome::kFail;
  return PassIf(compare(Measure(subject), n));
}

// A present reference counts as a value even when what it refers to is empty.
bool Given(const RuleSubject& subject) { return subject.present_reference || !subject.empty; }

RuleOutcome Required(const Rule&, const RuleSubject& subject, const RuleEnvironment&, const SiblingEmpty&) {
  return PassIf(Given(subject));
}

RuleOutcome OmitEmpty(const Rule&, const RuleSubject& subject, const RuleEnvironment&, const SiblingEmpty&) {
  // A value that was not given yields kStop rather than kFail, so this rule never reports a
  // failure.
  return Given(subject) ? RuleOutcome::kPass : RuleOutcome::kStop;
}

// The walk hands the rules after "dive" to the elements before any check runs.
RuleOutcome Dive(const Rule&, const RuleSubject&, const RuleEnvironment&, const SiblingEmpty&) {
  return RuleOutcome::kPass;
}

RuleOutcome OneOf(const Rule& rule, const RuleSubject& subject, const RuleEnvironment&, const SiblingEmpty&) {
  auto listed = [&](std::string_view value) {
    return std::find(rule.words.begin(), rule.words.end(), value) != rule.words.end();
  };
  // Booleans take the path below as well and are compared as "1" or "0", so the word "true" does
  // not match one.
  if (subject.value_class == Class::kText) return PassIf(listed(subject.text));
  // Numbers match the word that writes them in decimal.
  return PassIf(listed(std::to_string(subject.number)));
}

RuleOutcome Gt(const Rule& rule, const RuleSubject& subject, const RuleEnvironment&, const SiblingEmpty&) {
  return Measured(rule, subject, [](double m, double n) { return m > n; });
}

// Serves both "gte" and "min"; a measure equal to the parameter passes.
RuleOutcome AtLeast(const Rule& rule, const RuleSubject& subject, const RuleEnvironment&,
                    const SiblingEmpty&) {
  return Measured(rule, subject, [](double m, double n) { return m >= n; });
}

RuleOutcome Lt(const Rule& rule, const RuleSubject& subject, const RuleEnvironment&, const SiblingEmpty&) {
  return Measured(rule, subject, [](double m, double n) { return m < n; });
}

// Serves both "lte" and "max"; a measure equal to the parameter passes.
RuleOutcome AtMost(const Rule& rule, const RuleSubject& subject, const RuleEnvironment&,
                   const SiblingEmpty&) {
  return Measured(rule, subject, [](double m, double n) { return m <= n; });
}

RuleOutcome Lowercase(const Rule&, const RuleSubject& subject, const RuleEnvironment&, const SiblingEmpty&) {
  // A value that is not a text fails here, whereas Numeric passes it.
  return PassIf(subject.value_class == Class::kText && IsLowercase(subject.text));
}

RuleOutcome Numeric(const Rule&, const RuleSubject& subject, const RuleEnvironment&, const SiblingEmpty&) {
  // Numbers, booleans and collections pass unexamined; only a text can fail.
  return PassIf(subject.value_class != Class::kText || IsNumeric(subject.text));
}

RuleOutcome RequiredWith(const Rule& rule, const RuleSubject& subject, const RuleEnvironment&,
                         const SiblingEmpty& sibling_empty) {
  // One filled sibling is enough to demand the value. With "required_with=A B", a filled B demands
  // it even while A is empty; a rule without names demands nothing.
  bool demanded = std::any_of(rule.words.begin(), rule.words.end(),
                              [&](const std::string& name) { return !sibling_empty(name); });
  return PassIf(!demanded || Given(subject));
}

// The custom rules fail when the environment does not provide them.
RuleOutcome PredicateKey(const Rule&, const RuleSubject& subject, const RuleEnvironment& env,
                         const SiblingEmpty&) {
  // The callback is tested before the call because calling an empty std::function throws.
  return PassIf(env.predicate_key && env.predicate_key(subject.text));
}

RuleOutcome ConnectorLibrary(const Rule&, const RuleSubject& subject, const RuleEnvironment& env,
                             const SiblingEmpty&) {
  return PassIf(env.connector_library && env.connector_library(subject.text));
}

constexpr RuleMessages Same(std::string_view message) { return {message, message, message}; }
// Holds the same empty templates as kNeverFails, but marks rules that can fail and then get the
// generic message. The other name marks rows whose check never returns kFail.
constexpr RuleMessages kGeneric{};
constexpr RuleMessages kNeverFails{};

// The position of a row is part of its meaning: row 0 belongs to kRequired, whose value is 1. The
// array size must match the number of rows. One row too few would leave a last entry of kind
// kUnknown, which the assertion below rejects, and one too many does not compile.
constexpr std::array<RuleDefinition, 15> kRules = {{
    {"required", RuleKind::kRequired, RuleParam::kNone, Required, Same("{0} is a required field")},
    {"omitempty", RuleKind::kOmitEmpty, RuleParam::kNone, OmitEmpty, kNeverFails},
    {"dive", RuleKind::kDive, RuleParam::kNone, Dive, kNeverFails},
    {"oneof", RuleKind::kOneOf, RuleParam::kWords, OneOf, Same("{0} must be one of [{1}]")},
    {"gt",
     RuleKind::kGt,
     RuleParam::kNumber,
     Gt,
     {"{0} must be greater than {1} in length", "{0} must contain more than {1}",
      "{0} must be greater than {1}"}},
    {"gte",
     RuleKind::kGte,
     RuleParam::kNumber,
     AtLeast,
     {"{0} must be at least {1} in length", "{0} must contain at least {1}", "{0} must be {1} or greater"}},
    {"lt",
     RuleKind::kLt,
     RuleParam::kNumber,
     Lt,
     {"{0} must be less than {1} in length", "{0} must contain less than {1}", "{0} must be less than {1}"}},
    {"lte",
     RuleKind::kLte,
     RuleParam::kNumber,
     AtMost,
     {"{0} must be at maximum {1} in length", "{0} must contain at maximum {1}", "{0} must be {1} or less"}},
    {"min",
     RuleKind::kMin,
     RuleParam::kNumber,
     AtLeast,
     {"{0} must be at least {1} in length", "{0} must contain at least {1}", "{0} must be {1} or greater"}},
    {"max",
     RuleKind::kMax,
     RuleParam::kNumber,
     AtMost,
     {"{0} must be a maximum of {1} in length", "{0} must contain at maximum {1}",
      "{0} must be {1} or less"}},
    {"lowercase", RuleKind::kLowercase, RuleParam::kNone, Lowercase, Same("{0} must be a lowercase string")},
    {"numeric", RuleKind::kNumeric, RuleParam::kNone, Numeric, Same("{0} must be a valid numeric value")},
    {"required_with", RuleKind::kRequiredWith, RuleParam::kFieldNames, RequiredWith, kGeneric},
    {"predicate-key", RuleKind::kPredicateKey, RuleParam::kNone, PredicateKey, kGeneric},
    {"connector-library", RuleKind::kConnectorLibrary, RuleParam::kNone, ConnectorLibrary, kGeneric},
}};

// RuleOf indexes the table by kind.
constexpr bool RowsFollowKinds() {
  for (size_t i = 0; i < kRules.size(); ++i) {
    // The offset of one skips kUnknown, which has the value 0 and no row.
    if (static_cast<size_t>(kRules[i].kind) != i + 1) return false;
  }
  return true;
}
static_assert(RowsFollowKinds(), "rule rows must follow the order of RuleKind, after kUnknown");

}  // namespace

std::span<const RuleDefinition> RuleTable() { return kRules; }

// Names must match exactly, case included. The returned pointer refers to a constant with static
// lifetime, so a parsed Rule can keep it for as long as it likes.
const RuleDefinition* FindRule(std::string_view name) {
  for (const auto& row : kRules) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

const RuleDefinition* RuleOf(RuleKind kind) {
  if (kind == RuleKind::kUnknown) return nullptr;
  // kGt has the value 5 and so finds row 4. The assertion walks the rows and not the enum, so a
  // new kind needs its row added too, or this index would run past the end.
  return &kRules[static_cast<size_t>(kind) - 1];
}

}  // namespace loom
