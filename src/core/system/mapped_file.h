// MappedFile: the whole of one file mapped into memory read-only, so that its pages belong to the
// system's file cache rather than to the program's own memory. mapped_file_posix.cc maps it with
// mmap, mapped_file_windows.cc with CreateFileMapping. An empty file maps to no bytes.
//
// The bytes are only as trustworthy as the file: whoever reads them checks them. A file that
// another program shortens while it is mapped is outside what the mapping can guard against.
// The bytes never change while mapped, so any thread may read them; one owner.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

#include "core/base/result.h"

namespace kelvo {

class MappedFile {
 public:
  static Result<MappedFile> open(const std::filesystem::path& path);

  MappedFile(MappedFile&&) noexcept = default;
  MappedFile& operator=(MappedFile&&) noexcept = default;
  ~MappedFile() = default;

  std::string_view bytes() const { return {data_, size_}; }

 private:
  // The system's handles of the mapping, released by each system's file.
  struct Mapping;
  struct ReleaseMapping {
    void operator()(Mapping* mapping) const;
  };

  MappedFile(std::unique_ptr<Mapping, ReleaseMapping> mapping, const char* data, std::size_t size)
      : mapping_(std::move(mapping)), data_(data), size_(size) {}

  std::unique_ptr<Mapping, ReleaseMapping> mapping_;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace kelvo
