// mapped_file.h on Windows: a read-only file mapping of the whole file and one view of it.
#include "core/system/file_handle_windows.h"
#include "core/system/mapped_file.h"

namespace kelvo {

struct MappedFile::Mapping {
  Mapping(FileHandle section, const void* at) : mapping(std::move(section)), view(at) {}
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  ~Mapping() { ::UnmapViewOfFile(view); }
  FileHandle mapping;
  const void* view;
};

void MappedFile::ReleaseMapping::operator()(Mapping* mapping) const {
  std::default_delete<Mapping>()(mapping);
}

Result<MappedFile> MappedFile::open(const std::filesystem::path& path) {
  // Writing and deleting stay shared, so that a later index can be put in place of this one.
  FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return Error{windows_error_text(::GetLastError())};
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) return Error{windows_error_text(::GetLastError())};
  if (size.QuadPart == 0) return MappedFile(nullptr, nullptr, 0);
  FileHandle section(::CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!section.valid()) return Error{windows_error_text(::GetLastError())};
  const void* view = ::MapViewOfFile(section.get(), FILE_MAP_READ, 0, 0, 0);
  if (view == nullptr) return Error{windows_error_text(::GetLastError())};
  // The view keeps the file and the section; their handles only hold them once more.
  std::unique_ptr<Mapping, ReleaseMapping> mapping(
      std::make_unique<Mapping>(std::move(section), view).release());
  return MappedFile(std::move(mapping), static_cast<const char*>(view),
                    static_cast<std::size_t>(size.QuadPart));
}

}  // namespace kelvo
