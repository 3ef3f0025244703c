#include "platform/gtk/main_thread.h"

#include <glib.h>

#include <memory>

namespace kelvo::gtk {
namespace {

using Work = std::function<void()>;

gboolean run_once(gpointer data) {
  (*static_cast<Work*>(data))();
  return G_SOURCE_REMOVE;
}

void release(gpointer data) { std::unique_ptr<Work>(static_cast<Work*>(data)).reset(); }

}  // namespace

void invoke_on_main_thread(Work work) {
  // GLib owns the copy from here on and frees it through `release` after it ran.
  auto owned = std::make_unique<Work>(std::move(work));
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_once, owned.release(), release);
}

bool on_main_thread() { return g_main_context_is_owner(g_main_context_default()) != 0; }

}  // namespace kelvo::gtk
