// kelvo-testhost: the Kelvo host without a window, speaking line-delimited JSON on standard input
// and output (see testhost_shell.h). Same start-up, router, bridge and assets as the program.
#include <iostream>

#include "core/startup.h"
#include "testhost/testhost_shell.h"

int main() {
  std::ios::sync_with_stdio(false);
  // Reading must not flush the answers' stream: workers write it under the shell's lock, and a
  // flush from the reading thread without that lock printed some answers twice.
  std::cin.tie(nullptr);
  kelvo::TesthostShell shell(std::cin, std::cout);
  return kelvo::run_application(shell);
}
