// Entry of the desktop tests: GTK needs a display, and the test thread plays the GTK main thread
// (it owns the default main context, as the program's main loop does).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <iostream>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(nullptr, nullptr)) {
    std::cerr << "the desktop tests need an X display (run them through scripts/test-desktop)\n";
    return 1;
  }
  g_main_context_acquire(g_main_context_default());
  return RUN_ALL_TESTS();
}
