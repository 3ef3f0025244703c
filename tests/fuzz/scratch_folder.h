// ScratchFolder: one temporary folder for the whole run of a fuzz target, standing in for the
// user's home (HOME and the XDG folders point into it), removed when the process ends normally.
// Created once, before the first input; the fuzzer runs inputs on one thread.
#pragma once

#include <filesystem>

namespace kelvo::fuzz {

const std::filesystem::path& scratch_folder();

}  // namespace kelvo::fuzz
