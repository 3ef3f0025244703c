// ChildProcess on Windows: CreateProcessW with three anonymous pipes. Anonymous pipes cannot wait
// with a time limit, so reading looks into the pipe (PeekNamedPipe) every few milliseconds.
#include <stdexcept>
#include <thread>

#include "core/base/path_text.h"
#include "core/system/file_handle_windows.h"
#include "support/testhost_process.h"

namespace kelvo::testing {

namespace {

struct Pipe {
  FileHandle read{INVALID_HANDLE_VALUE};
  FileHandle write{INVALID_HANDLE_VALUE};
  // `child_reads`: which end the child inherits; the other stays with the test only.
  explicit Pipe(bool child_reads) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE r = nullptr;
    HANDLE w = nullptr;
    // Room for everything a failing start writes to standard error before anyone reads it.
    if (!::CreatePipe(&r, &w, &inherit, 1 << 20)) throw std::runtime_error("CreatePipe failed");
    read = FileHandle(r);
    write = FileHandle(w);
    ::SetHandleInformation(child_reads ? w : r, HANDLE_FLAG_INHERIT, 0);
  }
};

class WindowsChild : public ChildProcess {
 public:
  explicit WindowsChild(const std::string& program) {
    // The child's ends stay in these locals and close on return. If the test kept the write end of
    // output or error, a finished child's pipe would never break, and read and error_output could
    // not see its end.
    Pipe input(true), output(false), error(false);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.read.get();
    startup.hStdOutput = output.write.get();
    startup.hStdError = error.write.get();
    // The quotes keep a path with spaces in one piece, since the null first argument makes Windows
    // take the program from this text. CreateProcessW may write into the buffer, so the string
    // must be mutable.
    std::wstring command_line = L"\"" + path_from_utf8(program).wstring() + L"\"";
    PROCESS_INFORMATION started{};
    // TRUE hands down every inheritable handle, which is why Pipe clears the flag on the test's
    // ends: a child holding the write end of its own input would never reach end of input.
    if (!::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                          nullptr, nullptr, &startup, &started)) {
      throw std::runtime_error("cannot start " + program + ": " +
                               windows_error_text(::GetLastError()));
    }
    process_ = FileHandle(started.hProcess);
    FileHandle thread(started.hThread);
    in_ = std::move(input.write);
    out_ = std::move(output.read);
    err_ = std::move(error.read);
  }

  bool write(std::string_view bytes) override {
    while (!bytes.empty()) {
      DWORD n = 0;
      if (!::WriteFile(in_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr)) {
        return false;
      }
      bytes.remove_prefix(n);
    }
    return true;
  }

  // An empty string stands alike for a timeout, a closed pipe and a failed read.
  std::string read(std::chrono::milliseconds timeout) override {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      DWORD available = 0;
      // Fails once the child's end is closed and nothing is left.
      if (!::PeekNamedPipe(out_.get(), nullptr, 0, nullptr, &available, nullptr)) return {};
      if (available > 0) {
        // Asking for no more than is waiting keeps ReadFile from blocking past the deadline. With
        // 100000 bytes waiting, this call returns 65536 and the next one the other 34464.
        std::string chunk(std::min<DWORD>(available, 1 << 16), '\0');
        DWORD n = 0;
        if (!::ReadFile(out_.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &n, nullptr)) {
          return {};
        }
        chunk.resize(n);
        return chunk;
      }
      // Checked after looking, so a timeout of zero still takes what is already there.
      if (std::chrono::steady_clock::now() >= deadline) return {};
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  void close_input() override { in_ = FileHandle(INVALID_HANDLE_VALUE); }

  int wait() override {
    // A child that reads to the end of its input would not exit while this end is open, and the
    // wait below has no limit.
    close_input();
    ::WaitForSingleObject(process_.get(), INFINITE);
    DWORD code = 0;
    if (!::GetExitCodeProcess(process_.get(), &code)) return -1;
    return static_cast<int>(code);
  }

  // Reads until the child's end is closed, so it blocks for as long as the child keeps running.
  std::string error_output() override {
    std::string text;
    char chunk[4096];
    DWORD n = 0;
    while (::ReadFile(err_.get(), chunk, sizeof chunk, &n, nullptr) && n > 0) text.append(chunk, n);
    return text;
  }

 private:
  FileHandle process_{INVALID_HANDLE_VALUE};
  FileHandle in_{INVALID_HANDLE_VALUE};
  FileHandle out_{INVALID_HANDLE_VALUE};
  FileHandle err_{INVALID_HANDLE_VALUE};
};

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::string& program) {
  return std::make_unique<WindowsChild>(program);
}

}  // namespace kelvo::testing
