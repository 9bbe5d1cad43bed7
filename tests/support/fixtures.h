#pragma once

// Expected output kept as files under tests/fixtures/, so that unit and
// end-to-end tests compare against the same literal text.

#include <cstddef>
#include <string>
#include <string_view>

namespace loom::test {

/// The bytes of tests/fixtures/`name`; fails the running test when the file
/// cannot be read.
std::string ReadFixture(std::string_view name);

/// How many files tests/fixtures/`folder` holds, so that a test can tell a
/// fixture without a counterpart.
size_t CountFixtures(std::string_view folder);

/// `json` with every space, tab and line break outside its texts removed:
/// the compact form of a pretty document.
std::string WithoutLayout(std::string_view json);

}  // namespace loom::test
