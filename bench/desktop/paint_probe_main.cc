// kelvo_paint_probe: the desktop program as users run it (no automation), plus one signal for the
// start-up benchmarks: "painted" on stdout once the project list is drawn.
// Usage: kelvo_paint_probe [title]. The list counts as there once the region "Projekty" holds a
// project row showing `title` (without one: once the region is no longer busy, so an empty
// database's list counts only once its empty answer is in).
//
// Why this way: nothing in the page knows when the screen shows its work. The probe's start script
// watches the page's DOM; when the list is in it, it waits until the web engine has painted it
// (`afterNextPaint`, after_next_paint.js, the rule the floor is timed by too). Then it says so
// through the page's own channel; the benchmark takes that line as its cue to read the window's
// pixels until they settle, so the figure it keeps is the moment the X server shows the list.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "after_next_paint.h"
#include "core/shell/startup.h"
#include "platform/gtk/gtk_window_shell.h"

namespace {

constexpr std::string_view kPaintedRequest = "bench|list_painted";

// The body of the probe's function (see with_after_next_paint). `EXPECTED` stands for the title
// looked for, as a JavaScript string, or null.
constexpr std::string_view kProbeScript = R"js(
  const expected = EXPECTED;
  const listShown = () => {
    const region = document.querySelector('[aria-label="Projekty"]');
    if (region === null) return false;
    if (expected === null) return region.getAttribute('aria-busy') === 'false';
    return Array.from(region.querySelectorAll('.project-row')).some((row) =>
      row.textContent.includes(expected));
  };
  const watcher = new MutationObserver(() => {
    if (!listShown()) return;
    watcher.disconnect();
    afterNextPaint(() => window.__KELVO_HOST__.invoke('bench|list_painted'));
  });
  watcher.observe(document, { childList: true, subtree: true, attributes: true,
                             attributeFilter: ['aria-busy'] });
)js";

std::string probe_script(const char* title) {
  std::string body(kProbeScript);
  const std::string expected = title == nullptr ? "null" : nlohmann::json(title).dump();
  constexpr std::string_view kPlaceholder = "EXPECTED";
  body.replace(body.find(kPlaceholder), kPlaceholder.size(), expected);
  return with_after_next_paint(body);
}

// Answers the probe's own request; every other one goes to the program's router.
class PaintReport final : public kelvo::RequestRouter {
 public:
  explicit PaintReport(kelvo::RequestRouter& next) : next_(next) {}

  void route(kelvo::HostRequest request, kelvo::Reply reply) override {
    if (request.name != kPaintedRequest) {
      next_.route(std::move(request), std::move(reply));
      return;
    }
    std::puts("painted");
    std::fflush(stdout);
    reply(kelvo::Json(nullptr));
  }

 private:
  kelvo::RequestRouter& next_;
};

class ProbeShell final : public kelvo::gtk::GtkWindowShell {
 public:
  explicit ProbeShell(const char* title) : script_(probe_script(title)) {}

  kelvo::Result<void> run(const kelvo::AppDescriptor& app, kelvo::RequestRouter& router,
                          const std::string& start_script) override {
    PaintReport report(router);
    return GtkWindowShell::run(app, report, start_script + script_);
  }

 private:
  std::string script_;
};

}  // namespace

int main(int argc, char** argv) {
  ProbeShell shell(argc > 1 ? argv[1] : nullptr);
  return kelvo::run_application(shell);
}
