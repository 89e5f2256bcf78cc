// The services' section of a scenario document: <services>.
#include "platform/sim/codec/list_codec.h"
#include "platform/sim/codec/sections.h"
#include "platform/sim/machine_state.h"

namespace velmora::sim::codec {

namespace {

// These tables map each name in a document to its number and back; a name that is not listed here
// is not accepted.
constexpr NamedNumber kServiceStates[] = {{"stopped", kServiceStopped},
                                          {"start_pending", kServiceStartPending},
                                          {"stop_pending", kServiceStopPending},
                                          {"running", kServiceRunning},
                                          {"continue_pending", kServiceContinuePending},
                                          {"pause_pending", kServicePausePending},
                                          {"paused", kServicePaused}};
constexpr NamedNumber kStartTypes[] = {{"boot", kStartBoot},
                                       {"system", kStartSystem},
                                       {"auto", kStartAuto},
                                       {"demand", kStartDemand},
                                       {"disabled", kStartDisabled}};
// errorControl is stored as the numbers 0 to 3, and the document names them.
constexpr NamedNumber kErrorControls[] = {{"ignore", 0}, {"normal", 1}, {"severe", 2}, {"critical", 3}};
constexpr NamedNumber kOnStart[] = {{"run", kOnStartRun}, {"hang", kOnStartHang}};
constexpr NamedNumber kOnStop[] = {{"stop", kOnStopStop}, {"refuse", kOnStopRefuse}, {"hang", kOnStopHang}};

// Each entry binds a SimService member to an attribute. Entries marked UnlessDefault are written
// only when the member differs from its default, which is why a plain stopped service saves short.
constexpr Field kServiceFields[] = {
    Key<&SimService::name>("name", "VelmoraSample"),
    Text<&SimService::displayName>("displayName", Save::Always, "Velmora \"sample\" service"),
    Text<&SimService::binaryPath>("binaryPath", Save::Always, "\"C:\\x y\\svc.exe\" -k"),
    Hex<&SimService::serviceType>("type", Save::Always, "0x20"),
    Choice<&SimService::startType>("start", kStartTypes, "disabled"),
    Choice<&SimService::state>("state", kServiceStates, "start_pending"),
    Choice<&SimService::errorControl>("errorControl", kErrorControls, "critical", Save::Always, true),
    Number<&SimService::startDelayMs>("startDelay", Save::UnlessDefault, "4000"),
    Number<&SimService::stopDelayMs>("stopDelay", Save::UnlessDefault, "250"),
    Choice<&SimService::onStart>("onStart", kOnStart, "hang", Save::UnlessDefault, true),
    Choice<&SimService::onStop>("onStop", kOnStop, "refuse", Save::UnlessDefault, true),
    // The time left of a start_pending / stop_pending state (absent: no timer).
    Number<&SimService::pendingLeftMs>("pending", Save::UnlessDefault, "700"),
    Flag<&SimService::markedForDelete>("deleted", Save::UnlessDefault, "true"),
};
// These are the SimService members that have no field, each with its reason. The end tick is a
// clock tick of the running process, so only the time left (pending) is saved.
constexpr const char* kServiceNotInTable[] = {
    "pendingEndKnown: the clock tick of a pending state's end lives only while the process runs",
    "pendingEndTick: likewise; a saved pending state keeps its time left (pending)",
};

// Reads and writes state.services as service elements inside the services element.
class ServicesCodec : public ListCodec<SimService> {
 public:
  ServicesCodec() : ListCodec("services", "service", kServiceFields) {}
  std::vector<SimService>& Items(MachineState& s) const override { return s.services; }

 protected:
  // A service that first appears in a document starts from SimService's defaults, with its display
  // name set to its name until displayName is given.
  SimService Fresh(const SimService& key, const MachineState&) const override {
    SimService s;
    s.name = key.name;
    s.displayName = key.name;
    return s;
  }
  // Without a pending attribute, an element that sets state clears the timer so that the new state
  // has none, and one that does not set it keeps the earlier time left. A pending attribute is
  // accepted only with start_pending or stop_pending, and a value read as kNoTimer is rejected as
  // out of range. Clearing pendingEndKnown lets AdvanceService fix the end at its first look:
  // pending="700" first seen at tick 10000 ends at 10700.
  bool After(Reader& reader, const pugi::xml_node& n, SimService& s, const SimService& before,
             MachineState&) const override {
    // A pending state keeps a timer only when the document gives the time left.
    if (!n.attribute("pending")) {
      s.pendingLeftMs = n.attribute("state") ? kNoTimer : before.pendingLeftMs;
      return true;
    }
    if (s.state != kServiceStartPending && s.state != kServiceStopPending)
      return reader.Fail(n, "attribute \"pending\" needs the state start_pending or stop_pending");
    if (s.pendingLeftMs == kNoTimer) return reader.Fail(n, "attribute \"pending\" is not a number in range");
    s.pendingEndKnown = false;
    return true;
  }
  // The state at this moment: a pending state whose time is up has ended; one with a
  // timer is written with its time left.
  SimService ForSave(const SimService& s, uint64_t now) const override {
    // Working on a copy leaves the live service unchanged. With an end tick of 10700 and now
    // 10200, the saved pending is 500. At 10700 or later, AdvanceService has already made the
    // service running or stopped with no timer.
    SimService saved = s;
    AdvanceService(saved, now);
    if (saved.pendingLeftMs != kNoTimer && saved.pendingEndKnown)
      saved.pendingLeftMs = saved.pendingEndTick > now ? static_cast<uint32_t>(saved.pendingEndTick - now) : 0;
    return saved;
  }
};

// This one instance serves both section lambdas.
const ServicesCodec kServices;

constexpr Section kSections[] = {
    {"services", [](Reader& r, const pugi::xml_node& n, MachineState& s, Extras&) { return kServices.Load(r, n, s); },
     [](pugi::xml_node& m, const MachineState& s, uint64_t now) { kServices.Save(m, s, now); }},
};

// This default record is handed to the record table.
const SimService kServiceDefaults{};

}  // namespace

std::span<const Section> ServicesSections() { return kSections; }

std::vector<RecordTable> ServicesTables() {
  // There is one table for the service record: its fields, the member count, the members without a
  // field, the defaults, and a template that places record text inside an empty machine. The
  // accessor returns the last service of the state's list.
  return {{"service", kServiceFields, MemberCount<SimService>(), kServiceNotInTable, {}, &kServiceDefaults,
           "<machine base='empty'><services>%s</services></machine>",
           [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->services); }}};
}

}  // namespace velmora::sim::codec
