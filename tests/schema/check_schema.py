#!/usr/bin/env python3
"""Checks loom's exported JSON Schema with an independent validator.

Usage: check_schema.py LOOM SOURCE_DIR

- the schema of every document, and each file of `loom schema --output-dir`,
  is valid against the draft 2020-12 meta-schema;
- every template of `loom generate -l` and every document under examples/
  validates against it;
- over a corpus of the templates and mutations of them, whenever
  `loom validate` accepts a document the schema accepts it too, and for each
  class of rule the schema states, some document breaking it is refused by
  both.

A connector's credentials are checked as an editor that reads contentSchema
does: the payload is decoded and held against the schema its library names.
Prints "N passed, N failed" and exits 1 on any failure.
"""

import base64
import copy
import json
import os
import subprocess
import sys
import tempfile

from jsonschema import Draft202012Validator

LOOM, SOURCE = sys.argv[1], sys.argv[2]
passed = 0
failed = 0


def check(ok, what):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAIL: " + what)


def loom(*args):
    return subprocess.run([LOOM, *args], capture_output=True, text=True, check=False)


# The schema, valid and the same on every run.
first = loom("schema")
check(first.returncode == 0, "loom schema exits 0")
schema = json.loads(first.stdout)
check(loom("schema").stdout == first.stdout, "loom schema prints the same bytes twice")
Draft202012Validator.check_schema(schema)
check(True, "the schema is valid 2020-12")
validator = Draft202012Validator(schema)

with tempfile.TemporaryDirectory() as out:
    written = loom("schema", "--output-dir", out)
    check(written.returncode == 0 and written.stdout == "", "loom schema --output-dir writes quietly")
    names = sorted(os.listdir(out))
    check("loom.schema.json" in names and "Connector.schema.json" in names and len(names) == 17,
          "the folder holds the combined schema and one per kind: " + " ".join(names))
    for name in names:
        with open(os.path.join(out, name), encoding="utf-8") as f:
            text = f.read()
        Draft202012Validator.check_schema(json.loads(text))
        kind = name[: -len(".schema.json")]
        expected = first.stdout if kind == "loom" else loom("schema", kind).stdout
        check(text == expected, name + " is what loom schema prints for it")


content_validators = {}


def credentials_schema(library):
    """The contentSchema of a library's payload, as the Connector definition gives it."""
    if library not in content_validators:
        content_validators[library] = None
        for case in schema["$defs"]["Connector"]["then"]["allOf"]:
            if case["if"]["properties"]["library"]["const"] == library:
                content = case["then"]["properties"]["configuration"]["contentSchema"]
                content_validators[library] = Draft202012Validator(dict(content, **{"$defs": schema["$defs"]}))
    return content_validators[library]


def schema_accepts(doc):
    if not validator.is_valid(doc):
        return False
    spec = doc.get("spec") if isinstance(doc, dict) else None
    if doc.get("kind") == "Connector" and isinstance(spec, dict) and isinstance(spec.get("library"), str):
        content = credentials_schema(spec["library"])
        payload = spec.get("configuration")
        if content is not None and isinstance(payload, str):
            try:
                credentials = json.loads(base64.b64decode(payload, validate=True))
            except ValueError:
                return True
            return content.is_valid(credentials)
    return True


def loom_verdicts(docs):
    """loom validate's status of each document: ok, fail, skipped or error."""
    with tempfile.TemporaryDirectory() as d:
        for i, doc in enumerate(docs):
            with open(os.path.join(d, "%05d.json" % i), "w", encoding="utf-8") as f:
                json.dump(doc, f)
        report = json.loads(loom("validate", "-d", d, "--output", "json").stdout)
    return [entry["status"] for entry in report["files"]]


templates = []
for line in loom("generate", "-l").stderr.splitlines()[2:]:
    name = line.split()[0]
    text = loom("generate", "-c", name).stderr
    templates.append((name, json.loads(text)))
check(len(templates) == 26, "26 templates")
for name, doc in templates:
    check(schema_accepts(doc), "template " + name + " validates against the schema")

examples = []
for folder, _, files in os.walk(os.path.join(SOURCE, "examples")):
    for file in sorted(files):
        if file.endswith(".json"):
            with open(os.path.join(folder, file), encoding="utf-8") as f:
                examples.append((file, json.load(f)))
for name, doc in examples:
    check(schema_accepts(doc), "example " + name + " validates against the schema")


# Mutations: (class, description, document).
def paths(value, at=()):
    """Every place below `value`, with the value there."""
    yield at, value
    if isinstance(value, dict):
        for k, v in value.items():
            yield from paths(v, at + (k,))
    elif isinstance(value, list):
        for i, v in enumerate(value):
            yield from paths(v, at + (i,))


def put(doc, at, value):
    out = copy.deepcopy(doc)
    target = out
    for step in at[:-1]:
        target = target[step]
    if value is REMOVE:
        del target[at[-1]]
    else:
        target[at[-1]] = value
    return out


REMOVE = object()
WRONG = {str: 12, bool: "yes", int: "12", list: "x", dict: ["x"]}


def mutations(name, doc):
    yield "unknown field", name + " spec.unknownField", put(doc, ("spec", "unknownField"), 1)
    yield "unknown field", name + " metadata.unknownField", put(doc, ("metadata", "unknownField"), 1)
    yield "upper-case id", name + " metadata.name", put(doc, ("metadata", "name"), "My-Config")
    yield "value outside oneof", name + " specVersion", put(doc, ("specVersion",), "v2")
    yield "value outside oneof", name + " kind", put(doc, ("kind",), "Connectr")
    for at, value in paths(doc):
        if not at or at[0] in ("kind",):
            continue
        where = name + " " + ".".join(str(s) for s in at)
        if isinstance(at[-1], str):
            yield "field removed", where, put(doc, at, REMOVE)
            yield "null", where, put(doc, at, None)
            yield "key in another case", where, rename(doc, at, at[-1].upper())
        yield "wrong type", where, put(doc, at, WRONG.get(type(value), "x"))
        if isinstance(value, str):
            yield "value outside oneof", where, put(doc, at, "not-a-listed-value")
            yield "upper-case id", where, put(doc, at, value.upper() if value.upper() != value else "Upper")
            yield "empty text", where, put(doc, at, "")
        if isinstance(value, int) and not isinstance(value, bool):
            for n in (-1, 1001, 2**31, -(2**63) - 1):
                yield "out-of-range number", where + "=" + str(n), put(doc, at, n)
        if isinstance(value, list):
            yield "empty list", where, put(doc, at, [])
    spec = doc.get("spec", {})
    if doc.get("kind") == "Connector":
        credentials = json.loads(base64.b64decode(spec["configuration"]))
        for at, value in paths(credentials):
            if not at:
                continue
            where = name + " credentials." + ".".join(str(s) for s in at)
            if isinstance(at[-1], str):
                yield "wrong library credential field", where + " removed", payload(doc, put(credentials, at, REMOVE))
            yield "wrong library credential field", where + " wrong type", payload(
                doc, put(credentials, at, WRONG.get(type(value), "x")))
            if isinstance(value, str):
                yield "value outside oneof", where, payload(doc, put(credentials, at, "not-a-listed-value"))
        yield "wrong library credential field", name + " credentials.unknownKey", payload(
            doc, dict(credentials, unknownKey="x"))


def rename(doc, at, key):
    out = copy.deepcopy(doc)
    target = out
    for step in at[:-1]:
        target = target[step]
    target[key] = target.pop(at[-1])
    return out


def payload(doc, credentials):
    text = json.dumps(credentials).encode()
    return put(doc, ("spec", "configuration"), base64.b64encode(text).decode())


corpus = []
for name, doc in templates:
    corpus.append(("template", name, doc))
    for kind, where, mutated in mutations(name, doc):
        corpus.append((kind, where, mutated))

verdicts = loom_verdicts([doc for _, _, doc in corpus])
check(len(verdicts) == len(corpus), "loom validate reports every document of the corpus")
refused_by_both = {}
for (kind, where, doc), verdict in zip(corpus, verdicts):
    accepted_by_loom = verdict in ("ok", "skipped")
    accepted_by_schema = schema_accepts(doc)
    if accepted_by_loom:
        check(accepted_by_schema, "%s (%s): loom validate accepts it, the schema refuses it" % (where, kind))
    elif not accepted_by_schema:
        refused_by_both[kind] = refused_by_both.get(kind, 0) + 1

# The rule classes the schema states: a document breaking each is refused by both.
for kind in ("unknown field", "field removed", "wrong type", "out-of-range number", "value outside oneof",
             "upper-case id", "empty list", "wrong library credential field", "empty text"):
    check(refused_by_both.get(kind, 0) > 0, "a document with a %s is refused by both" % kind)

print("corpus: %d documents" % len(corpus))
print("%d passed, %d failed" % (passed, failed))
sys.exit(1 if failed else 0)
