#include "cmd/root.h"
#include "util/build_info.h"

int main(int argc, char** argv) { return loom::Execute(loom::BuildVersionString(), argc, argv); }
