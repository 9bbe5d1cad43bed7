/*
 * Explains one kind or field path of the document model, as text or JSON. The lookup yields either
 * a found entry or a description of the word that failed: what it should have been, where it stood
 * and which names were possible. RunExplain turns the second into an error with suggestions and
 * writes to standard output only on success.
 */
#include <string>

#include "cli/suggestions.h"
#include "cmd/commands.h"
#include "configuration/schema/field_docs.h"
#include "util/quote.h"
#include "util/visible_text.h"

namespace loom {

Expected<void> RunExplain(CommandRun& run, const ExplainOptions& options) {
  if (run.args.size() != 1)
    return Unexpected("explain takes one kind or field path, such as Connector.spec.library");
  // Checked before the lookup, so that the choice at the end can treat whatever is not "json" as
  // text.
  if (options.outputFormat != "text" && options.outputFormat != "json") {
    return Unexpected("invalid --output " + QuoteText(options.outputFormat) + ": expected text or json");
  }
  const DocumentModel model = ModelOf();
  ExplainLookup lookup = Explain(model, run.args[0], options.library);
  if (!lookup.found) {
    // Returns at once, so the suggestions appended below are for libraries and fields only.
    if (lookup.what == "kind") return Unexpected(UnknownKindMessage(model, lookup.word));
    std::string message;
    if (lookup.what == "library") {
      message = lookup.word.empty()
                    ? "name a library: " + VisibleText(lookup.within) + ".LIBRARY or --library"
                    : "unknown library " + QuoteText(lookup.word);
    } else if (lookup.candidates.empty()) {
      message = VisibleText(lookup.within) + " has no fields";
    } else {
      message = "unknown field " + QuoteText(lookup.word) + " in " + VisibleText(lookup.within);
    }
    std::vector<std::string> close = SuggestNames(lookup.candidates, lookup.word);
    if (!close.empty()) {
      message += ": did you mean ";
      for (size_t i = 0; i < close.size(); ++i) {
        // Commas separate the names except before the last: three give "a, b or c", two give "a or
        // b".
        if (i > 0) message += i + 1 == close.size() ? " or " : ", ";
        message += close[i];
      }
    }
    return Unexpected(std::move(message));
  }
  run.Stdout() << (options.outputFormat == "json" ? ExplanationJson(*lookup.found)
                                                  : ExplanationText(*lookup.found));
  return Ok();
}

}  // namespace loom
