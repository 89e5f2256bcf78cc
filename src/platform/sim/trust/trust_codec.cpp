// The trust section of a scenario document: <signatures> with one <signature> per
// signed file (status: WinVerifyTrust's HRESULT, 0 = trusted).
#include "platform/sim/codec/list_codec.h"
#include "platform/sim/codec/sections.h"
#include "platform/sim/machine_state.h"

namespace velmora::sim::codec {

namespace {

// Fields of one <signature> element: path is the key, signer is always saved, and status is saved
// only when it differs from its default.
constexpr Field kSignatureFields[] = {
    Key<&SimSignature::path>("path", "C:\\Drivers\\Velmora\\velmora.cat"),
    Text<&SimSignature::signer>("signer", Save::Always, "Velmora Hardware Compatibility Publisher"),
    Hex<&SimSignature::status>("status", Save::UnlessDefault, "0x800B0109"),
};

class SignaturesCodec : public ListCodec<SimSignature> {
 public:
  SignaturesCodec() : ListCodec("signatures", "signature", kSignatureFields) {}
  // Loading and saving both go through this vector, the machine's list of signatures.
  std::vector<SimSignature>& Items(MachineState& s) const override { return s.signatures; }
};

const SignaturesCodec kSignatures;

bool LoadSignatures(Reader& reader, const pugi::xml_node& n, MachineState& s, Extras&) {
  return kSignatures.Load(reader, n, s);
}
void SaveSignatures(pugi::xml_node& machine, const MachineState& s, uint64_t now) {
  // With no signatures the <signatures> element is left out of the saved machine.
  if (!s.signatures.empty()) kSignatures.Save(machine, s, now);
}

constexpr Section kSections[] = {{"signatures", LoadSignatures, SaveSignatures}};
const SimSignature kSignatureDefaults{};

}  // namespace

std::span<const Section> TrustSections() { return kSections; }

std::vector<RecordTable> TrustTables() {
  // One record table for <signature>: its fields, the member count, the defaults above, a machine
  // document whose signatures element takes the records, and an accessor returning the last
  // signature.
  return {{"signature", kSignatureFields, MemberCount<SimSignature>(), {}, {}, &kSignatureDefaults,
           "<machine base='empty'><signatures>%s</signatures></machine>",
           [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->signatures); }}};
}

}  // namespace velmora::sim::codec
