#include "core/shell/startup.h"

#include <exception>
#include <iostream>
#include <string>

#include "core/app/app_descriptor.h"
#include "core/app/page_start_script.h"
#include "core/channel/host_router.h"
#include "core/channel/request_table.h"
#include "core/channel/sql_bridge.h"
#include "core/shell/startup_failure.h"
#include "core/system/user_folders.h"
#include "core/transfer/database_copy.h"

namespace kelvo {

namespace {

constexpr int kStartupFailed = 101;

// Standard error first: it is all a start from a terminal or a script gets when no box can show.
int fail(WindowShell& shell, const std::string& error) {
  std::cerr << "error while running Kelvo: " << error << std::endl;
  shell.report_startup_failure(startup_failure_notice(error));
  return kStartupFailed;
}

int start(WindowShell& shell) {
  const AppDescriptor app = make_app_descriptor(service_request_names());
  SqlBridge bridge(
      {{app.database.identity, app.database.migrations}},
      [&app] { return application_data_dir(app.identifier); },
      [&app] { return application_cache_dir(app.identifier); });

  // The shell first (no window yet), then the database, so that both fail before any window.
  auto initialised = shell.initialise(app);
  if (!initialised) return fail(shell, initialised.error());
  if (initialised.value() == ShellStart::already_running) return 0;
  DialogService& dialogs = shell.dialogs();
  remove_abandoned_copies(app);
  if (auto preloaded = bridge.preload({app.database.identity}); !preloaded) {
    return fail(shell, preloaded.error());
  }

  HostRouter router(app, bridge, dialogs);
  if (auto ran = shell.run(app, router, page_start_script()); !ran) return fail(shell, ran.error());
  return 0;
}

}  // namespace

int run_application(WindowShell& shell) {
  try {
    return start(shell);
  } catch (const std::exception& e) {
    return fail(shell, e.what());
  }
}

}  // namespace kelvo
