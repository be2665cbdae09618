#pragma once
// What the fuzz targets share: the input as text, a private folder for the
// readers that take a file, and a run context whose network is never used.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "net/BuiltInTokens.h"
#include "net/HttpFetch.h"
#include "net/ScratchFile.h"
#include "net/ServiceEndpoints.h"
#include "platform/Pacer.h"
#include "run/RunContext.h"
#include "run/RunHost.h"
#include "run/SearchConditions.h"

namespace brisvane::fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process's own, made once for readers that read files and
// removed at the process's end.
inline const std::filesystem::path& OwnFolder() {
  struct Folder {
    std::filesystem::path path;
    Folder() {
      std::string name = (std::filesystem::temp_directory_path() / "brisvane-fuzz-XXXXXX").string();
      if (::mkdtemp(name.data()) == nullptr) std::abort();
      path = name;
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder folder;
  return folder.path;
}

// bytes as the file at name in OwnFolder().
inline std::filesystem::path FileOf(std::string_view bytes, const char* name) {
  std::filesystem::path path = OwnFolder() / name;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

class NoPause final : public Pacer {
 public:
  void Pause(std::chrono::milliseconds) override {}
};

class QuietHost final : public RunHost {
 public:
  void ResetProgress(int) override {}
  void StepProgress() override {}
  void ShowStatus(const std::string&) override {}
  void Log(const std::string&) override {}
  void NotifyRunEnd() override {}
};

// A run context for the readers that scan list pages: everything a scan
// touches, with addresses on a closed loopback port in case anything asked.
class ScanRun {
 public:
  ScanRun()
      : m_scratch(ScratchFile::InFolder(OwnFolder())), m_http(Config(), m_pacer, &m_terminate) {
    m_conditions.count = 1000;
  }

  RunContext Context() {
    return RunContext(m_config, m_conditions, m_http, m_scratch, m_pacer, m_tokens, m_host,
                      m_terminate);
  }

 private:
  static const ServiceConfig& Config() {
    static const ServiceConfig config = [] {
      ServiceConfig c;
      c.apiBase = c.itemPageBase = c.categoryPageBase = "http://127.0.0.1:9";
      c.allowPlainHttp = true;
      return c;
    }();
    return config;
  }

  const ServiceConfig& m_config = Config();
  SearchConditions m_conditions;
  NoPause m_pacer;
  QuietHost m_host;
  BuiltInTokens m_tokens;
  std::atomic<bool> m_terminate{false};
  ScratchFile m_scratch;
  HttpFetch m_http;
};

}  // namespace brisvane::fuzz
