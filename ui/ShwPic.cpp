/*
 * Turns the pic field of the current RunRecords row into a picture on a pane. A blob is used as is
 * and text is taken byte for byte; the bytes are written to the picture file, and the pane gets
 * the same bytes directly, so a failed write changes nothing on screen.
 */
#include "ui/ShwPic.h"

#include <QByteArray>
#include <fstream>
#include <system_error>

#include "store/SharedState.h"
#include "ui/PicturePane.h"

namespace ShwPic {

namespace {
constexpr std::size_t kPiece = 1024;
}

std::filesystem::path PictureFile() {
    // Beside the program, or in the learner's data folder of an installed one.
    const auto& s = store::state();
    // An empty DataDir means the program folder is used.
    return (s.DataDir.empty() ? s.ProgramDir : s.DataDir) / "msado24.tlb";
}

bool WritePictureFile(const store::Bytes& bytes, const std::filesystem::path& file) {
    std::error_code ec;
    // A file that exists but cannot be removed fails the write before anything is opened.
    if (std::filesystem::exists(file, ec)) {
        std::filesystem::remove(file, ec);
        if (ec) return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::size_t size = bytes.size();
    // For example, 2500 bytes give whole 2 and rest 452: bytes 0–451 go first, then 452–1475 and
    // 1476–2499, keeping the input order.
    const std::size_t whole = size / kPiece;
    const std::size_t rest = size % kPiece;
    const char* data = reinterpret_cast<const char*>(bytes.data());
    // The short piece first, then the whole pieces: a byte-exact copy.
    out.write(data, static_cast<std::streamsize>(rest));
    // The loop stops after the first failed write.
    for (std::size_t i = 0; i < whole && out; ++i)
        out.write(data + rest + i * kPiece, static_cast<std::streamsize>(kPiece));
    out.close();
    // Closing flushes the buffer, so the stream state after close also reports a failed final
    // write.
    return static_cast<bool>(out);
}

void ShowQuestionPicture(ui::PicturePane& pane) {
    auto* rs = store::state().RunRecords.get();
    // Each check runs before Field is read; any failure hides the pane.
    if (!rs || !rs->IsOpen() || rs->AtBOF() || rs->AtEOF() || !rs->HasField("pic")) {
        pane.setVisible(false);
        return;
    }
    const store::Value& pic = rs->Field("pic");
    if (pic.isNull()) {
        pane.setVisible(false);
        return;
    }
    pane.setVisible(true);
    store::Bytes bytes;
    if (pic.isBlob()) {
        bytes = pic.blob();
    } else {
        const std::string text = pic.toText();
        bytes.assign(text.begin(), text.end());
    }
    // The result is ignored because the pane is fed from memory.
    WritePictureFile(bytes, PictureFile());   // the pane shows the bytes either way
    pane.setContent(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<qsizetype>(bytes.size())));
}

}  // namespace ShwPic
