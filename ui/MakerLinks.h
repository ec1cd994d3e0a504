#pragma once
// The four pages the start board (and the answer card) open: updates, contact,
// the blog and the shop. They are read from data/links.ini beside the data:
//
//   [links]
//   update=https://...
//   contact=https://...
//   blog=https://...
//   shop=https://...
//
// A missing file or key gives the help pages the program ships in the folder
// help/ beside the executable (updates.html, contact.html, about.html). A value
// that is a plain path is opened as a local file (relative to the program folder);
// only http, https and file addresses are taken, any other value gives the help page.
#include <filesystem>
#include <string>

namespace ui {

struct MakerLinks {
    std::string update, contact, blog, shop;
};

// Reads the links of the program folder (store::state().ProgramDir by default).
MakerLinks LoadMakerLinks();
MakerLinks LoadMakerLinks(const std::filesystem::path& programDir);

}  // namespace ui
