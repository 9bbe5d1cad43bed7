// The smallest program that starts and prints a line: the floor that loom's
// start-up time is compared with.

#include <unistd.h>

int main() {
  static const char kLine[] = "Hello, world\n";
  return ::write(2, kLine, sizeof kLine - 1) == sizeof kLine - 1 ? 0 : 1;
}
