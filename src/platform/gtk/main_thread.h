// Hands work to the GTK main thread. Callable from any thread; the work runs on the main thread,
// at once when the caller already is that thread, otherwise on the next turn of its event loop.
// Work queued after the event loop has ended never runs (and is released when the process ends).
#pragma once

#include <functional>

namespace kelvo::gtk {

void invoke_on_main_thread(std::function<void()> work);

// True on the thread that runs (or will run) the GTK event loop.
bool on_main_thread();

}  // namespace kelvo::gtk
