/*
 * Gathers what a rebuild shares besides the database. Open loads the service file and makes a
 * scratch file in the database folder, and returns either a setup or a refusal. Context hands out
 * references to the members, so the setup must outlive every context it gives.
 */
#include "refdata/RebuildSetup.h"

#include "net/FileMessages.h"

namespace brisvane {

RebuildSetupOpened RebuildSetup::Open(const DataPaths& paths) {
  ServiceConfig service;
  try {
    service = ServiceConfig::Load(paths.ServiceFile());
  } catch (const ServiceFileError& e) {
    // A service-file failure is flagged as such and carries no system text.
    return {nullptr, {true, e.what(), {}}};
  }
  try {
    return {
        std::make_unique<RebuildSetup>(std::move(service), ScratchFile::InFolder(paths.DbFolder())),
        {}};
  } catch (const FileError& e) {
    // A scratch-file failure has serviceFile false and keeps the system's own error text beside
    // the user message.
    return {nullptr,
            {false, FileMessage(e.Failure(), FileRole::Scratch, FileStep::Create), e.what()}};
  }
}

RebuildSetup::RebuildSetup(ServiceConfig service, ScratchFile scratch)
    : m_service(std::move(service)), m_scratch(std::move(scratch)), m_fetch(m_service, m_pacer) {}

RebuildContext RebuildSetup::Context(RebuildProgress progress) {
  // Only the first six fields are set; confirmShrink and rejectedRow stay empty until a caller
  // sets them on the returned context.
  return {m_service, m_fetch, m_scratch, m_pacer, m_proofs, std::move(progress)};
}

}  // namespace brisvane
