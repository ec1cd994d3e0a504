// The text form of a bank (tiku::ParseBank): any bytes give a bank and
// messages without a fault; a bank read without a problem survives the round
// trip through both writers.
#include <cstddef>
#include <cstdint>

#include "fuzz/BankFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzz_bank::Pictures pictures;
    std::vector<tiku::Diagnostic> errors;
    auto bank = tiku::ParseBank(text, "fuzz.txt", pictures.Reader(), errors);
    for (const auto& e : errors) (void)e.Text();
    if (errors.empty()) fuzz_bank::CheckRoundTrip(bank, pictures);
    return 0;
}
