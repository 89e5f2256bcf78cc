// The spooler contracts' fixture: a driver of the native environment whose files the
// test puts into the driver directory, queues on "FILE:", and a clean-up that removes
// whatever a test left behind (also after a failed run), so that runs in one Wine
// prefix do not see each other. Names carry the build's pointer size (Unique).
#pragma once

#include <string>
#include <vector>

#include "contract_env.h"
#include "platform/errors.h"

namespace velmora::contract {

class SpoolerContract : public Contract {
 protected:
  void SetUp() override;
  void TearDown() override;

  platform::Spooler& spooler() { return *ports().spooler; }

  // The environment of the system's native machine ("Windows x64" on x64), the one a
  // queue's driver must be installed for.
  const std::string& Environment() const { return environment_; }
  // A driver's level-6 description of the files WriteDriverFiles puts in place, with
  // every field the driver installation fills.
  platform::DriverInfo Driver(const std::string& name) const;
  // Writes placeholder files of the driver into the environment's driver directory.
  void WriteDriverFiles(const platform::DriverInfo& driver);
  // Writes the files and adds the driver; the clean-up deletes it.
  uint32_t InstallDriver(const std::string& name);
  // A queue on "FILE:" with this driver, as the installation describes it.
  platform::PrinterInfo2 Queue(const std::string& name, const std::string& driver) const;
  // Adds the queue and closes its handle; the clean-up deletes it.
  uint32_t AddQueue(const std::string& name, const std::string& driver);
  // Deletes a printer by name when it exists (the spooler's answer is not checked).
  void RemovePrinter(const std::string& name);
  // Whether a local printer / a port / a driver of the environment has that name.
  bool HasPrinter(const std::string& name);
  bool HasPort(const std::string& name);
  bool HasDriver(const std::string& name);

  // Under Wine, a place where Wine answers otherwise than Windows: when `differs`, the
  // gap is noted (and true returned, so the caller leaves the Windows expectation out);
  // SkipForWineGaps ends the test as skipped, naming every gap noted, after all the
  // other expectations were checked.
  bool WineGap(bool differs, const std::string& what);
  void SkipForWineGaps();

  std::string driverName_;   // a driver name for this run
  std::string printerName_;  // a printer name for this run

 private:
  void CleanUp();

  std::string environment_;
  std::vector<std::string> printers_;  // to delete at the end, then the drivers
  std::vector<std::string> drivers_;
  std::vector<std::string> files_;
  std::vector<std::string> wineGaps_;
};

}  // namespace velmora::contract
