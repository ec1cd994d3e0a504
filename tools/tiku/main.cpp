// tiku: the question bank tool.
//   tiku check --banks <dir>                        read and check the bank files
//   tiku build --banks <dir> --out <dir> [--force]  build data/ from them
//   tiku add --data <dir> <file>...                 add or replace banks in data/
//   tiku export --data <dir> --out <dir> [--csv]    write the banks of data/ back to files
#include <iostream>
#include <string>
#include <vector>

#include "tools/tiku/BankExport.h"
#include "tools/tiku/DataBuild.h"

namespace {

// Printed on stdout for help and on stderr after a usage problem.
const char* kUsage =
    "用法：\n"
    "  tiku check --banks <题库文件夹>\n"
    "      读入并检查题库文件（*.txt 和 *.csv），报告每处错误（文件:行: 原因）。\n"
    "  tiku build --banks <题库文件夹> --out <数据文件夹> [--force]\n"
    "      生成 test.dat、score.dat 和两个提示音 mc2.wav、mc1.wav。\n"
    "      已有的 test.dat 或 score.dat 保留不动（其中有学习记录），除非加 --force。\n"
    "  tiku add --data <数据文件夹> <题库文件>...\n"
    "      把题库文件加入已有的 test.dat，替换数据表相同的题库；其他题库的学习记录\n"
    "      和 score.dat 不动。有错误时什么也不改。\n"
    "  tiku export --data <数据文件夹> --out <新文件夹> [--csv]\n"
    "      把 test.dat 中的每个题库写回题库文件（jj/、sw/ 和 pictures/），加 --csv 写成表格文件。\n";

// Exit code 2 keeps usage errors apart from the 1 that the jobs return.
int Usage(const std::string& problem) {
    if (!problem.empty()) std::cerr << "tiku: " << problem << "\n";
    std::cerr << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage("缺少命令");
    const std::string command = argv[1];
    if (command == "-h" || command == "--help" || command == "help") {
        std::cout << kUsage;
        return 0;
    }
    if (command != "check" && command != "build" && command != "add" && command != "export")
        return Usage("不认识的命令 " + command);

    std::filesystem::path banks, out, data;
    bool haveBanks = false, haveOut = false, haveData = false, force = false, csv = false;
    std::vector<std::filesystem::path> files;
    // Each option is accepted only for the commands named in its branch. An option meant for
    // another command, or a value-taking option that is the last argument (takesValue false),
    // falls through to "unknown argument". Repeating an option keeps its last value.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool takesValue = i + 1 < argc;
        if (arg == "--banks" && takesValue && (command == "check" || command == "build")) {
            banks = argv[++i];
            haveBanks = true;
        } else if (arg == "--out" && takesValue && (command == "build" || command == "export")) {
            out = argv[++i];
            haveOut = true;
        } else if (arg == "--data" && takesValue && (command == "add" || command == "export")) {
            data = argv[++i];
            haveData = true;
        } else if (arg == "--force" && command == "build") {
            force = true;
        } else if (arg == "--csv" && command == "export") {
            csv = true;
        } else if (command == "add" && !arg.empty() && arg[0] != '-') {
            files.emplace_back(arg);
        } else {
            return Usage("不认识的参数 " + arg);
        }
    }

    // Required options are checked after parsing, so they may appear in any order.
    if (command == "check") {
        if (!haveBanks) return Usage("缺少 --banks <题库文件夹>");
        return tiku::CheckBanks(banks, std::cout, std::cerr);
    }
    if (command == "build") {
        if (!haveBanks) return Usage("缺少 --banks <题库文件夹>");
        if (!haveOut) return Usage("缺少 --out <数据文件夹>");
        return tiku::BuildData({banks, out, force}, std::cout, std::cerr);
    }
    if (command == "add") {
        if (!haveData) return Usage("缺少 --data <数据文件夹>");
        if (files.empty()) return Usage("缺少要加入的题库文件");
        return tiku::AddBanks(data, files, std::cout, std::cerr);
    }
    if (!haveData) return Usage("缺少 --data <数据文件夹>");
    if (!haveOut) return Usage("缺少 --out <导出文件夹>");
    return tiku::ExportBanks({data, out, csv}, std::cout, std::cerr);
}
