/*
 * Tests the wording of errors shown to the user: messages turned into clauses, the text for system
 * error numbers, and what is said about an unexpected exception. The expected system texts have
 * the same clause form, with a small first letter and no full stop.
 */
#include "util/error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace loom {
namespace {

TEST(MessageAsClause, LowersTheFirstLetterAndDropsTheFullStop) {
  // Only the first letter and a single final stop change, so "Stops once.." keeps one and ENOENT
  // becomes eNOENT.
  const struct {
    const char* message;
    const char* clause;
  } cases[] = {
      {"Invalid value.", "invalid value"},
      {"No such file or directory", "no such file or directory"},
      {"already a clause", "already a clause"},
      {"ENOENT in upper case", "eNOENT in upper case"},
      {"1 value missing.", "1 value missing"},
      {"Stops once..", "stops once."},
      {".", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageAsClause(c.message), c.clause) << c.message;
}

// Known numbers and unknown ones alike, from several threads at once: an
// unknown number's text is written into a buffer, which no other thread
// may share.
TEST(SystemErrorText, GivesEachNumbersTextOnEveryThread) {
  const struct {
    int number;
    const char* text;
  } cases[] = {
      {ENOENT, "no such file or directory"},
      {EISDIR, "is a directory"},
      {EACCES, "permission denied"},
      {EFBIG, "file too large"},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemErrorText(c.number), c.text) << c.number;

  std::vector<std::thread> threads;
  // Sized before the threads start, and each thread writes only its own element, so no lock is
  // needed.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      // Each thread uses a different unknown number, so text from another thread's buffer would
      // not match.
      const int number = 100000 + t;
      const std::string expected = "unknown error " + std::to_string(number);
      for (int i = 0; i < 2000; ++i) {
        if (SystemErrorText(number) != expected) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// What the user is told of an exception nothing expected: never its text.
TEST(UnexpectedFailureText, NamesAFailedAllocationAndNothingElse) {
  // Throws a value of any type and hands over the exception while it is being handled.
  auto text_of = [](auto thrown) {
    try {
      throw thrown;
    } catch (...) {
      return UnexpectedFailureText(std::current_exception());
    }
  };
  EXPECT_EQ(text_of(std::bad_alloc()), "out of memory");
  // This type derives from bad_alloc, so it gets the same text.
  EXPECT_EQ(text_of(std::bad_array_new_length()), "out of memory");
  EXPECT_EQ(text_of(std::runtime_error("/home/me/secret.json: token abc")), "unexpected failure");
  EXPECT_EQ(text_of(42), "unexpected failure");
  // A null pointer needs handling of its own, since rethrowing one is undefined.
  EXPECT_EQ(UnexpectedFailureText(nullptr), "unexpected failure");
}

}  // namespace
}  // namespace loom
