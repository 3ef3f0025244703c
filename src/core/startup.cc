/*
 * Takes the program from its migration list to the end of the shell's event loop and turns the
 * outcome into an exit status. The descriptor is assembled on a helper thread that shares one job
 * record with the starting thread, which waits for it. Every later step runs on the calling thread
 * and ends the start at its first failure.
 */
#include "startup.h"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <iostream>
#include <optional>

#include "app_descriptor_factory.h"
#include "host_router.h"
#include "os_error.h"
#include "page_start_script.h"
#include "sql_bridge.h"
#include "user_folders.h"

namespace kelvo {

namespace {

constexpr int kStartupFailed = 101;
constexpr std::size_t kDescriptorStack = 8 * 1024 * 1024;

int fail(const std::string& error) {
  std::cerr << "error while running Kelvo: " << error << std::endl;
  return kStartupFailed;
}

// Lives on the starting thread's stack: the helper takes `migrations` and fills either
// `descriptor` or `error`, and the join comes before either is read.
struct DescriptorJob {
  std::vector<Migration> migrations;
  std::optional<AppDescriptor> descriptor;
  std::string error;
};

void* assemble_descriptor(void* argument) {
  auto* job = static_cast<DescriptorJob*>(argument);
  // An exception leaving a thread's start function would end the process, so its text is handed
  // back through the job.
  try {
    job->descriptor.emplace(make_app_descriptor(std::move(job->migrations)));
  } catch (const std::exception& e) {
    job->error = e.what();
  }
  return nullptr;
}

// The descriptor holds the whole embedded page, so it is built on a thread with a large stack.
// Prints its own failure text; nothing when it fails.
std::optional<AppDescriptor> assemble_on_large_stack(std::vector<Migration> migrations) {
  DescriptorJob job{std::move(migrations), std::nullopt, {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kDescriptorStack);
  pthread_t thread;
  // pthread_create returns its error number rather than setting errno, hence `created` goes into
  // the message.
  const int created = pthread_create(&thread, &attributes, assemble_descriptor, &job);
  pthread_attr_destroy(&attributes);
  if (created != 0) {
    std::cerr << "unable to create thread with 8MiB stack: " << os_error_text(created) << std::endl;
    return std::nullopt;
  }
  pthread_join(thread, nullptr);
  if (!job.descriptor)
    std::cerr << "failed to assemble the application description: " << job.error << std::endl;
  return std::move(job.descriptor);
}

int start(WindowShell& shell) {
  std::vector<Migration> migrations = kelvo_migrations();
  // The bridge gets a copy of the list here, before the move below empties it.
  SqlBridge bridge({{"sqlite:kelvo.db", migrations}}, application_data_dir);

  std::optional<AppDescriptor> app = assemble_on_large_stack(std::move(migrations));
  // The reason is already on standard error, so fail() is not called.
  if (!app) return kStartupFailed;

  // The shell first (no window yet), then the database, so that both fail before any window.
  if (auto initialised = shell.initialise(); !initialised) return fail(initialised.error());
  DialogService& dialogs = shell.dialogs();
  if (auto preloaded = bridge.preload(app->sql.preload); !preloaded) return fail(preloaded.error());

  HostRouter router(app->permissions, bridge, dialogs);
  if (auto ran = shell.run(*app, router, page_start_script()); !ran) return fail(ran.error());
  return 0;
}

}  // namespace

int run_application(WindowShell& shell) {
  try {
    return start(shell);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

}  // namespace kelvo
