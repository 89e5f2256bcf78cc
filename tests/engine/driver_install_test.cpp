// The driver step of the driver-and-queue route on simulated machines: the files in the
// driver directory, the level-6 description with the INF's data, the language monitor,
// and the failures reported on the way.
#include <gtest/gtest.h>

#include "engine/driver_install.h"
#include "engine/inf_file.h"
#include "engine_fixture.h"

namespace velmora::engine::testing {
namespace {

using platform::Current;

std::optional<platform::DriverInfo> Installed(const std::string& name) {
  std::vector<platform::DriverInfo> drivers;
  EXPECT_EQ(Current().spooler->EnumPrinterDrivers("Windows x64", 6, drivers), platform::kOk);
  for (auto& d : drivers)
    if (d.name == name) return d;
  return std::nullopt;
}

bool HasMonitor(const std::string& name) {
  std::vector<platform::MonitorInfo2> monitors;
  Current().spooler->EnumMonitors(monitors);
  for (const auto& m : monitors)
    if (m.name == name) return true;
  return false;
}

using DriverInstallTest = EngineTest;

TEST_F(DriverInstallTest, CopiesTheFilesAndRegistersTheDriverWithTheInfData) {
  ASSERT_TRUE(InstallPrinterDriver(state, "ModelA", "Acme"));
  const std::string dir = base::GetDriverDirectory();
  EXPECT_EQ(tm.ReadFile(dir + "AcmeUNI.dll"), "amd64 AcmeUNI.dll");
  EXPECT_EQ(tm.ReadFile(dir + "AcmeUI.dll"), "amd64 AcmeUI.dll");
  EXPECT_EQ(tm.ReadFile(dir + "ModelA.dat"), "data A");
  EXPECT_NE(tm.ReadFile(dir + "Acme0.inf"), "<missing>");

  std::optional<platform::DriverInfo> d = Installed("ModelA");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->version, 3u);
  EXPECT_TRUE(text::EndsWithNoCase(d->driverPath, "AcmeUNI.dll"));
  EXPECT_TRUE(text::EndsWithNoCase(d->configFile, "AcmeUI.dll"));
  EXPECT_TRUE(text::EndsWithNoCase(d->dataFile, "ModelA.dat"));
  EXPECT_EQ(d->dependentFiles.size(), 3u);
  EXPECT_EQ(d->defaultDataType, "RAW");
  EXPECT_EQ(d->monitorName, "Acme Language Monitor");
  // DriverVer=06/15/2024,1.2.3.40
  EXPECT_EQ(d->driverDate, DriverDateToFileTime(2024, 6, 15));
  EXPECT_EQ(d->driverVersion, (1ull << 48) + (2ull << 32) + (3ull << 16) + 40);
  EXPECT_EQ(d->mfgName, "Acme");
  EXPECT_EQ(d->provider, "Acme Provider");
  EXPECT_TRUE(HasMonitor("Acme Language Monitor"));
  EXPECT_EQ(lines.back(), (Line{base::kColorSuccess, "安装打印机驱动成功: ModelA. "}));
}

TEST_F(DriverInstallTest, LanguageMonitorOnlyWhenTheModelAsksForOne) {
  // ModelB says "false" although its parent says "1"; ModelC has no attribute.
  for (const char* model : {"ModelB", "ModelC"}) {
    SCOPED_TRACE(model);
    ASSERT_TRUE(InstallPrinterDriver(state, model, "Acme"));
    std::optional<platform::DriverInfo> d = Installed(model);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->monitorName, "");
  }
  EXPECT_FALSE(HasMonitor("Acme Language Monitor"));
}

TEST_F(DriverInstallTest, MissingFilesAreReportedOneByOneAndTheSpoolerDecides) {
  // No model data file and no INF listing the model: both copies fail and are
  // reported, the INF data stays empty, and the spooler refuses the driver.
  state.catalogue.LoadBytes(Bytes(R"(<Drivers><Manufacturers><Manufacturer mode="Acme">
      <Driver name="Ghost"/></Manufacturer></Manufacturers></Drivers>)"));
  EXPECT_FALSE(InstallPrinterDriver(state, "Ghost", "Acme"));
  std::vector<std::string> texts = Texts();
  ASSERT_EQ(texts.size(), 3u);
  const std::string notFound = std::to_string(platform::kErrorFileNotFound);
  EXPECT_TRUE(text::StartsWith(texts[0], "写入文件: " + work + "Drivers\\Acme\\. 失败. 错误码: ")) << texts[0];
  EXPECT_TRUE(text::StartsWith(texts[1], "写入文件: . 失败. 错误码: ")) << texts[1];
  EXPECT_TRUE(text::StartsWith(texts[2], "安装驱动程序失败. 错误码: ")) << texts[2];
  EXPECT_EQ(lines.back().color, base::kColorFailure);
  EXPECT_FALSE(Installed("Ghost"));
}

TEST_F(DriverInstallTest, MonitorInUseIsKept) {
  ASSERT_TRUE(InstallPrinterDriver(state, "ModelA", "Acme"));
  EXPECT_EQ(RemoveMonitorIfNotInUse("Acme Language Monitor"), kMonitorInUse);
  EXPECT_TRUE(HasMonitor("Acme Language Monitor"));
  // Installing again keeps the monitor the installed driver uses.
  ASSERT_TRUE(InstallPrinterDriver(state, "ModelA", "Acme"));
  EXPECT_EQ(Installed("ModelA")->monitorName, "Acme Language Monitor");
  // A monitor that is not installed counts as removed.
  EXPECT_EQ(RemoveMonitorIfNotInUse("Nobody's Monitor"), kMonitorRemoved);
}

TEST(DriverInfData, DatesAndVersions) {
  const struct {
    uint32_t y, m, d;
    uint64_t days;  // since 1601-01-01 (a date that is no date gives 0 as well)
  } dates[] = {
      {1601, 1, 1, 0},     {1601, 1, 2, 1},  {1970, 1, 1, 134774}, {2024, 2, 29, 154556},
      {2023, 2, 29, 0},    {2024, 13, 1, 0}, {2024, 6, 0, 0},      {0, 0, 0, 0},
  };
  for (const auto& c : dates) {
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
    EXPECT_EQ(DriverDateToFileTime(c.y, c.m, c.d), c.days * 864000000000ull);
  }
  const struct {
    const char* text;
    uint64_t packed;
  } versions[] = {
      {"1.2.3.40", 0x0001000200030028ull}, {"65535.0.0.1", 0xFFFF000000000001ull}, {"1.2.3", 0},
      {"1.2.3.4.5", 0},                     {"1.2.x.4", 0},                         {"65536.0.0.0", 0},
      {"", 0},
  };
  for (const auto& c : versions) EXPECT_EQ(PackDriverVersion(c.text), c.packed) << c.text;
}

}  // namespace
}  // namespace velmora::engine::testing
