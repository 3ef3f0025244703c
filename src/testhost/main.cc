// kelvo-testhost: the Kelvo host without a window, speaking line-delimited JSON on standard input
// and output (see testhost_shell.h). Same start-up, router, bridge and assets as the program.
#include <iostream>

#include "startup.h"
#include "testhost_shell.h"

int main() {
  std::ios::sync_with_stdio(false);
  kelvo::TesthostShell shell(std::cin, std::cout);
  return kelvo::run_application(shell);
}
