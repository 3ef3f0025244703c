// kelvo-automation: the desktop program with WebDriver automation allowed, every page request named
// on stdout, and each context menu it would show listed there instead of shown. WebKitWebDriver
// starts it as its "browser"; the desktop tests and benchmarks also start it directly. With
// KELVO_AUTOMATION_DIALOG_ANSWERS naming a file, its dialogs answer from that file instead of
// showing (answered_dialogs.h). Not the program users run: that is `kelvo`, which allows no
// automation.
#include <cstdlib>
#include <optional>

#include "core/shell/startup.h"
#include "platform/gtk/automation/answered_dialogs.h"
#include "platform/gtk/automation/context_menu_log.h"
#include "platform/gtk/automation/request_log.h"
#include "platform/gtk/gtk_window_shell.h"

namespace {

class AutomationShell final : public kelvo::gtk::GtkWindowShell {
 public:
  AutomationShell()
      : GtkWindowShell(kelvo::gtk::ShellOptions{.automation = true,
                                                .watch_view = kelvo::gtk::log_context_menus}) {}

  kelvo::DialogService& dialogs() override {
    if (answered_) return *answered_;
    return GtkWindowShell::dialogs();
  }

  kelvo::Result<void> run(const kelvo::AppDescriptor& app, kelvo::RequestRouter& router,
                          const std::string& start_script) override {
    kelvo::gtk::RequestLog logged(router);
    return GtkWindowShell::run(app, logged, start_script);
  }

 private:
  static std::optional<kelvo::gtk::AnsweredDialogs> answered_dialogs() {
    const char* answers = std::getenv("KELVO_AUTOMATION_DIALOG_ANSWERS");
    if (answers == nullptr || *answers == '\0') return std::nullopt;
    return kelvo::gtk::AnsweredDialogs(answers);
  }

  std::optional<kelvo::gtk::AnsweredDialogs> answered_ = answered_dialogs();
};

}  // namespace

int main() {
  AutomationShell shell;
  return kelvo::run_application(shell);
}
