/*
 * Keeps one command tree and the options it is bound to in function statics, built on the first
 * call.
 */
#include "support/root_command.h"

#include <memory>

#include "cmd/command_table.h"
#include "cmd/options.h"

namespace loom::test {

const Command& RootCommand() {
  static Invocation unused;
  static const std::unique_ptr<Command> root = LoomCommandTree(unused);
  return *root;
}

}  // namespace loom::test
