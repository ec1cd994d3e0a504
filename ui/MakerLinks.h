#pragma once
// The four pages the start board (and the answer card) open: updates, contact,
// the blog and the shop. They are read from links.ini in the data folder:
//
//   [links]
//   update=https://...
//   contact=https://...
//   blog=https://...
//   shop=https://...
//
// A missing file or key gives the help pages the program ships in the folder
// help/ beside the executable, or share/kjlx/help/ of an installed program
// (updates.html, contact.html, about.html). A value that is a plain path is
// opened as a local file (relative to the folder holding help/); only http,
// https and file addresses are taken, any other value gives the help page.
#include <filesystem>
#include <string>

namespace ui {

struct MakerLinks {
    std::string update, contact, blog, shop;
};

// Reads the links of the running program: MainMdl::DataDir() / "links.ini",
// help pages of datafolder::HelpBase(store::state().ProgramDir).
MakerLinks LoadMakerLinks();
// A portable program folder: programDir/data/links.ini and programDir/help.
MakerLinks LoadMakerLinks(const std::filesystem::path& programDir);
// links.ini at linksFile; help/ and relative paths below baseDir.
MakerLinks LoadMakerLinks(const std::filesystem::path& linksFile, const std::filesystem::path& baseDir);

}  // namespace ui
