#pragma once

// The JSON Schema (draft 2020-12) of loom's documents, generated from the
// document model (document_model.h): the envelope, each kind's body chosen
// by "kind", and a connector's credentials chosen by its library. The schema
// is a first check, for editors and CI: it states what the field and rule
// tables state exactly and leaves the rest to `loom validate`, so that it
// never refuses a document that validation accepts.

#include <string>
#include <string_view>

#include "configuration/schema/document_model.h"

namespace loom {

/// The schema of every document of `model`, or with `kind` of that kind
/// alone (which must be one of the model's), as indented JSON ending in a
/// line feed. The same model gives the same bytes.
std::string JsonSchemaText(const DocumentModel& model, std::string_view kind = {});

/// The name of the file that `loom schema --output-dir` writes the schema of
/// `kind` to, or with no kind the schema of every document.
std::string SchemaFileName(std::string_view kind = {});

}  // namespace loom
