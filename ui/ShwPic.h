#pragma once
// Question pictures: the stored bytes of a question's picture are written to
// the fixed file msado24.tlb in the program folder and shown in the screen's
// picture pane, which looks at the bytes themselves (never at a file name).
#include <filesystem>

#include "store/Value.h"

namespace ui {
class PicturePane;
}

namespace ShwPic {

// The program folder (an installed program: the data folder) followed by
// msado24.tlb.
std::filesystem::path PictureFile();

// Replaces the file with a byte-exact copy of the picture, written in pieces
// of 1024 bytes, the short piece (size mod 1024) first. False when the file
// cannot be written (read-only folder, locked file); nothing is raised.
bool WritePictureFile(const store::Bytes& bytes, const std::filesystem::path& file);

// Shows pic of the current row of RunRecords in the pane, or hides the pane
// when the row has no picture (Null). When the program folder cannot be
// written the pane still shows the picture from the bytes.
void ShowQuestionPicture(ui::PicturePane& pane);

}  // namespace ShwPic
