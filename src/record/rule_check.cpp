#include "record/rule_check.h"

#include <algorithm>
#include <cstdlib>

#include "record/duration_text.h"

namespace loom {
namespace {

using Class = RuleSubject::Class;

// Number of code points in UTF-8 text; stray bytes count one each.
size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

// The parameter as a number: a duration text first for duration fields.
bool ParamNumber(const Rule& rule, const RuleSubject& subject, double& out) {
  if (subject.is_duration) {
    int64_t ns = 0;
    if (ParseDurationText(rule.param, ns)) {
      out = static_cast<double>(ns);
      return true;
    }
  }
  char* end = nullptr;
  out = std::strtod(rule.param.c_str(), &end);
  return !rule.param.empty() && end == rule.param.c_str() + rule.param.size();
}

// The measure that the comparison rules compare.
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
  if (s.empty()) return false;
  // Only letters with a lower-case form can fail; for non-ASCII text that
  // needs a Unicode table, so the common Latin-1 and Latin Extended capitals are covered.
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 'A' && c <= 'Z') return false;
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

bool OneOf(const Rule& rule, const RuleSubject& subject) {
  if (subject.value_class == Class::kText) {
    return std::find(rule.words.begin(), rule.words.end(), subject.text) != rule.words.end();
  }
  std::string value = std::to_string(subject.number);
  return std::find(rule.words.begin(), rule.words.end(), value) != rule.words.end();
}

bool Compare(const Rule& rule, const RuleSubject& subject) {
  double n = 0;
  if (!ParamNumber(rule, subject, n)) return false;
  double m = Measure(subject);
  switch (rule.kind) {
    case RuleKind::kGt:
      return m > n;
    case RuleKind::kGte:
    case RuleKind::kMin:
      return m >= n;
    case RuleKind::kLt:
      return m < n;
    default:
      return m <= n;  // lte, max
  }
}

std::string Replace(std::string text, std::string_view field, std::string_view param) {
  auto put = [&](std::string_view mark, std::string_view value) {
    size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), value);
  };
  put("{0}", field);
  put("{1}", param);
  return text;
}

std::string Counted(const Rule& rule, std::string_view unit) {
  std::string number = FormatRuleNumber(rule.param);
  bool singular = rule.param == "1";
  return number + " " + std::string(unit) + (singular ? "" : "s");
}

}  // namespace

std::string FormatRuleNumber(std::string_view param) {
  size_t i = 0;
  std::string sign;
  if (!param.empty() && (param[0] == '-' || param[0] == '+')) {
    if (param[0] == '-') sign = "-";
    i = 1;
  }
  size_t dot = param.find('.', i);
  std::string_view whole = param.substr(i, dot == std::string_view::npos ? std::string_view::npos : dot - i);
  if (whole.empty() ||
      !std::all_of(whole.begin(), whole.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::string(param);
  }
  std::string grouped;
  for (size_t k = 0; k < whole.size(); ++k) {
    if (k > 0 && (whole.size() - k) % 3 == 0) grouped += ',';
    grouped += whole[k];
  }
  return sign + grouped + (dot == std::string_view::npos ? "" : std::string(param.substr(dot)));
}

RuleOutcome CheckRule(const Rule& rule, const RuleSubject& subject, const RuleEnvironment& env,
                      const SiblingEmpty& sibling_empty) {
  auto pass = [](bool ok) { return ok ? RuleOutcome::kPass : RuleOutcome::kFail; };
  switch (rule.kind) {
    case RuleKind::kOmitEmpty:
      return subject.empty && !subject.present_reference ? RuleOutcome::kStop : RuleOutcome::kPass;
    case RuleKind::kRequired:
      return pass(subject.present_reference || !subject.empty);
    case RuleKind::kRequiredWith: {
      bool demanded = std::any_of(rule.words.begin(), rule.words.end(),
                                  [&](const std::string& f) { return !sibling_empty(f); });
      return pass(!demanded || subject.present_reference || !subject.empty);
    }
    case RuleKind::kOneOf:
      return pass(OneOf(rule, subject));
    case RuleKind::kGt:
    case RuleKind::kGte:
    case RuleKind::kLt:
    case RuleKind::kLte:
    case RuleKind::kMin:
    case RuleKind::kMax:
      return pass(Compare(rule, subject));
    case RuleKind::kLowercase:
      return pass(subject.value_class == Class::kText && IsLowercase(subject.text));
    case RuleKind::kNumeric:
      return pass(subject.value_class != Class::kText || IsNumeric(subject.text));
    case RuleKind::kPredicateKey:
      return pass(env.predicate_key && env.predicate_key(subject.text));
    case RuleKind::kConnectorLibrary:
      return pass(env.connector_library && env.connector_library(subject.text));
    case RuleKind::kDive:
    case RuleKind::kUnknown:
      break;
  }
  return RuleOutcome::kPass;
}

std::string RuleMessage(const Rule& rule, const RuleSubject& subject, std::string_view field,
                        std::string_view location) {
  const std::string& name = rule.name;
  bool text = subject.value_class == Class::kText;
  bool collection = subject.value_class == Class::kCollection;
  if (name == "required") return Replace("{0} is a required field", field, "");
  if (name == "oneof") return Replace("{0} must be one of [{1}]", field, rule.param);
  if (name == "lowercase") return Replace("{0} must be a lowercase string", field, "");
  if (name == "numeric") return Replace("{0} must be a valid numeric value", field, "");
  struct Templates {
    std::string_view rule, text, collection, number;
  };
  static constexpr Templates kComparisons[] = {
      {"gt", "{0} must be greater than {1} in length", "{0} must contain more than {1}",
       "{0} must be greater than {1}"},
      {"gte", "{0} must be at least {1} in length", "{0} must contain at least {1}",
       "{0} must be {1} or greater"},
      {"lt", "{0} must be less than {1} in length", "{0} must contain less than {1}",
       "{0} must be less than {1}"},
      {"lte", "{0} must be at maximum {1} in length", "{0} must contain at maximum {1}",
       "{0} must be {1} or less"},
      {"min", "{0} must be at least {1} in length", "{0} must contain at least {1}",
       "{0} must be {1} or greater"},
      {"max", "{0} must be a maximum of {1} in length", "{0} must contain at maximum {1}",
       "{0} must be {1} or less"},
  };
  for (const auto& t : kComparisons) {
    if (t.rule != name) continue;
    if (text) return Replace(std::string(t.text), field, Counted(rule, "character"));
    if (collection) return Replace(std::string(t.collection), field, Counted(rule, "item"));
    return Replace(std::string(t.number), field, FormatRuleNumber(rule.param));
  }
  return "Key: '" + std::string(location) + "' Error:Field validation for '" + std::string(field) +
         "' failed on the '" + name + "' tag";
}

}  // namespace loom
