// kelvo-automation: the desktop program with WebDriver automation allowed and every page request
// named on stdout. WebKitWebDriver starts it as its "browser"; the desktop tests and benchmarks
// also start it directly. Not the program users run: that is `kelvo`, which allows no automation.
#include "core/startup.h"
#include "platform/gtk/automation/request_log.h"
#include "platform/gtk/gtk_window_shell.h"

namespace {

class AutomationShell final : public kelvo::gtk::GtkWindowShell {
 public:
  AutomationShell() : GtkWindowShell(kelvo::gtk::ShellOptions{.automation = true}) {}

  kelvo::Result<void> run(const kelvo::AppDescriptor& app, kelvo::RequestRouter& router,
                          const std::string& start_script) override {
    kelvo::gtk::RequestLog logged(router);
    return GtkWindowShell::run(app, logged, start_script);
  }
};

}  // namespace

int main() {
  AutomationShell shell;
  return kelvo::run_application(shell);
}
