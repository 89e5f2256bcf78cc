// The contract tests: one set of expectations about the Windows services behind the
// ports, run against every machine this build has — the simulated machine (both
// builds) and the real Windows adapters (the Windows build, under Wine or Windows).
// Each machine comes from a factory registered by name; a parameterised fixture runs
// every test once per factory.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace velmora::contract {

// One machine for one test.
class ContractEnv {
 public:
  virtual ~ContractEnv() = default;

  platform::Platform ports;
  // A fresh, empty Windows folder for the test's files; removed afterwards.
  std::string scratch;
  // The real adapters running under Wine, whose limitations some tests name.
  bool wine = false;
  // The real adapters on Windows itself (not Wine).
  bool realWindows = false;

  // Makes a junction (a link to a folder) at `link` leading to the folder `target`, as
  // a user who plants one would; "" when made, else why this machine cannot (the test
  // then skips, naming it).
  std::function<std::string(const std::string& link, const std::string& target)> makeFolderLink;
  // Run before the scratch folder is removed (links the port cannot remove).
  std::vector<std::function<void()>> cleanUps;
};

using ContractFactory = std::function<std::unique_ptr<ContractEnv>()>;

struct NamedFactory {
  std::string name;
  ContractFactory make;
};

// Test names and failure messages show the factory's name.
inline void PrintTo(const NamedFactory& factory, std::ostream* os) { *os << factory.name; }

// Factories register themselves during static initialisation.
std::vector<NamedFactory>& ContractFactories();
bool RegisterContractFactory(std::string name, ContractFactory make);

// The resources of the test program itself (131 "XML" = data/resource.xml, 129 "ZIPRES"
// = an empty file): Win32 resources in the Windows build, linked-in data natively.
// The simulated machine uses them as the program does.
platform::Resources& ProgramResources();

// Creates a uniquely named folder below the local application data folder of the
// machine and stores it in env.scratch; RemoveTree deletes it with everything below
// (links themselves, never what they lead to).
void MakeScratchFolder(ContractEnv& env, const std::string& tag);
void RemoveTree(platform::Files& files, const std::string& folder);

class Contract : public ::testing::TestWithParam<NamedFactory> {
 protected:
  void SetUp() override;
  void TearDown() override;

  ContractEnv& env() { return *env_; }
  platform::Platform& ports() { return env_->ports; }
  bool wine() const { return env_->wine; }
  // A name unique to this build's pointer size, so that a 32-bit and a 64-bit run in
  // one Wine prefix do not share registry keys and mutexes.
  static std::string Unique(const std::string& base);

 private:
  std::unique_ptr<ContractEnv> env_;
};

}  // namespace velmora::contract
