// kelvo-testhost: the Kelvo host without a window, speaking line-delimited JSON on standard input
// and output (see testhost_shell.h). Same start-up, router, bridge and assets as the program.
#include <iostream>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "core/shell/startup.h"
#include "testhost/testhost_shell.h"

int main() {
#ifdef _WIN32
  // Text mode would turn "\n" into "\r\n" and end the input at a 0x1A byte.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::ios::sync_with_stdio(false);
  // Reading must not flush the answers' stream: workers write it under the shell's lock, and a
  // flush from the reading thread without that lock printed some answers twice.
  std::cin.tie(nullptr);
  kelvo::TesthostShell shell(std::cin, std::cout);
  return kelvo::run_application(shell);
}
