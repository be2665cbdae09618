#pragma once
// What a rebuild of the reference data works with besides the database: the
// hosts of db/service.ini, a scratch file in db/, the pauses, the downloads
// and the proofs. The window's buttons and the command line's rebuilds set
// it up here alike.
#include <memory>
#include <string>

#include "net/DpopProof.h"
#include "net/ScratchFile.h"
#include "net/ServiceEndpoints.h"
#include "net/HttpFetch.h"
#include "platform/DataPaths.h"
#include "platform/Pacer.h"
#include "refdata/RebuildResult.h"

namespace brisvane {

class RebuildSetup;

// Why a rebuild cannot start.
struct RebuildRefusal {
  bool serviceFile = false;  // db/service.ini is unusable; otherwise no scratch file could be made
  std::string message;       // for the user
  std::string systemText;    // the scratch file's error in its own words
};

struct RebuildSetupOpened {
  std::unique_ptr<RebuildSetup> setup;  // null: refused
  RebuildRefusal refusal;
};

class RebuildSetup {
 public:
  static RebuildSetupOpened Open(const DataPaths& paths);

  RebuildSetup(ServiceConfig service, ScratchFile scratch);
  RebuildSetup(const RebuildSetup&) = delete;
  RebuildSetup& operator=(const RebuildSetup&) = delete;

  // Refers to this setup: used while it lives.
  RebuildContext Context(RebuildProgress progress);

 private:
  ServiceConfig m_service;
  ScratchFile m_scratch;
  SleepPacer m_pacer;
  HttpFetch m_fetch;  // after the service and the pacer it refers to
  DpopProof m_proofs;
};

}  // namespace brisvane
