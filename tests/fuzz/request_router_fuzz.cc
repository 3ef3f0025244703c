// The page-host boundary: any bytes as the text of one request on the channel, read as the
// channels read it (the channel codec, nesting limited) and routed through the real router, with
// the real SQL bridge on a scratch database and scripted dialogs. A request must be answered
// exactly once, with a result or an error text, and never crash, hang or draw a sanitizer report.
// Whatever the fuzzer writes stays in the scratch folder: paths and database identities are moved
// into it, and statements that write files wherever they name (ATTACH, VACUUM INTO) are not sent.
// A file command is granted its path first, by the dialog a user would answer, so that its body is
// reached rather than only its refusal.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <string>
#include <string_view>

#include "core/app/app_descriptor.h"
#include "core/channel/channel_codec.h"
#include "core/channel/host_router.h"
#include "core/channel/request_table.h"
#include "core/channel/sql_bridge.h"
#include "core/system/user_folders.h"
#include "fuzz/scratch_folder.h"
#include "testhost/scripted_dialogs.h"

namespace {

using nlohmann::json;

struct Host {
  Host() {
    kelvo::fuzz::scratch_folder();  // the environment points into it before anything resolves
    if (!bridge.preload({app.database.identity})) std::abort();
  }
  const kelvo::AppDescriptor app = kelvo::make_app_descriptor(kelvo::service_request_names());
  kelvo::SqlBridge bridge{{{app.database.identity, app.database.migrations}},
                          [this] { return kelvo::application_data_dir(app.identifier); }};
  kelvo::ScriptedDialogs dialogs;
  kelvo::HostRouter router{app, bridge, dialogs};
};

std::string flattened(std::string text) {
  std::replace(text.begin(), text.end(), '/', '_');
  return text;
}

bool writes_files_anywhere(std::string query) {
  std::transform(query.begin(), query.end(), query.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return query.find("ATTACH") != std::string::npos || query.find("INTO") != std::string::npos;
}

// False when the request must not be sent; otherwise its paths lie in the scratch folder.
bool confine(json& args) {
  for (const char* key : {"source", "destination"}) {
    if (auto found = args.find(key); found != args.end() && found->is_string()) {
      *found = (kelvo::fuzz::scratch_folder() / "files" / flattened(*found)).string();
    }
  }
  if (auto db = args.find("db"); db != args.end() && db->is_string()) *db = flattened(*db);
  const auto query = args.find("query");
  return query == args.end() || !query->is_string() || !writes_files_anywhere(*query);
}

kelvo::Result<kelvo::Json> route(Host& host, kelvo::HostRequest request) {
  std::promise<kelvo::Result<kelvo::Json>> answer;
  host.router.route(std::move(request), [&answer](kelvo::Result<kelvo::Json> result) {
    answer.set_value(std::move(result));  // a second answer throws: the fuzzer reports it
  });
  return answer.get_future().get();
}

// The dialog that grants `request` its path, as the page's flows ask it, answered with that path.
void grant_path(Host& host, const kelvo::HostRequest& request) {
  const bool reads = request.name == "read_text_file" || request.name == "merge_exchange_file" ||
                     request.name == "import_database";
  const bool writes = request.name == "write_text_file" || request.name == "export_exchange_file" ||
                      request.name == "export_database";
  const auto path = request.args.find(reads ? "source" : "destination");
  if (!(reads || writes) || path == request.args.end() || !path->is_string()) return;
  host.dialogs.queue_answers(json::array({*path}));
  const auto chosen = route(host, {reads ? "plugin:dialog|open" : "plugin:dialog|save",
                                   json{{"options", json::object()}}, request.window});
  if (!chosen && chosen.error().empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Host host;
  kelvo::ChannelRequest decoded =
      kelvo::decode_request(std::string_view(reinterpret_cast<const char*>(data), size), "main");
  if (!decoded.request) {
    if (decoded.request.error().empty()) std::abort();  // a refusal always says why
    return 0;
  }
  kelvo::HostRequest& routed = decoded.request.value();
  if (!confine(routed.args)) return 0;

  grant_path(host, routed);
  const auto result = route(host, std::move(routed));
  if (!result && result.error().empty()) std::abort();  // a failure always says what failed
  return 0;
}
