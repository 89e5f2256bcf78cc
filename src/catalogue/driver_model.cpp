// The driver model record.
#include "catalogue/driver_model.h"

namespace velmora::catalogue {

void DriverModelRecord::ResetForNewSetup() {
  printerName.clear();
  deviceInstanceId.clear();
  childDeviceInstanceId.clear();
  vid.clear();
  pid.clear();
  hardwareId.clear();
  portName.clear();
  installed = 0;
  foundByUsbScan = 0;
  radioHandle = 0;
  // Rebuilding the PIN from kDefaultPin, as the member initializer does, gives a reset record the
  // same PIN as a newly constructed one.
  pin = std::string(kDefaultPin);
}

}  // namespace velmora::catalogue
