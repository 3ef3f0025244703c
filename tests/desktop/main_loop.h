// Turning the GTK main loop from a test on the main thread.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>
#include <thread>

namespace kelvo::gtk {

// Turns the main loop until `done` holds or `limit` passes; answers whether it held.
inline bool turn_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

}  // namespace kelvo::gtk
