// The channel's page script, run in Node against a recording transport
// (tests/core/channel_script_check.js): the request text, the answers and failures the page gets,
// and the console messages that reach the host.
#include "core/webview/channel_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/base/path_text.h"
#include "support/temp_home.h"

namespace kelvo {
namespace {

TEST(ChannelScriptTest, SpeaksTheChannelsProtocolOverTheShellsTransport) {
  if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
  const testing::TempHome home;
  const auto file = home.root() / "channel-script.js";
  testing::write_file(file, channel_script("globalThis.transport"));
  const std::string command = std::string("node ") +
                              KELVO_SOURCE_DIR "/tests/core/channel_script_check.js " +
                              utf8_from_path(file);
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace kelvo
