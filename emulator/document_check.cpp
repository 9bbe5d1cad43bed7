/*
 * Runs an applied document through validation, header reading and a UTF-8 check, in that order.
 * The first stage that objects fills Problems and returns with Item still empty, so a caller tells
 * the outcomes apart by whether Problems is empty.
 */
#include "document_check.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "configuration/object/config_info.h"
#include "configuration/validation/validate.h"
#include "json/document.h"
#include "util/utf8.h"

namespace loom::emulator {

CheckedDocument CheckDocument(std::string_view data) {
  CheckedDocument checked;
  JsonDocument document(data);
  auto problems = Validate(document, "v1");
  if (!problems.empty()) {
    // Sorted by location, then message, so the same problems give the same text whatever order
    // validation reports them in.
    std::vector<std::pair<std::string, std::string>> sorted(problems.begin(), problems.end());
    std::sort(sorted.begin(), sorted.end());
    checked.Problems = "configuration is not valid:";
    for (const auto& [location, message] : sorted) checked.Problems += " " + location + " - " + message + ";";
    // Drops the semicolon after the last problem.
    checked.Problems.pop_back();
    return checked;
  }
  auto info = GetInfo(document);
  if (!info) {
    checked.Problems = "configuration header is not readable: " + info.error().message;
    return checked;
  }
  // The bytes were UTF-8, but an unpaired surrogate escape ("\udc80") decodes
  // to bytes that are not; stored, such a text could never be listed.
  const std::pair<const char*, const std::string*> texts[] = {
      {"kind", &info->Kind}, {"name", &info->MetaData.Name}, {"description", &info->MetaData.Description}};
  for (const auto& [field, text] : texts) {
    if (!IsValidUtf8(*text)) {
      checked.Problems = std::string("configuration ") + field +
                         " is not UTF-8 text once decoded: it holds an unpaired surrogate escape";
      return checked;
    }
  }
  // Document keeps the applied bytes as they came, while the other fields hold decoded text.
  checked.Item = StoredConfiguration{info->Kind, info->MetaData.Name, info->MetaData.Description,
                                     info->MetaData.Disabled, std::string(data)};
  return checked;
}

}  // namespace loom::emulator
