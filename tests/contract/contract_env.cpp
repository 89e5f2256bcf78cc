/*
 * Shared machinery for the contract tests: a registry of named machine factories, a recursive
 * folder remover, per-test scratch folders, and the parameterised fixture's SetUp and TearDown.
 * SetUp builds the machine from the parameter's factory and then makes its scratch folder.
 * TearDown runs the machine's clean-ups first, then removes the scratch folder and tries its
 * parent, then destroys the machine.
 */
#include "contract_env.h"

#include <atomic>

#include "common/text.h"
#include "platform/errors.h"

namespace velmora::contract {

std::vector<NamedFactory>& ContractFactories() {
  // A function-local static is built on first use, so factories registering from other files'
  // static initialisers always find it constructed.
  static std::vector<NamedFactory> factories;
  return factories;
}

bool RegisterContractFactory(std::string name, ContractFactory make) {
  ContractFactories().push_back({std::move(name), std::move(make)});
  // Returns true so that a registration can initialise a namespace-scope bool.
  return true;
}

void RemoveTree(platform::Files& files, const std::string& folder) {
  std::vector<platform::FolderEntry> entries;
  if (files.ListFolder(folder, entries) == platform::kOk) {
    for (const auto& e : entries) {
      if (e.name == "." || e.name == "..") continue;
      std::string path = text::WithTrailingBackslash(folder) + e.name;
      // Reparse points are removed as entries and never recursed into, so the contents of what
      // they lead to survive.
      if (e.isReparsePoint) {
        if (e.isFolder) {
          files.RemoveFolder(path);
        } else {
          files.DeleteFile(path);
        }
      } else if (e.isFolder) {
        RemoveTree(files, path);
      } else {
        files.DeleteFile(path);
      }
    }
  }
  // Runs even when listing fails, so an unlistable folder still gets a removal attempt.
  files.RemoveFolder(folder);
}

void MakeScratchFolder(ContractEnv& env, const std::string& tag) {
  static std::atomic<unsigned> counter{0};
  std::string base;
  ASSERT_EQ(env.ports.files->LocalAppDataFolder(base), platform::kOk);
  // The name joins tag, pointer width, clock ticks and a process-wide counter, e.g.
  // "sim-64-123456-0", so repeated and parallel runs get distinct folders.
  std::string folder = text::WithTrailingBackslash(base) + "VelmoraContract\\" + tag + "-" +
                       std::to_string(sizeof(void*) * 8) + "-" + std::to_string(env.ports.clock->TickMs()) + "-" +
                       std::to_string(counter++);
  // Clears anything left under the same name before creating the folder.
  RemoveTree(*env.ports.files, folder);
  ASSERT_EQ(env.ports.files->CreateFolderTree(folder), platform::kOk) << folder;
  env.scratch = folder;
}

void Contract::SetUp() {
  env_ = GetParam().make();
  ASSERT_TRUE(env_);
  MakeScratchFolder(*env_, GetParam().name);
}

void Contract::TearDown() {
  if (env_) {
    for (auto& cleanUp : env_->cleanUps) cleanUp();
  }
  if (env_ && !env_->scratch.empty()) {
    RemoveTree(*env_->ports.files, env_->scratch);
    // The common parent goes when no other run still uses it.
    env_->ports.files->RemoveFolder(env_->scratch.substr(0, env_->scratch.find_last_of('\\')));
  }
  env_.reset();
}

std::string Contract::Unique(const std::string& base) { return base + "-" + std::to_string(sizeof(void*) * 8); }

namespace {
std::string FactoryName(const ::testing::TestParamInfo<NamedFactory>& info) { return info.param.name; }
}  // namespace

// One instantiation per registered factory. FactoryName makes the factory's name the test-name
// suffix, e.g. "/sim".
INSTANTIATE_TEST_SUITE_P(Machines, Contract, ::testing::ValuesIn(ContractFactories()), FactoryName);

}  // namespace velmora::contract
