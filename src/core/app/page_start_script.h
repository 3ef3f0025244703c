// The script the shell runs at the start of every page load, right after its own channel shim has
// defined window.__KELVO_HOST__.invoke(name, args) -> Promise. It puts the native message and
// question boxes behind the page's alert() (returns at once) and confirm() (returns a promise of
// true or false). Constant text; any thread.
#pragma once

#include <string>

namespace kelvo {

std::string page_start_script();

}  // namespace kelvo
