/*
 * Helpers for tests that run the tiku executable and inspect what it leaves behind. RunTiku builds
 * a shell command from Quoted pieces and redirects the child's stdout and stderr into two files in
 * a scratch folder. It then reads them back with ReadFile. Rows drains a prepared store::Db
 * statement into value rows, and Snapshot maps every regular file under a folder to its bytes for
 * comparing states.
 */
#pragma once
// Running the tiku executable and looking at the files it writes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>

#include "store/Db.h"

namespace tiku_test {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

// A file that cannot be opened yields an empty string.
inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Single-quotes a string for a POSIX shell. Each embedded quote becomes '\'' (close, escaped
// quote, reopen), so a'b turns into 'a'\''b'.
inline std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

// Runs "tiku <args>", its output caught in files of the scratch folder.
inline RunResult RunTiku(const std::string& args, const fs::path& scratch) {
    const fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    // args is spliced in as is, so callers must quote any paths inside it themselves.
    std::string cmd = Quoted(std::string(TIKU_EXE)) + " " + args + " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
    int status = std::system(cmd.c_str());
    RunResult r;
    // A child ended by a signal reports -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
}

inline std::vector<std::vector<store::Value>> Rows(store::Db& db, const std::string& sql) {
    auto st = db.Prepare(sql);
    std::vector<std::vector<store::Value>> rows;
    while (st.Step()) {
        std::vector<store::Value> row;
        // Copies every column of the current row before stepping on.
        for (int i = 0; i < st.ColumnCount(); ++i) row.push_back(st.Column(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Every file below a folder with its bytes (paths relative to the folder).
inline std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = ReadFile(e.path());
    return files;
}

}  // namespace tiku_test
