// Owning handles for the GLib, GObject and WebKit objects the GTK shell keeps: each releases its
// one reference when it goes out of scope. Plain value types; the objects they hold follow GTK's
// rule of being used on the main thread only (a handle may be moved to another thread and back
// untouched).
#pragma once

#include <glib-object.h>
#include <webkit2/webkit2.h>

#include <memory>

namespace kelvo::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct ScriptMessageReplyUnref {
  void operator()(WebKitScriptMessageReply* reply) const {
    webkit_script_message_reply_unref(reply);
  }
};

// Takes over a reference the caller already holds (a "transfer full" return value).
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Adds a reference of its own to an object borrowed from GTK ("transfer none").
template <class T>
GObjectPtr<T> retain(T* object) {
  return GObjectPtr<T>(static_cast<T*>(g_object_ref(object)));
}

using GCharPtr = std::unique_ptr<gchar, GFree>;
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;
using ScriptMessageReplyPtr = std::unique_ptr<WebKitScriptMessageReply, ScriptMessageReplyUnref>;

}  // namespace kelvo::gtk
