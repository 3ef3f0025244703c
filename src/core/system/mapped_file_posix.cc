// mapped_file.h on POSIX systems: mmap of the whole file, shared and read-only.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>

#include "core/system/file_descriptor_posix.h"
#include "core/system/mapped_file.h"

namespace kelvo {

// Opening a file measures it, maps that many bytes and hands back a MappedFile that points at
// them. A heap-allocated Mapping owns the region, and destroying the MappedFile unmaps it through
// ReleaseMapping.
struct MappedFile::Mapping {
  Mapping(void* at, std::size_t length) : address(at), size(length) {}
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  ~Mapping() { ::munmap(address, size); }
  void* address;
  std::size_t size;
};

// Defined here because deleting a Mapping needs its complete type, which the header only declares.
void MappedFile::ReleaseMapping::operator()(Mapping* mapping) const {
  std::default_delete<Mapping>()(mapping);
}

Result<MappedFile> MappedFile::open(const std::filesystem::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return Error{errno_text(errno)};
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return Error{errno_text(errno)};
  const auto size = static_cast<std::size_t>(status.st_size);
  // mmap refuses a length of zero with EINVAL. With a null mapping the deleter never runs, so
  // nothing is unmapped.
  if (size == 0) return MappedFile(nullptr, nullptr, 0);
  void* address = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, file.get(), 0);
  // mmap signals failure with MAP_FAILED, which is not a null pointer.
  if (address == MAP_FAILED) return Error{errno_text(errno)};
  // The mapping keeps the file; the descriptor is not needed any more.
  std::unique_ptr<Mapping, ReleaseMapping> mapping(
      std::make_unique<Mapping>(address, size).release());
  return MappedFile(std::move(mapping), static_cast<const char*>(address), size);
}

}  // namespace kelvo
