#include "platform/gtk/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <iostream>
#include <system_error>
#include <utility>

#include "core/system/file_io.h"

namespace kelvo::gtk {
namespace {

// "cannot <verb> <path>: <the system's text for errno>".
Error failure(const char* verb, const std::filesystem::path& path) {
  return Error{std::string("cannot ") + verb + " " + path.string() + ": " +
               os_error_text(std::error_code(errno, std::generic_category()))};
}

// The lock's descriptor, or nothing when another process holds the lock.
Result<std::optional<FileDescriptor>> take_lock(const std::filesystem::path& data_dir) {
  std::error_code created;
  std::filesystem::create_directories(data_dir, created);
  if (created) {
    return Error{"cannot create the data folder " + data_dir.string() + ": " +
                 os_error_text(created)};
  }
  const std::filesystem::path path = data_dir / kInstanceLockName;
  // Close-on-exec: the web engine's helper processes must not inherit the lock and outlive us.
  FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!file.valid()) return failure("open", path);
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return std::optional<FileDescriptor>();
    return failure("lock", path);
  }
  return std::optional<FileDescriptor>(std::move(file));
}

// Asks the instance that owns `identifier` on the session bus to show its window; false when there
// is no bus or nobody owns it there. `launcher` keeps the registered application.
bool ask_running_instance(const std::string& identifier, GObjectPtr<GtkApplication>& launcher) {
  launcher.reset(gtk_application_new(identifier.c_str(), G_APPLICATION_IS_LAUNCHER));
  GApplication* application = G_APPLICATION(launcher.get());
  // Without an owner the registration fails; without a bus it succeeds as a local instance.
  if (!g_application_register(application, nullptr, nullptr) ||
      !g_application_get_is_remote(application)) {
    return false;
  }
  g_application_activate(application);
  // The request is only queued; it must leave before this process ends.
  if (GDBusConnection* bus = g_application_get_dbus_connection(application)) {
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }
  return true;
}

}  // namespace

SingleInstance::~SingleInstance() {
  if (!application_) return;
  if (activate_handler_ != 0) g_signal_handler_disconnect(application_.get(), activate_handler_);
  static_cast<void>(application_.release());
}

Result<bool> SingleInstance::claim(const std::string& identifier,
                                   const std::filesystem::path& data_dir) {
  identifier_ = identifier;
  auto lock = take_lock(data_dir);
  if (!lock) return Error{lock.error()};
  if (lock.value()) {
    lock_ = std::move(lock.value());
    return true;
  }
  if (!ask_running_instance(identifier, application_)) {
    std::cerr << "Kelvo is already running on " << data_dir.string()
              << " and cannot be reached to show its window; this start ends" << std::endl;
  }
  return false;
}

void SingleInstance::answer_later_starts(GtkWindow* window) {
  application_.reset(gtk_application_new(identifier_.c_str(), GApplicationFlags{}));
  GApplication* application = G_APPLICATION(application_.get());
  GError* raw_error = nullptr;
  if (!g_application_register(application, nullptr, &raw_error)) {
    const GErrorPtr error(raw_error);
    std::cerr << "Kelvo cannot register " << identifier_
              << " on the session bus; a later start will not find this window: " << error->message
              << std::endl;
    return;
  }
  if (g_application_get_is_remote(application)) return;
  window_ = window;
  activate_handler_ = g_signal_connect(application, "activate", G_CALLBACK(on_activate), this);
  gtk_window_set_application(window, application_.get());
}

void SingleInstance::forget_window() { window_ = nullptr; }

void SingleInstance::on_activate(GApplication*, SingleInstance* self) {
  if (self->window_ != nullptr) gtk_window_present(self->window_);
}

}  // namespace kelvo::gtk
