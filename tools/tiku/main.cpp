// tiku: the question bank tool.
//   tiku check --banks <dir>                      read and check the bank texts
//   tiku build --banks <dir> --out <dir> [--force] build data/ from them
#include <cstring>
#include <iostream>
#include <string>

#include "tools/tiku/DataBuild.h"

namespace {

const char* kUsage =
    "用法：\n"
    "  tiku check --banks <题库文件夹>\n"
    "      读入并检查题库文本，报告每处错误（文件:行: 原因）。\n"
    "  tiku build --banks <题库文件夹> --out <数据文件夹> [--force]\n"
    "      生成 test.dat、score.dat 和两个提示音 mc2.wav、mc1.wav。\n"
    "      已有的 test.dat 或 score.dat 保留不动（其中有学习记录），除非加 --force。\n";

int Usage(const std::string& problem) {
    if (!problem.empty()) std::cerr << "tiku: " << problem << "\n";
    std::cerr << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage("缺少命令");
    std::string command = argv[1];
    if (command == "-h" || command == "--help" || command == "help") {
        std::cout << kUsage;
        return 0;
    }
    tiku::BuildOptions options;
    bool haveBanks = false, haveOut = false;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--banks" || arg == "--out") && i + 1 < argc) {
            (arg == "--banks" ? options.banks : options.out) = argv[++i];
            (arg == "--banks" ? haveBanks : haveOut) = true;
        } else if (arg == "--force" && command == "build") {
            options.force = true;
        } else {
            return Usage("不认识的参数 " + arg);
        }
    }
    if (!haveBanks) return Usage("缺少 --banks <题库文件夹>");
    if (command == "check") {
        if (haveOut) return Usage("check 不需要 --out");
        return tiku::CheckBanks(options.banks, std::cout, std::cerr);
    }
    if (command == "build") {
        if (!haveOut) return Usage("缺少 --out <数据文件夹>");
        return tiku::BuildData(options, std::cout, std::cerr);
    }
    return Usage("不认识的命令 " + command);
}
