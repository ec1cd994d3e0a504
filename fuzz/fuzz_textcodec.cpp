// The text codec: code-page decoding and unscrambling of any bytes give valid
// UTF-8 or a refusal (the strict readers) or valid UTF-8 with U+FFFD for what
// cannot be read (the readers for showing a text), never a fault; any UTF-8
// text survives the code page and the scramble unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "store/TextCodec.h"
#include "tools/tiku/BankAssembler.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view input) {
    std::fprintf(stderr, "\n*** %s (input of %zu bytes)\n", what, input.size());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    static const std::string alphabet = MyFnMdl::BuildTextAlphabet();
    using tiku::detail::IsValidUtf8;

    // Strict readers give valid UTF-8 or nothing; the readers for showing a
    // text give valid UTF-8 always, and the same text where the strict ones read.
    std::string decoded;
    const bool whole = codec::FromCodePage(in, decoded);
    if (whole && !IsValidUtf8(decoded)) Fail("code page decoding gave invalid UTF-8", in);
    const std::string readable = codec::ReadCodePage(in);
    if (!IsValidUtf8(readable)) Fail("lenient code page decoding gave invalid UTF-8", in);
    if (whole && readable != decoded) Fail("lenient code page decoding differs on a whole text", in);
    if (readable.empty() != in.empty()) Fail("lenient code page decoding lost the text", in);
    const std::string plain = MyFnMdl::UnscrambleText(in, alphabet);
    if (!IsValidUtf8(plain)) Fail("unscrambling gave invalid UTF-8", in);
    const std::string shown = MyFnMdl::UnscrambleReadable(in, alphabet);
    if (!IsValidUtf8(shown)) Fail("lenient unscrambling gave invalid UTF-8", in);
    if (!plain.empty() && shown != plain) Fail("lenient unscrambling differs on a whole text", in);

    if (!IsValidUtf8(in)) return 0;
    std::string bytes, back;
    if (!codec::ToCodePage(in, bytes)) Fail("UTF-8 text has no GB18030 form", in);
    if (!codec::FromCodePage(bytes, back) || back != in) Fail("GB18030 form reads back as another text", in);
    const std::string scrambled = MyFnMdl::ScrambleText(in, alphabet);
    if (scrambled.empty() != in.empty()) Fail("text not scrambled", in);
    if (MyFnMdl::UnscrambleText(scrambled, alphabet) != in) Fail("scrambled text reads back as another text", in);
    if (MyFnMdl::UnscrambleReadable(scrambled, alphabet) != in) Fail("scrambled text shows as another text", in);
    return 0;
}
