// kelvo-resources-check.exe: carries the Windows program's resources (kelvo.rc), as kelvo.exe
// does, and prints what Windows makes of them, one "name: value" line each, for the resources'
// test (kelvo.exe itself is a GUI program that prints nothing): the active code page that the
// manifest chooses, the common controls assembly that it binds, and the product's name and versions
// from the version resource.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/system/file_handle_windows.h"
#include "platform/windows/program_file.h"

namespace {

struct ReleaseContext {
  void operator()(HANDLE context) const { ::ReleaseActCtx(context); }
};

struct VersionInfo {
  std::vector<char> block;
  std::optional<std::string> text(const wchar_t* name) const;
  std::optional<VS_FIXEDFILEINFO> fixed() const;
};

std::optional<VersionInfo> version_info(const std::wstring& file) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  VersionInfo info{std::vector<char>(size)};
  if (!::GetFileVersionInfoW(file.c_str(), 0, size, info.block.data())) return std::nullopt;
  return info;
}

std::optional<std::string> VersionInfo::text(const wchar_t* name) const {
  struct Translation {
    WORD language;
    WORD code_page;
  };
  void* value = nullptr;
  UINT length = 0;
  if (!::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) ||
      length < sizeof(Translation)) {
    return std::nullopt;
  }
  const auto* first = static_cast<const Translation*>(value);
  wchar_t key[64];
  std::swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\%ls", first->language, first->code_page,
                name);
  if (!::VerQueryValueW(block.data(), key, &value, &length) || length == 0) return std::nullopt;
  // The length counts the closing null.
  return kelvo::utf8_from_wide(std::wstring_view(static_cast<const wchar_t*>(value), length - 1));
}

std::optional<VS_FIXEDFILEINFO> VersionInfo::fixed() const {
  void* value = nullptr;
  UINT length = 0;
  if (!::VerQueryValueW(block.data(), L"\\", &value, &length) ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return std::nullopt;
  }
  return *static_cast<const VS_FIXEDFILEINFO*>(value);
}

std::optional<std::string> dotted(const std::optional<VS_FIXEDFILEINFO>& fixed) {
  if (!fixed) return std::nullopt;
  return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
         std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
         std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
         std::to_string(LOWORD(fixed->dwFileVersionLS));
}

// The identity (name and version) of the side-by-side assembly that serves comctl32.dll to this
// process, as the manifest's dependency binds it; none when the system's own copy would be loaded.
std::optional<std::string> common_controls_assembly() {
  ACTCTX_SECTION_KEYED_DATA found{};
  found.cbSize = sizeof found;
  if (!::FindActCtxSectionStringW(FIND_ACTCTX_SECTION_KEY_RETURN_HACTCTX, nullptr,
                                  ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll",
                                  &found)) {
    return std::nullopt;
  }
  const std::unique_ptr<void, ReleaseContext> context(found.hActCtx);
  SIZE_T size = 0;
  ::QueryActCtxW(0, found.hActCtx, &found.ulAssemblyRosterIndex,
                 AssemblyDetailedInformationInActivationContext, nullptr, 0, &size);
  std::vector<ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION> details(
      size / sizeof(ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION) + 1);
  if (!::QueryActCtxW(0, found.hActCtx, &found.ulAssemblyRosterIndex,
                      AssemblyDetailedInformationInActivationContext, details.data(),
                      details.size() * sizeof details[0], nullptr)) {
    return std::nullopt;
  }
  return kelvo::utf8_from_wide(details[0].lpAssemblyEncodedAssemblyIdentity);
}

void print(const char* name, const std::optional<std::string>& value) {
  std::printf("%s: %s\n", name, value ? value->c_str() : "(none)");
}

}  // namespace

int main() {
  print("active code page", std::to_string(::GetACP()));
  print("common controls", common_controls_assembly());

  const auto program = kelvo::win32::program_file();
  const auto own = program ? version_info(program.value().wstring()) : std::nullopt;
  print("product name", own ? own->text(L"ProductName") : std::nullopt);
  print("product version", own ? own->text(L"ProductVersion") : std::nullopt);
  print("file version", own ? dotted(own->fixed()) : std::nullopt);
  return 0;
}
