// TesthostShell: the windowless WindowShell of kelvo-testhost. run() prints {"ready": true}, then
// reads one request per line from its input and writes one answer per line, in the channel's one
// format (core/channel/channel_codec.h); a request that names no window comes from "main":
//   in:  {"id": 7, "name": "plugin:sql|select", "args": {...}, "window": "main"}
//   out: {"id": 7, "ok": <result>}  or  {"id": 7, "error": "<error text>"}
// Host commands and the testhost|… requests are answered on the reading (main) thread; bridge and
// dialog requests from workers, so answers may come in any order. Lines are written whole under a
// mutex. At end of input it waits for every pending answer and returns.
// Requests only this front end answers:
//   testhost|asset {path} -> {"mime", "base64"}      testhost|dialogs {answers} -> null
//   testhost|dialog-log -> [{"name", "args"}, ...]   testhost|start-script -> the page start script
// A start-up failure is reported as the box's summary and details, each line after the reason on
// standard error.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <istream>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

#include "core/shell/window_shell.h"
#include "testhost/scripted_dialogs.h"

namespace kelvo {

class TesthostShell : public WindowShell {
 public:
  TesthostShell(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

  Result<ShellStart> initialise(const AppDescriptor&) override { return ShellStart::open_window; }
  DialogService& dialogs() override { return dialogs_; }
  Result<void> run(const AppDescriptor& app, RequestRouter& router,
                   const std::string& start_script) override;
  void report_startup_failure(const StartupFailureNotice& notice) override;

 private:
  void handle_line(const std::string& line, const AppDescriptor& app, RequestRouter& router,
                   const std::string& start_script);
  // Answers of the testhost|… requests; nothing for any other name.
  std::optional<Result<Json>> answer_own(const std::string& name, const nlohmann::json& args,
                                         const AppDescriptor& app, const std::string& start_script);
  void write_answer(const nlohmann::json& id, const Result<Json>& answer);
  void write_line(const std::string& text);

  std::istream& in_;
  std::ostream& out_;
  ScriptedDialogs dialogs_;

  std::mutex mutex_;
  // State below is protected by mutex_ (out_ too, once run() has started).
  std::size_t pending_ = 0;
  std::condition_variable settled_;
};

}  // namespace kelvo
