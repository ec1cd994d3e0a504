// The spreadsheet form of a bank (tiku::ParseBankCsv, with its UTF-8 or
// GB18030 decoding): any bytes give a bank and messages without a fault; a
// bank read without a problem survives the round trip through both writers.
#include <cstddef>
#include <cstdint>

#include "fuzz/BankFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz_bank::Pictures pictures;
    std::vector<tiku::Diagnostic> errors;
    auto bank = tiku::ParseBankCsv(bytes, "fuzz.csv", pictures.Reader(), errors);
    for (const auto& e : errors) (void)e.Text();
    if (errors.empty()) fuzz_bank::CheckRoundTrip(bank, pictures);
    return 0;
}
